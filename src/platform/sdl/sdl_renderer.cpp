/*
 * Draws the game's sprites, backgrounds, text and shapes through SDL, mapping room coordinates to
 * output pixels itself. beginFrame() fits the screen into the output and must come first, because
 * the transform set by beginView() builds on that fit. Drawing calls work out corners in room
 * coordinates, send them through the current transform and submit them as triangles; on the
 * software renderer turned pictures take a filtered copy instead. The vertex, index and point
 * buffers are shared by the calls and refilled each time, so their contents last only until the
 * next shape. endFrame() presents the picture.
 */
#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/engine/checked_cast.h"
#include "platform/engine/input.h"

namespace voltea {

namespace {
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr float kFullUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};

SDL_Color vertexColor(Color c, double alpha) {
  return SDL_Color{c.r, c.g, c.b, static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
}
}  // namespace

// Takes the smaller of the two scales so the whole screen fits, and centres it. An output twice as
// wide as the screen but equally high gives scales 2 and 1: scale is 1, offsetX half a screen
// width, offsetY 0. The tiny lower bound keeps a zero-sized output from giving scale 0.
Letterbox Letterbox::fit(int outputWidth, int outputHeight) {
  Letterbox box;
  double sx = double(outputWidth) / kScreenWidth, sy = double(outputHeight) / kScreenHeight;
  box.scale = std::max(1e-6, std::min(sx, sy));
  box.offsetX = (outputWidth - kScreenWidth * box.scale) / 2;
  box.offsetY = (outputHeight - kScreenHeight * box.scale) / 2;
  return box;
}

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, const SpriteRegistry& sprites, SdlText& text)
    : sdl_(sdl), sprites_(sprites), text_(text), atlas_(sdl, sprites, &text), shapes_(sprites) {
  verts_.reserve(512);
  indices_.reserve(1536);
  points_.reserve(256);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && info.name && std::string_view(info.name) == "software";
}

SdlRenderer::~SdlRenderer() = default;

int SdlRenderer::loadSprites(std::string* error) {
  atlas_.clear();
  if (error && !atlas_.error().empty()) *error = atlas_.error();
  int pictures = 0;
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (sprites_.at(int(i)).paint) ++pictures;
  return pictures;
}

// ---- Frame and views -------------------------------------------------------------------

void SdlRenderer::beginFrame(Color background) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  box_ = Letterbox::fit(w, h);
  quads_ = 0;
  // The last view's clip is still set and would cut the background fill below.
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
  SDL_FRect screen{float(box_.offsetX), float(box_.offsetY), float(kScreenWidth * box_.scale),
                   float(kScreenHeight * box_.scale)};
  SDL_SetRenderDrawColor(sdl_, background.r, background.g, background.b, 255);
  SDL_RenderFillRectF(sdl_, &screen);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  beginView(ViewState{});
}

// Builds the matrix that scales view units to port units, turns by the angle and lands the view's
// centre on the port's centre. A positive angle turns the picture anticlockwise, as y grows
// downwards. The lower bounds on vw and vh avoid a division by zero.
void SdlRenderer::setTransform(double vx, double vy, double vw, double vh, double angle,
                               double portX, double portY, double portW, double portH) {
  double s = box_.scale;
  double kx = portW / std::max(1e-9, vw), ky = portH / std::max(1e-9, vh);
  double a = degToRad(angle), co = std::cos(a), si = std::sin(a);
  double cx = vx + vw / 2, cy = vy + vh / 2;
  double pcx = portX + portW / 2, pcy = portY + portH / 2;
  m_.a = s * co * kx;
  m_.b = s * si * ky;
  m_.d = -s * si * kx;
  m_.e = s * co * ky;
  m_.c = s * pcx + box_.offsetX - m_.a * cx - m_.b * cy;
  m_.f = s * pcy + box_.offsetY - m_.d * cx - m_.e * cy;
  // Square root of the area factor: one figure for output pixels per room unit even when the axes
  // differ. Stretches of 4 and 1 at fit scale 1 give 2.
  unitScale_ = std::sqrt(std::abs(m_.a * m_.e - m_.b * m_.d));
}

