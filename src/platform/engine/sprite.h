#pragma once
// Sprites: frames, origin, collision mask and the procedure that paints them.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/art_canvas.h"
#include "platform/engine/geometry.h"
#include "platform/engine/named_table.h"

namespace voltea {

// A convex polygon in frame pixels, points in order (either winding).
using ConvexPolygon = std::vector<Vec2>;

struct SpriteDef {
  std::string name;
  int width = 1, height = 1;      // frame size in pixels
  double originX = 0, originY = 0; // origin in frame pixels: the point drawn at (x, y)
  int frames = 1;
  // One or more convex polygons in frame pixels. Empty: the whole frame rectangle.
  std::vector<ConvexPolygon> mask;
  // False for round masks: the picture spins, the mask keeps its extent (a ball resting on a
  // floor must not sink into it as it turns).
  bool maskTurns = true;
  PaintFn paint = nullptr;        // paints one frame; may be null for invisible sprites
};

// Every sprite of the game, by index. Index -1 means "no sprite".
class SpriteRegistry : public NamedTable<SpriteDef> {
 public:
  SpriteRegistry();
  // Differs between any two registries of a run, so caches can tell them apart.
  uint64_t serial() const { return serial_; }
  // Sprites are not changed once registered: only the read-only look-up is offered.
  const SpriteDef& at(int index) const { return NamedTable<SpriteDef>::at(index); }

 private:
  uint64_t serial_;
};

}  // namespace voltea
