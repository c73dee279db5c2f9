/*
 * Adds or subtracts a repeating table of offsets over a buffer, and wraps that step around reading
 * and writing whole files. The offset depends only on a byte's position, so data must be
 * transformed from its first byte, not from the middle.
 */
#include "storage/scrambler.h"

#include <array>

#include "platform/services/files.h"

namespace voltea {
namespace {

// The offset repeats every 255 bytes (0 is skipped), so one period, computed once, serves
// every block of the file; the inner loop then vectorises.
constexpr std::size_t kPeriod = 255;

// Starts at 89, reaches 255 at index 166, goes on with 1 at index 167 and ends with 88 at index
// 254, so the next period begins at 89 again.
constexpr std::array<unsigned char, kPeriod> makeOffsets() {
  std::array<unsigned char, kPeriod> table{};
  unsigned offset = kScrambleStart;
  for (std::size_t i = 0; i < kPeriod; ++i) {
    table[i] = static_cast<unsigned char>(offset);
    offset = offset == 255 ? 1 : offset + 1;
  }
  return table;
}

constexpr std::array<unsigned char, kPeriod> kOffsets = makeOffsets();

// From 0 the table would hold 0 to 254, and the sequence would no longer repeat after 255 bytes.
static_assert(kScrambleStart >= 1, "the running offset is never 0");

}  // namespace

void scrambleBytes(unsigned char* bytes, std::size_t size, int direction) {
  const unsigned char* offsets = kOffsets.data();
  std::size_t done = 0;
  if (direction == kScramble) {
    // Whole periods first, then the tail. Unsigned bytes wrap at 256, which makes subtraction the
    // exact inverse: 200 + 89 is stored as 33, and 33 - 89 gives 200.
    for (; done + kPeriod <= size; done += kPeriod)
      for (std::size_t i = 0; i < kPeriod; ++i) bytes[done + i] += offsets[i];
    for (std::size_t i = 0; done + i < size; ++i) bytes[done + i] += offsets[i];
  } else {
    for (; done + kPeriod <= size; done += kPeriod)
      for (std::size_t i = 0; i < kPeriod; ++i) bytes[done + i] -= offsets[i];
    for (std::size_t i = 0; done + i < size; ++i) bytes[done + i] -= offsets[i];
  }
}

void scrambleBytes(std::string& bytes, int direction) {
  scrambleBytes(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), direction);
}

int fast_file_encrypt(Files& files, const std::string& inName, const std::string& outName,
                      int direction) {
  std::optional<std::string> bytes = files.read(inName);
  if (!bytes) return 0;
  scrambleBytes(*bytes, direction);
  return files.write(outName, *bytes) ? 1 : 0;
}

std::optional<std::string> readScrambled(const Files& files, const std::string& name) {
  std::optional<std::string> bytes = files.read(name);
  if (bytes) scrambleBytes(*bytes, kUnscramble);
  return bytes;
}

bool writeScrambled(Files& files, const std::string& name, std::string_view plain) {
  std::string bytes(plain);
  scrambleBytes(bytes, kScramble);
  return files.write(name, bytes);
}

}  // namespace voltea
