// The sprite painter: coverage of edges, the non-zero rule, gradients, scale and the
// straight-alpha pixels handed to textures.
#include <gtest/gtest.h>

#include "platform/sdl/cairo_canvas.h"

namespace voltea {
namespace {

uint32_t pixel(const CairoCanvas& c, int x, int y) {
  std::vector<uint32_t> px(size_t(c.pixelWidth()) * c.pixelHeight());
  c.copyPixels(px.data(), c.pixelWidth());
  return px[size_t(y) * c.pixelWidth() + x];
}
int channel(uint32_t p, int shift) { return int((p >> shift) & 255); }

TEST(CairoCanvas, EdgesAreCoveredByTheirArea) {
  CairoCanvas c(10, 10, 1, nullptr);
  c.rect(2, 2, 6.5, 8.25, Color{255, 0, 0}, 1);
  struct Case {
    int x, y;
    double alpha;
  } cases[] = {{3, 3, 1}, {1, 3, 0}, {6, 4, 0.5}, {4, 8, 0.25}, {6, 8, 0.125}, {7, 4, 0}};
  for (const Case& k : cases) EXPECT_NEAR(c.alphaAt(k.x, k.y), k.alpha, 0.02) << k.x << "," << k.y;
}

TEST(CairoCanvas, OutlineWoundTheOtherWayCutsAHole) {
  CairoCanvas c(40, 40, 1, nullptr);
  c.ring(20, 20, 12, 4, Color{255, 255, 255}, 1);
  EXPECT_EQ(c.alphaAt(20, 20), 0);  // the hole
  EXPECT_GT(c.alphaAt(20, 8), 0.9);  // the band, straight above the centre
  EXPECT_EQ(c.alphaAt(0, 0), 0);
}

TEST(CairoCanvas, PixelsAreStraightAlphaWithGradientEnds) {
  CairoCanvas c(100, 10, 1, nullptr);
  c.fill(ArtCanvas::rectContour(0, 0, 100, 10),
         Paint::linear({10, 0}, Color{255, 0, 0}, 1, {90, 0}, Color{0, 0, 255}, 0.5));
  uint32_t left = pixel(c, 2, 5), right = pixel(c, 97, 5), mid = pixel(c, 50, 5);
  EXPECT_EQ(left, 0xFFFF0000u);  // held beyond the first end
  EXPECT_NEAR(channel(right, 24), 128, 1);
  EXPECT_NEAR(channel(right, 0), 255, 2);  // not darkened by its own alpha
  EXPECT_NEAR(channel(right, 16), 0, 2);
  EXPECT_NEAR(channel(mid, 24), 191, 3);
}

TEST(CairoCanvas, EllipticalGlowFadesToItsRadii) {
  CairoCanvas c(100, 40, 1, nullptr);
  c.glowEllipse(50, 20, 40, 10, Color{0, 255, 0}, 1);
  EXPECT_NEAR(c.alphaAt(50, 20), 0.95, 0.02);  // the pixel's centre is just off the middle
  EXPECT_NEAR(c.alphaAt(70, 19), 0.5, 0.06);  // half way along the long radius
  EXPECT_NEAR(c.alphaAt(49, 25), 0.5, 0.1);   // and along the short one
  EXPECT_LT(c.alphaAt(89, 20), 0.05);
}

TEST(CairoCanvas, ScaleGivesMorePixelsForTheSameShape) {
  CairoCanvas c(10, 5, 2, nullptr);
  EXPECT_EQ(c.pixelWidth(), 20);
  EXPECT_EQ(c.pixelHeight(), 10);
  c.rect(5, 0, 10, 5, Color{255, 255, 255}, 1);
  EXPECT_EQ(c.alphaAt(9, 5), 0);
  EXPECT_EQ(c.alphaAt(10, 5), 1);
}

// Glyphs are a box of full coverage, outlines a box one pixel larger each way.
class BoxGlyphs final : public GlyphSource {
 public:
  bool rasterize(std::string_view text, int px, int outline, GlyphBitmap& out) override {
    out.pad = outline;
    int fw = int(text.size()) * px / 2, fh = px;
    out.width = fw + 2 * outline;
    out.height = fh + 2 * outline;
    out.fill.assign(size_t(fw) * fh, 255);
    out.outline.assign(size_t(out.width) * out.height, 255);
    return true;
  }
};

TEST(CairoCanvas, TextLiesWhereItsAlignmentSaysWithItsOutline) {
  BoxGlyphs glyphs;
  CairoCanvas c(60, 20, 1, &glyphs);
  c.text(30, 5, "abcd", 10, Color{255, 255, 255}, 1, TextAlign::Center, 1, Color{0, 0, 255});
  // 20 x 10 of glyphs centred on x = 30 from y = 5, ringed by one pixel of outline.
  EXPECT_EQ(pixel(c, 30, 10), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(c, 19, 10), 0xFF0000FFu);
  EXPECT_EQ(pixel(c, 30, 4), 0xFF0000FFu);
  EXPECT_EQ(c.alphaAt(17, 10), 0);
  EXPECT_EQ(c.alphaAt(30, 16), 0);
}

}  // namespace
}  // namespace voltea
