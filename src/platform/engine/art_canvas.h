#pragma once
// The vocabulary of procedural art: a sprite frame is painted once, at start-up, from these
// shapes into a texture. Coordinates are frame pixels (0,0 top-left of the frame, y down).
//
// A backend implements two calls: fill() (outlines filled by the non-zero rule, anti-aliased)
// and text(). Every other shape is built here from outlines, so all backends agree on them.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/engine/geometry.h"
#include "platform/services/renderer.h"

namespace voltea {

using Contour = std::vector<Vec2>;

// How a filled shape is coloured: one colour, or a blend between two along a line (linear) or
// from a centre outward (radial, elliptical when rx != ry).
struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color color0{255, 255, 255}, color1{255, 255, 255};
  double alpha0 = 1, alpha1 = 1;
  Vec2 from{}, to{};        // linear: the two ends; radial: from = centre
  double rx = 1, ry = 1;    // radial radii

  static Paint solid(Color c, double alpha = 1) {
    Paint p;
    p.color0 = p.color1 = c;
    p.alpha0 = p.alpha1 = alpha;
    return p;
  }
  static Paint linear(Vec2 a, Color ca, double aa, Vec2 b, Color cb, double ab) {
    Paint p;
    p.kind = Kind::Linear;
    p.from = a, p.to = b, p.color0 = ca, p.color1 = cb, p.alpha0 = aa, p.alpha1 = ab;
    return p;
  }
  static Paint radial(Vec2 centre, double rx, double ry, Color inner, double ai, Color outer,
                      double ao) {
    Paint p;
    p.kind = Kind::Radial;
    p.from = centre, p.rx = rx, p.ry = ry, p.color0 = inner, p.color1 = outer;
    p.alpha0 = ai, p.alpha1 = ao;
    return p;
  }
  // Colour and alpha at a point (t clamped to 0..1 along the gradient).
  double t(double x, double y) const {
    if (kind == Kind::Linear) {
      double dx = to.x - from.x, dy = to.y - from.y, len2 = dx * dx + dy * dy;
      if (len2 <= 0) return 0;
      return std::clamp(((x - from.x) * dx + (y - from.y) * dy) / len2, 0.0, 1.0);
    }
    if (kind == Kind::Radial) {
      double ux = (x - from.x) / rx, uy = (y - from.y) / ry;
      return std::min(1.0, std::sqrt(ux * ux + uy * uy));
    }
    return 0;
  }
};

class ArtCanvas {
 public:
  virtual ~ArtCanvas() = default;

  // Fills the union of the outlines by the non-zero rule: an outline wound the other way
  // cuts a hole. Outlines need not be convex.
  virtual void fill(const std::vector<Contour>& contours, const Paint& paint) = 0;
  // Text whose top edge is at y, aligned on x; `outlineWidth` 0 for none.
  virtual void text(double x, double y, std::string_view text, double size, Color color,
                    double alpha, TextAlign align, double outlineWidth = 0,
                    Color outline = Color{0, 0, 0}) = 0;

