// Hazards: spiky, red and white. Masks are the spikes' triangles (a little inside the
// picture) and polygons for the round ones.
#include <cmath>

#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

// Spikes standing on the bottom edge (`up`) or hanging from the top edge, n of them over w.
void spikeRow(ArtCanvas& c, double w, double h, int n, bool up) {
  // Each spike gets an equal slot of w / n. For w = 150 and n = 3 the slot is 50, so spike 1
  // stands on x 51 to 99 with its tip at x = 75.
  double sw = w / n;
  for (int i = 0; i < n; ++i) {
    double x0 = i * sw, x1 = x0 + sw;
    // y grows downwards, so a standing spike has its base at h. The base is pulled in by 1 on each
    // side to keep neighbours apart, and the tip stops 2 short of the far edge.
    if (up) spike(c, {x0 + 1, h}, {x1 - 1, h}, {(x0 + x1) / 2, 2});
    else spike(c, {x1 - 1, 0}, {x0 + 1, 0}, {(x0 + x1) / 2, h - 2});
  }
}

// Uses the same slots as spikeRow, so w, h, n and `up` must match the painter's. In a 50 x 50
// frame a standing spike hits from x 7 to 43 and up to y = 9, while the picture spans 1 to 49 and
// reaches 2. One triangle per spike leaves the gaps between spikes open.
std::vector<ConvexPolygon> spikeRowMask(double w, double h, int n, bool up) {
  std::vector<ConvexPolygon> m;
  double sw = w / n, in = sw * 0.14;
  for (int i = 0; i < n; ++i) {
    double x0 = i * sw + in, x1 = (i + 1) * sw - in, mid = (i + 0.5) * sw;
    // The corners are listed in a different order for the two directions so that both triangles
    // wind the same way round.
    if (up) m.push_back(triangle({x0, h}, {x1, h}, {mid, h * 0.18}));
    else m.push_back(triangle({x0, 0}, {mid, h * 0.82}, {x1, 0}));
  }
  return m;
}

// The sizes and spike counts in these painters are repeated in registerHazardSprites for the frame
// and the mask; change them together or the picture and the hit area drift apart.
void paintSpike(ArtCanvas& c, int) { spikeRow(c, 50, 50, 1, true); }
void paintCeilingSpike(ArtCanvas& c, int) { spikeRow(c, 50, 50, 1, false); }
void paintSmallSpike(ArtCanvas& c, int) { spikeRow(c, 25, 25, 1, true); }
void paintSpikeRow(ArtCanvas& c, int) { spikeRow(c, 150, 50, 3, true); }
void paintCeilingRow(ArtCanvas& c, int) { spikeRow(c, 150, 50, 3, false); }

// A saw blade of `teeth` hooked teeth in a w x w frame.
void sawBlade(ArtCanvas& c, double w, int teeth) {
  double cx = w / 2, r = w / 2 - 1;
  c.glow(cx, cx, r + 1, kHazardRed, 0.55);
  Contour blade;
  // Each tooth adds a root point at 0.72 r and a tip at 0.98 r, 80% of the way to the next root,
  // which gives the hook. With 10 teeth the step is 36 degrees and the tip sits 28.8 degrees after
  // its root.
  for (int i = 0; i < teeth; ++i) {
    double a = 360.0 * i / teeth;
    blade.push_back(ArtCanvas::onEllipse(cx, cx, r * 0.72, r * 0.72, a));
    blade.push_back(ArtCanvas::onEllipse(cx, cx, r * 0.98, r * 0.98, a + 360.0 / teeth * 0.8));
  }
  c.fill(blade, Paint::radial({cx, cx}, r, r, kWhite, 1, kHazardRed, 1));
  c.polyline(blade, std::max(1.2, w / 40), true, kWhite, 0.9);
  c.circle(cx, cx, r * 0.45, Color{110, 0, 20}, 1);
  c.ring(cx, cx, r * 0.45, std::max(1.5, w / 25), kWhite, 1);
  c.circle(cx, cx, r * 0.14, kWhite, 1);
}

void paintSaw(ArtCanvas& c, int) { sawBlade(c, 50, 10); }
void paintBigSaw(ArtCanvas& c, int) { sawBlade(c, 100, 14); }

// A four-pointed throwing star.
void paintShuriken(ArtCanvas& c, int) {
  c.glow(50, 50, 50, kHazardRed, 0.55);
  // The shrinking stars must be drawn from large to small: each one leaves a rim of the one before
  // it visible.
  c.star(50, 50, 48, 14, 4, 45, kHazardRed, 1);
  c.star(50, 50, 40, 9, 4, 45, kWhite, 0.9);
  c.star(50, 50, 28, 8, 4, 45, kHazardRed, 1);
  c.circle(50, 50, 7, Color{90, 0, 15}, 1);
  c.ring(50, 50, 7, 2, kWhite, 1);
}

// One kite per point: valley, tip, valley, centre. Splitting the star this way keeps each polygon
// convex, which the whole outline is not. The 45 degree start matches paintShuriken.
std::vector<ConvexPolygon> shurikenMask() {
  std::vector<ConvexPolygon> m;
  for (int k = 0; k < 4; ++k) {
    double a = 45 + 90 * k;
    Vec2 tip = ArtCanvas::onEllipse(50, 50, 44, 44, a);
    Vec2 l = ArtCanvas::onEllipse(50, 50, 13, 13, a - 45), r = ArtCanvas::onEllipse(50, 50, 13, 13, a + 45);
    m.push_back({l, tip, r, {50, 50}});
  }
  return m;
}

