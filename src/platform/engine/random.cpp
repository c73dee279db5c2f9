/*
 * Advances a four-word state by shifts and xors and derives whole numbers and fractions from it;
 * the same seed or restored state repeats the same sequence.
 */
#include "platform/engine/random.h"

namespace voltea {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
  for (auto& word : s_) word = splitmix(seed);
}

uint64_t Random::next() {
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

double Random::uniform(double upper) {
  // The top 53 bits times 2^-53 give a fraction in [0, 1) that a double holds exactly.
  double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
  return unit * upper;
}

int64_t Random::irandom(int64_t upper) {
  // Returns without drawing, so the sequence does not advance.
  if (upper <= 0) return 0;
  return static_cast<int64_t>(next() % static_cast<uint64_t>(upper + 1));
}

}  // namespace voltea
