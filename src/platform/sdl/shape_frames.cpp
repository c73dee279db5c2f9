/*
 * Turns a sprite's painting into triangles where that gives the same picture. ShapeFrames::frame
 * runs the sprite's paint function once against a ShapeRecorder; each fill adds corners and
 * indices or clears ok_, after which the whole frame is refused and the caller gets null. The
 * outcome, good or bad, stays in the frame's slot.
 */
#include "platform/sdl/shape_frames.h"

#include <algorithm>
#include <cmath>

namespace voltea {

namespace {

// Convex with a consistent turn (straight runs allowed), and not degenerate.
bool convex(const Contour& c) {
  size_t n = c.size();
  if (n < 3) return false;
  int sign = 0;
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = c[i], b = c[(i + 1) % n], d = c[(i + 2) % n];
    // The sign tells which way the outline turns at b; near zero it runs straight and is passed
    // over. For the unit square each turn gives 1 and area sums to 2, twice the true area.
    double cross = (b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x);
    area += a.x * b.y - b.x * a.y;
    if (std::abs(cross) < 1e-9) continue;
    int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return sign != 0 && std::abs(area) > 1e-9;
}

// The gradient's position at a point without clamping (0 for solid paint).
double rawT(const Paint& paint, Vec2 p) {
  if (paint.kind != Paint::Kind::Linear) return 0;
  double dx = paint.to.x - paint.from.x, dy = paint.to.y - paint.from.y, len2 = dx * dx + dy * dy;
  if (len2 <= 0) return 0;
  // Projects p on the gradient line: from (0,0) to (10,0), the point (5,3) gives 50/100 = 0.5.
  return ((p.x - paint.from.x) * dx + (p.y - paint.from.y) * dy) / len2;
}

}  // namespace

void ShapeRecorder::fill(const std::vector<Contour>& contours, const Paint& paint) {
  if (!ok_) return;
  if (contours.size() != 1 || paint.kind == Paint::Kind::Radial || !convex(contours[0])) {
    ok_ = false;
    return;
  }
  const Contour& c = contours[0];
  // Indices count over the whole frame, so this shape's corners start after those already
  // recorded.
  int base = int(frame_.vertices.size());
  for (Vec2 p : c) {
    constexpr double kSlack = 1e-6;
    if (p.x < -kSlack || p.y < -kSlack || p.x > width_ + kSlack || p.y > height_ + kSlack) {
      ok_ = false;
      return;
    }
    double t = rawT(paint, p);
    // Beyond either end the painter holds the end colour: triangles cannot show that bend.
    if (t < -1e-6 || t > 1 + 1e-6) {
      ok_ = false;
      return;
    }
    auto mix = [t](double a, double b) { return float((a + (b - a) * t)); };
    frame_.vertices.push_back(ShapeVertex{
        float(p.x), float(p.y), mix(paint.color0.r, paint.color1.r) / 255.f,
        mix(paint.color0.g, paint.color1.g) / 255.f, mix(paint.color0.b, paint.color1.b) / 255.f,
        std::clamp(mix(paint.alpha0, paint.alpha1), 0.f, 1.f)});
  }
  // A fan from the first corner, which suits convex outlines only: four corners give 0,1,2 and
  // 0,2,3.
  for (size_t i = 1; i + 1 < c.size(); ++i) {
    frame_.indices.push_back(base);
    frame_.indices.push_back(base + int(i));
    frame_.indices.push_back(base + int(i) + 1);
  }
}

std::optional<ShapeFrame> ShapeRecorder::take() {
  if (!ok_ || frame_.indices.empty()) return std::nullopt;
  return std::move(frame_);
}

const ShapeFrame* ShapeFrames::frame(int sprite, int frame) {
  if (!sprites_.valid(sprite) || frame < 0) return nullptr;
  const SpriteDef& def = sprites_.at(sprite);
  if (!def.paint || frame >= std::max(1, def.frames) || def.width * def.height < kMinArea)
    return nullptr;
  auto& frames = slots_[size_t(sprite)];
  if (frames.empty()) frames.resize(size_t(std::max(1, def.frames)));
  Slot& slot = frames[size_t(frame)];
  if (!slot.recorded) {
    ShapeRecorder recorder(def.width, def.height);
    def.paint(recorder, frame);
    slot.shapes = recorder.take();
    slot.recorded = true;
  }
  // The pointer stays good as long as this object, since neither vector is resized once filled.
  return slot.shapes ? &*slot.shapes : nullptr;
}

}  // namespace voltea
