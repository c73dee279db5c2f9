/*
 * Plain value types for 2D points and boxes, with degree-to-radian conversion.
 */
#pragma once
#include <cmath>

namespace voltea {

struct Vec2 {
  double x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }
};

struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  // Strict comparisons: boxes that only share an edge do not overlap.
  bool overlaps(const Rect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  // Half-open, so a point on the edge between two adjacent boxes belongs to one.
  bool contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
};

constexpr double kPi = 3.14159265358979323846;
inline double degToRad(double d) { return d * kPi / 180.0; }

}  // namespace voltea
