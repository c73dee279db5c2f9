#pragma once
// Drawing, in room coordinates of the view being drawn. Draw reactions call these.
#include <cstdint>
#include <string_view>

namespace voltea {

struct Color {
  uint8_t r = 255, g = 255, b = 255;
  static constexpr Color rgb(uint32_t hex) {
    return Color{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex)};
  }
  constexpr uint32_t hex() const { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; }
  friend constexpr bool operator==(Color, Color) = default;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  int size = 24;                 // pixel height of the font
  Color fill{255, 255, 255};
  Color outline{0, 0, 0};
  int outlineWidth = 2;          // 0 for plain text
  TextAlign align = TextAlign::Left;
  double alpha = 1;              // 0..1, for text that fades
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // `frame` is taken modulo the sprite's frame count; `blend` tints, `alpha` 0..1.
  virtual void drawSprite(int sprite, double frame, double x, double y, double xscale,
                          double yscale, double angle, Color blend, double alpha) = 0;
  virtual void drawText(double x, double y, std::string_view text, const TextStyle& style) = 0;
  virtual void drawRect(double x1, double y1, double x2, double y2, Color color, double alpha,
                        bool outline) = 0;
  virtual void drawRoundRect(double x1, double y1, double x2, double y2, double radius,
                             Color color, double alpha, bool outline) = 0;
  virtual void drawLine(double x1, double y1, double x2, double y2, double width, Color color,
                        double alpha) = 0;
  virtual void drawEllipse(double cx, double cy, double rx, double ry, Color color, double alpha,
                           bool outline) = 0;

  // Width in room pixels of one line drawn at `size`, outline left out. Renderers without a
  // font answer a generous estimate, so that text laid out by it fits the real one too.
  virtual double textWidth(std::string_view line, int size) const;
};

// Draws nothing: headless runs skip drawing entirely, tests may use this.
class NullRenderer : public Renderer {
 public:
  void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
  void drawText(double, double, std::string_view, const TextStyle&) override {}
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}
};

}  // namespace voltea
