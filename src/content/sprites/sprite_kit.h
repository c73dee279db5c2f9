#pragma once
// Shared pieces of the procedural art: palette, masks and a few recurring shapes.
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/art_canvas.h"
#include "platform/engine/sprite.h"

namespace voltea::art {

constexpr Color kWhite{255, 255, 255}, kBlack{0, 0, 0};
constexpr Color kNight{10, 10, 26}, kInk{18, 16, 40};
constexpr Color kHazardRed{255, 36, 64}, kHazardPink{255, 150, 170};
constexpr Color kCyan{0, 230, 255}, kMagenta{255, 40, 220}, kLime{140, 255, 60};
constexpr Color kOrange{255, 140, 20}, kYellow{255, 230, 40}, kViolet{150, 80, 255};
constexpr Color kGold{255, 200, 60}, kSky{90, 200, 255}, kGreen{40, 255, 120};

Color mix(Color a, Color b, double t);
Color scaled(Color c, double k);  // k < 1 darker, > 1 towards white

// 0..1..0 over one animation cycle.
inline double pulse(int frame, int frames) {
  return frames <= 1 ? 1.0 : 0.5 - 0.5 * std::cos(2 * kPi * frame / frames);
}
// 0 at the first frame, 1 at the last.
inline double progress(int frame, int frames) {
  return frames <= 1 ? 1.0 : double(frame) / (frames - 1);
}

// ---- Masks ------------------------------------------------------------------------------
std::vector<ConvexPolygon> rectMask(double x1, double y1, double x2, double y2);
std::vector<ConvexPolygon> circleMask(double cx, double cy, double r, int sides = 16);
std::vector<ConvexPolygon> ellipseMask(double cx, double cy, double rx, double ry, int sides = 16);
ConvexPolygon triangle(Vec2 a, Vec2 b, Vec2 c);

SpriteDef sprite(std::string name, int w, int h, double ox, double oy, int frames,
                 std::vector<ConvexPolygon> mask, PaintFn paint);

// Calls add(index) with each index of `table` as a compile-time constant, so that each entry
// of a table can name its own paint function (`&paint<decltype(i)::value>`).
template <class T, size_t N, class Add, size_t... I>
void eachIndex(const T (&)[N], Add&& add, std::index_sequence<I...>) {
  (add(std::integral_constant<size_t, I>{}), ...);
}
template <class T, size_t N, class Add>
void eachIndex(const T (&table)[N], Add&& add) {
  eachIndex(table, add, std::make_index_sequence<N>{});
}

// ---- Shapes -----------------------------------------------------------------------------
// A solid block with a bright rim: body shaded top to bottom, `edge` pixels of rim.
void neonBlock(ArtCanvas& c, double x1, double y1, double x2, double y2, Color body, Color rim,
               double edge, double radius = 3);
// A red-white spike: tip and base corners, with a glow and a white core line.
void spike(ArtCanvas& c, Vec2 left, Vec2 right, Vec2 tip, double glow = 1);
// A tall glowing oval portal with its colour, centred in the rectangle.
void portalOval(ArtCanvas& c, double x1, double y1, double x2, double y2, Color color,
                double phase);
// A chevron pointing right (or left when `dir` is -1), centred on (cx, cy).
void chevron(ArtCanvas& c, double cx, double cy, double size, double width, int dir, Color color,
             double alpha);
// A thick arrow (triangle head on a shaft) pointing at `degrees`.
void arrow(ArtCanvas& c, double cx, double cy, double size, double degrees, Color color,
           double alpha);
// A rounded neon panel with a label, as menu buttons are drawn.
void labelButton(ArtCanvas& c, double w, double h, const char* label, Color color, double glow,
                 double textSize = 0);

}  // namespace voltea::art
