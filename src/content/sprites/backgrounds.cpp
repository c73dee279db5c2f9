// The ten background pictures BG_FONDO_0 to BG_FONDO_9: a dark field in one hue with a faint
// pattern, 889 x 500, repeating seamlessly from left to right so that they can drift.
#include <cmath>
#include <string>

#include "content/sprites/sprite_kit.h"
#include "content/sprites/sprite_families.h"

namespace voltea {

namespace {

using namespace art;

constexpr double W = 889, H = 500;

// A fixed pseudo-random sequence, so every start paints the same pictures.
double hash01(int n) {
  uint32_t x = static_cast<uint32_t>(n) * 2654435761u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return (x & 0xFFFFFF) / double(0x1000000);
}

// Draws `shape(dx)` at its place and one picture-width to each side, so that shapes crossing an
// edge come back on the other.
template <class F>
void wrapped(F&& shape) {
  shape(-W);
  shape(0.0);
  shape(W);
}

void field(ArtCanvas& c, Color hue) {
  c.fill(ArtCanvas::rectContour(0, 0, W, H),
         Paint::linear({0, 0}, scaled(hue, 0.10), 1, {0, H}, scaled(hue, 0.28), 1));
  // A glow along the horizon line where the floors run.
  c.fill(ArtCanvas::rectContour(0, 300, W, H), Paint::linear({0, 300}, hue, 0, {0, H}, hue, 0.18));
}

void squaresGrid(ArtCanvas& c, Color hue) {
  const double step = W / 13;
  for (int i = 0; i < 13; ++i)
    for (int j = 0; j < 8; ++j) {
      double x = i * step + step / 2, y = j * 64 + 32, k = hash01(i * 31 + j);
      c.roundRectFrame(x - 20, y - 20, x + 20, y + 20, 4, 2, hue, 0.08 + 0.14 * k);
    }
}

void stripes(ArtCanvas& c, Color hue) {
  const double step = W / 14;
  for (int i = 0; i < 14; ++i)
    wrapped([&](double dx) {
      double x = i * step + dx;
      c.polygon({{x, H}, {x + 22, H}, {x + 22 + 260, 0}, {x + 260, 0}}, hue, i % 2 ? 0.07 : 0.12);
    });
}

void bokeh(ArtCanvas& c, Color hue) {
  for (int i = 0; i < 26; ++i) {
    double x = hash01(i) * W, y = hash01(i + 100) * H, r = 18 + 50 * hash01(i + 200);
    wrapped([&](double dx) {
      c.glow(x + dx, y, r, scaled(hue, 1.3), 0.14);
      c.ring(x + dx, y, r * 0.7, 1.5, hue, 0.18);
    });
  }
}

void triangles(ArtCanvas& c, Color hue) {
  const double step = W / 11;
  for (int i = 0; i < 11; ++i)
    for (int j = 0; j < 6; ++j) {
      double x = i * step + (j % 2) * step / 2, y = j * 90 + 40, k = hash01(i * 17 + j * 3);
      wrapped([&](double dx) {
        c.polyline({{x + dx, y - 22}, {x + dx + 24, y + 20}, {x + dx - 24, y + 20}}, 2, true, hue, 0.08 + 0.16 * k);
      });
    }
}

void dots(ArtCanvas& c, Color hue) {
  const double step = W / 22;
  for (int i = 0; i < 22; ++i)
    for (int j = 0; j < 13; ++j) {
      double x = i * step + (j % 2) * step / 2, y = j * 40 + 10;
      wrapped([&](double dx) { c.circle(x + dx, y, 2.5 + 2 * hash01(i * 13 + j), hue, 0.18); });
    }
}

void sunset(ArtCanvas& c, Color hue) {
  c.glowEllipse(W / 2, 330, 330, 240, scaled(hue, 1.2), 0.22);
  for (int i = 0; i < 9; ++i) {
    double y = 240 + i * i * 3.5 + i * 8;
    c.rect(0, y, W, y + 2 + i * 0.5, hue, 0.22 - i * 0.015);
  }
}

void starField(ArtCanvas& c, Color hue) {
  for (int i = 0; i < 120; ++i) {
    double x = hash01(i * 7) * W, y = hash01(i * 7 + 1) * H * 0.9, k = hash01(i * 7 + 2);
    wrapped([&](double dx) {
      if (k > 0.85) c.star(x + dx, y, 5, 1.6, 4, 90, kWhite, 0.5);
      else c.circle(x + dx, y, 0.8 + 1.2 * k, mix(hue, kWhite, 0.6), 0.25 + 0.4 * k);
    });
  }
}

void blueprint(ArtCanvas& c, Color hue) {
  const double step = W / 35;
  for (int i = 0; i < 35; ++i) c.rect(i * step, 0, i * step + 1, H, hue, i % 5 ? 0.07 : 0.16);
  for (int j = 0; j < 20; ++j) c.rect(0, j * 25.4, W, j * 25.4 + 1, hue, j % 5 ? 0.07 : 0.16);
}

void skyline(ArtCanvas& c, Color hue) {
  const double step = W / 20;
  for (int i = 0; i < 20; ++i) {
    double x = i * step, top = 200 + 180 * hash01(i * 5 + 1), w = step * (0.55 + 0.4 * hash01(i * 5 + 2));
    c.fill(ArtCanvas::rectContour(x, top, x + w, H), Paint::linear({0, top}, hue, 0.20, {0, H}, hue, 0.04));
    c.rect(x, top, x + w, top + 2, scaled(hue, 1.3), 0.35);
    for (int k = 0; k < 6; ++k)
      if (hash01(i * 50 + k) > 0.5) c.rect(x + 6, top + 14 + k * 22, x + 12, top + 22 + k * 22, kWhite, 0.12);
  }
}

void waves(ArtCanvas& c, Color hue) {
  for (int band = 0; band < 7; ++band) {
    std::vector<Vec2> pts;
    double base = 70 + band * 62;
    for (int i = 0; i <= 127; ++i) {
      double x = W * i / 127;
      pts.push_back({x, base + 16 * std::sin(2 * kPi * (x / W * 3 + band * 0.15))});
    }
    c.polyline(pts, 2.5, false, hue, 0.10 + 0.03 * (band % 3));
  }
}

struct Picture {
  Color hue;
  void (*pattern)(ArtCanvas&, Color);
};

// Picture n goes with the theme switch that shows it: 0 sky, 1 red, 2 the level start's
// periwinkle, 3 pink, 4 green, 5 orange, 8 blue, 9 violet; 6 and 7 the menus' own.
const Picture kPictures[10] = {
    {Color{0, 200, 255}, squaresGrid}, {Color{255, 40, 60}, stripes},   {Color{128, 128, 255}, bokeh},
    {Color{255, 40, 220}, triangles},  {Color{60, 255, 90}, dots},      {Color{255, 128, 0}, sunset},
    {Color{255, 200, 60}, starField},  {Color{40, 220, 160}, blueprint}, {Color{40, 90, 255}, skyline},
    {Color{160, 40, 140}, waves},
};

template <int N>
void paintPicture(ArtCanvas& c, int) {
  field(c, kPictures[N].hue);
  kPictures[N].pattern(c, kPictures[N].hue);
}

template <int... N>
void addPictures(SpriteRegistry& r, std::integer_sequence<int, N...>) {
  (r.add(sprite("BG_FONDO_" + std::to_string(N), int(W), int(H), 0, 0, 1, {}, &paintPicture<N>)), ...);
}

}  // namespace

void registerBackgroundSprites(SpriteRegistry& r) { addPictures(r, std::make_integer_sequence<int, 10>{}); }

}  // namespace voltea
