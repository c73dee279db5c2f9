#pragma once
// Large frames made only of flat or linearly shaded convex shapes (a screen-wide shutter, a
// strip, a sweeping band) are kept as their triangles and drawn as geometry each time, instead
// of as megabytes of texture.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/art_canvas.h"
#include "platform/engine/sprite.h"

namespace voltea {

struct ShapeVertex {
  float x, y;        // frame pixels
  float r, g, b, a;  // straight colour, 0..1
};

struct ShapeFrame {
  std::vector<ShapeVertex> vertices;
  std::vector<int> indices;  // triangles, in the order they are painted
};

// Records a frame's painting as triangles. Gives up on anything geometry cannot show exactly
// as the painter would: text, holes, concave outlines, radial or clamped gradients.
class ShapeRecorder final : public ArtCanvas {
 public:
  // For a frame of width x height frame pixels: shapes reaching outside it give up, since the
  // painter would cut them at its edges.
  ShapeRecorder(int width, int height) : width_(width), height_(height) {}
  using ArtCanvas::fill;
  void fill(const std::vector<Contour>& contours, const Paint& paint) override;
  void text(double, double, std::string_view, double, Color, double, TextAlign, double,
            Color) override {
    ok_ = false;
  }
  // The triangles, or nothing when the frame needs painting.
  std::optional<ShapeFrame> take();

 private:
  int width_, height_;
  bool ok_ = true;
  ShapeFrame frame_;
};

// The shape frames of a registry's large sprites, recorded on first use.
class ShapeFrames {
 public:
  // Frames of at least this many frame pixels are tried; smaller ones are cheap as textures.
  static constexpr int kMinArea = 256 * 256;
  explicit ShapeFrames(const SpriteRegistry& sprites) : sprites_(sprites), slots_(sprites.size()) {}
  // Null when the frame is drawn from a texture.
  const ShapeFrame* frame(int sprite, int frame);

 private:
  struct Slot {
    bool recorded = false;
    std::optional<ShapeFrame> shapes;
  };
  const SpriteRegistry& sprites_;
  std::vector<std::vector<Slot>> slots_;  // by sprite, by frame
};

}  // namespace voltea
