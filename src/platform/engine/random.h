#pragma once
// The one seeded random generator of the game (xoshiro256**), its state a plain value.
#include <array>
#include <cstdint>

namespace voltea {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next();
  // Uniform in [0, upper).
  double uniform(double upper);
  // Uniform whole number in [0, upper].
  int64_t irandom(int64_t upper);

  std::array<uint64_t, 4> state() const { return s_; }
  void setState(const std::array<uint64_t, 4>& s) { s_ = s; }

 private:
  std::array<uint64_t, 4> s_{};
};

}  // namespace voltea
