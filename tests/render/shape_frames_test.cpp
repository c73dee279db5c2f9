// Large flat frames kept as triangles: which paintings qualify, and that every frame of the
// game drawn that way shows what the painter paints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/sprites/sprites.h"
#include "platform/sdl/cairo_canvas.h"
#include "platform/sdl/shape_frames.h"

namespace voltea {
namespace {

// Tells whether the recorder kept the painting as triangles. The 100 x 100 frame matters to the
// cases below: a rectangle starting at x = -10 lies outside it.
bool recorded(void (*paint)(ArtCanvas&)) {
  ShapeRecorder r(100, 100);
  paint(r);
  return r.take().has_value();
}

TEST(ShapeRecorder, KeepsOnlyWhatTrianglesShowExactly) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*paint)(ArtCanvas&);
    bool kept;
  } cases[] = {
      {"rectangles", [](ArtCanvas& c) { c.rect(0, 0, 50, 100, Color{}, 1), c.rect(50, 0, 100, 100, Color{}, 0.5); }, true},
      {"gradient inside its ends", [](ArtCanvas& c) { c.gradientRect(0, 10, 100, 90, Color{}, 1, Color{}, 0); }, true},
      {"convex outline", [](ArtCanvas& c) { c.circle(50, 50, 40, Color{}, 1); }, true},
      {"nothing painted", [](ArtCanvas&) {}, false},
      {"text", [](ArtCanvas& c) { c.text(0, 0, "A", 10, Color{}, 1, TextAlign::Left); }, false},
      {"a hole", [](ArtCanvas& c) { c.ring(50, 50, 30, 5, Color{}, 1); }, false},
      {"concave outline", [](ArtCanvas& c) { c.star(50, 50, 40, 20, 5, 0, Color{}, 1); }, false},
      {"radial light", [](ArtCanvas& c) { c.glow(50, 50, 40, Color{}, 1); }, false},
      {"gradient held past its end",
       [](ArtCanvas& c) { c.fill(ArtCanvas::rectContour(0, 0, 100, 100), Paint::linear({0, 0}, Color{}, 1, {0, 50}, Color{}, 0)); }, false},
      {"beyond the frame", [](ArtCanvas& c) { c.rect(-10, 0, 50, 100, Color{}, 1); }, false},
  };
  for (const Case& k : cases) EXPECT_EQ(recorded(k.paint), k.kept) << k.what;
}

