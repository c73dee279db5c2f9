#pragma once
// A draw target that keeps the box of every text and sprite a frame draws, texts measured
// with the window's own font, so that tests can tell whether a text fits where it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/sdl/sdl_text.h"

namespace voltea::test {

struct Drawn {
  Rect box;
  std::string text;  // empty for a sprite
  std::string sprite;
};

inline std::string describe(const Drawn& d) {
  std::ostringstream out;
  out << (d.text.empty() ? d.sprite : "\"" + d.text + "\"") << " [" << d.box.left << ", " << d.box.top << ", "
      << d.box.right << ", " << d.box.bottom << "]";
  return out.str();
}

class TextRecorder final : public Renderer, public DrawTarget {
 public:
  TextRecorder(SdlText& font, const SpriteRegistry& sprites) : font_(font), sprites_(sprites) {}

  std::vector<Drawn> texts, sprites;

  // ---- DrawTarget
  void beginFrame(Color) override {
    texts.clear();
    sprites.clear();
  }
  void beginView(const ViewState& view) override { view_ = view; }
  void drawBackground(const BackgroundLayer&, int, int) override {}
  Renderer& renderer() override { return *this; }
  void endFrame() override {}

  // ---- Renderer
  void drawSprite(int sprite, double, double x, double y, double xscale, double yscale, double angle, Color,
                  double alpha) override {
    if (!sprites_.valid(sprite) || alpha <= 0) return;
    const SpriteDef& d = sprites_.at(sprite);
    if (d.width <= 1 && d.height <= 1) return;
    double x1 = x - d.originX * xscale, x2 = x + (d.width - d.originX) * xscale;
    double y1 = y - d.originY * yscale, y2 = y + (d.height - d.originY) * yscale;
    if (std::fmod(std::abs(angle), 180) > 1) return;  // turned pictures are decoration
    sprites.push_back({onScreen(Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}), "", d.name});
  }
  void drawText(double x, double y, std::string_view text, const TextStyle& style) override {
    if (text.empty() || style.alpha <= 0) return;
    // One box per line; drawn lines may hold breaks.
    double top = y;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      double w = textWidth(line, style.size), pad = style.outlineWidth;
      double left = style.align == TextAlign::Center ? x - w / 2 : style.align == TextAlign::Right ? x - w : x;
      // The ink: capitals start about 0.18 of the size below the top, descenders end at 1.1.
      Rect ink{left - pad, top + style.size * 0.18 - pad, left + w + pad, top + style.size * 1.1 + pad};
      if (!line.empty() && visibleInView(ink)) texts.push_back({onScreen(ink), std::string(line), ""});
      top += style.size * 1.17;
      start = end + 1;
    }
  }
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}
  double textWidth(std::string_view line, int size) const override { return font_.lineWidth(line, size); }

 private:
  // Whether any of a room rectangle shows through the current view (the rest is clipped, as
  // the editors' scrolled columns are).
  bool visibleInView(const Rect& r) const {
    return r.right > view_.x && r.left < view_.x + view_.w && r.bottom > view_.y && r.top < view_.y + view_.h;
  }
  // Room coordinates of the current view to the 889x500 screen.
  Rect onScreen(Rect r) const {
    double kx = view_.portW / std::max(1e-9, view_.w), ky = view_.portH / std::max(1e-9, view_.h);
    return Rect{view_.portX + (r.left - view_.x) * kx, view_.portY + (r.top - view_.y) * ky,
                view_.portX + (r.right - view_.x) * kx, view_.portY + (r.bottom - view_.y) * ky};
  }

  SdlText& font_;
  const SpriteRegistry& sprites_;
  ViewState view_;
};

}  // namespace voltea::test
