/*
 * Tests placed sprite masks against each other, against rectangles and against points, and sorts
 * boxes into a grid for broad-phase lookup. A mask is prepared once from its sprite, then combined
 * with a pose for each test. Overlap tests run from cheap to costly: bounding boxes first, then an
 * early answer for unrotated box masks, then separating axes on pairs of convex polygons. Shapes
 * that merely touch do not overlap. The grid is laid out from the bounds of its entries, and its
 * cell mapping relies on the origin, cell size and counts set during the build.
 */
#include "platform/engine/collision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace voltea {

namespace {
// Pieces of one kind spin in step, so a frame asks for the same few angles many times.
void cosSin(double degrees, double& c, double& s) {
  struct Entry {
    double degrees = 0, c = 1, s = 0;
  };
  // The default entries are already right for angle 0, so the cache needs no valid flag. New
  // angles replace the four slots in turn, and being per thread it needs no lock.
  thread_local Entry cache[4];
  thread_local unsigned next = 0;
  for (const Entry& e : cache)
    if (e.degrees == degrees) {
      c = e.c;
      s = e.s;
      return;
    }
  double a = degToRad(degrees);
  c = std::cos(a);
  s = std::sin(a);
  cache[next++ & 3u] = {degrees, c, s};
}
}  // namespace


namespace {
constexpr double kEps = 0.00001;

// Requires four points with each edge horizontal or vertical within the tolerance, so the bounding
// box can stand in for the polygon.
bool isAxisRect(const ConvexPolygon& p) {
  if (p.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % 4];
    if (std::abs(a.x - b.x) > kEps && std::abs(a.y - b.y) > kEps) return false;
  }
  return true;
}

// Room-space points of one polygon of a placed mask, in a fixed-size buffer.
struct Placed {
  std::array<Vec2, 32> pts;
  size_t n = 0;
};

// Scales about the sprite origin first, then rotates, then moves to the pose. At scale 1 and angle
// 90, a point 10 to the right of the origin lands 10 above the pose position.
Vec2 place(const Vec2& p, const MaskPose& pose, double c, double s) {
  double lx = (p.x - pose.originX) * pose.xscale;
  double ly = (p.y - pose.originY) * pose.yscale;
  // Counterclockwise on screen with y pointing down.
  return {pose.x + lx * c + ly * s, pose.y - lx * s + ly * c};
}

void placePolygon(const ConvexPolygon& poly, const MaskPose& pose, Placed& out) {
  double c, s;
  cosSin(pose.angle, c, s);
  // The buffer holds 32 points; a polygon must stay within that for its full outline to be tested.
  out.n = std::min(poly.size(), out.pts.size());
  for (size_t i = 0; i < out.n; ++i) out.pts[i] = place(poly[i], pose, c, s);
}

void project(const Placed& p, Vec2 axis, double& lo, double& hi) {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (size_t i = 0; i < p.n; ++i) {
    double d = p.pts[i].x * axis.x + p.pts[i].y * axis.y;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// Two convex shapes are apart exactly when their projections are apart on the normal of some edge
// of one of them. This tries the normals of the first shape's edges, so callers need both argument
// orders.
bool separatedOnAxesOf(const Placed& a, const Placed& b) {
  for (size_t i = 0; i < a.n; ++i) {
    Vec2 e = a.pts[(i + 1) % a.n] - a.pts[i];
    double len = std::hypot(e.x, e.y);
    // A repeated point gives an edge without direction, and normalising it would divide by zero.
    if (len < 1e-12) continue;
    Vec2 axis{-e.y / len, e.x / len};
    double alo, ahi, blo, bhi;
    project(a, axis, alo, ahi);
    project(b, axis, blo, bhi);
    // The axis has unit length, so the tolerance is in room units. Spans 0 to 16 and 16 to 32
    // count as separated.
    if (ahi <= blo + kEps || bhi <= alo + kEps) return true;
  }
  return false;
}

bool polygonsOverlap(const Placed& a, const Placed& b) {
  if (a.n < 3 || b.n < 3) return false;
  return !separatedOnAxesOf(a, b) && !separatedOnAxesOf(b, a);
}

// Whole turns such as 720 or -360 count as unrotated. Quarter turns do not, and take the polygon
// route.
bool unrotated(const MaskPose& p) { return p.angle == 0 || std::abs(std::fmod(p.angle, 360.0)) < kEps; }

Placed rectPolygon(const Rect& r) {
  Placed p;
  p.n = 4;
  p.pts[0] = {r.left, r.top};
  p.pts[1] = {r.right, r.top};
  p.pts[2] = {r.right, r.bottom};
  p.pts[3] = {r.left, r.bottom};
  return p;
}

bool boxesOverlap(const Rect& a, const Rect& b) {
  return a.left < b.right - kEps && b.left < a.right - kEps && a.top < b.bottom - kEps &&
         b.top < a.bottom - kEps;
}
}  // namespace

// A sprite without a mask gets its whole frame as one rectangle. The local box starts inside out
// at infinity so that the first point sets all four sides.
MaskShape prepareMask(const SpriteDef& def) {
  MaskShape m;
  m.polygons = def.mask;
  if (m.polygons.empty())
    m.polygons.push_back({{0, 0}, {double(def.width), 0}, {double(def.width), double(def.height)},
                          {0, double(def.height)}});
  m.localBox = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const auto& poly : m.polygons)
    for (const auto& p : poly) {
      m.localBox.left = std::min(m.localBox.left, p.x);
      m.localBox.top = std::min(m.localBox.top, p.y);
      m.localBox.right = std::max(m.localBox.right, p.x);
      m.localBox.bottom = std::max(m.localBox.bottom, p.y);
    }
  m.turns = def.maskTurns;
  m.isBox = m.polygons.size() == 1 && isAxisRect(m.polygons[0]);
  // Farthest mask point from the sprite's origin: a 32 by 32 frame with its origin at the centre
  // gives about 22.6.
  for (const auto& poly : m.polygons)
    for (const auto& p : poly) m.reach = std::max(m.reach, std::hypot(p.x - def.originX, p.y - def.originY));
  return m;
}

