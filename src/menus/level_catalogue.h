#pragma once
// The 31 built-in levels: which room each number opens, and the pages of the paged screens.
#include <string_view>

namespace voltea {

class World;

constexpr int kBuiltInLevels = 31;

// The room of built-in level 1..31; "" for any other number.
std::string_view levelRoom(int level);

// The level a page of the paged screens offers: pages 1..11 their own number, pages 12..16
// the winners' levels 27..31.
int pageLevel(double page);

// Enters built-in `level` at once: normal play, the level recorded, its room opened. Shows the
// game's error message when no such level exists.
void enterLevel(World& world, int level);
// The message shown when a chosen level has no room.
inline constexpr const char* kMissingLevelMessage = "ERROR: El nivel no existe o esta corrupto";

}  // namespace voltea
