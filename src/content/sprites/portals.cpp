// Portals (tall glowing ovals whose colour and sign say what they do), the marks they leave,
// the theme and floor-style switches and the finish.
#include <string>

#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

// Painters and registration share this count. pulse() gives 0 at frame 0, 1 at frame 4 and about
// 0.15 at frame 7, so the loop closes without repeating a frame; with a different count in the
// registration it would jump.
constexpr int kPortalFrames = 8;
// progress() reaches 1 at frame 11, where a mark's opacity is 0, so the animation ends on an
// invisible frame.
constexpr int kMarkFrames = 12;

// Size and twin portals: 50 x 150. Colours: mini pink, normal green, big orange, doubles blue,
// destroy red.
constexpr Color kMini{255, 60, 200}, kNormal{60, 255, 110}, kBig{255, 150, 30};
constexpr Color kDoubles{60, 150, 255}, kDestroy{255, 40, 40};

// Speed colours, slow to fast.
constexpr Color kSpeed[7] = {{80, 140, 255}, {60, 255, 160}, {230, 255, 60}, {255, 170, 40},
                             {255, 70, 60},  {255, 50, 200}, {255, 255, 255}};

// The arrows sit 28 above and below cy. With inward set, the upper one takes 270 degrees and the
// lower one 90; otherwise the angles are exchanged.
void sizeSign(ArtCanvas& c, double cx, double cy, bool inward) {
  // Two arrows, pointing at each other (shrink) or apart (grow).
  for (int s : {-1, 1}) arrow(c, cx, cy + s * 28, 18, inward ? (s < 0 ? 270 : 90) : (s < 0 ? 90 : 270), kWhite, 1);
}

// Which picks both the colour and the sign, so the order of colors and the cases must stay in
// step. It must be 0 to 4, and 4 is drawn by the default case.
template <int Which>
void paintPortal(ArtCanvas& c, int frame) {
  const Color colors[5] = {kMini, kNormal, kBig, kDoubles, kDestroy};
  portalOval(c, 0, 0, 50, 150, colors[Which], pulse(frame, kPortalFrames));
  switch (Which) {
    case 0:  // mini: arrows inward, a small ball
      sizeSign(c, 25, 75, true);
      c.circle(25, 75, 5, kWhite, 1);
      break;
    case 1:  // normal: a ball
      c.circle(25, 75, 9, kWhite, 1);
      c.ring(25, 75, 13, 2, kWhite, 0.7);
      break;
    case 2:  // big: arrows outward, a big ball
      sizeSign(c, 25, 75, false);
      c.circle(25, 75, 12, kWhite, 1);
      break;
    case 3:  // doubles: two balls, mirrored
      c.circle(25, 58, 8, kWhite, 1);
      // Both balls are 17 from the bar's middle at y = 75; the grey one stands for the reflection.
      c.circle(25, 92, 8, Color{183, 183, 183}, 1);
      c.rect(12, 74, 38, 76, kWhite, 0.8);
      break;
    default:  // destroy: a cross
      c.line(15, 63, 35, 87, 5, kWhite, 1);
      c.line(35, 63, 15, 87, 5, kWhite, 1);
      break;
  }
}

// Speed portals: 50 x 100, one more chevron per step, speed 10 doubled and white.
template <int Step>
void paintSpeedPortal(ArtCanvas& c, int frame) {
  portalOval(c, 0, 0, 50, 100, kSpeed[Step], pulse(frame, kPortalFrames));
  // Step is an index into kSpeed, not a speed. Steps 0 to 5 get one to six chevrons, while step 6
  // gets three thicker ones and a bar below.
  int count = Step == 6 ? 3 : Step + 1;
  // Above three chevrons the row is tightened to fit the 50-pixel width. Six at gap 7 have centres
  // from 7.5 to 42.5 and reach from 4.5 to 45.5; at size 16 and gap 9 the first would start at
  // -1.5, outside the sprite.
  double size = count > 3 ? 12 : 16, gap = count > 3 ? 7 : 9;
  // Centres the row on x = 25: three chevrons at gap 9 stand at 16, 25 and 34.
  double x0 = 25 - (count - 1) * gap / 2;
  for (int i = 0; i < count; ++i) chevron(c, x0 + i * gap, 50, size, Step == 6 ? 4.5 : 3.2, 1, kWhite, 1);
  if (Step == 6) c.rect(11, 64, 39, 67, kWhite, 0.9);
}

// The mark of a size portal: its outline left behind, widening and fading.
void paintSizeMark(ArtCanvas& c, int frame) {
  double t = progress(frame, kMarkFrames), a = 1 - t;
  // Starts at 15 x 64, close to the 15.5 x 64.5 outline portalOval draws for this size, so the
  // mark seems to peel off the portal. It ends at 23 x 72, still within the sprite's half-size of
  // 25 x 75.
  c.ellipseRing(25, 75, 15 + 8 * t, 64 + 8 * t, 4, Paint::solid(kWhite, 0.9 * a));
  c.glowEllipse(25, 75, 25, 75, kWhite, 0.35 * a);
}

