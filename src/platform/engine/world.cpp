#include "platform/engine/world.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/engine/snapshot_codec.h"

namespace voltea {

struct World::PendingState {
  SnapshotState state;
};

World::World(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites,
             FieldSet& globals, Services services)
    : kinds_(kinds), rooms_(rooms), sprites_(sprites), globals_(globals), services_(services) {
  if (!kinds_.finalized()) throw std::logic_error("kind registry not finalized");
  masks_.reserve(sprites_.size());
  for (size_t i = 0; i < sprites_.size(); ++i) masks_.push_back(prepareMask(sprites_.at(int(i))));
  byKind_.resize(static_cast<size_t>(kinds_.maxNumber() + 1));
  isTarget_.assign(byKind_.size(), false);
  for (int k = 0; k <= kinds_.maxNumber(); ++k) {
    const KindInfo* info = kinds_.byNumber(k);
    if (!info) continue;
    if (!info->collisions.empty()) colliderKinds_.push_back(k);
    for (const auto& entry : info->collisions)
      if (const KindInfo* other = kinds_.byNumber(entry.other))
        for (int member : other->family) isTarget_[static_cast<size_t>(member)] = true;
  }
}

World::~World() = default;

// ---- Instances --------------------------------------------------------------------------

Instance* World::adopt(std::unique_ptr<Instance> inst, InstanceId id, uint64_t order) {
  Instance* raw = inst.get();
  raw->world_ = this;
  raw->id_ = id;
  raw->order_ = order;
  // Creation order is the order of `order_`; keep the list sorted by it.
  uint32_t flags = raw->kind_->reactions;
  if (instances_.empty() || instances_.back()->order_ < order) {
    instances_.push_back(std::move(inst));
    flags_.push_back(flags);
  } else {
    auto at = std::lower_bound(instances_.begin(), instances_.end(), order,
                               [](const std::unique_ptr<Instance>& a, uint64_t o) { return a->order_ < o; });
    flags_.insert(flags_.begin() + (at - instances_.begin()), flags);
    instances_.insert(at, std::move(inst));
  }
  auto& list = byKind_[static_cast<size_t>(raw->kind())];
  if (list.empty() || list.back()->order_ < order) {
    list.push_back(raw);
  } else {
    auto at = std::lower_bound(list.begin(), list.end(), order,
                               [](Instance* a, uint64_t o) { return a->order_ < o; });
    list.insert(at, raw);
  }
  byId_[id] = raw;
  broadValid_ = false; solidsValid_ = false; columnValid_ = false;
  return raw;
}

void World::runCreate(Instance& inst) {
  if (inst.kind_->reactions & kReactCreate) inst.onCreate();
}

Instance* World::create(int kind, double x, double y) {
  auto inst = kinds_.make(kind);
  if (!inst) return nullptr;
  inst->x = inst->xprevious = inst->xstart = x;
  inst->y = inst->yprevious = inst->ystart = y;
  Instance* raw = adopt(std::move(inst), nextId_++, nextOrder_++);
  runCreate(*raw);
  return raw;
}

Instance* World::changeKind(Instance* inst, int kind, bool runReactions) {
  if (!inst || !inst->alive()) return nullptr;
  auto next = kinds_.make(kind);
  if (!next) return nullptr;
  Instance* n = next.get();
  n->x = inst->x; n->y = inst->y;
  n->xprevious = inst->xprevious; n->yprevious = inst->yprevious;
  n->xstart = inst->xstart; n->ystart = inst->ystart;
  n->hspeed = inst->hspeed; n->vspeed = inst->vspeed;
  n->gravity = inst->gravity; n->gravityDirection = inst->gravityDirection;
  n->sprite = inst->sprite; n->imageIndex = inst->imageIndex; n->imageSpeed = inst->imageSpeed;
  n->xscale = inst->xscale; n->yscale = inst->yscale; n->angle = inst->angle;
  n->blend = inst->blend; n->alpha = inst->alpha; n->visible = inst->visible;
  n->solid = inst->solid; n->depth = inst->depth;
  if (runReactions) destroy(inst);
  // Take the old object out of every list; it stays allocated until the frame ends.
  inst->dead_ = true;
  hasDead_ = true;
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [&](const std::unique_ptr<Instance>& p) { return p.get() == inst; });
  InstanceId id = inst->id_;
  uint64_t order = inst->order_;
  if (it != instances_.end()) {
    graveyard_.push_back(std::move(*it));
    flags_.erase(flags_.begin() + (it - instances_.begin()));
    instances_.erase(it);
  }
  auto& oldList = byKind_[static_cast<size_t>(inst->kind())];
  oldList.erase(std::remove(oldList.begin(), oldList.end(), inst), oldList.end());
  Instance* raw = adopt(std::move(next), id, order);
  if (runReactions) runCreate(*raw);
  return raw;
}

