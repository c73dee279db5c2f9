#pragma once
// What a replay names its level by: a 64-bit FNV-1a hash of the level's content.
//
// A user level hashes its plain text (unscrambled, as the transport form carries it too)
// from line 2 on: line 1 is the verified flag, which beating and uploading the level
// rewrite. Each line counts with carriage returns taken off and a '\n' after it; empty lines
// at the end do not count. So the stored file, its upload and the server's copy agree.
// A built-in level hashes its room file's text, after "room:" and the room's name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voltea {

uint64_t fnv1a64(std::string_view bytes, uint64_t h = 14695981039346656037ull);

uint64_t replayLevelHash(std::string_view plainLevel);
// Nothing for a room that is no built-in level.
std::optional<uint64_t> builtInReplayLevelHash(std::string_view room);

}  // namespace voltea
