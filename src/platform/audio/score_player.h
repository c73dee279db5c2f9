#pragma once
// Plays a score through a FluidSynth instance, block by block, with every note placed on its
// exact frame. A looped score repeats without end; otherwise output stops at the score's length.
#include <cstdint>
#include <vector>

#include "platform/audio/score.h"
#include "platform/audio/pcm.h"
#include "platform/audio/synth_pool.h"

namespace voltea::audio {

class ScorePlayer final : public PcmSource {
 public:
  ScorePlayer(const music::Score& score, bool loop, SynthPool::Lease synth);
  std::size_t render(std::int16_t* out, std::size_t frames) override;

 private:
  struct Event {
    std::int64_t frame;
    bool on;
    std::uint8_t channel, key, velocity;
  };
  void apply(const Event& event);

  SynthPool::Lease synth_;
  std::vector<Event> events_;
  std::int64_t cycleFrames_;
  bool loop_;
  std::int64_t position_ = 0;  // frames rendered so far
  std::int64_t cycleStart_ = 0;
  std::size_t next_ = 0;       // next event within the current cycle
};

}  // namespace voltea::audio
