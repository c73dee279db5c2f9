/*
 * Paints filled contours and text into a premultiplied ARGB Cairo surface and reads it back. The
 * context is scaled once, in the constructor, so fill() passes frame coordinates straight to
 * Cairo, while text() computes texture pixels itself and has coverage() drop the scale for the
 * mask. Where setup fails, cr_ stays null, and fill() and text() then do nothing. copyPixels() and
 * alphaAt() flush the surface before they read its memory.
 */
#include "platform/sdl/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace voltea {

namespace {

void addStop(cairo_pattern_t* p, double offset, Color c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                    std::clamp(alpha, 0.0, 1.0));
}

// The source for a fill, in frame pixels (the canvas is scaled to them).
cairo_pattern_t* makePattern(const Paint& paint) {
  switch (paint.kind) {
    case Paint::Kind::Solid:
      return cairo_pattern_create_rgba(paint.color0.r / 255.0, paint.color0.g / 255.0,
                                       paint.color0.b / 255.0, std::clamp(paint.alpha0, 0.0, 1.0));
    case Paint::Kind::Linear: {
      if (paint.from.x == paint.to.x && paint.from.y == paint.to.y) {
        // A gradient of no length shows its first colour everywhere.
        Paint flat = Paint::solid(paint.color0, paint.alpha0);
        return makePattern(flat);
      }
      cairo_pattern_t* p = cairo_pattern_create_linear(paint.from.x, paint.from.y, paint.to.x, paint.to.y);
      addStop(p, 0, paint.color0, paint.alpha0);
      addStop(p, 1, paint.color1, paint.alpha1);
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      return p;
    }
    case Paint::Kind::Radial: {
      // A unit circle at the origin, stretched onto the ellipse by the pattern's matrix.
      cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
      addStop(p, 0, paint.color0, paint.alpha0);
      addStop(p, 1, paint.color1, paint.alpha1);
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      cairo_matrix_t m;
      // The matrix maps frame pixels to the unit circle: first minus the centre, then divided by
      // the radii. With centre (50, 20) and radii 10 and 5, the point (60, 20) becomes (1, 0),
      // where the last stop sits. The floor of 1e-9 keeps a zero radius from dividing by zero.
      cairo_matrix_init_scale(&m, 1.0 / std::max(1e-9, paint.rx), 1.0 / std::max(1e-9, paint.ry));
      cairo_matrix_translate(&m, -paint.from.x, -paint.from.y);
      cairo_pattern_set_matrix(p, &m);
      return p;
    }
  }
  return cairo_pattern_create_rgba(0, 0, 0, 0);
}

}  // namespace

// The size is rounded to whole pixels and kept at 1 or more: 33 frame pixels at scale 1.5 give
// 49.5, hence 50.
CairoCanvas::CairoCanvas(int width, int height, double scale, GlyphSource* glyphs)
    : w_(std::max(1, static_cast<int>(std::lround(width * scale)))),
      h_(std::max(1, static_cast<int>(std::lround(height * scale)))),
      scale_(scale),
      glyphs_(glyphs) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
  cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    return;
  }
  cairo_scale(cr_, scale_, scale_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

CairoCanvas::~CairoCanvas() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void CairoCanvas::fill(const std::vector<Contour>& contours, const Paint& paint) {
  if (!cr_) return;
  cairo_new_path(cr_);
  for (const Contour& c : contours) {
    if (c.size() < 2) continue;
    cairo_move_to(cr_, c[0].x, c[0].y);
    for (size_t i = 1; i < c.size(); ++i) cairo_line_to(cr_, c[i].x, c[i].y);
    cairo_close_path(cr_);
  }
  cairo_pattern_t* p = makePattern(paint);
  // Cairo takes its own reference to the pattern, so the one from makePattern() is released after
  // the fill.
  cairo_set_source(cr_, p);
  cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

// Blends `color` through a coverage bitmap placed at texture pixel (ox, oy).
void CairoCanvas::coverage(const std::vector<uint8_t>& bitmap, int bw, int bh, int ox, int oy,
                           Color color, double alpha) {
  if (bw <= 0 || bh <= 0 || bitmap.size() < size_t(bw) * bh) return;
  // Cairo wants rows padded to its own stride, so a 5-pixel row takes 8 bytes and the rows are
  // copied one at a time. The mask surface only borrows maskBuf_, which must stay untouched until
  // that surface is destroyed.
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, bw);
  maskBuf_.assign(size_t(stride) * bh, 0);
  for (int j = 0; j < bh; ++j) std::memcpy(&maskBuf_[size_t(j) * stride], &bitmap[size_t(j) * bw], size_t(bw));
  cairo_surface_t* mask =
      cairo_image_surface_create_for_data(maskBuf_.data(), CAIRO_FORMAT_A8, bw, bh, stride);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, std::clamp(alpha, 0.0, 1.0));
  cairo_mask_surface(cr_, mask, ox, oy);
  cairo_restore(cr_);
  cairo_surface_destroy(mask);
}

void CairoCanvas::text(double x, double y, std::string_view text, double size, Color color,
                       double alpha, TextAlign align, double outlineWidth, Color outline) {
  if (!cr_ || !glyphs_ || text.empty()) return;
  int px = std::max(4, static_cast<int>(std::lround(size * scale_)));
  int ow = std::max(0, static_cast<int>(std::lround(outlineWidth * scale_)));
  if (!glyphs_->rasterize(text, px, ow, glyphBuf_)) return;
  const GlyphBitmap& g = glyphBuf_;
  // The bitmap is wider than the fill by pad on both sides, and alignment goes by the fill. With x
  // * scale_ at 100, width 60 and pad 3, the bitmap starts at 97, 70 or 43 (left, centre, right),
  // so the fill spans 100 to 154, 73 to 127 or 46 to 100.
  double left = x * scale_ - g.pad;
  if (align == TextAlign::Center) left = x * scale_ - g.width / 2.0;
  if (align == TextAlign::Right) left = x * scale_ - g.width + g.pad;
  int ox = static_cast<int>(std::lround(left)), oy = static_cast<int>(std::lround(y * scale_)) - g.pad;
  // The outline goes first, so that the fill covers its inner part.
  if (g.pad > 0 && !g.outline.empty()) coverage(g.outline, g.width, g.height, ox, oy, outline, alpha);
  coverage(g.fill, g.width - 2 * g.pad, g.height - 2 * g.pad, ox + g.pad, oy + g.pad, color, alpha);
}

void CairoCanvas::copyPixels(uint32_t* out, int stride) const {
  if (!surface_) return;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int srcStride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < h_; ++y) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(data + size_t(y) * srcStride);
    uint32_t* dst = out + size_t(y) * stride;
    for (int x = 0; x < w_; ++x) {
      uint32_t p = src[x], a = p >> 24;
      if (a == 0) {
        dst[x] = 0;
      } else if (a == 255) {
        dst[x] = p;
      } else {
        // Divides the alpha back out, rounding to nearest: a channel of 64 under alpha 128 becomes
        // (16320 + 64) / 128 = 128. The cap at 255 keeps a result from spilling into the next
        // channel.
        auto un = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
        dst[x] = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
      }
    }
  }
}

double CairoCanvas::alphaAt(int px, int py) const {
  if (!surface_ || px < 0 || py < 0 || px >= w_ || py >= h_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(py) * cairo_image_surface_get_stride(surface_))[px];
  return (p >> 24) / 255.0;
}

}  // namespace voltea
