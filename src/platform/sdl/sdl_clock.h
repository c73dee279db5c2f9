#pragma once
// The window front end's clock: a steady counter in seconds and a sleep, from SDL's timer.
#include <cstdint>

namespace voltea {

class SdlClock {
 public:
  double seconds() const;
  void sleep(double seconds) const;
  // A value that differs from run to run, to seed the random generator.
  uint64_t seed() const;
};

}  // namespace voltea
