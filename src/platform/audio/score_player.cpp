#include "platform/audio/score_player.h"

#include <algorithm>

namespace voltea::audio {
namespace {

// A short fade at the very end of a non-looped sound, so that a cymbal still ringing is not
// cut with a click.
constexpr double kEndFadeSeconds = 0.03;

}  // namespace

ScorePlayer::ScorePlayer(const music::Score& score, bool loop, SynthPool::Lease synth)
    : synth_(std::move(synth)), cycleFrames_(framesFor(score.seconds, synth_->rate())), loop_(loop) {
  synth_->reset();
  for (const music::Instrument& instrument : score.instruments) synth_->setUp(instrument);
  const int rate = synth_->rate();
  for (const music::Note& note : score.notes) {
    const std::int64_t on = std::clamp<std::int64_t>(framesFor(note.start, rate), 0, cycleFrames_);
    const std::int64_t off = std::clamp<std::int64_t>(framesFor(note.start + note.length, rate), on, cycleFrames_);
    events_.push_back({on, true, note.channel, note.key, note.velocity});
    events_.push_back({off, false, note.channel, note.key, 0});
  }
  // On the same frame a note ends before the next one starts, so a repeated key sounds again.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
  });
}

void ScorePlayer::apply(const Event& event) {
  if (event.on) {
    synth_->noteOn(event.channel, event.key, event.velocity);
  } else {
    synth_->noteOff(event.channel, event.key);
  }
}

std::size_t ScorePlayer::render(std::int16_t* out, std::size_t frames) {
  if (cycleFrames_ <= 0) return 0;
  std::size_t written = 0;
  while (written < frames) {
    if (!loop_ && position_ >= cycleFrames_) break;
    if (loop_ && position_ >= cycleStart_ + cycleFrames_) {
      cycleStart_ += cycleFrames_;
      next_ = 0;
    }
    while (next_ < events_.size() && cycleStart_ + events_[next_].frame <= position_) apply(events_[next_++]);
    std::int64_t until = cycleStart_ + cycleFrames_;
    if (next_ < events_.size()) until = std::min(until, cycleStart_ + events_[next_].frame);
    const std::int64_t chunk = std::min<std::int64_t>(until - position_, static_cast<std::int64_t>(frames - written));
    if (chunk <= 0) continue;  // an event falls on this very frame: apply it first
    synth_->render(out + written * kChannels, static_cast<std::size_t>(chunk));
    position_ += chunk;
    written += static_cast<std::size_t>(chunk);
  }
  if (!loop_) {
    // Fade the frames just written that lie in the last few milliseconds.
    const std::int64_t fade = std::max<std::int64_t>(1, framesFor(kEndFadeSeconds, synth_->rate()));
    const std::int64_t fadeStart = cycleFrames_ - fade;
    const std::int64_t first = position_ - static_cast<std::int64_t>(written);
    for (std::int64_t f = std::max(first, fadeStart); f < position_; ++f) {
      const double gain = static_cast<double>(cycleFrames_ - 1 - f) / static_cast<double>(fade);
      for (int c = 0; c < kChannels; ++c) {
        std::int16_t& s = out[(f - first) * kChannels + c];
        s = static_cast<std::int16_t>(s * std::clamp(gain, 0.0, 1.0));
      }
    }
  }
  return written;
}

}  // namespace voltea::audio
