#pragma once
// Exact collision masks (convex polygons that scale and rotate with the sprite) and the
// uniform-grid broad phase.
#include <cstdint>
#include <vector>

#include "platform/engine/geometry.h"
#include "platform/engine/sprite.h"

namespace voltea {

// A sprite's mask in frame pixels, prepared once.
struct MaskShape {
  std::vector<ConvexPolygon> polygons;
  Rect localBox;       // bounding box of the polygons, frame pixels
  bool isBox = false;  // one axis-aligned rectangle: boxes suffice while unrotated
  // Farthest mask point from the sprite origin: bounds the mask under any rotation.
  double reach = 0;
  bool turns = true;  // the drawing angle turns the mask
};

MaskShape prepareMask(const SpriteDef& def);

// Placement of a mask in the room.
struct MaskPose {
  double x = 0, y = 0, originX = 0, originY = 0, xscale = 1, yscale = 1, angle = 0;
};

// A box that surely holds the placed mask: exact while unrotated, else a square around the
// origin of the mask's reach (no trigonometry, for broad phases and quick rejects).
Rect coarseBox(const MaskShape& mask, const MaskPose& pose);

// Bounding box in room coordinates of the mask placed at `pose`.
Rect placedBox(const MaskShape& mask, const MaskPose& pose);

// Exact overlap of two placed masks (touching edges do not overlap).
bool masksOverlap(const MaskShape& a, const MaskPose& pa, const MaskShape& b, const MaskPose& pb);
bool maskContains(const MaskShape& mask, const MaskPose& pose, double px, double py);
// Exact overlap of a placed mask with a room rectangle.
bool maskOverlapsRect(const MaskShape& mask, const MaskPose& pose, const Rect& rect);

// Uniform grid over bounding boxes, rebuilt when the world asks for it.
class BroadPhase {
 public:
  struct Entry {
    void* item;
    Rect box;
  };
  void build(std::vector<Entry> entries, double cellSize = 128);
  void clear() { entries_.clear(); cellStart_.clear(); cells_.clear(); built_ = false; }
  bool built() const { return built_; }

  // Calls f(item) once for each entry whose box overlaps `box`.
  template <class F>
  void query(const Rect& box, F&& f) {
    if (entries_.empty()) return;
    ++stamp_;
    int c0, r0, c1, r1;
    cellRange(box, c0, r0, c1, r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        size_t cell = static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c);
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
          uint32_t e = cells_[k];
          if (seen_[e] == stamp_) continue;
          seen_[e] = stamp_;
          if (entries_[e].box.overlaps(box)) f(entries_[e].item);
        }
      }
  }

 private:
  void cellRange(const Rect& box, int& c0, int& r0, int& c1, int& r1) const;
  std::vector<Entry> entries_;
  std::vector<uint32_t> cellStart_, cells_, seen_;
  uint32_t stamp_ = 0;
  double originX_ = 0, originY_ = 0, cell_ = 128;
  int cols_ = 1, rows_ = 1;
  bool built_ = false;
};

}  // namespace voltea
