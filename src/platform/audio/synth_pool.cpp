/*
 * Lends synths from a mutex-guarded idle list and takes them back reset, loading new ones when the
 * list is empty or on request.
 */
#include "platform/audio/synth_pool.h"

namespace voltea::audio {

SynthPool::Lease SynthPool::take() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<FluidSynth> synth = std::move(idle_.back());
      idle_.pop_back();
      return Lease(this, std::move(synth));
    }
  }
  // The lock is already released, so a slow load does not hold up other threads.
  return Lease(this, std::make_unique<FluidSynth>(rate_, soundfont_));
}

void SynthPool::prepare() {
  auto synth = std::make_unique<FluidSynth>(rate_, soundfont_);
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(synth));
}

void SynthPool::giveBack(std::unique_ptr<FluidSynth> synth) {
  synth->reset();
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(synth));
}

}  // namespace voltea::audio
