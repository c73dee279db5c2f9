/*
 * Hashes level content so that a replay can name its level. The pieces are chained by passing each
 * result of fnv1a64() as the start value of the next call, which equals hashing them joined
 * together.
 */
#include "replay/level_hash.h"

#include "content/rooms/rooms.h"
#include "menus/level_catalogue.h"

namespace voltea {

uint64_t fnv1a64(std::string_view bytes, uint64_t h) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t replayLevelHash(std::string_view plain) {
  // Lines past the flag line, up to the last one that is not empty.
  size_t start = plain.find('\n');
  // A text without a newline has no body, so its hash is that of "level:" alone.
  std::string_view body = start == std::string_view::npos ? std::string_view() : plain.substr(start + 1);
  uint64_t h = fnv1a64("level:");
  uint64_t pendingEmpty = 0;
  size_t pos = 0;
  while (pos < body.size()) {
    size_t end = body.find('\n', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(pos, end - pos);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    if (line.empty()) {
      // Empty lines are held back until a line with content follows, which is how those at the end
      // drop out: a body of "a\n\nb\n\n" hashes as "a\n\nb\n".
      ++pendingEmpty;
      continue;
    }
    for (; pendingEmpty > 0; --pendingEmpty) h = fnv1a64("\n", h);
    h = fnv1a64(line, h);
    h = fnv1a64("\n", h);
  }
  return h;
}

std::optional<uint64_t> builtInReplayLevelHash(std::string_view room) {
  bool level = false;
  for (int k = 1; k <= kBuiltInLevels; ++k) level = level || levelRoom(k) == room;
  // Rooms that are not levels stop here, even if builtInRooms() has their text.
  if (!level) return std::nullopt;
  size_t count = 0;
  const RoomSource* rooms = builtInRooms(count);
  std::string file = std::string(room) + ".room";
  for (size_t i = 0; i < count; ++i)
    if (file == rooms[i].file) return fnv1a64(rooms[i].text, fnv1a64(room, fnv1a64("room:")));
  return std::nullopt;
}

}  // namespace voltea