void SdlRenderer::beginView(const ViewState& view) {
  view_ = view;
  screenMode_ = false;
  setTransform(view.x, view.y, view.w, view.h, view.angle, view.portX, view.portY, view.portW,
               view.portH);
  double s = box_.scale;
  // A restored view may hold anything: a port off every integer shows nothing.
  auto pixel = [](double v) { return truncatedTo<int>(v).value_or(0); };
  int x0 = pixel(std::floor(box_.offsetX + view.portX * s));
  int y0 = pixel(std::floor(box_.offsetY + view.portY * s));
  int x1 = pixel(std::ceil(box_.offsetX + (view.portX + view.portW) * s));
  int y1 = pixel(std::ceil(box_.offsetY + (view.portY + view.portH) * s));
  clip_ = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(sdl_, &clip_);
}

void SdlRenderer::beginScreen() {
  ViewState screen;
  beginView(screen);
  // Set after beginView(), which clears the flag.
  screenMode_ = true;
}

// For the start-up benchmark: the wall-clock time of the first picture shown, when asked for.
void SdlRenderer::traceFirstFrame() {
  if (!SDL_getenv("VOLTEA_TRACE_FIRST_FRAME")) return;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "voltea: first frame at %.6f\n", std::chrono::duration<double>(now).count());
}

void SdlRenderer::endFrame() {
  text_.endFrame();
  SDL_RenderPresent(sdl_);
  if (presented_++ == 0) traceFirstFrame();
  atlas_.nextFrame();
  if (!atlasErrorShown_ && !atlas_.error().empty()) {
    std::fprintf(stderr, "voltea: %s (drawn as nothing)\n", atlas_.error().c_str());
    atlasErrorShown_ = true;
  }
}

void SdlRenderer::drawBackground(const BackgroundLayer& layer, int roomWidth, int roomHeight) {
  if (!layer.visible || !sprites_.valid(layer.sprite)) return;
  const SpriteDef& def = sprites_.at(layer.sprite);
  double pw = layer.stretch ? roomWidth : def.width, ph = layer.stretch ? roomHeight : def.height;
  if (pw <= 0 || ph <= 0) return;
  // Output pixels per picture pixel on the more stretched axis, so the atlas is asked for enough
  // detail there: a width of 100 stretched to 800 at unit scale 2 asks for 16.
  double shown = unitScale_ * std::max(pw / std::max(1, def.width), ph / std::max(1, def.height));
  FrameTexture tex = atlas_.frame(layer.sprite, 0, shown);
  if (!tex.texture) return;
  // The room rectangle the current view can show (turned views show a larger one).
  double a = degToRad(view_.angle), co = std::abs(std::cos(a)), si = std::abs(std::sin(a));
  // Half extents of the upright box around the turned view. A 640 by 480 view turned 90 degrees
  // swaps them: hw is 240 and hh 320.
  double hw = (view_.w * co + view_.h * si) / 2, hh = (view_.w * si + view_.h * co) / 2;
  double cx = view_.x + view_.w / 2, cy = view_.y + view_.h / 2;
  // An axis that does not tile keeps the single index 0. Otherwise the range runs from the tile
  // holding the box's near edge to the one holding its far edge: tiles 100 wide from x 0 and a box
  // from 250 to 570 give 2 to 5.
  std::optional<int> fi0 = 0, fi1 = 0, fj0 = 0, fj1 = 0;
  if (layer.tileX) {
    fi0 = truncatedTo<int>(std::floor((cx - hw - layer.x) / pw));
    fi1 = truncatedTo<int>(std::floor((cx + hw - layer.x) / pw));
  }
  if (layer.tileY) {
    fj0 = truncatedTo<int>(std::floor((cy - hh - layer.y) / ph));
    fj1 = truncatedTo<int>(std::floor((cy + hh - layer.y) / ph));
  }
  if (!fi0 || !fi1 || !fj0 || !fj1) return;  // a restored layer or view far off every tile
  int i0 = *fi0, i1 = *fi1, j0 = *fj0, j1 = *fj1;
  if ((double(i1) - i0 + 1) * (double(j1) - j0 + 1) > 4096) return;  // a picture far too small to tile
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      double x = layer.x + i * pw, y = layer.y + j * ph;
      double xy[8] = {x, y, x + pw, y, x + pw, y + ph, x, y + ph};
      quad(tex, xy, layer.blend, layer.alpha);
    }
}

