#pragma once
// Glyph bitmaps for painting text into sprite frames (the painter is in cairo_canvas.h).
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

}  // namespace voltea
