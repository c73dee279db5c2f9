// Short-lived effects and decorations: trail, lightning, particles, explosion, removal effects,
// checkpoint diamonds, the restart transition, the splash and the looping decorations.
#include <cmath>
#include <cstdint>

#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

// A small deterministic generator, so every run paints the same pictures.
struct Lcg {
  uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1 << 24);
  }
};

// Trail piece: a white disc that shrinks and fades (the theme tints it). 8 images at 2 a frame.
constexpr int kTrailFrames = 8;
void paintTrail(ArtCanvas& c, int frame) {
  double t = progress(frame, kTrailFrames), r = 40 * (1 - 0.7 * t);
  c.glow(50, 50, r + 8, kWhite, 0.6 * (1 - t));
  c.circle(50, 50, r * 0.75, kWhite, 0.75 * (1 - t));
}

// Lightning: a jagged bolt that flickers and fades. 64 x 128, centred.
constexpr int kBoltFrames = 10;
void paintBolt(ArtCanvas& c, int frame) {
  double a = 1 - progress(frame, kBoltFrames) * 0.85;
  Lcg rng{uint32_t(7 + frame / 2)};
  std::vector<Vec2> pts;
  for (int i = 0; i <= 8; ++i) pts.push_back({32 + (rng.next() - 0.5) * 36, 4.0 + i * 15});
  c.glowEllipse(32, 64, 34, 66, Color{150, 200, 255}, 0.5 * a);
  c.polyline(pts, 7, false, Color{120, 180, 255}, 0.8 * a);
  c.polyline(pts, 2.5, false, kWhite, a);
  // A short branch.
  Vec2 from = pts[3];
  c.polyline({from, {from.x + 14, from.y + 12}, {from.x + 8, from.y + 28}}, 2, false, kWhite, 0.8 * a);
}

// Portal particle: an expanding ellipse ring. 150 x 150, centred; 12 images at 2 a frame.
constexpr int kRingFrames = 12;
void paintEllipseParticle(ArtCanvas& c, int frame) {
  double t = progress(frame, kRingFrames), a = 1 - t;
  c.ellipseRing(75, 75, 20 + 50 * t, 35 + 38 * t, 6 * a + 1, Paint::solid(kWhite, 0.9 * a));
  c.glowEllipse(75, 75, 25 + 50 * t, 40 + 35 * t, kWhite, 0.3 * a);
}

// Click particle: a ring and four sparks. 100 x 100, centred.
void paintClickParticle(ArtCanvas& c, int frame) {
  double t = progress(frame, kRingFrames), a = 1 - t;
  c.ring(50, 50, 8 + 36 * t, 5 * a + 1, kCyan, a);
  for (int k = 0; k < 4; ++k) {
    Vec2 p = ArtCanvas::onEllipse(50, 50, 10 + 34 * t, 10 + 34 * t, 45 + 90 * k);
    c.circle(p.x, p.y, 3 * a + 0.5, kWhite, a);
  }
}

// Sparkle: a turning square of light that swells and fades. 64 x 64, centred.
constexpr int kSparkleFrames = 20;
void paintSparkle(ArtCanvas& c, int frame) {
  double p = pulse(frame, kSparkleFrames), rot = 90.0 * frame / kSparkleFrames;
  c.glow(32, 32, 30, kWhite, 0.5 * p);
  c.polygon(ArtCanvas::regularPolygon(32, 32, 6 + 18 * p, 4, 45 + rot), kWhite, 0.9 * p);
  c.polygon(ArtCanvas::regularPolygon(32, 32, 3 + 8 * p, 4, 45 + rot), kCyan, p);
}

// A trail of little sparks left behind. 64 x 64.
constexpr int kScratchFrames = 12;
void paintScratch(ArtCanvas& c, int frame) {
  double t = progress(frame, kScratchFrames), a = 1 - t;
  Lcg rng{42};
  for (int i = 0; i < 9; ++i) {
    double x = 8 + rng.next() * 48 - 20 * t, y = 8 + rng.next() * 48 + 10 * t;
    c.circle(x, y, 2 + 2 * rng.next(), i % 2 ? kWhite : kMagenta, a);
  }
}

// Looping orb. 64 x 64, centred.
constexpr int kLoopFrames = 16;
void paintOrb(ArtCanvas& c, int frame) {
  double p = pulse(frame, kLoopFrames);
  c.glow(32, 32, 32, kWhite, 0.35 + 0.3 * p);
  c.circle(32, 32, 12 + 4 * p, kWhite, 0.9);
  c.ring(32, 32, 20 + 6 * p, 2, kWhite, 0.6 * (1 - p) + 0.2);
}

