// The frame: reactions in the order of a frame, motion, collision reactions and animation.
#include "platform/engine/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace voltea {

namespace {
// How many instances ahead a pass over all of them asks for their cache lines.
constexpr size_t kPrefetchAhead = 8;
}  // namespace

// ---- The frame --------------------------------------------------------------------------

template <class F>
void World::eachWith(uint32_t reaction, F&& f) {
  size_t n = instances_.size();
  // The flags mirror each instance's reactions and removal, so that a phase few kinds react
  // to does not touch every instance.
  for (size_t i = 0; i < n && i < instances_.size(); ++i) {
    if ((flags_[i] & (reaction | kDeadFlag)) != reaction) continue;
    f(*instances_[i]);
  }
}

void World::refreshMembers() {
  if (membersShape_ != shape_ || membersUpTo_ > instances_.size()) {
    for (PhaseMembers& m : members_) {
      m.at.clear();
      m.instances.clear();
      m.slots.clear();
    }
    membersUpTo_ = 0;
    membersShape_ = shape_;
  }
  const size_t n = instances_.size();
  constexpr uint32_t kPhases[] = {kReactBeginStep, kReactStep, kReactEndStep};
  for (size_t k = membersUpTo_; k < n; ++k) {
    const uint32_t f = flags_[k];
    for (size_t p = 0; p < members_.size(); ++p) {
      if (!(f & kPhases[p])) continue;
      members_[p].at.push_back(static_cast<uint32_t>(k));
      members_[p].instances.push_back(instances_[k].get());
      members_[p].slots.push_back(slots_[k]);
    }
  }
  membersUpTo_ = n;
}

template <class F>
void World::eachWith(uint32_t reaction, unsigned runShift, F&& f) {
  // Only the instances that react are visited, in creation order; those that came after the
  // phase began wait for the next frame, as in a walk over the whole list.
  refreshMembers();
  const size_t n = instances_.size();
  const size_t phase = phaseOf(reaction);
  size_t count = members_[phase].at.size();
  for (size_t q = 0; q < count; ++q) {
    const PhaseMembers& m = members_[phase];
    const uint32_t i = m.at[q];
    const uint32_t flags = flags_[i];
    if ((flags & (reaction | kDeadFlag)) != reaction) continue;
    const uint32_t r = (flags >> runShift) & kRunMask;
    if (!r) {
      const uint64_t shape = shape_;
      f(*instances_[i]);
      if (shape_ != shape) {
        // A change of kind moved the lists: go on after this place among members gathered
        // afresh.
        refreshMembers();
        const std::vector<uint32_t>& at = members_[phase].at;
        q = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), i) - at.begin()) - 1;
        count = static_cast<size_t>(std::lower_bound(at.begin(), at.end(), std::min(n, instances_.size())) - at.begin());
      }
      continue;
    }
    // Members of the same run side by side, up to the next that is removed or takes another
    // reaction, are handed over as they lie in the list; a run split by removed ones is taken
    // in as many calls, the same as one call for all of them.
    const uint32_t* flagsAt = flags_.data();
    const uint32_t* at = m.at.data();
    const uint32_t mask = reaction | kDeadFlag | (kRunMask << runShift);
    const uint32_t member = reaction | (r << runShift);
    size_t e = q + 1;
    while (e < count && (flagsAt[at[e]] & mask) == member) ++e;
    runs_[r](Run{*this, m.instances.data() + q, m.slots.data() + q, e - q});
    q = e - 1;
  }
}

void World::reportFailedWrites() {
  if (services_.files)
    for (std::string& file : services_.files->takeFailedBackgroundWrites()) {
      log_.add("write_failed", {{"file", file}});
      failedWrites_.push_back(std::move(file));
    }
  if (failedWrites_.empty()) return;
  // Kept until an instance that cares is there to hear it (the game may be paused).
  bool heard = false;
  for (uint32_t f : flags_) heard = heard || (f & (kReactWriteFailed | kDeadFlag)) == kReactWriteFailed;
  if (!heard) {
    if (failedWrites_.size() > kMaxKeptWriteFailures)
      failedWrites_.erase(failedWrites_.begin(), failedWrites_.end() - kMaxKeptWriteFailures);
    return;
  }
  std::vector<std::string> failed = std::exchange(failedWrites_, {});
  for (const std::string& file : failed) eachWith(kReactWriteFailed, [&](Instance& i) { i.onWriteFailed(file); });
}

void World::updateMouse() {
  double sx = input_.pointerX, sy = input_.pointerY;
  mouseX_ = sx;
  mouseY_ = sy;
  if (!viewsEnabled_) return;
  for (const ViewState& v : views_) {
    if (v.visible && v.portContains(sx, sy)) {
      Vec2 p = v.screenToRoom(sx, sy);
      mouseX_ = p.x;
      mouseY_ = p.y;
      return;
    }
  }
}

