// Instances: creation, change of kind, removal, look-up by id and kind, and the sweep.
#include "platform/engine/world.h"

#include <algorithm>
#include <stdexcept>

namespace voltea {

// ---- Instances --------------------------------------------------------------------------

std::unique_ptr<Instance> World::make(int kind) const {
  InstanceColumns::Making making(columns_);
  return kinds_.make(kind);
}

Instance* World::adopt(std::unique_ptr<Instance> inst, InstanceId id, uint64_t order) {
  Instance* raw = inst.get();
  // Every pass reads the variables from this world's columns by the slot alone.
  if (raw->columns_ != &columns_) throw std::logic_error("instance made outside its world");
  raw->world_ = this;
  raw->id_ = id;
  raw->order_ = order;
  // Creation order is the order of `order_`; keep the list sorted by it.
  uint32_t flags = kindFlags_[static_cast<size_t>(raw->kind())];
  if (instances_.empty() || instances_.back()->order_ < order) {
    instances_.push_back(std::move(inst));
    flags_.push_back(flags);
    slots_.push_back(raw->slot_);
  } else {
    ++shape_;
    auto at = std::lower_bound(instances_.begin(), instances_.end(), order,
                               [](const std::unique_ptr<Instance>& a, uint64_t o) { return a->order_ < o; });
    flags_.insert(flags_.begin() + (at - instances_.begin()), flags);
    slots_.insert(slots_.begin() + (at - instances_.begin()), raw->slot_);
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
  byId_.set(id, raw);
  broadValid_ = false; solidsValid_ = false; columnValid_ = false; reachValid_ = false;
  return raw;
}

void World::adoptAll(std::vector<std::unique_ptr<Instance>> made) {
  if (!instances_.empty()) throw std::logic_error("instances adopted all at once into a full world");
  for (const auto& inst : made)
    if (inst->columns_ != &columns_) throw std::logic_error("instance made outside its world");
  // Their saved order is their creation order: every list is filled in one pass, in order.
  const size_t n = made.size();
  ++shape_;
  instances_ = std::move(made);
  flags_.resize(n);
  slots_.resize(n);
  byId_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Instance* raw = instances_[i].get();
    raw->world_ = this;
    raw->order_ = i;
    const auto kind = static_cast<size_t>(raw->kind());
    flags_[i] = kindFlags_[kind];
    slots_[i] = raw->slot_;
    byKind_[kind].push_back(raw);
    byId_.set(raw->id_, raw);
  }
  broadValid_ = false; solidsValid_ = false; columnValid_ = false; reachValid_ = false;
}

void World::runCreate(Instance& inst) {
  if (inst.kind_->reactions & kReactCreate) inst.onCreate();
}

Instance* World::create(int kind, double x, double y) {
  auto inst = make(kind);
  if (!inst) return nullptr;
  inst->x = inst->xprevious = inst->xstart = x;
  inst->y = inst->yprevious = inst->ystart = y;
  Instance* raw = adopt(std::move(inst), nextId_++, nextOrder_++);
  runCreate(*raw);
  return raw;
}

Instance* World::changeKind(Instance* inst, int kind, bool runReactions) {
  if (!inst || !inst->alive()) return nullptr;
  auto next = make(kind);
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
    ++shape_;
    graveyard_.push_back(std::move(*it));
    flags_.erase(flags_.begin() + (it - instances_.begin()));
    slots_.erase(slots_.begin() + (it - instances_.begin()));
    instances_.erase(it);
  }
  reachValid_ = false;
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
  reachValid_ = false;
  if (!inst->destroyRan_ && (inst->kind_->reactions & kReactDestroy)) {
    inst->destroyRan_ = true;
    inst->onDestroy();
  }
}

Instance* World::find(InstanceId id) const {
  Instance* inst = byId_.find(id);
  return inst && !inst->dead_ ? inst : nullptr;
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

void World::sweep(bool compact) {
  if (!hasDead_ || (dying_.empty() && !compact && deadKept_ > 0)) {
    graveyard_.clear();
    return;
  }
  // Removed instances leave the id table at once; their places in the lists (marked dead,
  // passed over by every pass) are given back only once they are many, so that a frame that
  // loses a piece at the front of a long room does not move every pointer after it.
  auto ownedByOrder = [](const std::unique_ptr<Instance>& a, uint64_t o) { return a->order_ < o; };
  for (Instance* dead : dying_) {
    // One no longer in the list (replaced by a change of kind, whose successor keeps its id
    // and order) is skipped: its successor's entries must stay.
    auto at = std::lower_bound(instances_.begin(), instances_.end(), dead->order_, ownedByOrder);
    if (at == instances_.end() || at->get() != dead || !dead->dead_) continue;
    byId_.erase(dead->id_);
    ++deadKept_;
  }
  dying_.clear();
  graveyard_.clear();  // after `dying_`, which may have pointed into it
  if (compact || deadKept_ * 32 > instances_.size() + 256) {
    for (auto& list : byKind_)
      list.erase(std::remove_if(list.begin(), list.end(), [](Instance* i) { return i->dead_; }), list.end());
    size_t out = 0;
    for (size_t in = 0; in < instances_.size(); ++in) {
      if (instances_[in]->dead_) continue;
      flags_[out] = flags_[in];
      slots_[out] = slots_[in];
      instances_[out++] = std::move(instances_[in]);
    }
    ++shape_;
    instances_.resize(out);
    flags_.resize(out);
    slots_.resize(out);
    deadKept_ = 0;
    hasDead_ = false;
  }
  broadValid_ = false;
  solidsValid_ = false; columnValid_ = false;
}

void World::clearInstances() {
  ++shape_;
  dying_.clear();
  flags_.clear();
  slots_.clear();
  solidsValid_ = false; columnValid_ = false;
  instances_.clear();
  graveyard_.clear();
  for (auto& list : byKind_) list.clear();
  byId_.clear();
  hasDead_ = false;
  deadKept_ = 0;
  reachValid_ = false;
  broadValid_ = false;
}
}  // namespace voltea
