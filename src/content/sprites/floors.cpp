// Floor pieces: `SP<s>_<nn>` for floor style s (1 to 3) and piece nn. Drawn white and grey so
// that the theme tint colours them. Eight images: a light runs along the top edge, and a floor
// piece takes a new floor style at the end of each cycle.
#include <string>

#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

constexpr int kFloorFrames = 8;
constexpr Color kBody{150, 150, 160}, kRim{255, 255, 255};

// The light that runs along the top edge.
void shimmer(ArtCanvas& c, double w, int frame) {
  double x = (w + 60) * frame / kFloorFrames - 30;
  c.glowEllipse(x, 3, 26, 5, kWhite, 0.9);
}

// Style 1: plain block with a bright rim.
void plainBlock(ArtCanvas& c, double w, double h) {
  neonBlock(c, 0, 0, w, h, kBody, kRim, 3, 3);
  c.rect(5, h - 7, w - 5, h - 5, kWhite, 0.25);
}

// Style 2: tiled panels with rivets.
void tiledBlock(ArtCanvas& c, double w, double h) {
  neonBlock(c, 0, 0, w, h, Color{120, 120, 130}, kRim, 2.5, 2);
  double cell = 25;
  for (double x = cell; x < w - 1; x += cell) c.rect(x - 0.75, 4, x + 0.75, h - 4, kWhite, 0.35);
  for (double y = cell; y < h - 1; y += cell) c.rect(4, y - 0.75, w - 4, y + 0.75, kWhite, 0.35);
  for (double x = cell / 2; x < w; x += cell)
    for (double y = cell / 2; y < h; y += cell) c.circle(x, y, 2.2, kWhite, 0.6);
}

// Style 3: diagonal stripes under a thick top edge.
void stripedBlock(ArtCanvas& c, double w, double h) {
  c.fill(ArtCanvas::roundRectContour(0, 0, w, h, 5),
         Paint::linear({0, 0}, Color{110, 110, 120}, 1, {0, h}, Color{60, 60, 70}, 1));
  std::vector<Contour> stripes;
  for (double x = -h; x < w; x += 18)
    stripes.push_back({{std::max(0.0, x), std::max(0.0, -x) + 0.0}, {x + 8, 0}, {x + 8 + h, h}, {x + h, h}});
  // Stripes are cut to the block by drawing them thin and inside.
  for (double x = -h; x < w; x += 18) {
    Contour s{{x, h - 3}, {x + h, 3}, {x + h + 7, 3}, {x + 7, h - 3}};
    for (Vec2& p : s) p.x = std::clamp(p.x, 3.0, w - 3);
    c.polygon(s, kWhite, 0.22);
  }
  c.roundRectFrame(0, 0, w, h, 5, 2, kRim, 1);
  c.rect(2, 2, w - 2, 7, kWhite, 0.9);
}

template <int Style, int W, int H>
void paintFloor(ArtCanvas& c, int frame) {
  if (Style == 1) plainBlock(c, W, H);
  if (Style == 2) tiledBlock(c, W, H);
  if (Style == 3) stripedBlock(c, W, H);
  shimmer(c, W, frame);
}

template <int Style, int W, int H>
void addFloor(SpriteRegistry& r, const char* nn) {
  std::string name = "SP" + std::to_string(Style) + "_" + nn;
  r.add(sprite(name, W, H, 0, 0, kFloorFrames, rectMask(0, 0, W, H), &paintFloor<Style, W, H>));
}

template <int Style>
void addStyle(SpriteRegistry& r) {
  addFloor<Style, 50, 50>(r, "01");    // block
  addFloor<Style, 100, 50>(r, "02");   // slab
  addFloor<Style, 200, 50>(r, "03");   // long slab
  addFloor<Style, 50, 100>(r, "04");   // pillar
  addFloor<Style, 400, 50>(r, "05");   // floor strip
  addFloor<Style, 100, 100>(r, "10");  // big block
}

// The black floor beside the editor's camera: a plain block the game tints black.
void paintOutside(ArtCanvas& c, int) { c.rect(0, 0, 350, 600, kWhite, 1); }

// The further landing piece: a thin platform with rails.
void paintLedge(ArtCanvas& c, int frame) {
  neonBlock(c, 0, 0, 100, 25, kBody, kRim, 2.5, 8);
  for (double x = 12; x < 100; x += 19) c.circle(x, 12.5, 3, kWhite, 0.7);
  shimmer(c, 100, frame);
}

// The hazard variant of the user-level floor block: the block turned deadly.
void paintHotBlock(ArtCanvas& c, int frame) {
  c.glow(25, 25, 34, kHazardRed, 0.5);
  c.roundRect(0, 0, 50, 50, 3, Color{120, 0, 20}, 1);
  for (double x = -50; x < 50; x += 14) {
    Contour s{{x, 50}, {x + 50, 0}, {x + 57, 0}, {x + 7, 50}};
    for (Vec2& p : s) p.x = std::clamp(p.x, 2.0, 48.0);
    c.polygon(s, kHazardPink, 0.55);
  }
  c.roundRectFrame(0, 0, 50, 50, 3, 3, kWhite, 1);
  c.roundRectFrame(3, 3, 47, 47, 2, 2, kHazardRed, 1);
}

}  // namespace

void registerFloorSprites(SpriteRegistry& r) {
  addStyle<1>(r);
  addStyle<2>(r);
  addStyle<3>(r);
  r.add(sprite("spr_PISO_AFUERA", 350, 600, 0, 0, 1, rectMask(0, 0, 350, 600), paintOutside));
  r.add(sprite("S_PISO_REPISA", 100, 25, 0, 0, kFloorFrames, rectMask(0, 0, 100, 25), paintLedge));
  r.add(sprite("spr_OP_01", 50, 50, 0, 0, 1, rectMask(2, 2, 48, 48), paintHotBlock));
}

}  // namespace voltea
