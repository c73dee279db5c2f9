// The ball: fifteen designs, each in a falling look (`S_PLAYER_05_n_ANTI`) and a rising look
// (`S_PLAYER_05_n`, the same design with its two colours swapped). One image each, so the
// ball turns 5 degrees every frame in play.
#include <array>
#include <string>
#include <utility>

#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

// The disc spans 6 to 94, which leaves 6 pixels on each side for the glow of radius 50. The mask
// in addPair is built from the same two values.
constexpr double C = 50, R = 44;  // centre and radius of the ball in its 100x100 frame

struct Scheme {
  Color main, accent;
};

// The round body most designs share: dark core, coloured rim, glow.
void body(ArtCanvas& c, Scheme s, double rim = 5) {
  c.glow(C, C, 50, s.main, 0.55);
  c.fill(ArtCanvas::ellipseContour(C, C, R, R),
         Paint::radial({C - 12, C - 14}, R * 1.3, R * 1.3, scaled(s.main, 0.55), 1, scaled(s.main, 0.12), 1));
  // The radius is pulled in by half the rim's width so that the rim ends at R: 41.5 for the
  // default 5. The thin white line then goes at 38, just inside it.
  c.ring(C, C, R - rim / 2, rim, s.main, 1);
  c.ring(C, C, R - rim - 1, 1.2, kWhite, 0.35);
}

void classic(ArtCanvas& c, Scheme s) {  // ring with a bright core and a crossbar
  body(c, s);
  c.rect(C - 30, C - 5, C + 30, C + 5, s.accent, 1);
  c.glow(C, C, 22, kWhite, 0.8);
  c.circle(C, C, 11, s.accent, 1);
  c.circle(C, C, 5, kWhite, 1);
}

void pinwheel(ArtCanvas& c, Scheme s) {  // four curved blades
  body(c, s);
  for (int k = 0; k < 4; ++k) {
    Contour blade;
    // This edge runs out from radius 6 to 39 while turning 70 degrees; the next loop walks back in
    // from 88 to 38 degrees. The blade so narrows from 38 degrees at the hub to 18 at the tip, and
    // the opposite directions keep its outline from crossing itself.
    for (int i = 0; i <= 10; ++i) blade.push_back(ArtCanvas::onEllipse(C, C, 6 + 3.3 * i, 6 + 3.3 * i, k * 90 + i * 7));
    for (int i = 10; i >= 0; --i) blade.push_back(ArtCanvas::onEllipse(C, C, 6 + 3.3 * i, 6 + 3.3 * i, k * 90 + 38 + i * 5));
    c.polygon(blade, k % 2 ? s.accent : kWhite, 1);
  }
  c.circle(C, C, 7, s.accent, 1);
}

void starBall(ArtCanvas& c, Scheme s) {  // five-pointed star
  body(c, s);
  c.star(C, C, 36, 15, 5, 90, s.accent, 1);
  c.star(C, C, 20, 8, 5, 90, kWhite, 0.9);
}

void eye(ArtCanvas& c, Scheme s) {  // an eye with a pupil
  body(c, s);
  Contour lens;
  // The lens lies between two arcs of radius 40 whose centres are 22 below and 22 above the
  // middle, so each bulges 40 - 22 = 18 from it. The second arc starts on the side where the first
  // stops, which keeps the outline simple.
  for (int i = 0; i <= 16; ++i) lens.push_back(ArtCanvas::onEllipse(C, C + 22, 40, 40, 40 + 100.0 * i / 16));
  for (int i = 0; i <= 16; ++i) lens.push_back(ArtCanvas::onEllipse(C, C - 22, 40, 40, 220 + 100.0 * i / 16));
  c.polygon(lens, kWhite, 1);
  c.circle(C, C, 13, s.accent, 1);
  c.circle(C, C, 6, kBlack, 1);
  c.circle(C - 4, C - 4, 2.5, kWhite, 1);
}

void halves(ArtCanvas& c, Scheme s) {  // two swirling halves with dots
  body(c, s, 3);
  Contour half;
  for (int i = 0; i <= 24; ++i) half.push_back(ArtCanvas::onEllipse(C, C, R - 3, R - 3, 90 + 180.0 * i / 24));
  for (int i = 0; i <= 12; ++i) half.push_back(ArtCanvas::onEllipse(C, C + (R - 3) / 2, (R - 3) / 2, (R - 3) / 2, 270 + 180.0 * i / 12));
  for (int i = 12; i >= 0; --i) half.push_back(ArtCanvas::onEllipse(C, C - (R - 3) / 2, (R - 3) / 2, (R - 3) / 2, 270 - 180.0 * i / 12));
  c.polygon(half, s.accent, 1);
  c.circle(C, C - (R - 3) / 2, 7, s.accent, 1);
  c.circle(C, C + (R - 3) / 2, 7, s.main, 1);
}

