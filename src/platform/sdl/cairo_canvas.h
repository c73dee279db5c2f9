#pragma once
// Paints one sprite frame on the CPU with Cairo: anti-aliased fills by the non-zero rule,
// linear and elliptical gradients, and text through a glyph source. Painting on the CPU keeps
// every renderer (GPU or SDL's software one) showing the same picture, with correct alpha.
#include <cairo.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/sdl/sdl_art_canvas.h"

namespace voltea {

class CairoCanvas final : public ArtCanvas {
 public:
  // A frame of width x height frame pixels, painted at `scale` texture pixels per frame pixel.
  CairoCanvas(int width, int height, double scale, GlyphSource* glyphs);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  using ArtCanvas::fill;
  void fill(const std::vector<Contour>& contours, const Paint& paint) override;
  void text(double x, double y, std::string_view text, double size, Color color, double alpha,
            TextAlign align, double outlineWidth, Color outline) override;

  bool ok() const { return cr_ != nullptr; }
  int pixelWidth() const { return w_; }
  int pixelHeight() const { return h_; }
  // Straight (not premultiplied) alpha, one 32-bit word per pixel as 0xAARRGGBB, rows top to
  // bottom with `stride` words between them, written from `out` on.
  void copyPixels(uint32_t* out, int stride) const;
  // Coverage of one pixel (0..1).
  double alphaAt(int px, int py) const;

 private:
  void coverage(const std::vector<uint8_t>& bitmap, int bw, int bh, int ox, int oy, Color color,
                double alpha);

  int w_, h_;
  double scale_;
  GlyphSource* glyphs_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  GlyphBitmap glyphBuf_;
  std::vector<uint8_t> maskBuf_;
};

}  // namespace voltea