// Looping path: dots running to the right. 200 x 50.
void paintPath(ArtCanvas& c, int frame) {
  double shift = 25.0 * frame / kLoopFrames;
  for (int i = -1; i < 8; ++i) {
    double x = i * 25 + shift + 12.5;
    if (x < 4 || x > 196) continue;
    c.glow(x, 25, 10, kWhite, 0.5);
    c.circle(x, 25, 4, kWhite, 0.9);
  }
}

// The explosion: flash, shock ring and shards. 256 x 256, centred; 24 images (0.8 s at 30).
constexpr int kBoomFrames = 24;
void paintExplosion(ArtCanvas& c, int frame) {
  double t = progress(frame, kBoomFrames), a = 1 - t;
  if (t < 0.35) c.glow(128, 128, 60 + 120 * t, kWhite, 1 - t / 0.35);
  c.glow(128, 128, 40 + 90 * t, kOrange, 0.8 * a);
  c.ring(128, 128, 20 + 100 * t, 10 * a + 1, kHazardPink, a);
  c.ring(128, 128, 10 + 70 * t, 4 * a + 0.5, kWhite, a);
  Lcg rng{99};
  for (int i = 0; i < 14; ++i) {
    double dir = i * 360.0 / 14 + rng.next() * 20, speed = 60 + rng.next() * 60;
    Vec2 p = ArtCanvas::onEllipse(128, 128, speed * t + 10, speed * t + 10, dir);
    double s = (6 + rng.next() * 6) * (1 - 0.6 * t);
    c.polygon(ArtCanvas::transformed(ArtCanvas::regularPolygon(p.x, p.y, s, 3, 0), p.x, p.y, dir + 200 * t),
              i % 3 == 0 ? kWhite : kHazardRed, a);
  }
}

// Removal effects: a burst where a ball left, and sparks on the piece that caused it.
void paintBallGone(ArtCanvas& c, int frame) {
  double t = progress(frame, kRingFrames), a = 1 - t;
  c.ring(50, 50, 10 + 36 * t, 6 * a + 0.5, kWhite, a);
  c.glow(50, 50, 30 * (1 - t) + 5, kWhite, 0.6 * a);
}
void paintPieceSparks(ArtCanvas& c, int frame) {
  double t = progress(frame, kRingFrames), a = 1 - t;
  for (int k = 0; k < 6; ++k) {
    Vec2 p = ArtCanvas::onEllipse(32, 32, 6 + 24 * t, 6 + 24 * t, k * 60 + 15);
    c.line(32 + (p.x - 32) * 0.5, 32 + (p.y - 32) * 0.5, p.x, p.y, 2.5 * a + 0.5, kYellow, a);
  }
}

// Checkpoint diamond: green, 40 x 60, centred.
void paintDiamond(ArtCanvas& c, int frame) {
  double p = pulse(frame, kLoopFrames);
  c.glowEllipse(20, 30, 22, 32, kGreen, 0.45 + 0.25 * p);
  c.fill(Contour{{20, 2}, {38, 30}, {20, 58}, {2, 30}}, Paint::linear({20, 2}, Color{180, 255, 200}, 1, {20, 58}, Color{0, 150, 70}, 1));
  c.polyline({{20, 2}, {38, 30}, {20, 58}, {2, 30}}, 2.5, true, kWhite, 1);
  c.polygon({{20, 14}, {28, 30}, {20, 46}, {12, 30}}, kWhite, 0.55);
}

// Checkpoint sweeper: a faint column reaching 500 pixels above and below its position.
void paintSweeper(ArtCanvas& c, int) {
  c.fill(ArtCanvas::rectContour(0, 0, 15, 1000), Paint::linear({0, 0}, kGreen, 0, {15, 0}, kGreen, 0.4));
  c.fill(ArtCanvas::rectContour(15, 0, 30, 1000), Paint::linear({15, 0}, kGreen, 0.4, {30, 0}, kGreen, 0));
}

// Restart transition: a black shutter closing from both sides (889 x 500 at (0, 0)).
constexpr int kResetFrames = 10;
void paintReset(ArtCanvas& c, int frame) {
  double t = (frame + 1.0) / kResetFrames, w = 889 / 2.0 * t;
  c.rect(0, 0, w, 500, kBlack, 1);
  c.rect(889 - w, 0, 889, 500, kBlack, 1);
  c.rect(w - 3, 0, w, 500, kCyan, 1 - t * 0.5);
  c.rect(889 - w, 0, 889 - w + 3, 500, kCyan, 1 - t * 0.5);
}