size_t World::indexOf(const Instance* inst) const {
  auto at = std::lower_bound(instances_.begin(), instances_.end(), inst->order_,
                             [](const std::unique_ptr<Instance>& a, uint64_t o) { return a->order_ < o; });
  if (at != instances_.end() && at->get() == inst) return static_cast<size_t>(at - instances_.begin());
  return instances_.size();
}

void World::destroy(Instance* inst) {
  if (!inst || inst->dead_) return;
  inst->dead_ = true;
  hasDead_ = true;
  dying_.push_back(inst);
  size_t at = indexOf(inst);
  if (at < flags_.size()) flags_[at] |= kDeadFlag;
  broadValid_ = false;
  if (!inst->destroyRan_ && (inst->kind_->reactions & kReactDestroy)) {
    inst->destroyRan_ = true;
    inst->onDestroy();
  }
}

Instance* World::find(InstanceId id) const {
  auto it = byId_.find(id);
  if (it == byId_.end() || it->second->dead_) return nullptr;
  return it->second;
}

void World::forEach(int kind, const std::function<void(Instance&)>& fn) {
  const KindInfo* info = kinds_.byNumber(kind);
  if (!info) return;
  // One kind: walk its list by index (it may grow while we walk). Several: merge by order.
  std::vector<Instance*> merged;
  int lists = 0;
  const std::vector<Instance*>* only = nullptr;
  for (int member : info->family) {
    const auto& list = byKind_[static_cast<size_t>(member)];
    if (list.empty()) continue;
    ++lists;
    only = &list;
    merged.insert(merged.end(), list.begin(), list.end());
  }
  if (lists == 0) return;
  if (lists == 1) {
    size_t n = only->size();
    for (size_t i = 0; i < n && i < only->size(); ++i) {
      Instance* inst = (*only)[i];
      if (!inst->dead_) fn(*inst);
    }
    return;
  }
  std::sort(merged.begin(), merged.end(), [](Instance* a, Instance* b) { return a->order_ < b->order_; });
  for (Instance* inst : merged)
    if (!inst->dead_) fn(*inst);
}

size_t World::count(int kind) const {
  const KindInfo* info = kinds_.byNumber(kind);
  if (!info) return 0;
  size_t n = 0;
  for (int member : info->family)
    for (Instance* inst : byKind_[static_cast<size_t>(member)]) n += inst->dead_ ? 0 : 1;
  return n;
}

Instance* World::first(int kind) const {
  const KindInfo* info = kinds_.byNumber(kind);
  if (!info) return nullptr;
  Instance* best = nullptr;
  for (int member : info->family)
    for (Instance* inst : byKind_[static_cast<size_t>(member)])
      if (!inst->dead_) {
        if (!best || inst->order_ < best->order_) best = inst;
        break;
      }
  return best;
}

void World::destroyAll(int kind) {
  forEach(kind, [&](Instance& i) { destroy(&i); });
}

