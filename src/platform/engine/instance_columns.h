#pragma once
// The built-in variables that the frame's passes read live outside the instances: one array per
// variable, so that a pass over thousands of instances reads only the variables it uses, side by
// side. The arrays come in chunks that never move, since every instance keeps references into
// its own place (its slot). Each world has its own columns, so that its instances lie together.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/services/renderer.h"

namespace voltea {

using Slot = uint32_t;

class InstanceColumns {
 public:
  static constexpr unsigned kChunkBits = 10;
  static constexpr uint32_t kChunkSlots = 1u << kChunkBits;
  static constexpr uint32_t kSlotMask = kChunkSlots - 1;

  // Each array is followed by a cache line of padding: arrays a whole number of pages apart
  // would put one slot's values in the same cache set, and a pass reading a dozen of them
  // would evict its own lines.
#define VOLTEA_COLUMN(TYPE, NAME) \
  TYPE NAME[kChunkSlots];         \
  char NAME##Pad_[64]
  struct alignas(64) Chunk {
    VOLTEA_COLUMN(double, x);
    VOLTEA_COLUMN(double, y);
    VOLTEA_COLUMN(double, hspeed);
    VOLTEA_COLUMN(double, vspeed);
    VOLTEA_COLUMN(double, xprevious);
    VOLTEA_COLUMN(double, yprevious);
    VOLTEA_COLUMN(double, imageIndex);
    VOLTEA_COLUMN(double, imageSpeed);
    VOLTEA_COLUMN(double, xscale);
    VOLTEA_COLUMN(double, yscale);
    VOLTEA_COLUMN(double, angle);
    VOLTEA_COLUMN(double, gravity);
    VOLTEA_COLUMN(double, depth);
    VOLTEA_COLUMN(double, alpha);
    VOLTEA_COLUMN(int, sprite);
    VOLTEA_COLUMN(int, kind);  // the kind's number, as the instance has it
    VOLTEA_COLUMN(Color, blend);
    VOLTEA_COLUMN(bool, visible);
    VOLTEA_COLUMN(bool, solid);
    VOLTEA_COLUMN(bool, dead);
  };
#undef VOLTEA_COLUMN

  InstanceColumns() = default;
  ~InstanceColumns();
  InstanceColumns(const InstanceColumns&) = delete;
  InstanceColumns& operator=(const InstanceColumns&) = delete;

  // A slot holding every variable's start value, and its chunk; the lowest free one, so that
  // the instances of a room built in one go lie in order.
  Slot acquire(Chunk*& chunk) {
    if (handedOut_ < reserved_.size()) {
      const Slot s = reserved_[handedOut_++];
      chunk = &this->chunk(s);
      return s;
    }
    return acquireOne(chunk);
  }
  void release(Slot slot) {
    if (shared_) return releaseShared(slot);
    const size_t word = slot / 64;
    used_[word] &= ~(uint64_t{1} << (slot % 64));
    if (word < firstFree_) firstFree_ = word;
  }
  // Takes the slots of `n` instances about to be made one after another in one go: the same
  // slots `n` acquires would take, their start values written a column at a time. Until
  // `unreserve`, acquire hands them out in order. For a world's own columns only (the shared
  // store is taken from by several threads).
  void reserve(size_t n);
  // Gives back the reserved slots not handed out.
  void unreserve();

  Chunk& chunk(Slot slot) { return *chunks_[slot >> kChunkBits]; }
  const Chunk& chunk(Slot slot) const { return *chunks_[slot >> kChunkBits]; }
  static uint32_t at(Slot slot) { return slot & kSlotMask; }

  // Where the instances made now take their slots: the columns of the world making them (see
  // `Making`), else one store shared by instances made outside any world.
  static InstanceColumns& current();
  class Making {
   public:
    explicit Making(InstanceColumns& columns);
    ~Making();
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;

   private:
    InstanceColumns* previous_;
  };

 private:
  Slot take();
  Slot acquireOne(Chunk*& chunk);
  void releaseShared(Slot slot);
  // Writes every variable's start value in places first .. first + count - 1 of `c`.
  static void start(Chunk& c, uint32_t first, uint32_t count);
  std::vector<Slot> reserved_;
  size_t handedOut_ = 0;  // of `reserved_`
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<uint64_t> used_;  // a bit per slot
  size_t firstFree_ = 0;        // every word before this one is full
  bool shared_ = false;         // the store outside any world: taken under a lock
};

// Calls `f(chunk, first, k, count)` for each stretch of `slots` that lies side by side in one
// chunk: slots[k] .. slots[k + count - 1] are places first .. first + count - 1 of `chunk`. The
// instances of a room built in one go make a few long stretches, over which a pass is a plain
// loop over arrays.
template <class F>
void forEachStretch(InstanceColumns& columns, const Slot* slots, size_t n, F&& f) {
  size_t k = 0;
  while (k < n) {
    const Slot s = slots[k];
    const uint32_t first = InstanceColumns::at(s);
    const size_t most = std::min<size_t>(n - k, InstanceColumns::kChunkSlots - first);
    size_t count = 1;
    while (count < most && slots[k + count] == s + count) ++count;
    f(columns.chunk(s), first, k, count);
    k += count;
  }
}

// The chunk of each slot in turn, looked up again only where the slots pass into another:
// for passes whose instances lie apart (every fifth piece of a level).
class ChunkCursor {
 public:
  explicit ChunkCursor(InstanceColumns& columns) : columns_(columns) {}
  InstanceColumns::Chunk& of(Slot s) {
    if ((s >> InstanceColumns::kChunkBits) != chunkOf_) {
      chunkOf_ = s >> InstanceColumns::kChunkBits;
      chunk_ = &columns_.chunk(s);
    }
    return *chunk_;
  }

 private:
  InstanceColumns& columns_;
  InstanceColumns::Chunk* chunk_ = nullptr;
  Slot chunkOf_ = ~Slot{0};
};

// Calls `f(chunk, place, k)` for each of `slots`.
template <class F>
void forEachSlot(InstanceColumns& columns, const Slot* slots, size_t n, F&& f) {
  ChunkCursor cursor(columns);
  for (size_t k = 0; k < n; ++k) f(cursor.of(slots[k]), InstanceColumns::at(slots[k]), k);
}

}  // namespace voltea