// ---- Drawing ---------------------------------------------------------------------------

bool SdlRenderer::offClip(const float* xs, const float* ys, int n) const {
  float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
    minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
  }
  return maxX < clip_.x || maxY < clip_.y || minX > clip_.x + clip_.w || minY > clip_.y + clip_.h;
}

// Corners go round from top left, top right, bottom right to bottom left, and uv follows the same
// order; the two index triples split the picture along the first and third corners.
void SdlRenderer::quad(SDL_Texture* tex, const double (&xy)[8], const float (&uv)[8], Color color,
                       double alpha) {
  float xs[4], ys[4];
  for (int i = 0; i < 4; ++i) {
    xs[i] = m_.px(xy[i * 2], xy[i * 2 + 1]);
    ys[i] = m_.py(xy[i * 2], xy[i * 2 + 1]);
  }
  if (offClip(xs, ys, 4)) return;
  SDL_Color col = vertexColor(color, alpha);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{xs[i], ys[i]}, col, {uv[i * 2], uv[i * 2 + 1]}};
  SDL_RenderGeometry(sdl_, tex, v, 4, kQuadIndices, 6);
  ++quads_;
}

void SdlRenderer::quad(const FrameTexture& tex, const double (&xy)[8], Color color, double alpha) {
  // A true result also covers a picture found outside the clip; false means the triangles must
  // draw it.
  if (software_ && turnedCopy(tex, xy, color, alpha)) return;
  const float uv[8] = {tex.u0, tex.v0, tex.u1, tex.v0, tex.u1, tex.v1, tex.u0, tex.v1};
  quad(tex.texture, xy, uv, color, alpha);
}

// SDL's software renderer samples triangles at the nearest texel, which leaves a turned picture
// ragged; its turned copy filters. Straight pictures gain nothing from it and keep the triangles.
bool SdlRenderer::turnedCopy(const FrameTexture& tex, const double (&xy)[8], Color color,
                             double alpha) {
  double px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = m_.px(xy[i * 2], xy[i * 2 + 1]);
    py[i] = m_.py(xy[i * 2], xy[i * 2 + 1]);
  }
  double ux = px[1] - px[0], uy = py[1] - py[0];  // along the picture's top edge
  double vx = px[3] - px[0], vy = py[3] - py[0];  // down its left edge
  double w = std::hypot(ux, uy), h = std::hypot(vx, vy);
  // The dot product is zero for perpendicular edges; measuring it against w * h makes the
  // tolerance independent of size. A copy can show only a rectangle, so anything skewed goes back
  // to triangles.
  if (w < 1 || h < 1 || std::abs(ux * vx + uy * vy) > 1e-3 * w * h) return false;  // not a rectangle
  // The cross product turns negative when one axis is flipped. The top edge is then reversed for
  // the angle and the copy flipped instead: a mirrored upright picture would otherwise read as
  // turned by 180 degrees.
  bool mirrored = ux * vy - uy * vx < 0;
  double ax = mirrored ? -ux : ux, ay = mirrored ? -uy : uy;
  double angle = std::atan2(ay, ax) * 180 / kPi;
  double turn = std::fmod(std::abs(angle), 90.0);
  if (turn < 0.5 || turn > 89.5) return false;
  float xs[4] = {float(px[0]), float(px[1]), float(px[2]), float(px[3])};
  float ys[4] = {float(py[0]), float(py[1]), float(py[2]), float(py[3])};
  if (offClip(xs, ys, 4)) return true;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex.texture, nullptr, nullptr, &tw, &th) != 0) return false;
  SDL_Rect src{int(std::lround(tex.u0 * tw)), int(std::lround(tex.v0 * th)),
               int(std::lround((tex.u1 - tex.u0) * tw)), int(std::lround((tex.v1 - tex.v0) * th))};
  double cx = (px[0] + px[2]) / 2, cy = (py[0] + py[2]) / 2;
  // The upright rectangle about the same centre, because SDL turns the copy around the middle of
  // the destination.
  SDL_FRect dst{float(cx - w / 2), float(cy - h / 2), float(w), float(h)};
  SDL_Color col = vertexColor(color, alpha);
  SDL_SetTextureColorMod(tex.texture, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex.texture, col.a);
  int r = SDL_RenderCopyExF(sdl_, tex.texture, &src, &dst, angle, nullptr,
                            mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  // The tint belongs to the texture, which other pictures may share, so it is reset before the
  // result is checked, on failure too.
  SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex.texture, 255);
  if (r != 0) return false;
  ++quads_;
  return true;
}