  // ---- Shapes built from outlines -------------------------------------------------------
  void fill(const Contour& contour, const Paint& paint) { fill(std::vector<Contour>{contour}, paint); }
  void polygon(const std::vector<Vec2>& points, Color color, double alpha) {
    fill(points, Paint::solid(color, alpha));
  }
  void rect(double x1, double y1, double x2, double y2, Color color, double alpha) {
    fill(rectContour(x1, y1, x2, y2), Paint::solid(color, alpha));
  }
  void circle(double cx, double cy, double radius, Color color, double alpha) {
    fill(ellipseContour(cx, cy, radius, radius), Paint::solid(color, alpha));
  }
  void ellipse(double cx, double cy, double rx, double ry, Color color, double alpha) {
    fill(ellipseContour(cx, cy, rx, ry), Paint::solid(color, alpha));
  }
  // A band of `width` centred on the circle of `radius`.
  void ring(double cx, double cy, double radius, double width, Color color, double alpha) {
    ellipseRing(cx, cy, radius, radius, width, Paint::solid(color, alpha));
  }
  void ellipseRing(double cx, double cy, double rx, double ry, double width, const Paint& paint) {
    double h = width / 2;
    fill({ellipseContour(cx, cy, rx + h, ry + h),
          reversed(ellipseContour(cx, cy, std::max(0.0, rx - h), std::max(0.0, ry - h)))},
         paint);
  }
  // A stroke with round ends.
  void line(double x1, double y1, double x2, double y2, double width, Color color, double alpha) {
    fill(capsuleContour({x1, y1}, {x2, y2}, width / 2), Paint::solid(color, alpha));
  }
  // Round-jointed strokes through the points (closed: back to the first).
  void polyline(const std::vector<Vec2>& points, double width, bool closed, Color color,
                double alpha) {
    std::vector<Contour> parts;
    size_t n = points.size();
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i)
      parts.push_back(capsuleContour(points[i], points[(i + 1) % n], width / 2));
    if (!parts.empty()) fill(parts, Paint::solid(color, alpha));
  }
  // Part of a ring from angle a0 to a1 (degrees, counterclockwise, 0 pointing right).
  void arc(double cx, double cy, double radius, double width, double a0, double a1, Color color,
           double alpha) {
    fill(arcContour(cx, cy, radius, width, a0, a1), Paint::solid(color, alpha));
  }
  void roundRect(double x1, double y1, double x2, double y2, double radius, Color color,
                 double alpha) {
    fill(roundRectContour(x1, y1, x2, y2, radius), Paint::solid(color, alpha));
  }
  // The band of `width` just inside the rounded rectangle.
  void roundRectFrame(double x1, double y1, double x2, double y2, double radius, double width,
                      Color color, double alpha) {
    fill({roundRectContour(x1, y1, x2, y2, radius),
          reversed(roundRectContour(x1 + width, y1 + width, x2 - width, y2 - width,
                                    std::max(0.0, radius - width)))},
         Paint::solid(color, alpha));
  }
  // A soft light: full `alpha` at the centre fading to nothing at `radius`.
  void glow(double cx, double cy, double radius, Color color, double alpha) {
    fill(ellipseContour(cx, cy, radius, radius),
         Paint::radial({cx, cy}, radius, radius, color, alpha, color, 0));
  }
  void glowEllipse(double cx, double cy, double rx, double ry, Color color, double alpha) {
    fill(ellipseContour(cx, cy, rx, ry), Paint::radial({cx, cy}, rx, ry, color, alpha, color, 0));
  }
  // A star of `points` tips between radii `outer` and `inner`, the first tip at `rotation`
  // degrees (counterclockwise from pointing right).
  void star(double cx, double cy, double outer, double inner, int points, double rotation,
            Color color, double alpha) {
    fill(starContour(cx, cy, outer, inner, points, rotation), Paint::solid(color, alpha));
  }
  // A vertical gradient over a rectangle (top colour to bottom colour).
  void gradientRect(double x1, double y1, double x2, double y2, Color top, double topAlpha,
                    Color bottom, double bottomAlpha) {
    fill(rectContour(x1, y1, x2, y2),
         Paint::linear({x1, y1}, top, topAlpha, {x1, y2}, bottom, bottomAlpha));
  }

  // ---- Outlines --------------------------------------------------------------------------
  static Contour rectContour(double x1, double y1, double x2, double y2) {
    return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};  // counterclockwise on screen, as every outline here
  }
  static int segmentsFor(double radius) {
    return std::clamp(static_cast<int>(std::ceil(radius * 1.2)), 16, 180);
  }
  // Angle in degrees, counterclockwise on screen (y down), to a point on the ellipse.
  static Vec2 onEllipse(double cx, double cy, double rx, double ry, double degrees) {
    double a = degToRad(degrees);
    return {cx + rx * std::cos(a), cy - ry * std::sin(a)};
  }
  static Contour ellipseContour(double cx, double cy, double rx, double ry, int segments = 0) {
    int n = segments > 0 ? segments : segmentsFor(std::max(rx, ry));
    Contour c;
    c.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) c.push_back(onEllipse(cx, cy, rx, ry, 360.0 * i / n));
    return c;
  }
  static Contour regularPolygon(double cx, double cy, double radius, int sides, double rotation) {
    Contour c;
    for (int i = 0; i < sides; ++i)
      c.push_back(onEllipse(cx, cy, radius, radius, rotation + 360.0 * i / sides));
    return c;
  }
  static Contour starContour(double cx, double cy, double outer, double inner, int points,
                             double rotation) {
    Contour c;
    for (int i = 0; i < points * 2; ++i) {
      double r = i % 2 == 0 ? outer : inner;
      c.push_back(onEllipse(cx, cy, r, r, rotation + 180.0 * i / points));
    }
    return c;
  }
  static Contour capsuleContour(Vec2 a, Vec2 b, double r) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double dir = len > 1e-9 ? std::atan2(-dy, dx) * 180.0 / kPi : 0;
    int half = std::max(6, segmentsFor(r) / 2);
    Contour c;
    for (int i = 0; i <= half; ++i) c.push_back(onEllipse(b.x, b.y, r, r, dir - 90 + 180.0 * i / half));
    for (int i = 0; i <= half; ++i) c.push_back(onEllipse(a.x, a.y, r, r, dir + 90 + 180.0 * i / half));
    return c;
  }
  static Contour arcContour(double cx, double cy, double radius, double width, double a0,
                            double a1) {
    double h = width / 2;
    int n = std::max(2, static_cast<int>(std::ceil(std::abs(a1 - a0) / 6)));
    Contour c;
    for (int i = 0; i <= n; ++i) c.push_back(onEllipse(cx, cy, radius + h, radius + h, a0 + (a1 - a0) * i / n));
    for (int i = n; i >= 0; --i)
      c.push_back(onEllipse(cx, cy, std::max(0.0, radius - h), std::max(0.0, radius - h),
                            a0 + (a1 - a0) * i / n));
    return c;
  }
  static Contour roundRectContour(double x1, double y1, double x2, double y2, double radius) {
    double r = std::clamp(radius, 0.0, std::min(x2 - x1, y2 - y1) / 2);
    if (r <= 0) return rectContour(x1, y1, x2, y2);
    Contour c;
    int q = std::max(4, segmentsFor(r) / 4);
    auto corner = [&](double cx, double cy, double from) {
      for (int i = 0; i <= q; ++i) c.push_back(onEllipse(cx, cy, r, r, from + 90.0 * i / q));
    };
    corner(x2 - r, y1 + r, 0);    // top right
    corner(x1 + r, y1 + r, 90);   // top left
    corner(x1 + r, y2 - r, 180);  // bottom left
    corner(x2 - r, y2 - r, 270);  // bottom right
    return c;
  }
  static Contour reversed(Contour c) {
    std::reverse(c.begin(), c.end());
    return c;
  }
  // Points turned by `degrees` counterclockwise about (cx, cy), then moved by (dx, dy).
  static Contour transformed(const Contour& c, double cx, double cy, double degrees,
                             double dx = 0, double dy = 0) {
    double a = degToRad(degrees), co = std::cos(a), si = std::sin(a);
    Contour out;
    out.reserve(c.size());
    for (Vec2 p : c) {
      double x = p.x - cx, y = p.y - cy;
      out.push_back({cx + x * co + y * si + dx, cy - x * si + y * co + dy});
    }
    return out;
  }
};

using PaintFn = void (*)(ArtCanvas& canvas, int frame);

}  // namespace voltea
