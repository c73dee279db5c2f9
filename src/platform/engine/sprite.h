#pragma once
// Sprites: frames, origin, collision mask and the procedure that paints them.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/art_canvas.h"
#include "platform/engine/geometry.h"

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
  PaintFn paint = nullptr;        // paints one frame; may be null for invisible sprites
};

// Every sprite of the game, by index. Index -1 means "no sprite".
class SpriteRegistry {
 public:
  SpriteRegistry();
  // Differs between any two registries of a run, so caches can tell them apart.
  uint64_t serial() const { return serial_; }
  int add(SpriteDef def);  // replaces a sprite of the same name
  int find(const std::string& name) const;  // -1 if unknown
  const SpriteDef& at(int index) const { return defs_[static_cast<size_t>(index)]; }
  bool valid(int index) const { return index >= 0 && static_cast<size_t>(index) < defs_.size(); }
  size_t size() const { return defs_.size(); }
  const std::string& name(int index) const;

 private:
  std::vector<SpriteDef> defs_;
  std::unordered_map<std::string, int> byName_;
  uint64_t serial_;
};

}  // namespace voltea
