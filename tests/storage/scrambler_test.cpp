/*
 * Checks the scrambling of level files, first on bytes in memory and then through files.
 * Scrambling adds to each byte an offset that runs from 1 to 255 and starts over, and unscrambling
 * takes it off again. fast_file_encrypt applies either direction from one name to another or in
 * place, while readScrambled and writeScrambled keep the plain text in memory only.
 */
#include "storage/scrambler.h"

#include <gtest/gtest.h>

#include "memory_files.h"
#include "../support/temp_dir.h"

namespace voltea {
namespace {

// 7 and 256 share no factor, so the values pass through all 256 bytes before repeating. They wrap
// on the way: position 36 gives 255 and position 37 gives 6.
std::string allBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

// The offset the scramble pass uses at position i.
unsigned offsetAt(size_t i) { return (kScrambleStart - 1 + i) % 255 + 1; }

TEST(Scrambler, MatchesTheRunningOffsetByteForByte) {
  std::string plain = allBytes(1000);
  std::string scrambled = plain;
  scrambleBytes(scrambled, kScramble);
  ASSERT_EQ(scrambled.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    // The sum wraps at 256: a byte of 250 with an offset of 10 becomes 4.
    unsigned expected = (static_cast<unsigned char>(plain[i]) + offsetAt(i)) % 256;
    ASSERT_EQ(static_cast<unsigned char>(scrambled[i]), expected) << "at " << i;
    // The offset is never 0, so no byte stays as it was.
    ASSERT_NE(scrambled[i], plain[i]) << "at " << i;
  }
}

TEST(Scrambler, PeriodIs255AndNeighboursDiffer) {
  // With the same byte everywhere, differences in the result come from the offset alone.
  std::string plain(600, 'a');
  scrambleBytes(plain, kScramble);
  for (size_t i = 0; i + 255 < plain.size(); ++i) EXPECT_EQ(plain[i], plain[i + 255]) << i;
  for (size_t i = 0; i + 1 < plain.size(); ++i) EXPECT_NE(plain[i], plain[i + 1]) << i;
}

TEST(Scrambler, RoundTripsBothWaysAtEverySize) {
  // Empty input, and sizes on both sides of where the offset starts over at 255 and of 256.
  for (size_t size : {0u, 1u, 254u, 255u, 256u, 511u, 4096u}) {
    std::string original = allBytes(size);
    std::string bytes = original;
    scrambleBytes(bytes, kScramble);
    scrambleBytes(bytes, kUnscramble);
    EXPECT_EQ(bytes, original) << size;
    scrambleBytes(bytes, 7);  // any direction but 1 unscrambles
    // The opposite order must cancel out too, as both passes wrap at 256 and lose nothing.
    scrambleBytes(bytes, kScramble);
    EXPECT_EQ(bytes, original) << size;
  }
}

TEST(FastFileEncrypt, InPlaceAndToAnotherName) {
  testing::MemoryFiles files;
  std::string plain = allBytes(700);
  files.write("a.txt", plain);

  ASSERT_EQ(fast_file_encrypt(files, "a.txt", "a.cry", kScramble), 1);
  EXPECT_EQ(files.read("a.txt"), plain);  // the source is left as it was
  EXPECT_NE(files.read("a.cry"), plain);

  // Source and target are the same name here, so the file is replaced by its own plain text.
  ASSERT_EQ(fast_file_encrypt(files, "a.cry", "a.cry", kUnscramble), 1);
  EXPECT_EQ(files.read("a.cry"), plain);
  ASSERT_EQ(fast_file_encrypt(files, "a.cry", "a.cry", kScramble), 1);
  EXPECT_EQ(readScrambled(files, "a.cry"), plain);
}

TEST(FastFileEncrypt, EmptyFileGivesEmptyFile) {
  testing::MemoryFiles files;
  files.write("e.txt", "");
  // An empty file is a success, unlike a missing one, which returns 0.
  ASSERT_EQ(fast_file_encrypt(files, "e.txt", "e.cry", kScramble), 1);
  EXPECT_EQ(files.read("e.cry"), "");
}

TEST(FastFileEncrypt, MissingInputWritesNothing) {
  testing::MemoryFiles files;
  EXPECT_EQ(fast_file_encrypt(files, "none.txt", "none.cry", kScramble), 0);
  EXPECT_FALSE(files.exists("none.cry"));
  // The counter includes failed attempts, so 0 shows that no write was tried.
  EXPECT_EQ(files.writes, 0);
}

TEST(FastFileEncrypt, FailedWriteReportsFailure) {
  testing::MemoryFiles files;
  files.write("a.txt", "abc");
  // Set only after the source is written. Otherwise a.txt would not exist, and the call would fail
  // for that reason instead.
  files.failWrites = true;
  EXPECT_EQ(fast_file_encrypt(files, "a.txt", "a.cry", kScramble), 0);
}

TEST(ScrambledFiles, ReadingLeavesTheFileScrambledOnDisk) {
  testing::TempDir dir{"storage"};
  DiskFiles files(dir.path());
  std::string plain = "bGluZQ==\nMg==\n";
  ASSERT_TRUE(writeScrambled(files, "lvl.cry", plain));
  std::string atRest = *files.read("lvl.cry");
  std::string expected = plain;
  scrambleBytes(expected, kScramble);
  EXPECT_EQ(atRest, expected);

  EXPECT_EQ(readScrambled(files, "lvl.cry"), plain);
  // Compared with the bytes from before the read, so readScrambled must not have unscrambled the
  // file in place.
  EXPECT_EQ(files.read("lvl.cry"), atRest);
  // Only the level file is left behind: no plain or temporary copy.
  EXPECT_EQ(files.list(), std::vector<std::string>{"lvl.cry"});
}

}  // namespace
}  // namespace voltea
