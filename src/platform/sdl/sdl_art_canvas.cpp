/*
 * Rasterises filled contours and text on the CPU into pix_, four premultiplied floats per pixel.
 * fill() sets up a window in acc_ around the shape, sends each edge through addEdge() and
 * accumulateLine(), and then sums along the rows to get the coverage that blendPixel() lays over
 * the picture. text() places glyph bitmaps through the same blendPixel(). toRgba() divides the
 * alpha out again and rounds to bytes.
 */
#include "platform/sdl/sdl_art_canvas.h"

#include <algorithm>
#include <cmath>

namespace voltea {

RasterCanvas::RasterCanvas(int width, int height, double scale, GlyphSource* glyphs)
    : w_(std::max(1, static_cast<int>(std::lround(width * scale)))),
      h_(std::max(1, static_cast<int>(std::lround(height * scale)))),
      scale_(scale),
      glyphs_(glyphs),
      pix_(size_t(w_) * h_ * 4, 0.f) {}

void RasterCanvas::clear() { std::fill(pix_.begin(), pix_.end(), 0.f); }

// Source-over with premultiplied colour; the gradient position is taken at the pixel's centre, in
// frame pixels. Opaque red at coverage 0.25 over an empty pixel stores r = a = 0.25, and the same
// again gives 0.25 + 0.25 * 0.75 = 0.4375. x and y are not checked here, so callers clip first.
void RasterCanvas::blendPixel(int x, int y, float coverage, const Paint& paint) {
  double t = paint.kind == Paint::Kind::Solid ? 0 : paint.t((x + 0.5) / scale_, (y + 0.5) / scale_);
  auto mix = [t](double a, double b) { return a + (b - a) * t; };
  float a = static_cast<float>(std::clamp(mix(paint.alpha0, paint.alpha1), 0.0, 1.0)) * coverage;
  if (a <= 0) return;
  float r = static_cast<float>(mix(paint.color0.r, paint.color1.r) / 255.0) * a;
  float g = static_cast<float>(mix(paint.color0.g, paint.color1.g) / 255.0) * a;
  float b = static_cast<float>(mix(paint.color0.b, paint.color1.b) / 255.0) * a;
  float* p = &pix_[(size_t(y) * w_ + x) * 4];
  float k = 1.f - a;
  p[0] = r + p[0] * k;
  p[1] = g + p[1] * k;
  p[2] = b + p[2] * k;
  p[3] = a + p[3] * k;
}

// Signed-area accumulation (as in font rasterisers): each edge adds, to every cell it crosses,
// the area it covers to the cell's right; a running sum along the row gives the coverage.
void RasterCanvas::accumulateLine(Vec2 p0, Vec2 p1) {
  // A level edge covers no area and would divide by zero below.
  if (std::abs(p0.y - p1.y) < 1e-9) return;
  double dir = 1;
  if (p0.y > p1.y) std::swap(p0, p1), dir = -1;
  double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  double x = p0.x;
  // Two spare columns per row: an edge at x = accW_ still writes to that cell and the next.
  int stride = accW_ + 2;
  int yStart = std::max(0, static_cast<int>(std::floor(p0.y)));
  // An edge that starts above the window enters it at row 0, so x moves along the slope to there.
  if (p0.y < 0) x -= p0.y * dxdy;
  int yEnd = std::min(accH_, static_cast<int>(std::ceil(p1.y)));
  for (int y = yStart; y < yEnd; ++y) {
    float* row = &acc_[size_t(y) * stride];
    double dy = std::min(double(y + 1), p1.y) - std::max(double(y), p0.y);
    double xnext = x + dxdy * dy;
    double d = dy * dir;
    double x0 = std::min(x, xnext), x1 = std::max(x, xnext);
    double x0floor = std::floor(x0);
    int x0i = static_cast<int>(x0floor);
    int x1i = static_cast<int>(std::ceil(x1));
    if (x1i <= x0i + 1) {
      // Within this row the edge stays in one cell. An edge straight down at x = 2.25 adds 0.75 to
      // cell 2 and 0.25 to cell 3, so the running sum reads 0.75 and then 1.
      double xmf = 0.5 * (x + xnext) - x0floor;
      row[x0i] += static_cast<float>(d - d * xmf);
      row[x0i + 1] += static_cast<float>(d * xmf);
    } else {
      // The edge crosses several cells, and their shares add up to d. From x = 0.5 to 2.5 over a
      // full row, cells 0 to 3 get 0.0625, 0.4375, 0.4375 and 0.0625, which sum along the row to
      // 0.0625, 0.5, 0.9375 and 1.
      double s = 1.0 / (x1 - x0);
      double x0f = x0 - x0floor;
      double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
      double x1f = x1 - std::ceil(x1) + 1;
      double am = 0.5 * s * x1f * x1f;
      row[x0i] += static_cast<float>(d * a0);
      if (x1i == x0i + 2) {
        row[x0i + 1] += static_cast<float>(d * (1 - a0 - am));
      } else {
        double a1 = s * (1.5 - x0f);
        row[x0i + 1] += static_cast<float>(d * (a1 - a0));
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += static_cast<float>(d * s);
        double a2 = a1 + (x1i - x0i - 3) * s;
        row[x1i - 1] += static_cast<float>(d * (1 - a2 - am));
      }
      row[x1i] += static_cast<float>(d * am);
    }
    x = xnext;
  }
}

// Clips an edge to the window's columns: parts beyond the left or right side are laid along
// that side, which keeps the winding of everything inside.
void RasterCanvas::addEdge(Vec2 a, Vec2 b) {
  a = {a.x - accX_, a.y - accY_};
  b = {b.x - accX_, b.y - accY_};
  double w = accW_;
  // Split points along the edge: both ends and up to two crossings. With w = 10, the edge (-5, 0)
  // to (15, 20) splits at 0.25 and 0.75 into a piece on the left side, one inside and one on the
  // right side.
  double ts[4] = {0, 1, 0, 0};
  int n = 2;
  if (std::abs(b.x - a.x) > 1e-12) {
    for (double edge : {0.0, w}) {
      double t = (edge - a.x) / (b.x - a.x);
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  std::sort(ts, ts + n);
  for (int i = 0; i + 1 < n; ++i) {
    Vec2 p = a + (b - a) * ts[i], q = a + (b - a) * ts[i + 1];
    double mid = (p.x + q.x) / 2;
    if (mid <= 0) p.x = q.x = 0;
    else if (mid >= w) p.x = q.x = w;
    p.x = std::clamp(p.x, 0.0, w);
    q.x = std::clamp(q.x, 0.0, w);
    accumulateLine(p, q);
  }
}

void RasterCanvas::fill(const std::vector<Contour>& contours, const Paint& paint) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const Contour& c : contours)
    for (Vec2 p : c) {
      minX = std::min(minX, p.x * scale_), maxX = std::max(maxX, p.x * scale_);
      minY = std::min(minY, p.y * scale_), maxY = std::max(maxY, p.y * scale_);
    }
  int bx0 = std::max(0, static_cast<int>(std::floor(minX)));
  int by0 = std::max(0, static_cast<int>(std::floor(minY)));
  int bx1 = std::min(w_, static_cast<int>(std::ceil(maxX)));
  int by1 = std::min(h_, static_cast<int>(std::ceil(maxY)));
  if (bx1 <= bx0 || by1 <= by0) return;
  // addEdge() and accumulateLine() work relative to this window, so it is set, and acc_ zeroed,
  // before the first edge.
  accX_ = bx0, accY_ = by0, accW_ = bx1 - bx0, accH_ = by1 - by0;
  int stride = accW_ + 2;
  acc_.assign(size_t(stride) * accH_, 0.f);
  for (const Contour& c : contours) {
    for (size_t i = 0; i < c.size(); ++i) {
      Vec2 a = c[i] * scale_, b = c[(i + 1) % c.size()] * scale_;
      addEdge(a, b);
    }
  }
  for (int y = 0; y < accH_; ++y) {
    const float* row = &acc_[size_t(y) * stride];
    float sum = 0;
    for (int x = 0; x < accW_; ++x) {
      sum += row[x];
      // Either winding direction counts, and overlaps of the same direction stop at 1; a contour
      // wound the other way inside another sums to 0 and leaves a hole.
      float cov = std::min(1.f, std::abs(sum));
      if (cov > 1e-4f) blendPixel(bx0 + x, by0 + y, cov, paint);
    }
  }
}

void RasterCanvas::text(double x, double y, std::string_view text, double size, Color color,
                        double alpha, TextAlign align, double outlineWidth, Color outline) {
  if (!glyphs_ || text.empty()) return;
  int px = std::max(4, static_cast<int>(std::lround(size * scale_)));
  int ow = std::max(0, static_cast<int>(std::lround(outlineWidth * scale_)));
  if (!glyphs_->rasterize(text, px, ow, glyphBuf_)) return;
  const GlyphBitmap& g = glyphBuf_;
  double left = x * scale_ - g.pad;
  if (align == TextAlign::Center) left = x * scale_ - g.width / 2.0;
  if (align == TextAlign::Right) left = x * scale_ - g.width + g.pad;
  int ox = static_cast<int>(std::lround(left)), oy = static_cast<int>(std::lround(y * scale_)) - g.pad;
  Paint ink = Paint::solid(outline, alpha), body = Paint::solid(color, alpha);
  int fw = g.width - 2 * g.pad, fh = g.height - 2 * g.pad;
  for (int j = 0; j < g.height; ++j)
    for (int i = 0; i < g.width; ++i) {
      int cx = ox + i, cy = oy + j;
      if (cx < 0 || cy < 0 || cx >= w_ || cy >= h_) continue;
      if (g.pad > 0 && !g.outline.empty()) {
        uint8_t o = g.outline[size_t(j) * g.width + i];
        if (o) blendPixel(cx, cy, o / 255.f, ink);
      }
      int fi = i - g.pad, fj = j - g.pad;
      // The fill bitmap has no padding, so its indices are shifted by pad and tested against its
      // smaller size.
      if (fi >= 0 && fj >= 0 && fi < fw && fj < fh) {
        uint8_t f = g.fill[size_t(fj) * fw + fi];
        if (f) blendPixel(cx, cy, f / 255.f, body);
      }
    }
}

void RasterCanvas::toRgba(std::vector<uint8_t>& out) const {
  out.resize(size_t(w_) * h_ * 4);
  for (size_t i = 0; i < size_t(w_) * h_; ++i) {
    const float* p = &pix_[i * 4];
    float a = std::clamp(p[3], 0.f, 1.f);
    // Alpha 0 gives black instead of a division by zero; r = 0.25 with a = 0.25 gives back 255,
    // beside an alpha byte of 64.
    auto channel = [a](float v) {
      return static_cast<uint8_t>(std::lround(a > 0 ? std::clamp(v / a, 0.f, 1.f) * 255.f : 0.f));
    };
    out[i * 4 + 0] = channel(p[0]);
    out[i * 4 + 1] = channel(p[1]);
    out[i * 4 + 2] = channel(p[2]);
    out[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255.f));
  }
}

}  // namespace voltea