void gear(ArtCanvas& c, Scheme s) {  // toothed wheel
  c.glow(C, C, 50, s.main, 0.5);
  Contour teeth;
  for (int i = 0; i < 12; ++i) {
    // A tooth is 18 degrees wide at radius 36 and 12 at radius 45, so a step of 30 leaves gaps of
    // 12. The four points must go in by rising angle.
    double a = i * 30;
    teeth.push_back(ArtCanvas::onEllipse(C, C, 36, 36, a - 9));
    teeth.push_back(ArtCanvas::onEllipse(C, C, 45, 45, a - 6));
    teeth.push_back(ArtCanvas::onEllipse(C, C, 45, 45, a + 6));
    teeth.push_back(ArtCanvas::onEllipse(C, C, 36, 36, a + 9));
  }
  // The inner circle is reversed to run against the toothed outline, which is what makes it a hole
  // instead of more filled area.
  c.fill({teeth, ArtCanvas::reversed(ArtCanvas::ellipseContour(C, C, 14, 14))},
         Paint::radial({C, C}, 45, 45, scaled(s.main, 1.3), 1, scaled(s.main, 0.6), 1));
  c.ring(C, C, 26, 4, s.accent, 1);
  c.ring(C, C, 14, 3, kWhite, 0.9);
}

void target(ArtCanvas& c, Scheme s) {  // concentric rings
  body(c, s);
  for (int i = 0; i < 4; ++i) c.ring(C, C, 34 - i * 9, 4.5, i % 2 ? kWhite : s.accent, 1);
  c.circle(C, C, 4, kWhite, 1);
}

void smiley(ArtCanvas& c, Scheme s) {  // a face
  body(c, s);
  c.ellipse(C - 14, C - 12, 6, 9, kWhite, 1);
  c.ellipse(C + 14, C - 12, 6, 9, kWhite, 1);
  c.circle(C - 13, C - 10, 3, kBlack, 1);
  c.circle(C + 15, C - 10, 3, kBlack, 1);
  c.arc(C, C + 2, 24, 6, 200, 340, s.accent, 1);
}

void cross(ArtCanvas& c, Scheme s) {  // a plus with notched corners
  body(c, s);
  c.roundRect(C - 9, C - 33, C + 9, C + 33, 5, s.accent, 1);
  c.roundRect(C - 33, C - 9, C + 33, C + 9, 5, s.accent, 1);
  // The white bars wait until both accent bars are down; otherwise the second accent bar would cut
  // across the first white one.
  c.roundRect(C - 4, C - 24, C + 4, C + 24, 3, kWhite, 0.9);
  c.roundRect(C - 24, C - 4, C + 24, C + 4, 3, kWhite, 0.9);
}

void spiral(ArtCanvas& c, Scheme s) {  // dots on a spiral
  body(c, s);
  for (int i = 0; i < 22; ++i) {
    // Over 22 dots the angle reaches 798 degrees, a little more than two turns, and the radius
    // 38.55. The last dot is about 5.6 in radius, so it just touches the ball's edge.
    double r = 6 + i * 1.55, a = i * 38.0;
    Vec2 p = ArtCanvas::onEllipse(C, C, r, r, a);
    c.circle(p.x, p.y, 2 + i * 0.17, i % 3 == 0 ? kWhite : s.accent, 1);
  }
}

void hexNut(ArtCanvas& c, Scheme s) {  // hexagon with a round hole
  c.glow(C, C, 50, s.main, 0.5);
  c.fill({ArtCanvas::regularPolygon(C, C, 46, 6, 0), ArtCanvas::reversed(ArtCanvas::ellipseContour(C, C, 16, 16))},
         Paint::linear({C, 4}, scaled(s.main, 1.3), 1, {C, 96}, scaled(s.main, 0.45), 1));
  c.polyline(ArtCanvas::regularPolygon(C, C, 43, 6, 0), 3, true, kWhite, 0.8);
  c.ring(C, C, 18, 4, s.accent, 1);
  c.polyline(ArtCanvas::regularPolygon(C, C, 30, 6, 30), 2, true, s.accent, 0.7);
}

void saw(ArtCanvas& c, Scheme s) {  // blade with hooked teeth
  c.glow(C, C, 50, s.main, 0.5);
  Contour blade;
  for (int i = 0; i < 10; ++i) {
    // The edge climbs from 34 to 47 over 30 degrees and drops to the next root within the
    // remaining 6. This uneven split is what makes the teeth lean.
    blade.push_back(ArtCanvas::onEllipse(C, C, 34, 34, i * 36));
    blade.push_back(ArtCanvas::onEllipse(C, C, 47, 47, i * 36 + 30));
  }
  c.polygon(blade, s.main, 1);
  c.polyline(blade, 2, true, kWhite, 0.8);
  c.circle(C, C, 24, scaled(s.main, 0.3), 1);
  c.ring(C, C, 24, 3, s.accent, 1);
  c.circle(C, C, 8, s.accent, 1);
}

