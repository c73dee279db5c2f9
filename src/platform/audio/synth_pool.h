#pragma once
// FluidSynth instances kept loaded: loading the soundfont takes tens of milliseconds, so a
// song starting should not have to wait for it.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/fluid_synth.h"

namespace voltea::audio {

class SynthPool {
 public:
  SynthPool(int rate, std::string soundfont) : rate_(rate), soundfont_(std::move(soundfont)) {}

  // Gives a synth back to the pool when it goes out of scope.
  class Lease {
   public:
    Lease(SynthPool* pool, std::unique_ptr<FluidSynth> synth) : pool_(pool), synth_(std::move(synth)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = default;
    ~Lease() {
      if (pool_ && synth_) pool_->giveBack(std::move(synth_));
    }
    FluidSynth& operator*() const { return *synth_; }
    FluidSynth* operator->() const { return synth_.get(); }

   private:
    SynthPool* pool_;
    std::unique_ptr<FluidSynth> synth_;
  };

  // A reset synth: a kept one if there is one, else a newly loaded one.
  Lease take();
  // Loads one more synth into the pool ahead of need.
  void prepare();
  int rate() const { return rate_; }
  const std::string& soundfont() const { return soundfont_; }

 private:
  void giveBack(std::unique_ptr<FluidSynth> synth);

  int rate_;
  std::string soundfont_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<FluidSynth>> idle_;
};

}  // namespace voltea::audio
