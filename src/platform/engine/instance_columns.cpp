#include "platform/engine/instance_columns.h"

#include <mutex>

namespace voltea {

namespace {
thread_local InstanceColumns* making = nullptr;
std::mutex sharedLock;
}  // namespace

InstanceColumns::~InstanceColumns() = default;

InstanceColumns& InstanceColumns::current() {
  if (making) return *making;
  // Never destroyed: instances made outside any world may go after the statics at exit.
  static InstanceColumns* shared = [] {
    auto* c = new InstanceColumns;
    c->shared_ = true;
    return c;
  }();
  return *shared;
}

InstanceColumns::Making::Making(InstanceColumns& columns) : previous_(making) { making = &columns; }
InstanceColumns::Making::~Making() { making = previous_; }

Slot InstanceColumns::take() {
  while (firstFree_ < used_.size() && used_[firstFree_] == ~uint64_t{0}) ++firstFree_;
  if (firstFree_ == used_.size()) {
    chunks_.push_back(std::make_unique<Chunk>());
    used_.resize(used_.size() + kChunkSlots / 64, 0);
  }
  uint64_t& word = used_[firstFree_];
  unsigned bit = static_cast<unsigned>(__builtin_ctzll(~word));
  word |= uint64_t{1} << bit;
  return static_cast<Slot>(firstFree_ * 64 + bit);
}

Slot InstanceColumns::acquire(Chunk*& chunkOut) {
  std::unique_lock<std::mutex> guard(sharedLock, std::defer_lock);
  if (shared_) guard.lock();
  Slot s = take();
  Chunk& c = chunk(s);
  uint32_t j = at(s);
  c.x[j] = c.y[j] = 0;
  c.hspeed[j] = c.vspeed[j] = 0;
  c.xprevious[j] = c.yprevious[j] = 0;
  c.imageIndex[j] = 0;
  c.imageSpeed[j] = 1;
  c.xscale[j] = c.yscale[j] = 1;
  c.angle[j] = c.gravity[j] = c.depth[j] = 0;
  c.alpha[j] = 1;
  c.sprite[j] = -1;
  c.kind[j] = -1;
  c.blend[j] = Color{255, 255, 255};
  c.visible[j] = true;
  c.solid[j] = false;
  c.dead[j] = false;
  chunkOut = &c;
  return s;
}

void InstanceColumns::release(Slot slot) {
  std::unique_lock<std::mutex> guard(sharedLock, std::defer_lock);
  if (shared_) guard.lock();
  size_t word = slot / 64;
  used_[word] &= ~(uint64_t{1} << (slot % 64));
  if (word < firstFree_) firstFree_ = word;
}

}  // namespace voltea
