// Any received text: turned into a level file, stored scrambled and sent on again.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "memory_files.h"
#include "storage/level_file.h"
#include "storage/transport.h"

using namespace voltea;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view received(reinterpret_cast<const char*>(data), size);
  std::string plain = levelTextFromTransport(received);
  FUZZ_CHECK(plain.empty() || plain.back() == '\n');

  std::string_view first = received.substr(0, received.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  // Sending the file on gives the first line back, less a final ";" (line ends aside).
  if (first.find('\r') == std::string_view::npos) {
    std::string_view expected = first;
    if (!expected.empty() && expected.back() == ';') expected.remove_suffix(1);
    FUZZ_CHECK(transportForm(plain) == expected);
  }

  testing::MemoryFiles files;
  FUZZ_CHECK(receiveTransport(files, "downloads/1.cry", received));
  std::optional<std::string> again = loadTransportForm(files, "downloads/1.cry");
  FUZZ_CHECK(again && *again == transportForm(plain));
  FUZZ_CHECK(loadLevelForPlay(files, "downloads/1.cry").has_value());
  return 0;
}