size_t World::liveCount() const {
  size_t n = 0;
  for (const auto& i : instances_) n += i->dead_ ? 0 : 1;
  return n;
}

void World::sweep() {
  if (!hasDead_) {
    graveyard_.clear();
    return;
  }
  // A frame usually loses a few instances (trails, particles): find each by its order instead
  // of walking every list. Many deaths (a room cleared) take the full pass.
  bool few = !dying_.empty() && dying_.size() * 16 < instances_.size();
  if (few) {
    // Positions by creation order (a binary search each), then one compaction of the pointers.
    // An instance no longer in the list (replaced by a change of kind, whose successor keeps
    // its id and order) is skipped: its successor's entries must stay.
    std::vector<size_t> gone;
    gone.reserve(dying_.size());
    auto ownedByOrder = [](const std::unique_ptr<Instance>& a, uint64_t o) { return a->order_ < o; };
    auto byOrder = [](Instance* a, uint64_t o) { return a->order_ < o; };
    for (Instance* dead : dying_) {
      auto at = std::lower_bound(instances_.begin(), instances_.end(), dead->order_, ownedByOrder);
      if (at == instances_.end() || at->get() != dead || !dead->dead_) continue;
      gone.push_back(static_cast<size_t>(at - instances_.begin()));
      auto& list = byKind_[static_cast<size_t>(dead->kind())];
      auto inList = std::lower_bound(list.begin(), list.end(), dead->order_, byOrder);
      if (inList != list.end() && *inList == dead) list.erase(inList);
      else list.erase(std::remove(list.begin(), list.end(), dead), list.end());
      byId_.erase(dead->id_);
    }
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    size_t out = gone.empty() ? instances_.size() : gone.front(), g = 0;
    for (size_t in = out; in < instances_.size(); ++in) {
      if (g < gone.size() && gone[g] == in) {
        ++g;
        continue;
      }
      flags_[out] = flags_[in];
      instances_[out++] = std::move(instances_[in]);
    }
    instances_.resize(out);
    flags_.resize(out);
  } else {
    for (auto& list : byKind_)
      list.erase(std::remove_if(list.begin(), list.end(), [](Instance* i) { return i->dead_; }), list.end());
    size_t out = 0;
    for (size_t in = 0; in < instances_.size(); ++in) {
      if (instances_[in]->dead_) {
        byId_.erase(instances_[in]->id_);
        continue;
      }
      flags_[out] = flags_[in];
      instances_[out++] = std::move(instances_[in]);
    }
    instances_.resize(out);
    flags_.resize(out);
  }
  dying_.clear();
  graveyard_.clear();  // last: `dying_` may have pointed into it
  hasDead_ = false;
  broadValid_ = false;
  solidsValid_ = false; columnValid_ = false;
}

void World::clearInstances() {
  dying_.clear();
  flags_.clear();
  solidsValid_ = false; columnValid_ = false;
  instances_.clear();
  graveyard_.clear();
  for (auto& list : byKind_) list.clear();
  byId_.clear();
  hasDead_ = false;
  broadValid_ = false;
}

// ---- Rooms ------------------------------------------------------------------------------

void World::gotoRoom(int room) {
  if (!rooms_.valid(room)) return;
  if (!started_) {
    startRoom_ = room;
    return;
  }
  transition_ = Transition::Goto;
  pendingRoom_ = room;
  pendingRestore_.reset();
  if (!inFrame_ && enteringRoom_ == 0) finishFrame();
}

void World::restartRoom() {
  transition_ = Transition::Restart;
  pendingRestore_.reset();
  if (!inFrame_ && enteringRoom_ == 0) finishFrame();
}

