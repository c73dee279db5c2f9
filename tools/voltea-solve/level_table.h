#pragma once
// The built-in levels by number and room, as the level-select screens open them.
#include <string>

namespace voltea::solve {

constexpr int kBuiltInLevels = 31;

// Room of built-in level k (1 to 31); empty for any other number.
std::string levelRoom(int level);
// Level number of a built-in level room (or of "1" to "31"); 0 if it is none.
int levelNumber(const std::string& roomOrNumber);

}  // namespace voltea::solve
