/*
 * Computes three 64-bit checksums over a byte range, each mixing in the length and then the data
 * in steps that depend on position. The first two take whole 8-byte words and then single bytes;
 * the third takes 64-byte stripes through a function chosen for the processor. The portable, SSE2
 * and AVX2 stripe functions do the same arithmetic and must stay in step, or a sum made on one
 * machine would not match on another. Changing a constant or the order of mixing changes the sums
 * of data already stored.
 */
#include "platform/engine/snapshot_checksum.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VOLTEA_CHECKSUM_AVX2 1
#endif

namespace voltea {

uint64_t snapshotChecksumV1(const char* data, size_t n) {
  // Word-at-a-time multiply-rotate hash: fast, and any flipped or missing byte changes it.
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, data + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdULL;
    h = (h << 31) | (h >> 33);
  }
  // At most seven bytes are left here, each mixed in singly, so nothing past data + n is read.
  for (; i < n; ++i) h = (h ^ static_cast<uint8_t>(data[i])) * 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 29;
  return h;
}

namespace {

uint64_t mixWord(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0xff51afd7ed558ccdULL;
  return (h << 31) | (h >> 33);
}

}  // namespace

uint64_t snapshotChecksumV2(const char* data, size_t n) {
  // The length enters through the first lane only; folding the lanes together below carries it
  // into the result.
  uint64_t lane[4] = {0x9e3779b97f4a7c15ULL ^ n, 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL,
                      0x27d4eb2f165667c5ULL};
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    uint64_t w[4];
    std::memcpy(w, data + i, 32);
    for (int k = 0; k < 4; ++k) lane[k] = mixWord(lane[k], w[k]);
  }
  uint64_t h = lane[0];
  // Folded one after another rather than summed, so swapping two lanes' values changes the result.
  for (int k = 1; k < 4; ++k) h = mixWord(h, lane[k]);
  // The tail of up to 31 bytes continues on the folded hash: 45 bytes take one round of 32, one
  // word of 8 and five single bytes.
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, data + i, 8);
    h = mixWord(h, w);
  }
  for (; i < n; ++i) h = (h ^ static_cast<uint8_t>(data[i])) * 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 29;
  return h;
}

// ---- Version 3 ---------------------------------------------------------------------------
// Each 64-byte stripe gives its eight words to eight lanes: a lane adds the product of the two
// halves of (word ^ key) and the word itself. The products are 32 by 32 bits, which every
// vector unit does two or four at a time; the lanes do not wait on each other.

namespace {

constexpr size_t kLanes = 8;
constexpr size_t kStripe = kLanes * 8;
constexpr size_t kStripesPerBlock = 16;
// Eight lanes of 8 bytes make a 64-byte stripe, and 16 stripes a block of 1024 bytes.
constexpr size_t kBlock = kStripe * kStripesPerBlock;

constexpr uint64_t splitMix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// One key per word of a block, computed at compile time from the counters 1 to 128. The 64-byte
// alignment is required by the aligned key loads in the vector versions.
struct Keys {
  alignas(64) uint64_t word[kStripesPerBlock][kLanes];
  constexpr Keys() : word{} {
    for (size_t s = 0; s < kStripesPerBlock; ++s)
      for (size_t l = 0; l < kLanes; ++l) word[s][l] = splitMix(s * kLanes + l + 1);
  }
};
constexpr Keys kKeys;

// Takes `count` stripes from `p`, keyed from stripe `first` of the block.
using StripesFn = void (*)(uint64_t* acc, const char* p, size_t first, size_t count);

void stripesPortable(uint64_t* acc, const char* p, size_t first, size_t count) {
  for (size_t s = 0; s < count; ++s) {
    uint64_t w[kLanes];
    std::memcpy(w, p + s * kStripe, kStripe);
    const uint64_t* key = kKeys.word[first + s];
    for (size_t l = 0; l < kLanes; ++l) {
      uint64_t v = w[l] ^ key[l];
      // Sums wrap modulo 2^64. Adding the word itself keeps it in the sum even when one half of v
      // is zero and the product vanishes.
      acc[l] += (v & 0xffffffffULL) * (v >> 32) + w[l];
    }
  }
}

#if defined(__SSE2__)
void stripesSse2(uint64_t* acc, const char* p, size_t first, size_t count) {
  __m128i a[4];
  for (size_t l = 0; l < 4; ++l) a[l] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + 2 * l));
  for (size_t s = 0; s < count; ++s) {
    const uint64_t* key = kKeys.word[first + s];
    for (size_t l = 0; l < 4; ++l) {
      // Data and accumulators may sit at any address and need unaligned loads; only the keys are
      // known to be aligned.
      __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + s * kStripe + 16 * l));
      __m128i v = _mm_xor_si128(w, _mm_load_si128(reinterpret_cast<const __m128i*>(key + 2 * l)));
      // _mm_mul_epu32 multiplies the low 32 bits of each 64-bit half, so the shift brings the high
      // half of v down to meet its low half.
      a[l] = _mm_add_epi64(a[l], _mm_add_epi64(_mm_mul_epu32(v, _mm_srli_epi64(v, 32)), w));
    }
  }
  for (size_t l = 0; l < 4; ++l) _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + 2 * l), a[l]);
}
#endif

