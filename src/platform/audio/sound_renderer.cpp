/*
 * Opens a named sound as a streaming source, or drains one play of it into a buffer. Noise is
 * synthesised whole and then played from memory, while note-based sounds are composed into a score
 * and rendered through a pooled synth. The whole-sound path reuses the streaming path unlooped, so
 * both produce the same audio.
 */
#include "platform/audio/sound_renderer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/noise_effects.h"
#include "platform/audio/score_player.h"

namespace voltea::audio {
namespace {

// Plays a finished buffer, once or over and over.
class BufferSource final : public PcmSource {
 public:
  BufferSource(Pcm pcm, bool loop) : pcm_(std::move(pcm)), loop_(loop) {}
  std::size_t render(std::int16_t* out, std::size_t frames) override {
    const std::size_t total = pcm_.frames();
    std::size_t written = 0;
    // An empty buffer ends at once even when looped; without that check the loop would keep
    // copying zero frames forever.
    while (written < frames && total > 0) {
      if (position_ >= total) {
        if (!loop_) break;
        position_ = 0;
      }
      // One call may cross several cycles: with 100 frames, position 70 and 250 requested, a
      // looped source copies 30, 100, 100 and 20.
      const std::size_t n = std::min(frames - written, total - position_);
      std::memcpy(out + written * kChannels, pcm_.samples.data() + position_ * kChannels,
                  n * kChannels * sizeof(std::int16_t));
      position_ += n;
      written += n;
    }
    return written;
  }

 private:
  Pcm pcm_;
  bool loop_;
  std::size_t position_ = 0;
};

}  // namespace

std::unique_ptr<PcmSource> openSound(const SoundBook& book, std::string_view name, bool loop, SynthPool& pool) {
  const SoundEntry* info = book.find(name);
  if (!info) return nullptr;
  if (info->noise) {
    return std::make_unique<BufferSource>(explosion(info->seconds, pool.rate()), loop);
  }
  std::optional<music::Score> score = book.compose(name);
  if (!score) return nullptr;
  return std::make_unique<ScorePlayer>(*score, loop, pool.take());
}

std::optional<Pcm> renderSound(const SoundBook& book, std::string_view name, SynthPool& pool) {
  std::unique_ptr<PcmSource> source = openSound(book, name, false, pool);
  if (!source) return std::nullopt;
  // A source was opened, so the book knows the name and the pointer can be used without a check.
  const SoundEntry* info = book.find(name);
  Pcm pcm;
  pcm.rate = pool.rate();
  pcm.samples.resize(static_cast<std::size_t>(framesFor(info->seconds, pcm.rate)) * kChannels);
  std::size_t done = 0;
  const std::size_t total = pcm.frames();
  while (done < total) {
    const std::size_t n = source->render(pcm.samples.data() + done * kChannels, std::min<std::size_t>(4096, total - done));
    if (n == 0) break;
    done += n;
  }
  // Drops the unfilled tail if the source ran out before the book's length.
  pcm.samples.resize(done * kChannels);
  return pcm;
}

}  // namespace voltea::audio
