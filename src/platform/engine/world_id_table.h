#pragma once
// Instances by id: an open-addressed table (linear probing, removal by backward shift), so that
// filling it for a whole room costs one allocation instead of one per instance.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/field_visitor.h"

namespace voltea {

class Instance;

class IdTable {
 public:
  Instance* find(InstanceId id) const {
    if (used_ == 0) return nullptr;
    for (size_t at = home(id);; at = (at + 1) & mask_) {
      const Slot& s = slots_[at];
      if (!s.inst) return nullptr;
      if (s.id == id) return s.inst;
    }
  }

  // Enters or replaces the instance of `id`; `inst` is never null.
  void set(InstanceId id, Instance* inst) {
    if ((used_ + 1) * 4 > slots_.size() * 3) grow(slots_.size() * 2);
    for (size_t at = home(id);; at = (at + 1) & mask_) {
      Slot& s = slots_[at];
      if (!s.inst) {
        s = {id, inst};
        ++used_;
        return;
      }
      if (s.id == id) {
        s.inst = inst;
        return;
      }
    }
  }

  void erase(InstanceId id) {
    if (used_ == 0) return;
    size_t at = home(id);
    while (slots_[at].inst && slots_[at].id != id) at = (at + 1) & mask_;
    if (!slots_[at].inst) return;
    // Later members of the cluster that may no longer be found past the hole move into it.
    size_t hole = at;
    for (size_t next = (hole + 1) & mask_; slots_[next].inst; next = (next + 1) & mask_) {
      size_t want = home(slots_[next].id);
      bool reachable = hole <= next ? (want <= hole || want > next) : (want <= hole && want > next);
      if (reachable) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = {};
    --used_;
  }

  void clear() {
    if (used_ == 0) return;
    for (Slot& s : slots_) s = {};
    used_ = 0;
  }

  void reserve(size_t n) {
    size_t want = 16;
    while (want * 3 < n * 4) want *= 2;
    if (want > slots_.size()) grow(want);
  }

  size_t size() const { return used_; }

 private:
  struct Slot {
    InstanceId id = 0;
    Instance* inst = nullptr;  // null: empty
  };

  size_t home(InstanceId id) const {
    return static_cast<size_t>((static_cast<uint64_t>(id) * 0x9e3779b97f4a7c15ULL) >> shift_);
  }

  void grow(size_t capacity) {
    if (capacity < 16) capacity = 16;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    used_ = 0;
    for (const Slot& s : old)
      if (s.inst) set(s.id, s.inst);
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
  size_t mask_ = 0;
  unsigned shift_ = 64;
};

}  // namespace voltea
