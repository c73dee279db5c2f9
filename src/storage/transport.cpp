/*
 * Converts level files between their stored lines and the single line used for transfer,
 * unscrambling on the way out and scrambling on the way in.
 */
#include "storage/transport.h"

#include <vector>

#include "platform/services/files.h"
#include "storage/level_line.h"
#include "storage/level_names.h"
#include "storage/scrambler.h"

namespace voltea {

std::string transportForm(std::string_view plain) {
  std::string joined;
  joined.reserve(plain.size());
  // A flag, not joined.empty(), because an empty first line must still be followed by a separator.
  bool first = true;
  for (std::string_view line : splitLines(plain)) {
    if (!first) joined += kTransportSeparator;
    joined += line;
    first = false;
  }
  return joined;
}

std::string levelTextFromTransport(std::string_view received) {
  std::string_view first = received.substr(0, received.find('\n'));
  // Drops the CR of a CRLF line end, which would otherwise become part of the last piece.
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  std::string text;
  text.reserve(first.size() + 1);
  size_t start = 0;
  // "A;;B;" gives "A\n\nB\n": the empty piece in the middle keeps its line, while the loop stops
  // before the one after the final separator.
  while (start < first.size()) {
    size_t end = first.find(kTransportSeparator, start);
    if (end == std::string_view::npos) end = first.size();
    text.append(first.substr(start, end - start));
    text += '\n';
    start = end + 1;
  }
  return text;
}

std::optional<std::string> loadTransportForm(const Files& files, const std::string& fileName) {
  std::optional<std::string> plain = readScrambled(files, fileName);
  if (!plain) return std::nullopt;
  return transportForm(*plain);
}

bool receiveTransport(Files& files, const std::string& fileName, std::string_view received) {
  return writeScrambled(files, fileName, levelTextFromTransport(received));
}

std::optional<std::string> receiveDownloadedLevel(Files& files, std::string_view serverId,
                                                  std::string_view received) {
  // The id is checked before anything is written. Each key made here must be one levelFileOf
  // accepts, as its result is used directly.
  std::optional<std::string> key = downloadedLevelKey(serverId);
  if (!key) return std::nullopt;
  if (!receiveTransport(files, *levelFileOf(*key), received)) return std::nullopt;
  return key;
}

}  // namespace voltea
