/*
 * Turns a page into a level number, a level number into a room name, and enters that room. The
 * globals are written only once the room is found, so a failed entry leaves them as they were.
 */
#include "menus/level_catalogue.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/engine/world.h"
#include "shell/globals.h"

namespace voltea {

namespace {
// The blank entry at index 0 lets a level number serve directly as the index.
constexpr std::array<std::string_view, kBuiltInLevels + 1> kRooms = {
    "",
    "R_NIVEL_01",  "R_NIVEL_02",  "R_NIVEL_03",  "R_NIVEL_04",  "R_NIVEL_05",
    "R_DORLAN_01", "R_DORLAN_02", "R_DORLAN_03",
    "R_KOVIR_01",  "R_KOVIR_02",  "R_KOVIR_03",
    "R_TELVO_01",  "R_TELVO_02",  "R_TELVO_03",  "R_TELVO_04",  "R_TELVO_05",
    "G_WENDOL_01", "G_WENDOL_02", "G_WENDOL_03", "G_WENDOL_04", "G_WENDOL_05",
    "G_DORLAN_01", "G_DORLAN_02", "G_DORLAN_03", "G_DORLAN_04", "G_DORLAN_05",
    "R_WINNER_01", "R_WINNER_02", "R_WINNER_03", "R_WINNER_04", "R_WINNER_05"};
}  // namespace

std::string_view levelRoom(int level) {
  return level >= 1 && level <= kBuiltInLevels ? kRooms[static_cast<size_t>(level)] : "";
}

int pageLevel(double page) {
  int p = static_cast<int>(std::lround(page));
  // Page 11 stays level 11, while page 12 gives 27 and page 16 gives 31.
  return p >= 12 ? p + 15 : p;
}

void enterLevel(World& world, int level) {
  int room = world.rooms().find(std::string(levelRoom(level)));
  if (room < 0) {
    if (Dialogs* d = world.services().dialogs) d->message(kMissingLevelMessage);
    return;
  }
  Globals& g = globalsOf(world);
  g.save = 0;
  g.nivelentra = level;
  g.levelxd = level;
  world.gotoRoom(room);
}

}  // namespace voltea
