#pragma once
// Rooms are data files (content/rooms/*.room), built into the game.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/kind_registry.h"
#include "platform/engine/room.h"

namespace voltea {

struct RoomSource {
  const char* file;
  const char* text;
};

// Every room file built into the game.
const RoomSource* builtInRooms(size_t& count);

// Reads one room file. Lines:
//   room NAME | size W H | persistent | views on | colour #RRGGBB
//   place KIND X Y [XSCALE YSCALE ANGLE] | row KIND X Y DX COUNT [XSCALE YSCALE]
// '#' starts a comment. Returns nothing and the first problem with its line when malformed.
std::optional<RoomDef> parseRoom(std::string_view text, const KindRegistry& kinds, std::string& error);

// Adds every built-in room; a malformed one is a broken build and throws.
void registerRooms(RoomRegistry& rooms, const KindRegistry& kinds);

}  // namespace voltea