void World::enterRoom(int room, const char* how) {
  if (!rooms_.valid(room)) return;
  // Reactions run here outside any frame; a room change one of them asks for waits until
  // the room has been entered (finishFrame takes it then), never tearing down the caller.
  ++enteringRoom_;
  bool restart = room == room_ && std::string(how) == "restart";
  if (room_ >= 0 && rooms_.at(room_).persistent && !restart) {
    StashedRoom kept;
    sweep();
    kept.instances = std::move(instances_);
    flags_.clear();
    kept.views = views_;
    kept.viewsEnabled = viewsEnabled_;
    kept.width = roomWidth_;
    kept.height = roomHeight_;
    instances_.clear();
    stash_[room_] = std::move(kept);
  }
  clearInstances();
  if (restart) stash_.erase(room);
  room_ = room;
  const RoomDef& def = rooms_.at(room);
  backgrounds_ = def.backgrounds;
  backgroundColor_ = def.background;
  auto kept = stash_.find(room);
  if (kept != stash_.end()) {
    // A persistent room comes back as it was left, without creation reactions.
    StashedRoom stashed = std::move(kept->second);
    stash_.erase(kept);
    views_ = stashed.views;
    viewsEnabled_ = stashed.viewsEnabled;
    roomWidth_ = stashed.width;
    roomHeight_ = stashed.height;
    for (auto& inst : stashed.instances) {
      InstanceId id = inst->id_;
      uint64_t order = inst->order_;
      adopt(std::move(inst), id, order);
    }
  } else {
    views_ = def.views;
    viewsEnabled_ = def.viewsEnabled;
    roomWidth_ = def.width;
    roomHeight_ = def.height;
    for (const Placement& p : def.placements) {
      auto inst = kinds_.make(p.kind);
      if (!inst) continue;
      inst->x = inst->xprevious = inst->xstart = p.x;
      inst->y = inst->yprevious = inst->ystart = p.y;
      inst->xscale = p.xscale;
      inst->yscale = p.yscale;
      inst->angle = p.angle;
      inst->blend = p.blend;
      Instance* raw = adopt(std::move(inst), nextId_++, nextOrder_++);
      runCreate(*raw);
    }
  }
  updateMouse();
  log_.add("room", {{"name", def.name}, {"how", how}});
  // Instances made by a room-start reaction (a level loader's pieces) get theirs too.
  for (size_t i = 0; i < instances_.size(); ++i) {
    if ((flags_[i] & (kReactRoomStart | kDeadFlag)) == kReactRoomStart) instances_[i]->onRoomStart();
  }
  --enteringRoom_;
}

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
  updateMouse();
  broadValid_ = false; solidsValid_ = false; columnValid_ = false;
  if (!started_) {
    started_ = true;
    if (rooms_.valid(startRoom_)) enterRoom(startRoom_, "goto");
  }

  reportFailedWrites();
  if (services_.http) {
    for (const HttpAnswer& answer : services_.http->poll())
      eachWith(kReactAsync, [&](Instance& i) { i.onAsync(answer); });
  }
  eachWith(kReactBeginStep, [](Instance& i) { i.onBeginStep(); });
  inputPhase();
  eachWith(kReactStep, [](Instance& i) { i.onStep(); });
  motionPhase();
  collisionPhase();
  eachWith(kReactEndStep, [](Instance& i) { i.onEndStep(); });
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
  for (auto& p : instances_) {
    Instance& i = *p;
    if (i.dead_) continue;
    i.xprevious = i.x;
    i.yprevious = i.y;
    if (i.gravity != 0) {
      double a = degToRad(i.gravityDirection);
      double gx = i.gravity * std::cos(a), gy = -i.gravity * std::sin(a);
      if (std::abs(gx) < 1e-12) gx = 0;
      if (std::abs(gy) < 1e-12) gy = 0;
      i.hspeed += gx;
      i.vspeed += gy;
    }
    i.x += i.hspeed;
    i.y += i.vspeed;
  }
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
  std::vector<Instance*>& candidates = candidates_;
  for (Instance* self : colliders) {
    if (self->dead_) continue;
    const MaskShape* selfMask = maskOf(*self);
    if (!selfMask) continue;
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
      } else {
        for (int member : other->family)
          for (Instance* c : byKind_[static_cast<size_t>(member)]) {
            if (c->dead_) continue;
            const MaskShape* m = maskOf(*c);
            if (!m || !withinReach(*c, *m, selfBox)) continue;
            if (coarseBox(*m, poseOf(*c, c->x, c->y)).overlaps(selfBox)) candidates.push_back(c);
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
        entry.handler(*self, *c);
      }
    }
  }
}

