// Any bytes survive scrambling and unscrambling, in memory and through files.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "memory_files.h"
#include "storage/scrambler.h"

using namespace voltea;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);

  std::string bytes = original;
  scrambleBytes(bytes, kScramble);
  FUZZ_CHECK(bytes.size() == original.size());
  // Every byte has to differ at its own position, so a scrambling that maps even one byte value to
  // itself fails here.
  for (size_t i = 0; i < size; ++i) FUZZ_CHECK(bytes[i] != original[i]);
  scrambleBytes(bytes, kUnscramble);
  FUZZ_CHECK(bytes == original);

  testing::MemoryFiles files;
  files.write("in.txt", original);
  FUZZ_CHECK(fast_file_encrypt(files, "in.txt", "in.cry", kScramble) == 1);
  // Scrambling into another file must leave the source as it was.
  FUZZ_CHECK(files.read("in.txt") == original);
  FUZZ_CHECK(readScrambled(files, "in.cry") == original);
  // Source and destination are the same file here, so unscrambling must cope with overwriting its
  // own input.
  FUZZ_CHECK(fast_file_encrypt(files, "in.cry", "in.cry", kUnscramble) == 1);
  FUZZ_CHECK(files.read("in.cry") == original);
  // fast_file_encrypt has to undo what writeScrambled stores, just as readScrambled undid its
  // output above.
  FUZZ_CHECK(writeScrambled(files, "w.cry", original));
  FUZZ_CHECK(fast_file_encrypt(files, "w.cry", "w.txt", kUnscramble) == 1);
  FUZZ_CHECK(files.read("w.txt") == original);
  return 0;
}