// Level-entry banner (drawn 2.5 wide, 0.5 high): a band of light sweeping across. 200 x 100.
constexpr int kBannerFrames = 45;
void paintBanner(ArtCanvas& c, int frame) {
  double t = progress(frame, kBannerFrames), a = t < 0.8 ? 1 : (1 - t) / 0.2;
  c.fill(ArtCanvas::rectContour(0, 30, 200, 70), Paint::linear({0, 0}, kWhite, 0, {100, 0}, kWhite, 0.25 * a));
  c.fill(ArtCanvas::rectContour(100, 30, 200, 70), Paint::linear({100, 0}, kWhite, 0.25 * a, {200, 0}, kWhite, 0));
  c.glowEllipse(200 * t, 50, 30, 22, kWhite, 0.8 * a);
}

// Splash of the start-up room: the title, lit letter by letter. 300 x 120, centred.
constexpr int kSplashFrames = 40;
void paintSplash(ArtCanvas& c, int frame) {
  double t = progress(frame, kSplashFrames);
  c.glowEllipse(150, 60, 150 * std::min(1.0, t * 2), 60, kCyan, 0.45);
  c.text(150, 22, "VOLTEA", 56, kWhite, std::min(1.0, t * 1.6), TextAlign::Center, 3, Color{0, 120, 160});
  c.rect(150 - 120 * t, 92, 150 + 120 * t, 95, kCyan, 1);
}

// Decorations (no reactions). 50 x 50 unless noted; O_DECO_007 spins.
void paintDecoStars(ArtCanvas& c, int frame) {  // O_DECO_000: twinkling stars
  for (int i = 0; i < 3; ++i) {
    double p = pulse(frame + i * 5, kLoopFrames);
    double x = 10 + i * 15, y = 15 + (i % 2) * 20;
    c.star(x, y, 5 + 4 * p, 1.5, 4, 90, kWhite, 0.6 + 0.4 * p);
  }
}
void paintDecoArrow(ArtCanvas& c, int) {  // O_DECO_002: a sign pointing on
  c.roundRect(3, 10, 47, 40, 6, Color{40, 40, 70}, 0.9);
  c.roundRectFrame(3, 10, 47, 40, 6, 2, kWhite, 0.9);
  chevron(c, 20, 25, 16, 3.5, 1, kWhite, 1);
  chevron(c, 30, 25, 16, 3.5, 1, kWhite, 0.6);
}
void paintDecoGem(ArtCanvas& c, int frame) {  // O_DECO_004: floating gem
  double p = pulse(frame, kLoopFrames), y = 25 - 4 * p;
  c.glow(25, y, 22, kViolet, 0.45);
  c.polygon({{25, y - 16}, {38, y - 4}, {25, y + 16}, {12, y - 4}}, kViolet, 1);
  c.polygon({{25, y - 16}, {31, y - 4}, {25, y + 16}, {19, y - 4}}, kWhite, 0.5);
}
void paintDecoLamp(ArtCanvas& c, int frame) {  // O_DECO_005: a hanging lamp
  double p = pulse(frame, kLoopFrames);
  c.rect(24, 0, 26, 22, kWhite, 0.8);
  c.glow(25, 32, 24, kYellow, 0.35 + 0.3 * p);
  c.circle(25, 30, 9, kYellow, 1);
  c.circle(25, 30, 4, kWhite, 1);
}
void paintDecoWave(ArtCanvas& c, int frame) {  // O_DECO_006: a neon wave, 100 x 50
  std::vector<Vec2> pts;
  for (int i = 0; i <= 20; ++i) {
    double x = 5 + i * 4.5;
    pts.push_back({x, 25 + 12 * std::sin((x / 90 + double(frame) / kLoopFrames) * 2 * kPi)});
  }
  c.polyline(pts, 6, false, kSky, 0.35);
  c.polyline(pts, 2.5, false, kWhite, 0.9);
}
void paintDecoFan(ArtCanvas& c, int) {  // O_DECO_007: a spinning fan
  c.glow(25, 25, 25, kCyan, 0.3);
  for (int k = 0; k < 3; ++k) {
    Contour blade{{25, 25}};
    for (int i = 0; i <= 6; ++i) blade.push_back(ArtCanvas::onEllipse(25, 25, 22, 22, k * 120 + i * 8));
    c.polygon(blade, kWhite, 0.85);
  }
  c.circle(25, 25, 5, kCyan, 1);
}
void paintDecoBubbles(ArtCanvas& c, int frame) {  // O_DECO_012: rising bubbles
  double t = double(frame) / kLoopFrames;
  for (int i = 0; i < 4; ++i) {
    double y = std::fmod(45 - 40 * t + i * 11, 45) + 3, x = 10 + i * 10;
    c.ring(x, y, 3 + i % 2, 1.5, kWhite, 0.8);
  }
}

}  // namespace