void atom(ArtCanvas& c, Scheme s) {  // three orbits around a nucleus
  c.glow(C, C, 50, s.main, 0.55);
  c.circle(C, C, 44, scaled(s.main, 0.15), 1);
  for (int k = 0; k < 3; ++k) {
    Contour orbit = ArtCanvas::ellipseContour(C, C, 42, 14, 48);
    c.polyline(ArtCanvas::transformed(orbit, C, C, k * 60), 3, true, k == 0 ? kWhite : s.main, 1);
    // The dot sits at the end of the orbit's long axis, so it must turn by the same angle as the
    // orbit. The helper works on contours, hence the contour of one point and the [0].
    Vec2 e = ArtCanvas::transformed({{C + 42, C}}, C, C, k * 60 + 0)[0];
    c.circle(e.x, e.y, 4.5, s.accent, 1);
  }
  c.circle(C, C, 10, s.accent, 1);
  c.circle(C - 3, C - 3, 3.5, kWhite, 1);
}

void crescent(ArtCanvas& c, Scheme s) {  // a moon and a star
  body(c, s);
  c.fill({ArtCanvas::ellipseContour(C - 4, C, 32, 32), ArtCanvas::reversed(ArtCanvas::ellipseContour(C + 12, C - 6, 28, 28))},
         Paint::solid(s.accent, 1));
  c.star(C + 16, C + 4, 11, 4.5, 4, 90, kWhite, 1);
}

void crown(ArtCanvas& c, Scheme s) {  // a crown for the winners
  body(c, s);
  c.polygon({{C - 28, C + 18}, {C - 30, C - 16}, {C - 15, C - 2}, {C, C - 26}, {C + 15, C - 2}, {C + 30, C - 16}, {C + 28, C + 18}},
            s.accent, 1);
  c.rect(C - 28, C + 14, C + 28, C + 22, kWhite, 0.9);
  for (int i = -1; i <= 1; ++i) c.circle(C + i * 15, C + 6, 3.5, s.main, 1);
}

using Design = void (*)(ArtCanvas&, Scheme);

struct BallDesign {
  Design draw;
  Scheme scheme;
};

// Slots 1 to 10 are the creators' icons, 11 to 15 the winners'.
const std::array<BallDesign, 15> kDesigns = {{
    {classic, {kCyan, kWhite}},
    {pinwheel, {kMagenta, kYellow}},
    {starBall, {kYellow, kOrange}},
    {eye, {kGreen, kViolet}},
    {halves, {kOrange, kSky}},
    {gear, {Color{200, 210, 230}, kCyan}},
    {target, {kHazardRed, kWhite}},
    {smiley, {kLime, kMagenta}},
    {cross, {kViolet, kLime}},
    {spiral, {Color{0, 200, 170}, kYellow}},
    {hexNut, {kGold, kHazardRed}},
    {saw, {Color{255, 90, 170}, kCyan}},
    {atom, {Color{60, 120, 255}, kOrange}},
    {crescent, {Color{120, 160, 255}, Color{255, 250, 200}}},
    {crown, {Color{255, 70, 40}, kGold}},
}};

// Slot counts from 1, as the sprite names do, so the table index is one less. Slot and look are
// template arguments because the painter's own parameters are just the canvas and a frame number,
// which a single image does not need.
template <int Slot, bool Rising>
void paintBall(ArtCanvas& c, int) {
  const BallDesign& d = kDesigns[Slot - 1];
  // For slot 1 the falling look is cyan with a white accent. Swapping would make white the main
  // colour, so the check below turns it into half-whitened cyan with a cyan accent. Only exact
  // white is caught: the pale yellow of slot 14 is swapped as it is.
  Scheme s = Rising ? Scheme{d.scheme.accent, d.scheme.main} : d.scheme;
  // A white main colour would wash the design out when swapped; keep it coloured.
  if (Rising && s.main == kWhite) s = {mix(d.scheme.main, kWhite, 0.5), d.scheme.main};
  d.draw(c, s);
}

template <int Slot>
void addPair(SpriteRegistry& r) {
  std::string n = "S_PLAYER_05_" + std::to_string(Slot);
  for (bool rising : {true, false}) {
    // Every design gets the same circle of radius 44, even the saw whose tips reach 47, so
    // choosing another ball does not change the mask.
    SpriteDef d = sprite(rising ? n : n + "_ANTI", 100, 100, C, C, 1, circleMask(C, C, R, 16),
                         rising ? &paintBall<Slot, true> : &paintBall<Slot, false>);
    // A circle around the origin covers practically the same area at any angle, so the mask need
    // not follow the ball's turning.
    d.maskTurns = false;
    r.add(std::move(d));
  }
}

// The sequence starts at 0 and slots at 1, hence the + 1. The comma fold runs from left to right,
// so pairs are registered in slot order.
template <int... Slots>
void addAll(SpriteRegistry& r, std::integer_sequence<int, Slots...>) {
  (addPair<Slots + 1>(r), ...);
}

}  // namespace

// The 15 must agree with the size of kDesigns: a smaller count leaves the last designs
// unregistered, and a larger one makes paintBall index past the table.
void registerBallSprites(SpriteRegistry& r) { addAll(r, std::make_integer_sequence<int, 15>{}); }

}  // namespace voltea
