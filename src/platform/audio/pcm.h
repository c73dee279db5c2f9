#pragma once
// Interleaved 16-bit stereo PCM, the one sample format every renderer and backend uses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voltea::audio {

inline constexpr int kChannels = 2;
inline constexpr int kDefaultRate = 44100;

// The number of frames that `seconds` lasts at `rate`; every renderer cuts a sound to this.
inline std::int64_t framesFor(double seconds, int rate) { return std::llround(seconds * rate); }

struct Pcm {
  int rate = kDefaultRate;
  std::vector<std::int16_t> samples;  // left, right, left, right...
  std::size_t frames() const { return samples.size() / kChannels; }
  double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

// A sound being produced block by block.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Writes up to `frames` frames to `out`; fewer only when the sound has ended.
  virtual std::size_t render(std::int16_t* out, std::size_t frames) = 0;
};

}  // namespace voltea::audio