// For a rotated mask this returns a square that holds it at any angle, without trigonometry or
// visiting points. It is looser than the placed box, and relies on the pose using the same origin
// the reach was measured from.
Rect coarseBox(const MaskShape& mask, const MaskPose& pose) {
  if (unrotated(pose)) return placedBox(mask, pose);
  double r = mask.reach * std::max(std::abs(pose.xscale), std::abs(pose.yscale));
  return {pose.x - r, pose.y - r, pose.x + r, pose.y + r};
}

Rect placedBox(const MaskShape& mask, const MaskPose& pose) {
  if (unrotated(pose)) {
    double x1 = pose.x + (mask.localBox.left - pose.originX) * pose.xscale;
    double x2 = pose.x + (mask.localBox.right - pose.originX) * pose.xscale;
    double y1 = pose.y + (mask.localBox.top - pose.originY) * pose.yscale;
    double y2 = pose.y + (mask.localBox.bottom - pose.originY) * pose.yscale;
    // A negative scale swaps the sides. With left 0, right 32, origin 8, scale -1 and position
    // 100, the raw values are 108 and 76, and sorting restores left before right.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  double c, s;
  cosSin(pose.angle, c, s);
  Rect r{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
         -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // Placing the actual points gives a tighter box than rotating the corners of the local box
  // would.
  for (const auto& poly : mask.polygons)
    for (const auto& p : poly) {
      Vec2 q = place(p, pose, c, s);
      r.left = std::min(r.left, q.x);
      r.top = std::min(r.top, q.y);
      r.right = std::max(r.right, q.x);
      r.bottom = std::max(r.bottom, q.y);
    }
  return r;
}

bool masksOverlap(const MaskShape& a, const MaskPose& pa, const MaskShape& b,
                  const MaskPose& pb) {
  Rect ba = placedBox(a, pa), bb = placedBox(b, pb);
  if (!boxesOverlap(ba, bb)) return false;
  bool aBox = a.isBox && unrotated(pa), bBox = b.isBox && unrotated(pb);
  // For two unrotated box masks the placed boxes are the shapes themselves, so the box test has
  // settled it.
  if (aBox && bBox) return true;
  Placed qa, qb;
  // A mask is the union of its convex polygons, so one overlapping pair is enough.
  for (const auto& polyA : a.polygons) {
    if (aBox) qa = rectPolygon(ba); else placePolygon(polyA, pa, qa);
    for (const auto& polyB : b.polygons) {
      if (bBox) qb = rectPolygon(bb); else placePolygon(polyB, pb, qb);
      if (polygonsOverlap(qa, qb)) return true;
    }
  }
  return false;
}

bool maskOverlapsRect(const MaskShape& mask, const MaskPose& pose, const Rect& rect) {
  Rect box = placedBox(mask, pose);
  if (!boxesOverlap(box, rect)) return false;
  if (mask.isBox && unrotated(pose)) return true;
  Placed r = rectPolygon(rect), q;
  for (const auto& poly : mask.polygons) {
    placePolygon(poly, pose, q);
    if (polygonsOverlap(q, r)) return true;
  }
  return false;
}

bool maskContains(const MaskShape& mask, const MaskPose& pose, double px, double py) {
  Placed q;
  for (const auto& poly : mask.polygons) {
    placePolygon(poly, pose, q);
    if (q.n < 3) continue;
    // Inside a convex polygon: the same side of every edge.
    int sign = 0;
    bool inside = true;
    for (size_t i = 0; i < q.n && inside; ++i) {
      Vec2 a = q.pts[i], b = q.pts[(i + 1) % q.n];
      double cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
      int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
      // A point on an edge's line does not decide a side, so a point on the outline counts as
      // inside.
      if (s == 0) continue;
      // The first decisive edge sets the expected side, because a mirrored pose reverses the
      // winding.
      if (sign == 0) sign = s;
      else if (s != sign) inside = false;
    }
    if (inside) return true;
  }
  return false;
}

// Both ends of the range are inclusive. With cells of 64 and the origin at 0, a box from 100 to
// 200 covers columns 1 to 3.
void BroadPhase::cellRange(const Rect& box, int& c0, int& r0, int& c1, int& r1) const {
  // Coordinates left of or above the origin clamp to cell 0, so truncation equals floor here.
  const double inv = 1.0 / cell_;
  auto clampCol = [&](double v) {
    double c = (v - originX_) * inv;
    // The range is checked before the cast, since converting an out-of-range double to int is
    // undefined.
    return !(c > 0) ? 0 : c >= cols_ - 1 ? cols_ - 1 : static_cast<int>(c);  // NaN: cell 0
  };
  auto clampRow = [&](double v) {
    double r = (v - originY_) * inv;
    return !(r > 0) ? 0 : r >= rows_ - 1 ? rows_ - 1 : static_cast<int>(r);
  };
  c0 = clampCol(box.left);
  c1 = clampCol(box.right);
  r0 = clampRow(box.top);
  r1 = clampRow(box.bottom);
}

void BroadPhase::build(std::vector<Entry> entries, double cellSize) {
  entries_ = std::move(entries);
  built_ = true;
  cell_ = cellSize;
  if (entries_.empty()) return;
  Rect all = entries_[0].box;
  for (const auto& e : entries_) {
    all.left = std::min(all.left, e.box.left);
    all.top = std::min(all.top, e.box.top);
    all.right = std::max(all.right, e.box.right);
    all.bottom = std::max(all.bottom, e.box.bottom);
  }
  // Keep the grid a sane size even for far-flung boxes; edge cells then hold the strays.
  originX_ = all.left;
  originY_ = all.top;
  // Widens cells when the bounds are large: 400000 across with a requested size of 64 gives cells
  // of at least 100, hence at most 4001 columns.
  cell_ = std::max({cell_, (all.right - all.left) / 4000.0, (all.bottom - all.top) / 1000.0});
  // Boxes at infinity or NaN make no sane count: one cell then holds them all.
  auto cellCount = [&](double extent, double most) {
    // The extra cell gives a box edge lying exactly on the far bound a cell of its own.
    double n = std::ceil(extent / cell_) + 1;
    return n >= 1 && n <= most ? static_cast<int>(n) : n > most ? static_cast<int>(most) : 1;
  };
  cols_ = cellCount(all.right - all.left, 4096.0);
  rows_ = cellCount(all.bottom - all.top, 1024.0);
  size_t ncells = static_cast<size_t>(cols_) * static_cast<size_t>(rows_);
  cellStart_.assign(ncells + 1, 0);
  // Counting sort of entries into cells: two passes, no per-cell allocation.
  for (const auto& e : entries_) {
    int c0, r0, c1, r1;
    cellRange(e.box, c0, r0, c1, r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) ++cellStart_[static_cast<size_t>(r) * cols_ + c + 1];
  }
  // Counts were stored one place late, so the running sum turns them into start offsets. Counts 2,
  // 0, 3 become 0, 2, 2, 5, and a cell's entries end where the next cell's begin.
  for (size_t i = 1; i <= ncells; ++i) cellStart_[i] += cellStart_[i - 1];
  cells_.resize(cellStart_[ncells]);
  // Separate write positions leave the start offsets intact. Both passes must map a box to the
  // same cells, or writes would spill into a neighbour's slice.
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  // Going in index order keeps the indices within a cell ascending; an entry that spans several
  // cells is listed in each of them.
  for (uint32_t idx = 0; idx < entries_.size(); ++idx) {
    int c0, r0, c1, r1;
    cellRange(entries_[idx].box, c0, r0, c1, r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) cells_[fill[static_cast<size_t>(r) * cols_ + c]++] = idx;
  }
  seen_.assign(entries_.size(), 0);
  stamp_ = 0;
}

}  // namespace voltea