void SdlRenderer::drawSprite(int sprite, double frame, double x, double y, double xscale,
                             double yscale, double angle, Color blend, double alpha) {
  if (!sprites_.valid(sprite) || alpha <= 0) return;
  const SpriteDef& def = sprites_.at(sprite);
  if (!def.paint) return;
  int n = std::max(1, def.frames);
  double fl = std::floor(frame);
  // Wrapped while still a double, since a huge frame number would not fit an int. With 4 frames,
  // 5.7 gives 1 and -1 gives 3; infinities and NaN give 0.
  int f = std::isfinite(fl) ? int(std::fmod(fl, n)) : 0;
  if (f < 0) f += n;
  if (const ShapeFrame* shapes = shapes_.frame(sprite, f)) {
    drawShapes(*shapes, def, x, y, xscale, yscale, angle, blend, alpha);
    return;
  }
  FrameTexture tex = atlas_.frame(sprite, f, unitScale_ * std::max(std::abs(xscale), std::abs(yscale)));
  if (!tex.texture) return;
  // Edges relative to the origin, which is the point that lands on x, y and that the turn goes
  // around. A negative scale swaps the edges and so mirrors the picture.
  double l = -def.originX * xscale, r = (def.width - def.originX) * xscale;
  double t = -def.originY * yscale, b = (def.height - def.originY) * yscale;
  double xy[8] = {l, t, r, t, r, b, l, b};
  if (angle != 0) {
    double a = degToRad(angle), co = std::cos(a), si = std::sin(a);
    for (int i = 0; i < 4; ++i) {
      double lx = xy[i * 2], ly = xy[i * 2 + 1];
      xy[i * 2] = lx * co + ly * si;
      xy[i * 2 + 1] = -lx * si + ly * co;
    }
  }
  for (int i = 0; i < 4; ++i) xy[i * 2] += x, xy[i * 2 + 1] += y;
  quad(tex, xy, blend, alpha);
}

// Applies the same origin, scale and turn as drawSprite(), but to each vertex. The vertices keep
// their order, so the frame's own indices can be passed on unchanged.
void SdlRenderer::drawShapes(const ShapeFrame& shapes, const SpriteDef& def, double x, double y,
                             double xscale, double yscale, double angle, Color blend,
                             double alpha) {
  double a = degToRad(angle), co = std::cos(a), si = std::sin(a);
  float k = float(std::clamp(alpha, 0.0, 1.0));
  verts_.clear();
  for (const ShapeVertex& v : shapes.vertices) {
    double lx = (v.x - def.originX) * xscale, ly = (v.y - def.originY) * yscale;
    double rx = x + lx * co + ly * si, ry = y - lx * si + ly * co;
    auto channel = [](float c, uint8_t mod) {
      return static_cast<uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * mod));
    };
    SDL_Color col{channel(v.r, blend.r), channel(v.g, blend.g), channel(v.b, blend.b),
                  channel(v.a * k, 255)};
    verts_.push_back(SDL_Vertex{{m_.px(rx, ry), m_.py(rx, ry)}, col, {0, 0}});
  }
  SDL_RenderGeometry(sdl_, nullptr, verts_.data(), int(verts_.size()), shapes.indices.data(),
                     int(shapes.indices.size()));
  ++quads_;
}