template <int Step>
void paintSpeedMark(ArtCanvas& c, int frame) {
  double t = progress(frame, kMarkFrames), a = 1 - t;
  // The same idea for the shorter portal: from 15 x 43 to 23 x 49, in the colour of the portal's
  // step.
  c.ellipseRing(25, 50, 15 + 8 * t, 43 + 6 * t, 4, Paint::solid(kSpeed[Step], 0.9 * a));
  int count = Step == 6 ? 3 : Step + 1;
  // At most three chevrons are drawn, so from step 2 up the colour tells the marks apart. They
  // slide 12 pixels left while fading.
  for (int i = 0; i < std::min(count, 3); ++i) chevron(c, 16 + i * 9 - 12 * t, 50, 14, 3, 1, kWhite, a);
}

// Theme switches: a tall column of light in the theme's colour (50 x 500).
template <uint32_t Hex>
void paintThemeSwitch(ArtCanvas& c, int frame) {
  Color col = Color::rgb(Hex);
  double p = pulse(frame, kPortalFrames);
  // Each gradient has two stops, so the column is two halves meeting at x = 25 with the same
  // opacity, 0.35. Changing one half's middle value without the other's would leave a visible
  // seam.
  c.fill(ArtCanvas::rectContour(10, 0, 40, 500), Paint::linear({10, 0}, col, 0, {25, 0}, col, 0.35));
  c.fill(ArtCanvas::rectContour(25, 0, 40, 500), Paint::linear({25, 0}, col, 0.35, {40, 0}, col, 0));
  c.rect(24, 0, 26, 500, scaled(col, 1.4), 0.7);
  for (int i = 0; i < 5; ++i) {
    // The five diamonds bob down by up to 10 pixels and back. Their tips stay between y = 36 and y
    // = 474, inside the 500-pixel column.
    double y = 50 + i * 100 + p * 10;
    c.polygon({{25, y - 14}, {37, y}, {25, y + 14}, {13, y}}, col, 1);
    c.polygon({{25, y - 7}, {31, y}, {25, y + 7}, {19, y}}, kWhite, 0.9);
  }
}

// Floor-style switches: a white column with the style's number of bars.
template <int Style>
void paintFloorSwitch(ArtCanvas& c, int frame) {
  double p = pulse(frame, kPortalFrames);
  c.fill(ArtCanvas::rectContour(10, 0, 40, 500), Paint::linear({10, 0}, kWhite, 0, {25, 0}, kWhite, 0.25));
  c.fill(ArtCanvas::rectContour(25, 0, 40, 500), Paint::linear({25, 0}, kWhite, 0.25, {40, 0}, kWhite, 0));
  for (int k = 0; k < 4; ++k) {
    // Four panels, centred at y = 80, 190, 300 and 410.
    double y = 80 + k * 110;
    c.roundRect(8, y - 22, 42, y + 22, 6, Color{40, 40, 60}, 0.9);
    c.roundRectFrame(8, y - 22, 42, y + 22, 6, 2, kWhite, 0.7 + 0.3 * p);
    // Bars are 6 high and 11 apart, so the third ends at y + 14, inside the panel's y + 22. A
    // fourth would end at y + 25 and stick out.
    for (int i = 0; i < Style; ++i) c.rect(14, y - 14 + i * 11, 36, y - 8 + i * 11, kWhite, 1);
  }
}

// The finish of built-in levels: a chequered gate (100 x 500).
void paintFinish(ArtCanvas& c, int frame) {
  double p = pulse(frame, kPortalFrames);
  c.glowEllipse(50, 250, 60, 260, kGold, 0.35 + 0.2 * p);
  // Twenty rows of 25 fill the height of 500 and four columns of 20 fill x from 10 to 90, the
  // width of the mask. The parity of i + j alternates the colours along both directions.
  for (int j = 0; j < 20; ++j)
    for (int i = 0; i < 4; ++i)
      if ((i + j) % 2 == 0) c.rect(10 + i * 20, j * 25, 30 + i * 20, j * 25 + 25, kWhite, 0.9);
      else c.rect(10 + i * 20, j * 25, 30 + i * 20, j * 25 + 25, Color{20, 20, 30}, 0.8);
  // The gold posts touch the chequers from outside, so they lie beyond the mask.
  c.rect(6, 0, 10, 500, kGold, 1);
  c.rect(90, 0, 94, 500, kGold, 1);
}

}  // namespace