#if defined(VOLTEA_CHECKSUM_AVX2)
// The target attribute compiles this one function for AVX2 whatever the build flags, so it may run
// only where hasAvx2() is true.
__attribute__((target("avx2"))) void stripesAvx2(uint64_t* acc, const char* p, size_t first,
                                                 size_t count) {
  __m256i a[2];
  for (size_t l = 0; l < 2; ++l) a[l] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + 4 * l));
  for (size_t s = 0; s < count; ++s) {
    const uint64_t* key = kKeys.word[first + s];
    for (size_t l = 0; l < 2; ++l) {
      __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + s * kStripe + 32 * l));
      __m256i v = _mm256_xor_si256(w, _mm256_load_si256(reinterpret_cast<const __m256i*>(key + 4 * l)));
      a[l] = _mm256_add_epi64(a[l], _mm256_add_epi64(_mm256_mul_epu32(v, _mm256_srli_epi64(v, 32)), w));
    }
  }
  for (size_t l = 0; l < 2; ++l) _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + 4 * l), a[l]);
}

bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

// A unit not compiled in, Neon included, falls back to the portable function. The processor is not
// checked here: callers pass a unit listed by checksumUnits().
StripesFn stripesFor(ChecksumUnit unit) {
  switch (unit) {
#if defined(__SSE2__)
    case ChecksumUnit::Sse2: return stripesSse2;
#endif
#if defined(VOLTEA_CHECKSUM_AVX2)
    case ChecksumUnit::Avx2: return stripesAvx2;
#endif
    default: return stripesPortable;
  }
}

// After each block: an invertible stir of every lane, so that a lane's sum depends on which
// block each word came in.
void stir(uint64_t* acc) {
  for (size_t l = 0; l < kLanes; ++l) {
    acc[l] ^= acc[l] >> 47;
    // The multiplier is odd, so the product modulo 2^64 can be undone and no two lane values
    // merge.
    acc[l] *= 0x9e3779b1ULL;
  }
}

uint64_t checksumV3(StripesFn stripes, const char* data, size_t n) {
  uint64_t acc[kLanes];
  for (size_t l = 0; l < kLanes; ++l) acc[l] = splitMix(0x766f6c7465610000ULL + l);
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    stripes(acc, data + i, 0, kStripesPerBlock);
    stir(acc);
  }
  // With 1200 bytes, one block leaves 176: two whole stripes, then 48 bytes padded to a third,
  // keyed as stripe 2. Less than a block remains, so `whole` is at most 15 and the padded stripe
  // still has a key.
  size_t whole = (n - i) / kStripe;
  stripes(acc, data + i, 0, whole);
  i += whole * kStripe;
  if (i < n) {
    // The last bytes, padded with zeros; the length below tells the padding from real zeros.
    char last[kStripe] = {};
    std::memcpy(last, data + i, n - i);
    stripes(acc, last, whole, 1);
  }
  // Runs even when the data ended on a block boundary, so lanes are then stirred twice in a row;
  // dropping that would change the sums.
  stir(acc);
  uint64_t h = splitMix(n);
  for (size_t l = 0; l < kLanes; ++l) h = mixWord(h, acc[l]);
  return splitMix(h);
}

}  // namespace

uint64_t snapshotChecksumV3(ChecksumUnit unit, const char* data, size_t n) {
  return checksumV3(stripesFor(unit), data, n);
}

uint64_t snapshotChecksumV3(const char* data, size_t n) {
  // Chosen once, on the first call. back() relies on checksumUnits() listing the widest unit last,
  // and the list holds at least the portable one.
  static const StripesFn best = stripesFor(checksumUnits().back());
  return checksumV3(best, data, n);
}

std::vector<ChecksumUnit> checksumUnits() {
  std::vector<ChecksumUnit> units{ChecksumUnit::Portable};
#if defined(__SSE2__)
  units.push_back(ChecksumUnit::Sse2);
#endif
#if defined(VOLTEA_CHECKSUM_AVX2)
  if (hasAvx2()) units.push_back(ChecksumUnit::Avx2);
#endif
  return units;
}

}  // namespace voltea