void SdlRenderer::drawText(double x, double y, std::string_view text, const TextStyle& style) {
  if (text.empty() || style.size <= 0) return;
  // Text is rasterised at the size it will have on the output, and k below converts back. Size 24
  // at unit scale 2 gives 48 and k 0.5. Where the clamp takes hold, k changes to match, so the
  // text keeps its size in the room.
  int px = std::clamp(int(std::lround(style.size * unitScale_)), 4, 300);
  int outline = style.outlineWidth > 0
                    ? std::max(1, int(std::lround(style.outlineWidth * unitScale_)))
                    : 0;
  const SdlText::Texture& t = text_.texture(sdl_, text, px, style, outline);
  if (!t.texture) return;
  double k = double(style.size) / px;  // room pixels per texture pixel
  double tw = t.width * k, th = t.height * k, pad = t.pad * k;
  // The pad is the outline's margin around the glyphs. Shifting by it puts the glyphs, not the
  // outline, at x; centring needs no shift, as the margin is equal on both sides.
  double x0 = x - pad;
  if (style.align == TextAlign::Center) x0 = x - tw / 2;
  if (style.align == TextAlign::Right) x0 = x - tw + pad;
  double y0 = y - pad;
  double xy[8] = {x0, y0, x0 + tw, y0, x0 + tw, y0 + th, x0, y0 + th};
  quad(t.texture, xy, kFullUv, Color{255, 255, 255}, std::clamp(style.alpha, 0.0, 1.0));
}

// Fans triangles around the average of the corners, which fills convex shapes like the ones passed
// here. Four points give (0,1,2), (0,2,3), (0,3,4) and (0,4,1), the last closed by the modulo.
void SdlRenderer::fillPolygon(const Vec2* points, size_t n, Color color, double alpha) {
  if (n < 3) return;
  SDL_Color col = vertexColor(color, alpha);
  double cx = 0, cy = 0;
  for (size_t i = 0; i < n; ++i) cx += points[i].x, cy += points[i].y;
  cx /= double(n), cy /= double(n);
  verts_.clear();
  indices_.clear();
  verts_.push_back(SDL_Vertex{{m_.px(cx, cy), m_.py(cx, cy)}, col, {0, 0}});
  for (size_t i = 0; i < n; ++i)
    verts_.push_back(SDL_Vertex{{m_.px(points[i].x, points[i].y), m_.py(points[i].x, points[i].y)}, col, {0, 0}});
  for (size_t i = 0; i < n; ++i) {
    indices_.push_back(0);
    indices_.push_back(int(1 + i));
    indices_.push_back(int(1 + (i + 1) % n));
  }
  SDL_RenderGeometry(sdl_, nullptr, verts_.data(), int(verts_.size()), indices_.data(),
                     int(indices_.size()));
}