void registerEffectSprites(SpriteRegistry& r) {
  r.add(sprite("S_Estela_Wave", 100, 100, 50, 50, kTrailFrames, circleMask(50, 50, 30, 12), paintTrail));
  r.add(sprite("sprite341", 64, 128, 32, 64, kBoltFrames, rectMask(16, 4, 48, 124), paintBolt));
  r.add(sprite("S_PARTICULA_ELLIPSE", 150, 150, 75, 75, kRingFrames, circleMask(75, 75, 60, 12), paintEllipseParticle));
  r.add(sprite("S_PARTICULA_MOUSE", 100, 100, 50, 50, kRingFrames, circleMask(50, 50, 40, 12), paintClickParticle));
  r.add(sprite("S_PARTICULA_CUADRADA", 64, 64, 32, 32, kSparkleFrames, rectMask(8, 8, 56, 56), paintSparkle));
  r.add(sprite("S_RASTRO_ARA_A", 64, 64, 32, 32, kScratchFrames, rectMask(4, 4, 60, 60), paintScratch));
  r.add(sprite("B_ORBE", 64, 64, 32, 32, kLoopFrames, circleMask(32, 32, 20, 12), paintOrb));
  r.add(sprite("B_PATH", 200, 50, 0, 0, kLoopFrames, rectMask(0, 15, 200, 35), paintPath));
  r.add(sprite("S_MUERTE_LOL", 256, 256, 128, 128, kBoomFrames, circleMask(128, 128, 60, 12), paintExplosion));
  r.add(sprite("S_BOLA_FUERA", 100, 100, 50, 50, kRingFrames, circleMask(50, 50, 40, 12), paintBallGone));
  r.add(sprite("S_PIEZA_CHISPA", 64, 64, 32, 32, kRingFrames, circleMask(32, 32, 28, 12), paintPieceSparks));
  r.add(sprite("spr_O_DIAMANTE", 40, 60, 20, 30, kLoopFrames, {ConvexPolygon{{20, 2}, {38, 30}, {20, 58}, {2, 30}}}, paintDiamond));
  r.add(sprite("spr_RIP_DIAMANTE", 30, 1000, 15, 500, 1, rectMask(0, 0, 30, 1000), paintSweeper));
  r.add(sprite("spr_P_RESET_ALV", 889, 500, 0, 0, kResetFrames, {}, paintReset));
  r.add(sprite("spr_O_ENTRADA_LEVEL", 200, 100, 100, 50, kBannerFrames, {}, paintBanner));
  r.add(sprite("spr_O_VARIABLES", 300, 120, 150, 60, kSplashFrames, {}, paintSplash));
  // The level-start set-up spawns a sparkle each cycle of this invisible animation.
  r.add(sprite("spr_O_CONTROL_PARTICULAS", 16, 16, 0, 0, 15, {}, nullptr));

  r.add(sprite("spr_O_DECO_000", 50, 50, 0, 0, kLoopFrames, rectMask(0, 0, 50, 50), paintDecoStars));
  r.add(sprite("spr_O_DECO_002", 50, 50, 0, 0, 1, rectMask(3, 10, 47, 40), paintDecoArrow));
  r.add(sprite("spr_O_DECO_004", 50, 50, 0, 0, kLoopFrames, rectMask(12, 5, 38, 45), paintDecoGem));
  r.add(sprite("spr_O_DECO_005", 50, 50, 0, 0, kLoopFrames, rectMask(15, 0, 35, 40), paintDecoLamp));
  r.add(sprite("spr_O_DECO_006", 100, 50, 0, 0, kLoopFrames, rectMask(0, 10, 100, 40), paintDecoWave));
  r.add(sprite("spr_O_DECO_007", 50, 50, 0, 0, 1, circleMask(25, 25, 22, 12), paintDecoFan));
  r.add(sprite("spr_O_DECO_012", 50, 50, 0, 0, kLoopFrames, rectMask(0, 0, 50, 50), paintDecoBubbles));
}

}  // namespace voltea
