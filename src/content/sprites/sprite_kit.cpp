/*
 * Builds the shared pieces the sprite families are made of: colour arithmetic, collision polygons,
 * the sprite definition and the recurring neon shapes. The shapes paint straight onto the canvas
 * they are given and keep no state, so within each one the order of calls is the order of layers,
 * glow first and rims or text last. They derive their shades from one base colour through
 * scaled(), which itself rests on mix(). Changing a proportion here changes every sprite that uses
 * the shape.
 */
#include "content/sprites/sprite_kit.h"

#include <algorithm>

namespace voltea::art {

// Moves each channel from a towards b, with t held to 0..1 and the result rounded. The difference
// is taken as an int, so going from a brighter to a darker channel works too.
Color mix(Color a, Color b, double t) {
  auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0))); };
  return Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The two ranges meet at k = 1, which returns c unchanged. Below that it fades to black, reached
// at 0; above it fades to white, reached at 2. For example kGold {255, 200, 60} at 1.5 becomes
// {255, 228, 158}.
Color scaled(Color c, double k) {
  if (k <= 1) return mix(kBlack, c, k);
  return mix(c, kWhite, k - 1);
}

// Expects x1 < x2 and y1 < y2; the corners then run in the same turning direction as those of
// ellipseMask.
std::vector<ConvexPolygon> rectMask(double x1, double y1, double x2, double y2) {
  return {ConvexPolygon{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}};
}

std::vector<ConvexPolygon> circleMask(double cx, double cy, double r, int sides) {
  return ellipseMask(cx, cy, r, r, sides);
}