void World::step(const InputState& input) {
  inFrame_ = true;
  ++frame_;
  log_.setFrame(frame_);
  input_ = input;
  if (inputFilter_ && !inputFilter_(input_)) inputFilter_ = nullptr;
  updateMouse();
  broadValid_ = false; solidsValid_ = false; columnValid_ = false; reachValid_ = false;
  if (!started_) {
    started_ = true;
    if (rooms_.valid(startRoom_)) enterRoom(startRoom_, "goto");
  }

  reportFailedWrites();
  if (services_.http) {
    for (const HttpAnswer& answer : services_.http->poll())
      eachWith(kReactAsync, [&](Instance& i) { i.onAsync(answer); });
  }
  eachWith(kReactBeginStep, kBeginStepRunShift, [](Instance& i) { i.onBeginStep(); });
  inputPhase();
  eachWith(kReactStep, kStepRunShift, [](Instance& i) { i.onStep(); });
  motionPhase();
  collisionPhase();
  eachWith(kReactEndStep, kEndStepRunShift, [](Instance& i) { i.onEndStep(); });
  animationPhase();
  for (auto& layer : backgrounds_) {
    layer.x += layer.hspeed;
    layer.y += layer.vspeed;
  }
  inFrame_ = false;
  finishFrame();
  if (services_.sound) services_.sound->advance(1.0 / frameRate_);
}

void World::inputPhase() {
  for (size_t k = 1; k < input_.keys.size(); ++k) {
    if (input_.keys[k].pressed)
      eachWith(kReactKeyPressed, [&](Instance& i) { i.onKeyPressed(static_cast<Key>(k)); });
  }
  for (size_t k = 1; k < input_.keys.size(); ++k) {
    if (input_.keys[k].released)
      eachWith(kReactKeyReleased, [&](Instance& i) { i.onKeyReleased(static_cast<Key>(k)); });
  }
  for (MouseButton b : {MouseButton::Left, MouseButton::Right}) {
    const ButtonState& s = input_.button(b);
    if (s.pressed) {
      eachWith(kReactMousePressed, [&](Instance& i) {
        const MaskShape* m = maskOf(i);
        if (m && maskContains(*m, poseOf(i, i.x, i.y), mouseX_, mouseY_)) i.onMousePressed(b);
      });
      eachWith(kReactGlobalMousePressed, [&](Instance& i) { i.onGlobalMousePressed(b); });
    }
    if (s.released) {
      eachWith(kReactMouseReleased, [&](Instance& i) {
        const MaskShape* m = maskOf(i);
        if (m && maskContains(*m, poseOf(i, i.x, i.y), mouseX_, mouseY_)) i.onMouseReleased(b);
      });
      eachWith(kReactGlobalMouseReleased, [&](Instance& i) { i.onGlobalMouseReleased(b); });
    }
  }
}

void World::motionPhase() {
  // The pass that visits every instance also gathers the solid ones for the questions of the
  // collision phase (a creation or removal before them gathers afresh), and the reach of
  // each once moved. It reads the columns alone, a stretch of them at a time.
  solids_.clear();
  solidSlots_.clear();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const size_t n = instances_.size();
  reachNow_.resize(n);
  Reach* reach = reachNow_.data();
  const size_t sprites = reach_.size();
  forEachStretch(columns_, slots_.data(), n, [&](InstanceColumns::Chunk& c, uint32_t first, size_t k0, size_t count) {
    for (size_t m = 0; m < count; ++m) {
      const uint32_t j = first + static_cast<uint32_t>(m);
      const size_t k = k0 + m;
      if (c.dead[j]) {
        reach[k] = {kInf, -kInf};
        continue;
      }
      if (c.solid[j]) {
        solids_.push_back(instances_[k].get());
        solidSlots_.push_back(slots_[k]);
      }
      const double px = c.x[j], py = c.y[j];
      c.xprevious[j] = px;
      c.yprevious[j] = py;
      if (c.gravity[j] != 0) {
        double a = degToRad(instances_[k]->gravityDirection);
        double gx = c.gravity[j] * std::cos(a), gy = -c.gravity[j] * std::sin(a);
        if (std::abs(gx) < 1e-12) gx = 0;
        if (std::abs(gy) < 1e-12) gy = 0;
        c.hspeed[j] += gx;
        c.vspeed[j] += gy;
      }
      const double x = px + c.hspeed[j];
      c.x[j] = x;
      c.y[j] = py + c.vspeed[j];
      const int sp = c.sprite[j];
      if (sp < 0 || static_cast<size_t>(sp) >= sprites) {
        reach[k] = {kInf, -kInf};  // no mask: touches nothing
      } else {
        double r = reachAt(c, j, static_cast<size_t>(sp));
        reach[k] = {x - r, x + r};
      }
    }
  });
  reachValid_ = true;
  solidsValid_ = true;
  broadValid_ = false;
  columnValid_ = false;
}