// The colour the triangles composite to at a point, premultiplied; `nearEdge` set when the
// point is too close to a triangle's edge for anti-aliasing not to matter.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};
// Lays the triangles over one another in index order, so later ones cover earlier ones. `nearEdge`
// is only ever set here, never cleared; the caller must pass it in as false.
Rgba composite(const ShapeFrame& s, double x, double y, bool& nearEdge) {
  Rgba out;
  for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
    const ShapeVertex& p = s.vertices[size_t(s.indices[i])];
    const ShapeVertex& q = s.vertices[size_t(s.indices[i + 1])];
    const ShapeVertex& r = s.vertices[size_t(s.indices[i + 2])];
    constexpr double kMargin = 1.5;
    // The bounding box is widened by the margin so that a point just outside a triangle still
    // reaches the edge test.
    if (x < std::min({p.x, q.x, r.x}) - kMargin || x > std::max({p.x, q.x, r.x}) + kMargin ||
        y < std::min({p.y, q.y, r.y}) - kMargin || y > std::max({p.y, q.y, r.y}) + kMargin)
      continue;
    // Twice the signed area. Either winding works, since the weights are divided by it; a triangle
    // with almost no area is skipped before that division.
    double det = (q.y - r.y) * (p.x - r.x) + (r.x - q.x) * (p.y - r.y);
    if (std::abs(det) < 1e-9) continue;
    // Barycentric weights of p, q and r. For p (0,0), q (10,0), r (0,10) and the point (2,3), det
    // is 100 and the weights are 0.5, 0.2 and 0.3.
    double l1 = ((q.y - r.y) * (x - r.x) + (r.x - q.x) * (y - r.y)) / det;
    double l2 = ((r.y - p.y) * (x - r.x) + (p.x - r.x) * (y - r.y)) / det;
    double l3 = 1 - l1 - l2;
    // Distance to each edge, from the barycentric weight and the triangle's heights.
    auto height = [&](const ShapeVertex& a, const ShapeVertex& b) {
      // Twice the area divided by an edge's length is the height over that edge. A weight times
      // its height is the distance to the edge's line: in the example above, 0.2 x 10 = 2 from the
      // edge r-p.
      return std::abs(det) / std::max(1e-9, double(std::hypot(a.x - b.x, a.y - b.y)));
    };
    double d = std::min({std::abs(l1) * height(q, r), std::abs(l2) * height(r, p), std::abs(l3) * height(p, q)});
    // Comes before the inside test, because anti-aliasing also colours pixels just outside an
    // edge.
    if (d < kMargin) nearEdge = true;
    if (l1 < 0 || l2 < 0 || l3 < 0) continue;
    auto at = [&](float ShapeVertex::*c) { return l1 * p.*c + l2 * q.*c + l3 * r.*c; };
    double a = at(&ShapeVertex::a);
    // Colour and alpha are interpolated separately and multiplied only here, matching the
    // painter's straight-alpha gradients. What lies below keeps the share 1 - a.
    out.r = at(&ShapeVertex::r) * a + out.r * (1 - a);
    out.g = at(&ShapeVertex::g) * a + out.g * (1 - a);
    out.b = at(&ShapeVertex::b) * a + out.b * (1 - a);
    out.a = a + out.a * (1 - a);
  }
  return out;
}

TEST(ShapeFrames, EveryGameFrameDrawnAsShapesMatchesItsPainting) {
  SpriteRegistry sprites;
  registerSprites(sprites);
  ShapeFrames shapes(sprites);
  int framesChecked = 0;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteDef& def = sprites.at(int(i));
    // A sprite that declares no frames is still tried once, as frame 0.
    for (int f = 0; f < std::max(1, def.frames); ++f) {
      const ShapeFrame* s = shapes.frame(int(i), f);
      // Null means the frame is not kept as triangles, so there is nothing to compare.
      if (!s) continue;
      ++framesChecked;
      // Scale 1 makes one pixel one unit of the frame. No glyph source is needed, as the recorder
      // turns down paintings with text.
      CairoCanvas painted(def.width, def.height, 1, nullptr);
      def.paint(painted, f);
      std::vector<uint32_t> px(size_t(def.width) * def.height);
      painted.copyPixels(px.data(), def.width);
      double worst = 0;
      for (int y = 0; y < def.height; y += 5)
        for (int x = 0; x < def.width; x += 5) {
          bool nearEdge = false;
          // Samples at the pixel's centre, hence the added half.
          Rgba want = composite(*s, x + 0.5, y + 0.5, nearEdge);
          if (nearEdge) continue;
          uint32_t p = px[size_t(y) * def.width + x];
          double a = (p >> 24) / 255.0;
          // The copied pixels hold straight alpha, so they are multiplied by it to match the
          // premultiplied composite. 0x80FF0000 has alpha 128/255, about 0.502, and gives red
          // 0.502.
          double got[4] = {((p >> 16) & 255) / 255.0 * a, ((p >> 8) & 255) / 255.0 * a, (p & 255) / 255.0 * a, a};
          double exp[4] = {want.r, want.g, want.b, want.a};
          for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(got[k] - exp[k]));
        }
      EXPECT_LT(worst, 0.02) << def.name << " frame " << f;
    }
  }
  // Without this, a run in which no frame qualified would pass with nothing checked.
  EXPECT_GT(framesChecked, 0);  // the screen-wide shutter is one of them
  EXPECT_NE(shapes.frame(sprites.find("spr_P_RESET_ALV"), 0), nullptr);
}

}  // namespace
}  // namespace voltea
