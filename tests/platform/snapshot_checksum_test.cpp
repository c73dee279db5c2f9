// The checksums snapshot files end with: fixed forever for the files already on disk, the same
// sum whichever vector unit runs it, and changed by any damage.
#include "platform/engine/snapshot_checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace voltea::test {
namespace {

// Bytes without a short period, so that moved stretches differ from what they replace.
std::string sample(size_t n) {
  std::string s;
  uint64_t x = 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    s.push_back(static_cast<char>(x >> 56));
  }
  return s;
}

TEST(SnapshotChecksum, SumsOfEveryVersionStayWhatTheFilesOnDiskHold) {
  const std::string s = sample(2500);
  struct Case {
    size_t n;
    uint64_t v1, v2, v3;
  } cases[] = {
      {0, 0x9e3779bd8ef1b1deULL, 0x009add758967e3dbULL, 0x6b90341b7c293920ULL},
      {5, 0x2ca140179c00827dULL, 0x5b73bbd8b1efabcdULL, 0x96fea38c65f7e6b5ULL},
      {2500, 0xf01a26cda27dbf5fULL, 0x28896eb0cc6caeb2ULL, 0x10a77eac53aaa677ULL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(snapshotChecksumV1(s.data(), c.n), c.v1) << c.n;
    EXPECT_EQ(snapshotChecksumV2(s.data(), c.n), c.v2) << c.n;
    EXPECT_EQ(snapshotChecksumV3(s.data(), c.n), c.v3) << c.n;
  }
}

TEST(SnapshotChecksum, EveryVectorUnitGivesThePortableSum) {
  const std::string s = sample(5000);
  const auto units = checksumUnits();
  ASSERT_EQ(units.front(), ChecksumUnit::Portable);
  // Around the ends of words, stripes and blocks, and from addresses that are not aligned.
  for (size_t n : {0, 1, 7, 8, 9, 63, 64, 65, 127, 1023, 1024, 1025, 1088, 2047, 2048, 4097}) {
    for (size_t from : {0, 1, 3}) {
      const uint64_t portable = snapshotChecksumV3(ChecksumUnit::Portable, s.data() + from, n);
      for (ChecksumUnit unit : units)
        EXPECT_EQ(snapshotChecksumV3(unit, s.data() + from, n), portable)
            << "unit " << int(unit) << ", " << n << " bytes from " << from;
      EXPECT_EQ(snapshotChecksumV3(s.data() + from, n), portable);
    }
  }
}

TEST(SnapshotChecksum, AnyFlippedMovedOrAddedByteChangesIt) {
  const std::string s = sample(2100);
  const uint64_t sum = snapshotChecksumV3(s.data(), s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    for (char bit : {'\x01', '\x80'}) {
      std::string d = s;
      d[i] ^= bit;
      ASSERT_NE(snapshotChecksumV3(d.data(), d.size()), sum) << "byte " << i;
    }
  }
  // Two stripes of the same block, and the same stripe of two blocks, trade places.
  auto swapped = [&](size_t a, size_t b) {
    std::string d = s;
    for (size_t k = 0; k < 64; ++k) std::swap(d[a + k], d[b + k]);
    return snapshotChecksumV3(d.data(), d.size());
  };
  EXPECT_NE(swapped(0, 64), sum);
  EXPECT_NE(swapped(64, 1024 + 64), sum);
  std::string longer = s + '\0';
  EXPECT_NE(snapshotChecksumV3(longer.data(), longer.size()), sum);
  EXPECT_NE(snapshotChecksumV3(s.data(), s.size() - 1), sum);
}

}  // namespace
}  // namespace voltea::test
