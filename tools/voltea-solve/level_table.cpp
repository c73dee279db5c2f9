/*
 * Maps the numbers 1 to 31 to room names and back, from one table of groups that levelNumber
 * searches through levelRoom.
 */
#include "level_table.h"

#include <array>
#include <charconv>

namespace voltea::solve {

namespace {
// Levels first to first + count - 1 share a prefix; the ranges join without gaps and add up to
// kBuiltInLevels.
struct Group {
  const char* prefix;
  int first, count;
};
constexpr std::array<Group, 7> kGroups{{{"R_NIVEL_", 1, 5},
                                        {"R_DORLAN_", 6, 3},
                                        {"R_KOVIR_", 9, 3},
                                        {"R_TELVO_", 12, 5},
                                        {"G_WENDOL_", 17, 5},
                                        {"G_DORLAN_", 22, 5},
                                        {"R_WINNER_", 27, 5}}};
}  // namespace

std::string levelRoom(int level) {
  for (const Group& g : kGroups) {
    if (level >= g.first && level < g.first + g.count) {
      // Numbering restarts at 01 in each group: level 19 gives 19 - 17 + 1 = 3, so G_WENDOL_03.
      int n = level - g.first + 1;
      return std::string(g.prefix) + (n < 10 ? "0" : "") + std::to_string(n);
    }
  }
  return "";
}

int levelNumber(const std::string& roomOrNumber) {
  int n = 0;
  auto r = std::from_chars(roomOrNumber.data(), roomOrNumber.data() + roomOrNumber.size(), n);
  // The digits must fill the whole text: 32 gives 0 here, while 12a is compared with the room
  // names.
  if (r.ec == std::errc() && r.ptr == roomOrNumber.data() + roomOrNumber.size())
    return n >= 1 && n <= kBuiltInLevels ? n : 0;
  for (int k = 1; k <= kBuiltInLevels; ++k)
    if (levelRoom(k) == roomOrNumber) return k;
  return 0;
}

}  // namespace voltea::solve