void World::animationPhase() {
  size_t n = instances_.size();
  for (size_t idx = 0; idx < n && idx < instances_.size(); ++idx) {
    Instance* i = instances_[idx].get();
    if (i->dead_ || !sprites_.valid(i->sprite)) continue;
    double frames = sprites_.at(i->sprite).frames;
    i->imageIndex += i->imageSpeed;
    bool ended = false;
    if (i->imageIndex >= frames) {
      i->imageIndex -= frames;
      if (i->imageIndex >= frames) i->imageIndex = std::fmod(i->imageIndex, frames);
      ended = true;
    } else if (i->imageIndex < 0) {
      i->imageIndex = std::fmod(i->imageIndex, frames) + frames;
      if (i->imageIndex >= frames) i->imageIndex = 0;
      ended = true;
    }
    if (ended && (i->kind_->reactions & kReactAnimationEnd)) i->onAnimationEnd();
  }
}

void World::finishFrame() {
  // Entering a room may ask for another one (a loader that cannot read its level): each
  // change is taken in turn, a bounded number of times so that two rooms sending the game
  // to each other cannot hang it.
  for (int changes = 0; transition_ != Transition::None && changes < kMaxRoomChangesPerFrame; ++changes) {
    Transition t = transition_;
    transition_ = Transition::None;
    switch (t) {
      case Transition::None:
        break;
      case Transition::Goto:
        failedWrites_.clear();  // they concerned the room left
        enterRoom(pendingRoom_, "goto");
        break;
      case Transition::Restart:
        enterRoom(room_, "restart");
        break;
      case Transition::Restore:
        if (pendingRestore_) {
          auto pending = std::move(pendingRestore_);
          SnapshotCodec::apply(*this, std::move(pending->state));
          log_.add("room", {{"name", roomName()}, {"how", "restore"}});
        }
        break;
    }
  }
  transition_ = Transition::None;
  pendingRoom_ = -1;
  sweep();
}

// ---- Collisions -------------------------------------------------------------------------

const MaskShape* World::maskOf(const Instance& inst) const {
  if (inst.sprite < 0 || static_cast<size_t>(inst.sprite) >= masks_.size()) return nullptr;
  return &masks_[static_cast<size_t>(inst.sprite)];
}

MaskPose World::poseOf(const Instance& inst, double x, double y) const {
  const SpriteDef& def = sprites_.at(inst.sprite);
  double angle = masks_[static_cast<size_t>(inst.sprite)].turns ? inst.angle : 0;
  return MaskPose{x, y, def.originX, def.originY, inst.xscale, inst.yscale, angle};
}