// The corners lie on the ellipse, so the polygon is slightly smaller than the curve between them:
// with 12 sides the middle of a circle's edge is at about 97% of the radius. At least 3 sides are
// needed for an area.
std::vector<ConvexPolygon> ellipseMask(double cx, double cy, double rx, double ry, int sides) {
  ConvexPolygon p;
  for (int i = 0; i < sides; ++i) {
    double a = 2 * kPi * i / sides;
    p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return {p};
}

ConvexPolygon triangle(Vec2 a, Vec2 b, Vec2 c) { return {a, b, c}; }

SpriteDef sprite(std::string name, int w, int h, double ox, double oy, int frames,
                 std::vector<ConvexPolygon> mask, PaintFn paint) {
  SpriteDef d;
  d.name = std::move(name);
  d.width = w, d.height = h, d.originX = ox, d.originY = oy, d.frames = frames;
  d.mask = std::move(mask);
  d.paint = paint;
  return d;
}

void neonBlock(ArtCanvas& c, double x1, double y1, double x2, double y2, Color body, Color rim,
               double edge, double radius) {
  c.fill(ArtCanvas::roundRectContour(x1, y1, x2, y2, radius),
         Paint::linear({x1, y1}, scaled(body, 1.15), 1, {x1, y2}, scaled(body, 0.7), 1));
  c.roundRectFrame(x1, y1, x2, y2, radius, edge, rim, 1);
  // A thin highlight just inside the rim, brighter on top.
  double in = edge + 1.5;
  // Small blocks go without the highlight: with an edge of 3 the inset is 4.5, so both sides must
  // exceed 11.
  if (x2 - x1 > 2 * in + 2 && y2 - y1 > 2 * in + 2)
    c.rect(x1 + in, y1 + in, x2 - in, y1 + in + 1.5, scaled(rim, 1.0), 0.45);
}

// Everything is computed from the three corners as vectors, so a spike may point in any direction.
void spike(ArtCanvas& c, Vec2 left, Vec2 right, Vec2 tip, double glow) {
  Vec2 mid = (left + right) * 0.5;
  c.glowEllipse(mid.x + (tip.x - mid.x) * 0.45, mid.y + (tip.y - mid.y) * 0.45,
                std::hypot(right.x - left.x, right.y - left.y) * 0.75,
                std::hypot(tip.x - mid.x, tip.y - mid.y) * 0.75, kHazardRed, 0.35 * glow);
  c.fill(Contour{left, right, tip}, Paint::linear(mid, Color{150, 0, 20}, 1, tip, kHazardRed, 1));
  // White core from the base towards the tip, and a white rim.
  Vec2 inner1 = left + (tip - left) * 0.25 + (mid - left) * 0.35;
  Vec2 inner2 = right + (tip - right) * 0.25 + (mid - right) * 0.35;
  // With left (0, 0), right (40, 0) and tip (20, -40), the core has its base at (12, -10) and (28,
  // -10) and its tip at (20, -28.8), leaving red around it.
  Vec2 innerTip = mid + (tip - mid) * 0.72;
  c.fill(Contour{inner1, inner2, innerTip}, Paint::linear(mid, kHazardPink, 0.5, innerTip, kWhite, 1));
  // Runs left, tip, right, so the base gets no rim.
  c.polyline({left, tip, right}, 2.0, false, kWhite, 0.95);
}

void portalOval(ArtCanvas& c, double x1, double y1, double x2, double y2, Color color,
                double phase) {
  // The rectangle bounds the glow; the body takes 62% of its half-width and 86% of its
  // half-height. Masks and marks of portals are sized to these factors, so they have to change
  // together.
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  c.glowEllipse(cx, cy, rx, ry, color, 0.55 + 0.25 * phase);
  c.fill(ArtCanvas::ellipseContour(cx, cy, rx * 0.62, ry * 0.86),
         Paint::radial({cx, cy}, rx * 0.62, ry * 0.86, scaled(color, 0.25), 0.85, color, 0.9));
  c.ellipseRing(cx, cy, rx * 0.62, ry * 0.86, 5, Paint::solid(scaled(color, 1.35), 1));
  // Drawn over the wider coloured ring, making a white core with colour on both sides.
  c.ellipseRing(cx, cy, rx * 0.62, ry * 0.86, 1.6, Paint::solid(kWhite, 0.9));
  // Two thin inner rings drifting with the phase.
  double k = 0.3 + 0.25 * phase;
  // k runs from 0.3 to 0.55, so the ring grows to at most 0.55 x 0.80 of the half-sizes and stays
  // inside the body.
  c.ellipseRing(cx, cy, rx * k, ry * (k + 0.25), 1.5, Paint::solid(scaled(color, 1.5), 0.6));
}

void chevron(ArtCanvas& c, double cx, double cy, double size, double width, int dir, Color color,
             double alpha) {
  // A dir of 0 counts as right. The chevron is as tall as size but half as wide.
  double h = size / 2, d = dir >= 0 ? 1 : -1;
  c.polyline({{cx - d * h * 0.5, cy - h}, {cx + d * h * 0.5, cy}, {cx - d * h * 0.5, cy + h}}, width,
             false, color, alpha);
}

void arrow(ArtCanvas& c, double cx, double cy, double size, double degrees, Color color,
           double alpha) {
  double s = size / 2;
  Contour head{{s, 0}, {0, -s * 0.8}, {0, -s * 0.3}, {-s, -s * 0.3}, {-s, s * 0.3}, {0, s * 0.3}, {0, s * 0.8}};
  // Moved to (cx, cy) before turning, since the turn is given that point as its centre.
  for (Vec2& p : head) p = {p.x + cx, p.y + cy};
  c.polygon(ArtCanvas::transformed(head, cx, cy, degrees), color, alpha);
}

void labelButton(ArtCanvas& c, double w, double h, const char* label, Color color, double glow,
                 double textSize) {
  // Corners grow with the height up to 18: a 50-high button gets about 16.7, a 62-high one 18.
  double r = std::min(18.0, h / 3);
  c.glowEllipse(w / 2, h / 2, w * 0.55, h * 0.75, color, 0.25 + 0.2 * glow);
  c.fill(ArtCanvas::roundRectContour(4, 4, w - 4, h - 4, r),
         Paint::linear({0, 4}, scaled(color, 0.55), 1, {0, h - 4}, scaled(color, 0.22), 1));
  c.roundRectFrame(4, 4, w - 4, h - 4, r, 3, scaled(color, 1.3), 1);
  c.roundRectFrame(6.5, 6.5, w - 6.5, h - 6.5, r - 2, 1, kWhite, 0.35 + 0.3 * glow);
  // A null or empty label leaves a bare panel.
  if (label && *label) {
    // Without a text size, it is 42% of the height, at most 30: a 50-high button gets 21.
    double size = textSize > 0 ? textSize : std::min(h * 0.42, 30.0);
    c.text(w / 2, h / 2 - size * 0.62, label, size, kWhite, 1, TextAlign::Center, 2, Color{10, 10, 30});
  }
}

}  // namespace voltea::art
