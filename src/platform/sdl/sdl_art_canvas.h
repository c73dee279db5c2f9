#pragma once
// Paints sprite frames on the CPU: exact-area anti-aliased fills with gradients, and text
// through a glyph source. The result is uploaded once as a texture. Painting on the CPU keeps
// every renderer (GPU or SDL's software one) showing the same picture, with correct alpha.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/art_canvas.h"

namespace voltea {

// Coverage bitmaps of one line of text: `fill` is the glyphs, `outline` the glyphs grown by
// `pad` pixels on every side (same size as fill plus 2 * pad each way).
struct GlyphBitmap {
  int width = 0, height = 0;  // of the outline bitmap (fill is smaller by 2 * pad)
  int pad = 0;
  std::vector<uint8_t> fill, outline;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual bool rasterize(std::string_view text, int pixelSize, int outline, GlyphBitmap& out) = 0;
};

class RasterCanvas final : public ArtCanvas {
 public:
  // A frame of width x height frame pixels, painted at `scale` texture pixels per frame pixel.
  RasterCanvas(int width, int height, double scale, GlyphSource* glyphs);

  using ArtCanvas::fill;
  void fill(const std::vector<Contour>& contours, const Paint& paint) override;
  void text(double x, double y, std::string_view text, double size, Color color, double alpha,
            TextAlign align, double outlineWidth, Color outline) override;

  // Starts a new picture of the same size, fully transparent.
  void clear();
  int pixelWidth() const { return w_; }
  int pixelHeight() const { return h_; }
  // Straight-alpha RGBA, 4 bytes per pixel, rows top to bottom.
  void toRgba(std::vector<uint8_t>& out) const;
  // Coverage of one pixel (0..1), for tests.
  double alphaAt(int px, int py) const { return pix_[(size_t(py) * w_ + px) * 4 + 3]; }

 private:
  void addEdge(Vec2 a, Vec2 b);
  void accumulateLine(Vec2 a, Vec2 b);
  void blendPixel(int x, int y, float coverage, const Paint& paint);

  int w_, h_;
  double scale_;
  GlyphSource* glyphs_;
  std::vector<float> pix_;   // premultiplied RGBA
  std::vector<float> acc_;   // signed area accumulation for the current fill
  int accW_ = 0, accH_ = 0;  // size of the accumulation window (stride accW_ + 2)
  double accX_ = 0, accY_ = 0;
  GlyphBitmap glyphBuf_;
};

}  // namespace voltea
