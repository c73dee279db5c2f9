/*
 * Hands out slots in the column chunks, tracked by a bitmap with one bit per slot. An instance
 * takes its slot from the columns that current() names on its thread, and the slot's start values
 * are written before it is handed out. Single acquires fill one place; reserve claims many slots
 * and fills them by stretches, after which acquire only walks the list. The shared store takes a
 * lock around its bitmap, while a world's own columns take none.
 */
#include "platform/engine/instance_columns.h"

#include <cstring>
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

// Scopes nest: the previous columns come back on destruction, so these objects must end in reverse
// order on the thread that made them.
InstanceColumns::Making::Making(InstanceColumns& columns) : previous_(making) { making = &columns; }
InstanceColumns::Making::~Making() { making = previous_; }

Slot InstanceColumns::take() {
  while (firstFree_ < used_.size() && used_[firstFree_] == ~uint64_t{0}) ++firstFree_;
  if (firstFree_ == used_.size()) {
    chunks_.push_back(std::make_unique<Chunk>());
    // A chunk of 1024 slots adds 16 words; chunks and map grow together so that a slot number
    // finds both.
    used_.resize(used_.size() + kChunkSlots / 64, 0);
  }
  uint64_t& word = used_[firstFree_];
  // The lowest zero bit is the lowest free slot: with word 2 ending in binary 0111, bit 3 gives
  // slot 131.
  unsigned bit = static_cast<unsigned>(__builtin_ctzll(~word));
  word |= uint64_t{1} << bit;
  return static_cast<Slot>(firstFree_ * 64 + bit);
}

namespace {
// Writes `value` in places first .. first + count - 1 of `column`: one store, then copies of
// what is written already, doubling, at the speed of a memory copy.
template <class T> void fillColumn(T* column, uint32_t first, uint32_t count, T value) {
  if (count == 0) return;
  T* p = column + first;
  p[0] = value;
  for (uint32_t done = 1; done < count;) {
    // Never more than is already written, so source and target do not overlap: ten places take one
    // store, then copies of 1, 2, 4 and 2.
    const uint32_t n = std::min(done, count - done);
    std::memcpy(p + done, p, n * sizeof(T));
    done += n;
  }
}
}  // namespace

void InstanceColumns::start(Chunk& c, uint32_t first, uint32_t count) {
  auto fill = [&](auto& column, auto value) { fillColumn(column, first, count, value); };
  fill(c.x, 0.0);
  fill(c.y, 0.0);
  fill(c.hspeed, 0.0);
  fill(c.vspeed, 0.0);
  fill(c.xprevious, 0.0);
  fill(c.yprevious, 0.0);
  fill(c.imageIndex, 0.0);
  fill(c.imageSpeed, 1.0);
  fill(c.xscale, 1.0);
  fill(c.yscale, 1.0);
  fill(c.angle, 0.0);
  fill(c.gravity, 0.0);
  fill(c.depth, 0.0);
  fill(c.alpha, 1.0);
  fill(c.sprite, -1);
  fill(c.kind, -1);
  fill(c.blend, Color{255, 255, 255});
  fill(c.visible, true);
  fill(c.solid, false);
  fill(c.dead, false);
}

Slot InstanceColumns::acquireOne(Chunk*& chunkOut) {
  std::unique_lock<std::mutex> guard(sharedLock, std::defer_lock);
  if (shared_) guard.lock();
  Slot s = take();
  Chunk& c = chunk(s);
  start(c, at(s), 1);
  chunkOut = &c;
  return s;
}

void InstanceColumns::reserve(size_t n) {
  // Leftovers of an earlier reservation go back first, so the search below can find them again.
  unreserve();
  if (shared_) return;
  reserved_.clear();
  reserved_.reserve(n);
  handedOut_ = 0;
  // The lowest free slots, a word of the map at a time: the ones `n` takes would give.
  while (reserved_.size() < n) {
    while (firstFree_ < used_.size() && used_[firstFree_] == ~uint64_t{0}) ++firstFree_;
    if (firstFree_ == used_.size()) {
      chunks_.push_back(std::make_unique<Chunk>());
      used_.resize(used_.size() + kChunkSlots / 64, 0);
    }
    uint64_t& word = used_[firstFree_];
    // Each round clears the lowest set bit of free, so slots are collected in ascending order.
    for (uint64_t free = ~word; free && reserved_.size() < n; free &= free - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(free));
      word |= uint64_t{1} << bit;
      reserved_.push_back(static_cast<Slot>(firstFree_ * 64 + bit));
    }
  }
  // Start values must be written here, since acquire returns a reserved slot without calling
  // start.
  forEachStretch(*this, reserved_.data(), reserved_.size(),
                 [](Chunk& c, uint32_t first, size_t, size_t count) {
                   start(c, first, static_cast<uint32_t>(count));
                 });
}

void InstanceColumns::unreserve() {
  for (size_t k = handedOut_; k < reserved_.size(); ++k) release(reserved_[k]);
  reserved_.clear();
  handedOut_ = 0;
}

void InstanceColumns::releaseShared(Slot slot) {
  std::lock_guard<std::mutex> guard(sharedLock);
  size_t word = slot / 64;
  used_[word] &= ~(uint64_t{1} << (slot % 64));
  // Moving the mark back keeps every word before it full, which the search in take relies on.
  if (word < firstFree_) firstFree_ = word;
}

}  // namespace voltea
