#pragma once
// Loudness measures for checking rendered sound in tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace voltea::audio::testing {

// RMS level in dB full scale of interleaved samples [begin, end).
inline double rmsDb(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end) {
  end = std::min(end, s.size());
  if (begin >= end) return -200.0;
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  const double rms = std::sqrt(sum / static_cast<double>(end - begin)) / 32768.0;
  return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

inline std::size_t clippedSamples(const std::vector<std::int16_t>& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) >= 32767; }));
}

}  // namespace voltea::audio::testing
