#pragma once
// Renders sounds as they play, on one worker thread that shares no game state: each playing
// sound is kept a few hundred milliseconds ahead in its own ring, which the audio device's
// callback drains. Short effects are also rendered whole in the background at start-up so that
// the device can play them directly.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/frame_ring.h"
#include "platform/audio/pcm.h"
#include "platform/audio/sound_book.h"
#include "platform/audio/synth_pool.h"

namespace voltea::audio {

class AudioStream {
 public:
  // About 370 ms at 44.1 kHz: far more than one device buffer, little memory.
  static constexpr std::size_t kRingFrames = 16384;

  AudioStream(std::string name, bool loop) : name_(std::move(name)), loop_(loop), ring_(kRingFrames) {}

  // Audio thread: `frames` frames of the sound, silence where none is rendered yet.
  void pull(std::int16_t* out, std::size_t frames);
  // True once a sound played once has been delivered to its last frame.
  bool finished() const { return ended_.load(std::memory_order_acquire) && ring_.readable() == 0; }
  const std::string& name() const { return name_; }
  bool loop() const { return loop_; }

 private:
  friend class MusicStreamer;
  std::string name_;
  bool loop_;
  FrameRing ring_;
  std::unique_ptr<PcmSource> source_;  // worker thread only
  bool opened_ = false;                // worker thread only
  std::atomic<bool> ended_{false};
  std::atomic<bool> cancelled_{false};
};

class MusicStreamer {
 public:
  // `prerender`: names of short sounds to render whole in the background. `book` outlives
  // the streamer.
  MusicStreamer(const SoundBook& book, int rate, std::string soundfont, std::vector<std::string> prerender);
  ~MusicStreamer();
  MusicStreamer(const MusicStreamer&) = delete;
  MusicStreamer& operator=(const MusicStreamer&) = delete;

  // Never waits for rendering: the stream fills in as the worker gets to it.
  std::shared_ptr<AudioStream> start(const std::string& name, bool loop);
  // The worker stops rendering it and lets its synth go.
  void cancel(const std::shared_ptr<AudioStream>& stream);
  // The whole sound once the worker has rendered it, else nullptr. Stays valid for the
  // streamer's lifetime.
  const Pcm* prerendered(const std::string& name) const;
  int rate() const { return pool_.rate(); }

 private:
  struct Prepared {
    std::string name;
    Pcm pcm;
    std::atomic<bool> ready{false};
  };

  void run();
  bool topUp(AudioStream& stream);
  bool warmUpStep();

  const SoundBook& book_;
  SynthPool pool_;
  std::vector<std::unique_ptr<Prepared>> prepared_;  // fixed at construction
  std::size_t warmUpDone_ = 0;                       // worker thread only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<AudioStream>> incoming_;  // guarded by mutex_
  bool stopping_ = false;                               // guarded by mutex_
  std::vector<std::shared_ptr<AudioStream>> active_;    // worker thread only
  std::thread worker_;
};

}  // namespace voltea::audio
