// Collision questions: masks, poses, place-free and move-to-contact, the broad phase.
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voltea {

// ---- Collisions -------------------------------------------------------------------------



BroadPhase& World::broadPhase() {
  // The grid is built on demand and kept until broadValid_ is cleared, as adopt, destroy, sweep,
  // step and motionPhase do. Its entries are raw pointers and boxes from build time, so whoever
  // queries it must check the instances again.
  if (!broadValid_) {
    std::vector<BroadPhase::Entry> entries;
    entries.reserve(instances_.size());
    for (auto& p : instances_) {
      Instance& i = *p;
      if (i.dead_) continue;
      // A non-solid instance enters only when its kind is marked in isTarget_, so a query cannot
      // serve to find arbitrary instances.
      if (!i.solid && !isTarget_[static_cast<size_t>(i.kind())]) continue;
      const MaskShape* m = maskOf(i);
      if (!m) continue;
      entries.push_back({&i, coarseBox(*m, poseOf(i, i.x, i.y))});
    }
    broad_.build(std::move(entries));
    broadValid_ = true;
  }
  return broad_;
}

Rect World::bbox(const Instance& inst) const {
  const MaskShape* m = maskOf(inst);
  // Without a mask the box shrinks to the position itself, which still gives outsideRoom a point
  // to test.
  if (!m) return {inst.x, inst.y, inst.x, inst.y};
  return placedBox(*m, poseOf(inst, inst.x, inst.y));
}

bool World::overlaps(const Instance& a, const Instance& b) const {
  const MaskShape* ma = maskOf(a);
  const MaskShape* mb = maskOf(b);
  // Neither removal nor solidity is looked at here; collisionPhase skips dead instances before it
  // asks.
  if (!ma || !mb) return false;
  return masksOverlap(*ma, poseOf(a, a.x, a.y), *mb, poseOf(b, b.x, b.y));
}

void World::solidsNear(const Instance& inst, const Rect& region, std::vector<Instance*>& out) {
  out.clear();
  if (broadValid_) {
    broad_.query(region, [&](void* item) {
      Instance* c = static_cast<Instance*>(item);
      // An instance may have died or stopped being solid since the grid was built.
      if (c != &inst && !c->dead_ && c->solid) out.push_back(c);
    });
    return;
  }
  // The solid instances are gathered once a frame (again after any creation); a pass over
  // them with coarse boxes costs less than building the grid for a single question.
  constexpr double kColumnMargin = 32;
  auto inColumn = [&](const InstanceColumns::Chunk& c, uint32_t j, const Rect& column) {
    const int sprite = c.sprite[j];
    if (sprite < 0 || static_cast<size_t>(sprite) >= masks_.size()) return false;
    const MaskShape& mc = masks_[static_cast<size_t>(sprite)];
    double r = reachAt(c, j, static_cast<size_t>(sprite));
    // The reach rejects on x alone, before the costlier box is worked out.
    if (c.x[j] + r < column.left || c.x[j] - r > column.right) return false;
    return coarseBox(mc, poseAt(c, j)).overlaps(column);
  };
  if (!solidsValid_) {
    // One pass gathers the solids and the column of this question together.
    solids_.clear();
    solidSlots_.clear();
    column_.clear();
    // A region from 100 to 140 keeps the column 68 to 172. A later question from 90 to 150 reuses
    // it, while one starting at 60 gathers again.
    columnLeft_ = region.left - kColumnMargin;
    columnRight_ = region.right + kColumnMargin;
    // The column has no vertical limits, so only left and right decide whether it can be reused.
    Rect column{columnLeft_, -std::numeric_limits<double>::infinity(), columnRight_,
                std::numeric_limits<double>::infinity()};
    const size_t n = instances_.size();
    forEachStretch(columns_, slots_.data(), n, [&](InstanceColumns::Chunk& c, uint32_t first, size_t k0, size_t count) {
      for (size_t m = 0; m < count; ++m) {
        const uint32_t j = first + static_cast<uint32_t>(m);
        if (c.dead[j] || !c.solid[j]) continue;
        Instance* inst = instances_[k0 + m].get();
        solids_.push_back(inst);
        // solids_ and solidSlots_ must stay parallel: the walk over the slots below uses its index
        // to pick the instance.
        solidSlots_.push_back(slots_[k0 + m]);
        if (inColumn(c, j, column)) column_.push_back(inst);
      }
    });
    solidsValid_ = true;
    columnValid_ = true;
  }
  // Questions in one frame tend to come from one column (a ball landing asks whether it is
  // free, then moves to contact): the solids of a slightly wider column are kept for the
  // next question until anything moves, appears or goes.
  if (!columnValid_ || region.left < columnLeft_ || region.right > columnRight_) {
    columnLeft_ = region.left - kColumnMargin;
    columnRight_ = region.right + kColumnMargin;
    Rect column{columnLeft_, -std::numeric_limits<double>::infinity(), columnRight_,
                std::numeric_limits<double>::infinity()};
    column_.clear();
    forEachSlot(columns_, solidSlots_.data(), solids_.size(), [&](InstanceColumns::Chunk& c, uint32_t j, size_t k) {
      if (!c.dead[j] && c.solid[j] && inColumn(c, j, column)) column_.push_back(solids_[k]);
    });
    columnValid_ = true;
  }
  for (Instance* c : column_) {
    // The asking instance is left out here and not while gathering, because the same column also
    // answers for other instances.
    if (c == &inst || c->dead_ || !c->solid) continue;
    const MaskShape* mc = maskOf(*c);
    if (mc && coarseBox(*mc, poseOf(*c, c->x, c->y)).overlaps(region)) out.push_back(c);
  }
}

// The list must come from solidsNear for a region covering this pose. Nothing here filters out the
// instance itself, dead ones or non-solid ones.
bool World::freeOf(const Instance& inst, double x, double y, const std::vector<Instance*>& solids) const {
  const MaskShape* m = maskOf(inst);
  if (!m) return true;
  MaskPose pose = poseOf(inst, x, y);
  for (Instance* c : solids) {
    const MaskShape* mc = maskOf(*c);
    if (mc && masksOverlap(*m, pose, *mc, poseOf(*c, c->x, c->y))) return false;
  }
  return true;
}

bool World::placeFree(const Instance& inst, double x, double y) {
  const MaskShape* m = maskOf(inst);
  if (!m) return true;
  std::vector<Instance*> solids;
  // The region is the box at the position asked about, not where the instance stands now.
  solidsNear(inst, coarseBox(*m, poseOf(inst, x, y)), solids);
  return freeOf(inst, x, y, solids);
}

Instance* World::instancePlace(const Instance& inst, double x, double y, int kind) {
  const MaskShape* m = maskOf(inst);
  if (!m) return nullptr;
  MaskPose pose = poseOf(inst, x, y);
  Instance* found = nullptr;
  forEach(kind, [&](Instance& c) {
    // forEach cannot be stopped early, so the first hit in creation order is kept and the
    // remaining calls return at once.
    if (found || &c == &inst) return;
    const MaskShape* mc = maskOf(c);
    if (mc && masksOverlap(*m, pose, *mc, poseOf(c, c.x, c.y))) found = &c;
  });
  return found;
}

bool World::overlapsRect(const Instance& inst, const Rect& rect) const {
  const MaskShape* m = maskOf(inst);
  return m && maskOverlapsRect(*m, poseOf(inst, inst.x, inst.y), rect);
}

Instance* World::instanceAtPoint(double x, double y, int kind) {
  Instance* found = nullptr;
  forEach(kind, [&](Instance& c) {
    const MaskShape* mc = maskOf(c);
    // Where several overlap the point, the earliest created wins, whatever its depth.
    if (!found && mc && maskContains(*mc, poseOf(c, c.x, c.y), x, y)) found = &c;
  });
  return found;
}

void World::moveContactSolid(Instance& inst, double directionDeg, double maxDistance) {
  const MaskShape* m = maskOf(inst);
  if (!m) return;
  double a = degToRad(directionDeg);
  // Room y grows downward, so the sine is negated: 90 degrees gives dy = -1, which is up.
  double dx = std::cos(a), dy = -std::sin(a);
  // cos of 90 degrees comes out near 6e-17 rather than 0; clearing it keeps a straight move from
  // drifting sideways.
  if (std::abs(dx) < 1e-12) dx = 0;
  if (std::abs(dy) < 1e-12) dy = 0;
  // The fraction is dropped: 10.9 allows 10 steps, and anything below 1 allows none.
  int steps = static_cast<int>(maxDistance);
  // The solids that the whole path could meet, gathered once for every pixel step.
  Rect from = coarseBox(*m, poseOf(inst, inst.x, inst.y));
  Rect to = coarseBox(*m, poseOf(inst, inst.x + dx * steps, inst.y + dy * steps));
  Rect path{std::min(from.left, to.left), std::min(from.top, to.top), std::max(from.right, to.right),
            std::max(from.bottom, to.bottom)};
  std::vector<Instance*> solids;
  solidsNear(inst, path, solids);
  // An instance that already overlaps a solid stays where it is.
  if (!freeOf(inst, inst.x, inst.y, solids)) return;
  for (int step = 0; step < steps; ++step) {
    double nx = inst.x + dx, ny = inst.y + dy;
    // Each position is tested before it is taken, so the last free one remains: if the fourth step
    // is blocked, the instance has moved three.
    if (!freeOf(inst, nx, ny, solids)) break;
    inst.x = nx;
    inst.y = ny;
  }
}

bool World::outsideRoom(const Instance& inst) const {
  Rect b = bbox(inst);
  // Touching an edge from outside counts as outside: in a room 800 wide, a left side at 800 is out
  // and one at 799 is not.
  return b.right <= 0 || b.left >= roomWidth_ || b.bottom <= 0 || b.top >= roomHeight_;
}
}  // namespace voltea
