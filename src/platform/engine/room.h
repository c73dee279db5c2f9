#pragma once
// Room definitions: size, views, background layers, the persistent flag and placements.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/named_table.h"
#include "platform/engine/view.h"
#include "platform/services/renderer.h"

namespace voltea {

constexpr size_t kViewCount = 8;

struct BackgroundLayer {
  int sprite = -1;
  double x = 0, y = 0;          // offset of the picture
  double hspeed = 0, vspeed = 0; // scroll per frame
  bool tileX = true, tileY = true;
  bool stretch = false;          // one picture stretched over the room
  bool visible = true;
  bool foreground = false;       // drawn over the instances
  Color blend{255, 255, 255};
  double alpha = 1;
};

struct Placement {
  int kind = -1;
  double x = 0, y = 0;
  double xscale = 1, yscale = 1, angle = 0;
  Color blend{255, 255, 255};
};

struct RoomDef {
  std::string name;
  int width = 889, height = 500;
  bool persistent = false;
  Color background{0, 0, 0};
  std::vector<BackgroundLayer> backgrounds;
  bool viewsEnabled = false;
  std::array<ViewState, kViewCount> views{};
  std::vector<Placement> placements;
};

class RoomRegistry : public NamedTable<RoomDef> {};

}  // namespace voltea