// A closed outline `width` room pixels wide, centred on the polygon's edges.
void SdlRenderer::strokePolygon(const Vec2* points, size_t n, double width, Color color,
                                double alpha) {
  if (n < 2) return;
  SDL_Color col = vertexColor(color, alpha);
  verts_.clear();
  indices_.clear();
  double h = width / 2;
  for (size_t i = 0; i < n; ++i) {
    Vec2 p = points[i], q = points[(i + 1) % n];
    double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    // Repeated points have no direction to divide by; roundRectPoints() yields them when the
    // radius is 0.
    if (len < 1e-9) continue;
    double nx = -dy / len * h, ny = dx / len * h;
    // Extend along the edge so corners close.
    double ex = dx / len * h, ey = dy / len * h;
    Vec2 c[4] = {{p.x - ex + nx, p.y - ey + ny}, {q.x + ex + nx, q.y + ey + ny},
                 {q.x + ex - nx, q.y + ey - ny}, {p.x - ex - nx, p.y - ey - ny}};
    int base = int(verts_.size());
    for (Vec2 v : c) verts_.push_back(SDL_Vertex{{m_.px(v.x, v.y), m_.py(v.x, v.y)}, col, {0, 0}});
    for (int k : kQuadIndices) indices_.push_back(base + k);
  }
  if (!verts_.empty())
    SDL_RenderGeometry(sdl_, nullptr, verts_.data(), int(verts_.size()), indices_.data(),
                       int(indices_.size()));
}

void SdlRenderer::drawRect(double x1, double y1, double x2, double y2, Color color, double alpha,
                           bool outline) {
  Vec2 pts[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  if (outline) strokePolygon(pts, 4, 1.0, color, alpha);
  else fillPolygon(pts, 4, color, alpha);
}

void SdlRenderer::ellipsePoints(double cx, double cy, double rx, double ry) {
  points_.clear();
  // More points for shapes that are larger on the output: a radius of 50 at unit scale 1 gives 40,
  // within limits of 16 and 128.
  int n = std::clamp(int(std::ceil(std::max(rx, ry) * unitScale_ * 0.8)), 16, 128);
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    points_.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

void SdlRenderer::roundRectPoints(double x1, double y1, double x2, double y2, double radius) {
  points_.clear();
  // Ordered corners keep the upper bound of the radius clamp from going negative, which std::clamp
  // does not allow.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // Capped at half the shorter side, so a 100 by 20 box asked for 18 gets 10 and its ends become
  // half circles.
  double r = std::clamp(radius, 0.0, std::min(x2 - x1, y2 - y1) / 2);
  int q = std::clamp(int(std::ceil(r * unitScale_ * 0.4)), 2, 16);
  const double cxs[4] = {x2 - r, x1 + r, x1 + r, x2 - r};
  const double cys[4] = {y2 - r, y2 - r, y1 + r, y1 + r};
  // Quarter arcs from the bottom right corner on, clockwise on screen, q + 1 points each; the
  // straight sides come from joining one arc's end to the next one's start.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= q; ++i) {
      double a = kPi / 2 * (k + double(i) / q);
      points_.push_back({cxs[k] + r * std::cos(a), cys[k] + r * std::sin(a)});
    }
}

void SdlRenderer::drawRoundRect(double x1, double y1, double x2, double y2, double radius,
                                Color color, double alpha, bool outline) {
  roundRectPoints(x1, y1, x2, y2, radius);
  if (outline) strokePolygon(points_.data(), points_.size(), 1.0, color, alpha);
  else fillPolygon(points_.data(), points_.size(), color, alpha);
}

void SdlRenderer::drawEllipse(double cx, double cy, double rx, double ry, Color color,
                              double alpha, bool outline) {
  ellipsePoints(cx, cy, rx, ry);
  if (outline) strokePolygon(points_.data(), points_.size(), 1.0, color, alpha);
  else fillPolygon(points_.data(), points_.size(), color, alpha);
}

void SdlRenderer::drawLine(double x1, double y1, double x2, double y2, double width, Color color,
                           double alpha) {
  double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
  if (len < 1e-9) return;
  // At least one output pixel thick: width 1 at unit scale 0.5 becomes 2 room pixels.
  double h = std::max(width, 1.0 / std::max(unitScale_, 1e-9)) / 2;
  double nx = -dy / len * h, ny = dx / len * h;
  Vec2 pts[4] = {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}};
  fillPolygon(pts, 4, color, alpha);
}

}  // namespace voltea