void World::collisionPhase() {
  // Most frames have a ball or two testing against thousands of pieces: scanning the target
  // kinds with a coarse box reject is cheaper than building a grid. Many colliders use the grid.
  std::vector<Instance*>& colliders = colliders_;
  colliders.clear();
  for (int k : colliderKinds_)
    for (Instance* i : byKind_[static_cast<size_t>(k)])
      if (!i->dead_) colliders.push_back(i);
  if (colliders.empty()) return;
  std::sort(colliders.begin(), colliders.end(), [](Instance* a, Instance* b) { return a->order_ < b->order_; });
  const bool useGrid = colliders.size() > 8;
  struct Done {
    bool& valid;
    ~Done() { valid = false; }
  } done{reachValid_};
  std::vector<Instance*>& candidates = candidates_;
  for (Instance* self : colliders) {
    if (self->dead_) continue;
    const MaskShape* selfMask = maskOf(*self);
    if (!selfMask) continue;
    bool nearValid = false;
    Rect nearBox{};
    for (const CollisionEntry& entry : self->kind_->collisions) {
      if (self->dead_) break;
      const KindInfo* other = kinds_.byNumber(entry.other);
      if (!other) continue;
      candidates.clear();
      size_t total = 0;
      for (int member : other->family) total += byKind_[static_cast<size_t>(member)].size();
      if (total == 0) continue;
      Rect selfBox = coarseBox(*selfMask, poseOf(*self, self->x, self->y));
      if (total <= 16) {
        for (int member : other->family)
          for (Instance* c : byKind_[static_cast<size_t>(member)]) candidates.push_back(c);
      } else if (useGrid) {
        broadPhase().query(selfBox, [&](void* item) {
          Instance* c = static_cast<Instance*>(item);
          if (c->isA(entry.other)) candidates.push_back(c);
        });
      } else if (reachValid_) {
        // Nothing has run since the motion pass: its reaches still hold, and only the
        // instances they do not turn away are read. The candidates are put in creation order
        // below, whichever way they were found. Until a reaction runs, the instances within
        // reach of this box serve every kind that `self` reacts to.
        if (!nearValid || nearBox.left != selfBox.left || nearBox.right != selfBox.right) {
          near_.clear();
          const Reach* reach = reachNow_.data();
          const size_t n = std::min(reachNow_.size(), instances_.size());
          for (size_t k = 0; k < n; ++k)
            if (!(reach[k].right < selfBox.left || reach[k].left > selfBox.right)) near_.push_back(k);
          nearBox = selfBox;
          nearValid = true;
        }
        for (size_t k : near_) {
          Instance* c = instances_[k].get();
          if (c->dead_ || !c->isA(entry.other)) continue;
          const MaskShape* m = maskOf(*c);
          if (!m || !withinReach(*c, *m, selfBox)) continue;
          if (coarseBox(*m, poseOf(*c, c->x, c->y)).overlaps(selfBox)) candidates.push_back(c);
        }
      } else {
        for (int member : other->family) {
          const std::vector<Instance*>& list = byKind_[static_cast<size_t>(member)];
          const size_t count = list.size();
          for (size_t k = 0; k < count; ++k) {
            if (k + kPrefetchAhead < count) prefetchHot(list[k + kPrefetchAhead]);
            Instance* c = list[k];
            if (c->dead_) continue;
            const MaskShape* m = maskOf(*c);
            if (!m || !withinReach(*c, *m, selfBox)) continue;
            if (coarseBox(*m, poseOf(*c, c->x, c->y)).overlaps(selfBox)) candidates.push_back(c);
          }
        }
      }
      std::sort(candidates.begin(), candidates.end(),
                  [](Instance* a, Instance* b) { return a->order_ < b->order_; });
      for (Instance* c : candidates) {
        if (self->dead_) break;
        if (c == self || c->dead_ || !overlaps(*self, *c)) continue;
        // A solid instance first puts the moving one back where it was.
        if (c->solid) {
          self->x = self->xprevious;
          self->y = self->yprevious;
        }
        reachValid_ = false;  // the reaction may move anything
        entry.handler(*self, *c);
      }
    }
  }
}

void World::animationPhase() {
  // Read from the columns, a chunk looked up once per chunk. An animation end may run
  // anything, so the lists are read afresh after each.
  const size_t n0 = instances_.size();
  const double* framesOf = frames_.data();
  const size_t sprites = frames_.size();
  size_t k = 0;
  while (k < std::min(n0, instances_.size())) {
    const size_t n = std::min(n0, instances_.size());
    const Slot* slots = slots_.data();
    const uint32_t* flags = flags_.data();
    ChunkCursor cursor(columns_);
    Instance* ended = nullptr;
    for (; k < n; ++k) {
      InstanceColumns::Chunk& col = cursor.of(slots[k]);
      const uint32_t j = InstanceColumns::at(slots[k]);
      const int sp = col.sprite[j];
      if (col.dead[j] || sp < 0 || static_cast<size_t>(sp) >= sprites) continue;
      const double frames = framesOf[sp];
      double image = col.imageIndex[j] + col.imageSpeed[j];
      bool cycled = false;
      if (image >= frames) {
        image -= frames;
        if (image >= frames) image = std::fmod(image, frames);
        cycled = true;
      } else if (image < 0) {
        image = std::fmod(image, frames) + frames;
        if (image >= frames) image = 0;
        cycled = true;
      }
      col.imageIndex[j] = image;
      if (cycled && (flags[k] & kReactAnimationEnd)) {
        ended = instances_[k].get();
        ++k;
        break;
      }
    }
    if (ended) ended->onAnimationEnd();
  }
}
}  // namespace voltea
