#pragma once
// Sound without a device: it plays nothing but keeps every sound's clock, so "is it playing"
// turns false after exactly as many frames as the real sound lasts.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services/sound.h"

namespace voltea {

class HeadlessSound final : public Sound {
 public:
  // `lengths`: seconds of one play of every sound the game knows (content's soundLengths()).
  // Time is counted in whole ticks of `tickRate` per second, the real device's sample rate, so
  // a 30 or 60 fps frame is a whole number of ticks and no rounding error builds up.
  explicit HeadlessSound(std::unordered_map<std::string, double> lengths, int tickRate = 44100);

  void play(const std::string& name, bool loop) override;
  void stop(const std::string& name) override;
  void stopAll() override;
  bool isPlaying(const std::string& name) const override;
  void pauseAll() override;
  void resumeAll() override;
  void advance(double seconds) override;
  std::vector<std::string> playingNames() const override;
  std::vector<std::string> pausedNames() const override;

 private:
  struct Playing {
    std::string name;
    std::int64_t remaining;  // ticks left; ignored for loops
    bool loop;
    bool paused;
  };

  std::unordered_map<std::string, std::int64_t> lengths_;  // in ticks
  int tickRate_;
  std::vector<Playing> playing_;
};

}  // namespace voltea
