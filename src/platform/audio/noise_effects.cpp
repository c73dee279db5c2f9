#include "platform/audio/noise_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace voltea::audio {
namespace {

// xorshift32: noise that is the same on every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

}  // namespace

Pcm explosion(double seconds, int rate) {
  Pcm pcm;
  pcm.rate = rate;
  const std::int64_t frames = framesFor(seconds, rate);
  pcm.samples.resize(static_cast<std::size_t>(frames) * kChannels);
  Noise left(0x1234567u), right(0x7654321u), crackle(0xC0FFEEu);
  double lowL = 0.0, lowR = 0.0, phase = 0.0;
  const double dt = 1.0 / rate;
  const double fadeFrames = 0.04 * rate;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double t = i * dt;
    // The noise is low-passed with a cut-off that sweeps from bright to dull.
    const double cutoff = 200.0 + 7000.0 * std::exp(-t / 0.09);
    const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff * dt);
    lowL += a * (left.next() - lowL);
    lowR += a * (right.next() - lowR);
    const double attack = std::min(1.0, t / 0.004);
    const double noiseEnv = attack * std::exp(-t / 0.2);
    // The thump: a sine falling from 110 Hz to 35 Hz.
    const double freq = 35.0 + 75.0 * std::exp(-t / 0.08);
    phase += 2.0 * std::numbers::pi * freq * dt;
    const double thump = std::sin(phase) * attack * std::exp(-t / 0.14);
    // Sparse crackles in the first third of a second.
    double spark = 0.0;
    if (t < 0.35 && crackle.next() > 0.995) spark = crackle.next() * std::exp(-t / 0.15);
    const double tail = std::clamp((frames - 1 - i) / fadeFrames, 0.0, 1.0);
    const double l = (0.75 * lowL * noiseEnv + 0.6 * thump + 0.5 * spark) * tail;
    const double r = (0.75 * lowR * noiseEnv + 0.6 * thump + 0.5 * spark) * tail;
    pcm.samples[i * 2] = static_cast<std::int16_t>(std::clamp(l, -1.0, 1.0) * 30000.0);
    pcm.samples[i * 2 + 1] = static_cast<std::int16_t>(std::clamp(r, -1.0, 1.0) * 30000.0);
  }
  return pcm;
}

}  // namespace voltea::audio
