#pragma once
// The checksums that close a snapshot file, one per file version. Each changes when any byte is
// flipped, and when bytes are missing or added.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voltea {

// Version 1: one serial multiply-rotate over the words.
uint64_t snapshotChecksumV1(const char* data, size_t n);
// Version 2: the same word hash in four independent lanes.
uint64_t snapshotChecksumV2(const char* data, size_t n);

// Version 3: eight lanes of 32-by-32-bit products, keyed by the place of each word in its
// kilobyte and stirred after each kilobyte, so that moved bytes change it too. The widest
// vector unit of the machine runs it; every way of running it gives the same sum.
enum class ChecksumUnit { Portable, Sse2, Avx2, Neon };
uint64_t snapshotChecksumV3(const char* data, size_t n);
uint64_t snapshotChecksumV3(ChecksumUnit unit, const char* data, size_t n);
// The ways this machine can run it, the portable one first.
std::vector<ChecksumUnit> checksumUnits();

}  // namespace voltea
