#pragma once
// The window's renderer: sprite frames painted into atlas textures when first drawn, then
// drawn as textured quads through the current view and the letterbox of the window.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/engine/sprite.h"
#include "platform/engine/view.h"
#include "platform/engine/world.h"
#include "platform/services/renderer.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/shape_frames.h"
#include "platform/sdl/sprite_atlas.h"

namespace voltea {

// Where the 889x500 game screen lands in an output of w x h pixels: scaled to fit, centred,
// bars around it.
struct Letterbox {
  double scale = 1, offsetX = 0, offsetY = 0;
  static Letterbox fit(int outputWidth, int outputHeight);
  double toScreenX(double px) const { return (px - offsetX) / scale; }
  double toScreenY(double py) const { return (py - offsetY) / scale; }
};

class SdlRenderer final : public Renderer, public DrawTarget {
 public:
  SdlRenderer(SDL_Renderer* sdl, const SpriteRegistry& sprites, SdlText& text);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Forgets every painted frame: frames are painted when first drawn. Returns the number of
  // sprites that have a picture. A frame whose texture cannot be made is drawn as nothing (the
  // first such failure is written to standard error).
  int loadSprites(std::string* error = nullptr);
  const SpriteAtlas& atlas() const { return atlas_; }

  // ---- DrawTarget: one frame ----------------------------------------------------------
  void beginFrame(Color background) override;
  void beginView(const ViewState& view) override;
  void drawBackground(const BackgroundLayer& layer, int roomWidth, int roomHeight) override;
  Renderer& renderer() override { return *this; }
  void endFrame() override;
  // Draws in game-screen coordinates (889x500), unclipped: for dialogs over the game.
  void beginScreen();
  // The letterbox used by the current frame.
  const Letterbox& letterbox() const { return box_; }

  // ---- Renderer -------------------------------------------------------------------------
  void drawSprite(int sprite, double frame, double x, double y, double xscale, double yscale,
                  double angle, Color blend, double alpha) override;
  void drawText(double x, double y, std::string_view text, const TextStyle& style) override;
  void drawRect(double x1, double y1, double x2, double y2, Color color, double alpha,
                bool outline) override;
  void drawRoundRect(double x1, double y1, double x2, double y2, double radius, Color color,
                     double alpha, bool outline) override;
  void drawLine(double x1, double y1, double x2, double y2, double width, Color color,
                double alpha) override;
  void drawEllipse(double cx, double cy, double rx, double ry, Color color, double alpha,
                   bool outline) override;
  double textWidth(std::string_view line, int size) const override { return text_.lineWidth(line, size); }

  // Counters of the current frame (for the benchmark and the contact sheet).
  int quadsDrawn() const { return quads_; }

 private:
  struct Affine {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;  // wx = a x + b y + c, wy = d x + e y + f
    float px(double x, double y) const { return float(a * x + b * y + c); }
    float py(double x, double y) const { return float(d * x + e * y + f); }
  };
  void setTransform(double viewX, double viewY, double viewW, double viewH, double angle,
                    double portX, double portY, double portW, double portH);
  void fillPolygon(const Vec2* points, size_t n, Color color, double alpha);
  void strokePolygon(const Vec2* points, size_t n, double width, Color color, double alpha);
  void quad(SDL_Texture* tex, const double (&xy)[8], const float (&uv)[8], Color color,
            double alpha);
  void quad(const FrameTexture& tex, const double (&xy)[8], Color color, double alpha);
  bool turnedCopy(const FrameTexture& tex, const double (&xy)[8], Color color, double alpha);
  bool offClip(const float* xs, const float* ys, int n) const;
  void ellipsePoints(double cx, double cy, double rx, double ry);
  void roundRectPoints(double x1, double y1, double x2, double y2, double radius);

  SDL_Renderer* sdl_;
  const SpriteRegistry& sprites_;
  SdlText& text_;
  void traceFirstFrame();
  void drawShapes(const ShapeFrame& shapes, const SpriteDef& def, double x, double y,
                  double xscale, double yscale, double angle, Color blend, double alpha);

  SpriteAtlas atlas_;
  ShapeFrames shapes_;
  bool atlasErrorShown_ = false;
  uint64_t presented_ = 0;
  Letterbox box_;
  Affine m_;
  double unitScale_ = 1;  // window pixels per room pixel in the current view
  SDL_Rect clip_{0, 0, 0, 0};
  ViewState view_;
  bool screenMode_ = false;
  bool software_ = false;  // SDL's own renderer, on the CPU
  int quads_ = 0;
  // Scratch buffers, kept between frames so drawing allocates nothing once warm.
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::vector<Vec2> points_;
};

}  // namespace voltea
