/*
 * Keeps playing sounds rendered ahead on one worker thread. start() queues a stream under mutex_,
 * run() moves it to active_ and topUp() fills its ring, which pull() empties on the audio thread.
 * When no ring has room for a block, the worker does one warm-up step or sleeps briefly. Rendering
 * happens outside the lock, so callers don't wait for it.
 */
#include "platform/audio/music_streamer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/audio/sound_renderer.h"

namespace voltea::audio {
namespace {

constexpr std::size_t kBlockFrames = 1024;
// Synths kept loaded beyond the first, so that two songs can start without loading one.
constexpr int kSpareSynths = 2;

}  // namespace

// If 512 frames are asked for and 200 are readable, 200 are copied and the other 312 zeroed.
void AudioStream::pull(std::int16_t* out, std::size_t frames) {
  const std::size_t got = ring_.pop(out, frames);
  if (got < frames) std::memset(out + got * kChannels, 0, (frames - got) * kChannels * sizeof(std::int16_t));
}

MusicStreamer::MusicStreamer(const SoundBook& book, int rate, std::string soundfont,
                             std::vector<std::string> prerender)
    : book_(book), pool_(rate, std::move(soundfont)) {
  for (std::string& name : prerender) {
    auto prepared = std::make_unique<Prepared>();
    prepared->name = std::move(name);
    prepared_.push_back(std::move(prepared));
  }
  // Started last: prepared_ must be complete, since both threads then read the vector without a
  // lock.
  worker_ = std::thread([this] { run(); });
}

MusicStreamer::~MusicStreamer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

std::shared_ptr<AudioStream> MusicStreamer::start(const std::string& name, bool loop) {
  auto stream = std::make_shared<AudioStream>(name, loop);
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(stream);
  }
  wake_.notify_all();
  return stream;
}

// Only raises a flag; the worker sees it between blocks and drops the source itself, as source_
// belongs to its thread.
void MusicStreamer::cancel(const std::shared_ptr<AudioStream>& stream) {
  if (stream) stream->cancelled_.store(true, std::memory_order_release);
}

const Pcm* MusicStreamer::prerendered(const std::string& name) const {
  for (const auto& prepared : prepared_) {
    // The acquire pairs with the release in warmUpStep(), so a caller that sees ready also sees
    // the finished samples.
    if (prepared->name == name) return prepared->ready.load(std::memory_order_acquire) ? &prepared->pcm : nullptr;
  }
  return nullptr;
}

bool MusicStreamer::topUp(AudioStream& stream) {
  if (!stream.opened_) {
    stream.opened_ = true;
    stream.source_ = openSound(book_, stream.name_, stream.loop_, pool_);
    // A sound that can't be opened counts as ended, and with its ring empty finished() is true at
    // once.
    if (!stream.source_) stream.ended_.store(true, std::memory_order_release);
  }
  bool worked = false;
  std::int16_t block[kBlockFrames * kChannels];
  // Waiting for room for a whole block keeps push() within its limit; an empty ring of 16384
  // frames takes 16 blocks.
  while (stream.source_ && stream.ring_.writable() >= kBlockFrames) {
    if (stream.cancelled_.load(std::memory_order_acquire)) break;
    const std::size_t n = stream.source_->render(block, kBlockFrames);
    stream.ring_.push(block, n);
    worked = true;
    if (n < kBlockFrames) {
      stream.source_.reset();  // gives the synth back
      // Set after the push, so finished() can't miss the last frames.
      stream.ended_.store(true, std::memory_order_release);
    }
  }
  return worked;
}

// One piece of start-up work: a synth to keep ready, or one short sound rendered whole.
bool MusicStreamer::warmUpStep() {
  const std::size_t step = warmUpDone_;
  // With 5 names the bound is 7: step 0 prepares a synth, steps 1 to 5 render the names and step 6
  // prepares again.
  if (step >= 1 + prepared_.size() + kSpareSynths - 1) return false;
  // Counted before the work, so a sound that fails to render is not retried and stays unready.
  ++warmUpDone_;
  if (step == 0) {
    pool_.prepare();
  } else if (step <= prepared_.size()) {
    Prepared& prepared = *prepared_[step - 1];
    if (std::optional<Pcm> pcm = renderSound(book_, prepared.name, pool_)) {
      prepared.pcm = std::move(*pcm);
      prepared.ready.store(true, std::memory_order_release);
    }
  } else {
    pool_.prepare();
  }
  return true;
}

void MusicStreamer::run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      for (auto& stream : incoming_) active_.push_back(std::move(stream));
      incoming_.clear();
    }
    bool worked = false;
    for (auto& stream : active_) worked |= topUp(*stream);
    // Cancelled streams and those rendered to their end need the worker no more.
    std::erase_if(active_, [](const std::shared_ptr<AudioStream>& s) {
      if (s->cancelled_.load(std::memory_order_acquire)) {
        s->source_.reset();
        return true;
      }
      return s->opened_ && !s->source_;
    });
    // Start-up work only while every playing sound is well ahead.
    if (!worked && warmUpStep()) continue;
    if (!worked) {
      std::unique_lock lock(mutex_);
      // Draining a ring wakes nobody, so the worker looks again every 4 ms, far less than the ring
      // holds.
      wake_.wait_for(lock, std::chrono::milliseconds(4), [this] { return stopping_ || !incoming_.empty(); });
    }
  }
  active_.clear();
}

}  // namespace voltea::audio