// A spiked mine.
void paintMine(ArtCanvas& c, int) {
  c.glow(25, 25, 25, kHazardRed, 0.6);
  c.star(25, 25, 24, 14, 8, 0, kWhite, 1);
  c.star(25, 25, 21, 13, 8, 0, kHazardRed, 1);
  c.circle(25, 25, 13, Color{120, 0, 25}, 1);
  c.circle(25, 25, 6, kHazardPink, 1);
  c.circle(23, 23, 2.5, kWhite, 1);
}

// A laser column between two emitters.
void paintLaser(ArtCanvas& c, int frame) {
  // The period is the frame count registered for this sprite, so both must change together.
  double p = pulse(frame, 6);
  c.glowEllipse(12.5, 100, 12.5, 100, kHazardRed, 0.5 + 0.3 * p);
  c.rect(8, 10, 17, 190, kHazardRed, 1);
  c.rect(10.5, 10, 14.5, 190, kWhite, 0.8 + 0.2 * p);
  // The emitters are drawn after the beam and overlap it by 4 at each end, which hides its square
  // ends.
  c.roundRect(1, 0, 24, 14, 4, Color{90, 90, 100}, 1);
  c.roundRect(1, 186, 24, 200, 4, Color{90, 90, 100}, 1);
  c.roundRectFrame(1, 0, 24, 14, 4, 2, kWhite, 1);
  c.roundRectFrame(1, 186, 24, 200, 4, 2, kWhite, 1);
}

// The big hazard: a thorn column 200 x 300 (reference point (100, 150) in user levels).
void paintThornColumn(ArtCanvas& c, int) {
  c.glowEllipse(100, 150, 100, 150, kHazardRed, 0.35);
  c.fill(ArtCanvas::roundRectContour(70, 10, 130, 290, 20),
         Paint::linear({70, 0}, Color{130, 0, 25}, 1, {130, 0}, Color{60, 0, 15}, 1));
  c.roundRectFrame(70, 10, 130, 290, 20, 3, kWhite, 1);
  for (int i = 0; i < 5; ++i) {
    double y = 35 + i * 56;
    // Thorn bases start at x 72 and 128, inside the shaft's edges at 70 and 130, so no gap shows.
    spike(c, {72, y - 18}, {72, y + 18}, {4, y});
    spike(c, {128, y + 18}, {128, y - 18}, {196, y});
  }
  spike(c, {80, 12}, {120, 12}, {100, -0.5}, 0.5);
  for (int i = 0; i < 4; ++i) c.circle(100, 60 + i * 60, 6, kHazardPink, 0.9);
}

std::vector<ConvexPolygon> thornMask() {
  std::vector<ConvexPolygon> m = rectMask(74, 14, 126, 286);
  for (int i = 0; i < 5; ++i) {
    // Must stay the same row formula as in paintThornColumn: y = 35, 91, 147, 203 and 259.
    double y = 35 + i * 56;
    m.push_back(triangle({74, y - 14}, {10, y}, {74, y + 14}));
    m.push_back(triangle({126, y - 14}, {126, y + 14}, {190, y}));
  }
  return m;
}

}  // namespace

void registerHazardSprites(SpriteRegistry& r) {
  r.add(sprite("spr_O_ENE_01", 50, 50, 0, 0, 1, spikeRowMask(50, 50, 1, true), paintSpike));
  r.add(sprite("spr_O_ENE_02", 50, 50, 0, 0, 1, spikeRowMask(50, 50, 1, false), paintCeilingSpike));
  // Spinning pieces turn about their centre.
  r.add(sprite("spr_O_ENE_03", 50, 50, 25, 25, 1, circleMask(25, 25, 20, 12), paintSaw));
  r.add(sprite("spr_O_ENE_04", 100, 100, 50, 50, 1, shurikenMask(), paintShuriken));
  r.add(sprite("spr_O_ENE_05", 200, 300, 0, 0, 1, thornMask(), paintThornColumn));
  // The hazards named by role only.
  r.add(sprite("spr_O_ENE_06", 25, 25, 0, 0, 1, spikeRowMask(25, 25, 1, true), paintSmallSpike));
  r.add(sprite("spr_O_ENE_07", 150, 50, 0, 0, 1, spikeRowMask(150, 50, 3, true), paintSpikeRow));
  r.add(sprite("spr_O_ENE_08", 150, 50, 0, 0, 1, spikeRowMask(150, 50, 3, false), paintCeilingRow));
  r.add(sprite("spr_O_ENE_09", 50, 50, 0, 0, 1, circleMask(25, 25, 17, 12), paintMine));
  r.add(sprite("spr_O_ENE_10", 25, 200, 0, 0, 6, rectMask(8, 10, 17, 190), paintLaser));
  r.add(sprite("spr_O_ENE_11", 100, 100, 0, 0, 1, circleMask(50, 50, 43, 16), paintBigSaw));
}

}  // namespace voltea