BroadPhase& World::broadPhase() {
  if (!broadValid_) {
    std::vector<BroadPhase::Entry> entries;
    entries.reserve(instances_.size());
    for (auto& p : instances_) {
      Instance& i = *p;
      if (i.dead_) continue;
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
  if (!m) return {inst.x, inst.y, inst.x, inst.y};
  return placedBox(*m, poseOf(inst, inst.x, inst.y));
}

bool World::overlaps(const Instance& a, const Instance& b) const {
  const MaskShape* ma = maskOf(a);
  const MaskShape* mb = maskOf(b);
  if (!ma || !mb) return false;
  return masksOverlap(*ma, poseOf(a, a.x, a.y), *mb, poseOf(b, b.x, b.y));
}

// Whether the mask of `c` can reach across `region` horizontally at all: a test of a few
// loads that turns away nearly every piece of a long level.
bool World::withinReach(const Instance& c, const MaskShape& m, const Rect& region) {
  double r = m.reach * std::max(std::abs(c.xscale), std::abs(c.yscale));
  return c.x + r >= region.left && c.x - r <= region.right;
}

void World::solidsNear(const Instance& inst, const Rect& region, std::vector<Instance*>& out) {
  out.clear();
  if (broadValid_) {
    broad_.query(region, [&](void* item) {
      Instance* c = static_cast<Instance*>(item);
      if (c != &inst && !c->dead_ && c->solid) out.push_back(c);
    });
    return;
  }
  // The solid instances are gathered once a frame (again after any creation); a pass over
  // them with coarse boxes costs less than building the grid for a single question.
  if (!solidsValid_) {
    solids_.clear();
    for (const auto& p : instances_)
      if (p->solid && !p->dead_) solids_.push_back(p.get());
    solidsValid_ = true;
  }
  // Questions in one frame tend to come from one column (a ball landing asks whether it is
  // free, then moves to contact): the solids of a slightly wider column are kept for the
  // next question until anything moves, appears or goes.
  if (!columnValid_ || region.left < columnLeft_ || region.right > columnRight_) {
    constexpr double kColumnMargin = 32;
    columnLeft_ = region.left - kColumnMargin;
    columnRight_ = region.right + kColumnMargin;
    Rect column{columnLeft_, -std::numeric_limits<double>::infinity(), columnRight_,
                std::numeric_limits<double>::infinity()};
    column_.clear();
    for (Instance* c : solids_) {
      if (c->dead_ || !c->solid) continue;
      const MaskShape* mc = maskOf(*c);
      if (mc && withinReach(*c, *mc, column) && coarseBox(*mc, poseOf(*c, c->x, c->y)).overlaps(column))
        column_.push_back(c);
    }
    columnValid_ = true;
  }
  for (Instance* c : column_) {
    if (c == &inst || c->dead_ || !c->solid) continue;
    const MaskShape* mc = maskOf(*c);
    if (mc && coarseBox(*mc, poseOf(*c, c->x, c->y)).overlaps(region)) out.push_back(c);
  }
}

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
  solidsNear(inst, coarseBox(*m, poseOf(inst, x, y)), solids);
  return freeOf(inst, x, y, solids);
}

Instance* World::instancePlace(const Instance& inst, double x, double y, int kind) {
  const MaskShape* m = maskOf(inst);
  if (!m) return nullptr;
  MaskPose pose = poseOf(inst, x, y);
  Instance* found = nullptr;
  forEach(kind, [&](Instance& c) {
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
    if (!found && mc && maskContains(*mc, poseOf(c, c.x, c.y), x, y)) found = &c;
  });
  return found;
}

void World::moveContactSolid(Instance& inst, double directionDeg, double maxDistance) {
  const MaskShape* m = maskOf(inst);
  if (!m) return;
  double a = degToRad(directionDeg);
  double dx = std::cos(a), dy = -std::sin(a);
  if (std::abs(dx) < 1e-12) dx = 0;
  if (std::abs(dy) < 1e-12) dy = 0;
  int steps = static_cast<int>(maxDistance);
  // The solids that the whole path could meet, gathered once for every pixel step.
  Rect from = coarseBox(*m, poseOf(inst, inst.x, inst.y));
  Rect to = coarseBox(*m, poseOf(inst, inst.x + dx * steps, inst.y + dy * steps));
  Rect path{std::min(from.left, to.left), std::min(from.top, to.top), std::max(from.right, to.right),
            std::max(from.bottom, to.bottom)};
  std::vector<Instance*> solids;
  solidsNear(inst, path, solids);
  if (!freeOf(inst, inst.x, inst.y, solids)) return;
  for (int step = 0; step < steps; ++step) {
    double nx = inst.x + dx, ny = inst.y + dy;
    if (!freeOf(inst, nx, ny, solids)) break;
    inst.x = nx;
    inst.y = ny;
  }
}

bool World::whollyLeftOf(const Instance& inst, double edge) const {
  const MaskShape* m = maskOf(inst);
  if (!m) return inst.x < edge;
  // The mask lies within the reach of its origin: most pieces are decided without the
  // exact (rotated) outline.
  double r = m->reach * std::max(std::abs(inst.xscale), std::abs(inst.yscale));
  if (inst.x + r < edge) return true;
  if (inst.x - r >= edge) return false;
  return bbox(inst).right < edge;
}

bool World::outsideRoom(const Instance& inst) const {
  Rect b = bbox(inst);
  return b.right <= 0 || b.left >= roomWidth_ || b.bottom <= 0 || b.top >= roomHeight_;
}

// ---- Snapshots --------------------------------------------------------------------------

std::string World::snapshot() const { return SnapshotCodec::write(*this); }

bool World::restore(const std::string& bytes, std::string* error) {
  SnapshotState state;
  std::string why;
  if (!SnapshotCodec::read(*this, bytes, state, why)) {
    if (error) *error = why;
    return false;
  }
  pendingRestore_ = std::make_unique<PendingState>();
  pendingRestore_->state = std::move(state);
  transition_ = Transition::Restore;
  if (!inFrame_ && enteringRoom_ == 0) finishFrame();
  return true;
}

bool World::writeSnapshot(const std::string& file) {
  if (!services_.files) return false;
  // Snapshots are written during play: the disk work goes off the frame loop.
  bool ok = services_.files->writeInBackground(file, snapshot());
  if (ok) log_.add("snapshot_write", {{"file", file}});
  return ok;
}

bool World::restoreSnapshot(const std::string& file, std::string* error) {
  if (!services_.files) return false;
  auto bytes = services_.files->read(file);
  if (!bytes) {
    if (error) *error = "cannot read " + file;
    return false;
  }
  return restore(*bytes, error);
}

// ---- Drawing ----------------------------------------------------------------------------

void World::draw(DrawTarget& target) {
  target.beginFrame(backgroundColor_);
  std::vector<Instance*> order;
  order.reserve(instances_.size());
  for (auto& p : instances_)
    if (!p->dead_ && p->visible) order.push_back(p.get());
  std::stable_sort(order.begin(), order.end(), [](Instance* a, Instance* b) { return a->depth > b->depth; });

  auto drawView = [&](const ViewState& view) {
    target.beginView(view);
    for (const auto& layer : backgrounds_)
      if (layer.visible && !layer.foreground) target.drawBackground(layer, roomWidth_, roomHeight_);
    // Generous culling margin: a turned view shows more than its rectangle.
    double margin = std::max(view.w, view.h) * (view.angle != 0 ? 0.5 : 0.05) + 64;
    Rect shown{view.x - margin, view.y - margin, view.x + view.w + margin, view.y + view.h + margin};
    for (Instance* i : order) {
      if (i->dead_) continue;
      if (i->sprite >= 0 && !(i->kind_->reactions & kReactDraw) && !bbox(*i).overlaps(shown)) continue;
      i->onDraw(target.renderer());
    }
    for (const auto& layer : backgrounds_)
      if (layer.visible && layer.foreground) target.drawBackground(layer, roomWidth_, roomHeight_);
  };
  if (viewsEnabled_) {
    for (const ViewState& v : views_)
      if (v.visible) drawView(v);
  } else {
    ViewState whole;
    whole.visible = true;
    whole.w = whole.portW = kScreenWidth;
    whole.h = whole.portH = kScreenHeight;
    drawView(whole);
  }
  target.endFrame();
}

}  // namespace voltea