void registerPortalSprites(SpriteRegistry& r) {
  // A little larger than the painted oval (18 x 68 against 15.5 x 64.5), so contact begins just
  // before the visible edge. One mask serves the five portals, as they share size and origin.
  auto oval = ellipseMask(25, 75, 18, 68, 12);
  r.add(sprite("spr_O_MINIS", 50, 150, 0, 0, kPortalFrames, oval, &paintPortal<0>));
  r.add(sprite("spr_O_NORMALES", 50, 150, 0, 0, kPortalFrames, oval, &paintPortal<1>));
  r.add(sprite("spr_O_GRANDE", 50, 150, 0, 0, kPortalFrames, oval, &paintPortal<2>));
  r.add(sprite("spr_O_CREA", 50, 150, 0, 0, kPortalFrames, oval, &paintPortal<3>));
  r.add(sprite("spr_O_DESTRUYE", 50, 150, 0, 0, kPortalFrames, oval, &paintPortal<4>));

  // Same margin idea for the 100-high portals: 18 x 45 around an oval of 15.5 x 43.
  auto speedOval = ellipseMask(25, 50, 18, 45, 12);
  r.add(sprite("spr_O_VELOCIDAD_X0", 50, 100, 0, 0, kPortalFrames, speedOval, &paintSpeedPortal<0>));
  r.add(sprite("spr_O_VELOCIDAD_X1", 50, 100, 0, 0, kPortalFrames, speedOval, &paintSpeedPortal<1>));
  r.add(sprite("spr_O_VELOCIDAD_X2", 50, 100, 0, 0, kPortalFrames, speedOval, &paintSpeedPortal<2>));
  r.add(sprite("spr_O_VELOCIDAD_X3", 50, 100, 0, 0, kPortalFrames, speedOval, &paintSpeedPortal<3>));
  r.add(sprite("spr_O_VELOCIDAD_X4", 50, 100, 0, 0, kPortalFrames, speedOval, &paintSpeedPortal<4>));
  r.add(sprite("spr_O_VELOCIDAD_X5", 50, 100, 0, 0, kPortalFrames, speedOval, &paintSpeedPortal<5>));
  r.add(sprite("spr_O_VELOCIDAD_X10", 50, 100, 0, 0, kPortalFrames, speedOval, &paintSpeedPortal<6>));

  // The marks use their whole frame as mask, not an oval.
  r.add(sprite("B_PORTALxd", 50, 150, 0, 0, kMarkFrames, rectMask(0, 0, 50, 150), paintSizeMark));
  r.add(sprite("BV_000", 50, 100, 0, 0, kMarkFrames, rectMask(0, 0, 50, 100), &paintSpeedMark<0>));
  r.add(sprite("BV_001", 50, 100, 0, 0, kMarkFrames, rectMask(0, 0, 50, 100), &paintSpeedMark<1>));
  r.add(sprite("BV_002", 50, 100, 0, 0, kMarkFrames, rectMask(0, 0, 50, 100), &paintSpeedMark<2>));
  r.add(sprite("BV_003", 50, 100, 0, 0, kMarkFrames, rectMask(0, 0, 50, 100), &paintSpeedMark<3>));
  r.add(sprite("BV_004", 50, 100, 0, 0, kMarkFrames, rectMask(0, 0, 50, 100), &paintSpeedMark<4>));
  // The template argument is the index into kSpeed, not the number in the name, so the mark for
  // speed 10 takes 6, as its portal does.
  r.add(sprite("BV_010", 50, 100, 0, 0, kMarkFrames, rectMask(0, 0, 50, 100), &paintSpeedMark<6>));

  // Covers the same x range, 10 to 40, as the column of light, for theme and floor switches alike.
  auto column = rectMask(10, 0, 40, 500);
  r.add(sprite("spr_O_TEMA_AZUL", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0x0000FF>));
  r.add(sprite("spr_O_TEMA_VIOLETA", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0x800040>));
  r.add(sprite("spr_O_TEMA_NARANJA", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0xFF8000>));
  r.add(sprite("spr_O_TEMA_ROJO", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0xFF0000>));
  r.add(sprite("spr_O_TEMA_VERDE", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0x00FF00>));
  r.add(sprite("spr_O_TEMA_MORADITO", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0x8080FF>));
  r.add(sprite("spr_O_TEMA_ROSA", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0xFF00FF>));
  r.add(sprite("spr_O_TEMA_CIELO", 50, 500, 0, 0, kPortalFrames, column, &paintThemeSwitch<0x00FFFF>));
  r.add(sprite("S_SWITCH_PISOS_1", 50, 500, 0, 0, kPortalFrames, column, &paintFloorSwitch<1>));
  r.add(sprite("S_SWITCH_PISOS_2", 50, 500, 0, 0, kPortalFrames, column, &paintFloorSwitch<2>));
  r.add(sprite("S_SWITCH_PISOS_3", 50, 500, 0, 0, kPortalFrames, column, &paintFloorSwitch<3>));
  r.add(sprite("S_META", 100, 500, 0, 0, kPortalFrames, rectMask(10, 0, 90, 500), paintFinish));
}

}  // namespace voltea
