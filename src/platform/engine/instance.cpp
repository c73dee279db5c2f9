#include "platform/engine/instance.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <new>

#include "platform/engine/kind_registry.h"
#include "platform/engine/world.h"

namespace voltea {

namespace {

// The address sanitizer keeps watching instances one by one: the pool is left out under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kLine = 64;
constexpr std::size_t kClasses = 32;  // slots of 1 to 31 cache lines
constexpr std::size_t kChunk = 256 * 1024;

// Taken once per batch of places, and by one thread nearly always: a flag to spin on.
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

// Free places hold the next in their first word. A list is kept with its last place and
// length, so that a whole list changes hands in a few stores, never walked.
void*& nextOf(void* slot) { return *static_cast<void**>(slot); }
struct FreeList {
  void* first = nullptr;
  void* last = nullptr;
  std::size_t count = 0;
  void push(void* slot) {
    nextOf(slot) = first;
    if (!first) last = slot;
    first = slot;
    ++count;
  }
  void* pop() {
    void* slot = first;
    first = nextOf(slot);
    if (!first) last = nullptr;
    --count;
    return slot;
  }
  // Puts every place of `from` in front of this list's; `from` is left empty.
  void take(FreeList& from) {
    if (!from.first) return;
    nextOf(from.last) = first;
    if (!first) last = from.last;
    first = from.first;
    count += from.count;
    from = FreeList{};
  }
};

struct Pool {
  SpinLock lock;
  std::array<FreeList, kClasses> free{};
  std::array<char*, kClasses> next{}, end{};
};

// Never destroyed: instances may go after the statics at exit. Slots are reused, never given
// back, so chunks live as long as the process.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

// Places never used yet, cut from the pool's chunks `count` at a time (fewer at a chunk's end).
void carve(Pool& p, std::size_t cls, std::size_t count, char*& next, char*& end) {
  std::size_t bytes = cls * kLine;
  if (!p.next[cls] || static_cast<std::size_t>(p.end[cls] - p.next[cls]) < bytes) {
    p.next[cls] = static_cast<char*>(::operator new(kChunk, std::align_val_t(kLine)));
    p.end[cls] = p.next[cls] + kChunk;
  }
  next = p.next[cls];
  std::size_t fit = static_cast<std::size_t>(p.end[cls] - next) / bytes;
  p.next[cls] += std::min(fit, count) * bytes;
  end = p.next[cls];
}

// Each thread keeps the free places of each size it has, so that making and ending the
// thousands of instances of a room takes the shared lock once per batch, not once per
// instance. A place freed on another thread than it was made on joins that thread's list;
// a thread holding too many gives them all back.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kKeep = 4096;
struct LocalPlaces {
  std::array<FreeList, kClasses> free{};
  std::array<char*, kClasses> next{}, end{};  // never used yet
  uint8_t state = 0;  // 0: not yet used, 1: in use, 2: its thread is ending
};
thread_local LocalPlaces local;

// Gives a thread's places back to the pool when the thread ends; later frees on that thread
// (instances ended by its last destructors) go straight to the pool.
struct LocalPlacesReturn {
  ~LocalPlacesReturn() {
    Pool& p = pool();
    std::lock_guard<SpinLock> guard(p.lock);
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (char* at = local.next[c]; at && at < local.end[c]; at += c * kLine) p.free[c].push(at);
      p.free[c].take(local.free[c]);
    }
    local.state = 2;
  }
};

void* fromPool(std::size_t cls) {
  Pool& p = pool();
  std::lock_guard<SpinLock> guard(p.lock);
  if (p.free[cls].first) return p.free[cls].pop();
  char *next, *end;
  carve(p, cls, 1, next, end);
  return next;
}

// This thread's list of `cls` is empty: takes every place the pool has freed, else a batch of
// new ones.
void refill(std::size_t cls) {
  if (local.state == 0) {
    thread_local LocalPlacesReturn giveBack;
    (void)giveBack;
    local.state = 1;
  }
  Pool& p = pool();
  std::lock_guard<SpinLock> guard(p.lock);
  if (p.free[cls].first) local.free[cls].take(p.free[cls]);
  else carve(p, cls, kBatch, local.next[cls], local.end[cls]);
}

}  // namespace

void* Instance::operator new(std::size_t size) {
  std::size_t cls = (size + kLine - 1) / kLine;
  if (!kPooled || cls >= kClasses) return ::operator new(size);
  if (local.state == 2) return fromPool(cls);
  FreeList& list = local.free[cls];
  if (list.first) return list.pop();
  if (local.next[cls] == local.end[cls]) {
    refill(cls);
    if (list.first) return list.pop();
  }
  void* slot = local.next[cls];
  local.next[cls] += cls * kLine;
  return slot;
}

void Instance::operator delete(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  std::size_t cls = (size + kLine - 1) / kLine;
  if (!kPooled || cls >= kClasses) return ::operator delete(ptr);
  if (local.state != 1) {
    Pool& p = pool();
    std::lock_guard<SpinLock> guard(p.lock);
    p.free[cls].push(ptr);
    return;
  }
  FreeList& list = local.free[cls];
  list.push(ptr);
  if (list.count > kKeep) {
    Pool& p = pool();
    std::lock_guard<SpinLock> guard(p.lock);
    p.free[cls].take(list);
  }
}

#define VOLTEA_COLUMN(NAME) NAME(chunk_->NAME[InstanceColumns::at(slot_)])
Instance::Instance()
    : columns_(&InstanceColumns::current()),
      chunk_(nullptr),
      slot_(columns_->acquire(chunk_)),
      VOLTEA_COLUMN(x), VOLTEA_COLUMN(y), VOLTEA_COLUMN(hspeed), VOLTEA_COLUMN(vspeed),
      VOLTEA_COLUMN(sprite), dead_(chunk_->dead[InstanceColumns::at(slot_)]), VOLTEA_COLUMN(visible),
      VOLTEA_COLUMN(solid), VOLTEA_COLUMN(xprevious), VOLTEA_COLUMN(yprevious), VOLTEA_COLUMN(imageIndex),
      VOLTEA_COLUMN(imageSpeed), VOLTEA_COLUMN(xscale), VOLTEA_COLUMN(yscale), VOLTEA_COLUMN(depth),
      VOLTEA_COLUMN(gravity), VOLTEA_COLUMN(angle), VOLTEA_COLUMN(blend), VOLTEA_COLUMN(alpha) {}
#undef VOLTEA_COLUMN

Instance::~Instance() { columns_->release(slot_); }

int Instance::kind() const { return kind_ ? kind_->number : -1; }

bool Instance::isA(int kindNumber) const {
  return kind_ && kindNumber >= 0 && static_cast<size_t>(kindNumber) < kind_->ancestry.size() &&
         kind_->ancestry[static_cast<size_t>(kindNumber)];
}

void Instance::destroy() {
  if (world_) world_->destroy(this);
}

double Instance::direction() const {
  if (hspeed == 0 && vspeed == 0) return 0;
  double d = std::atan2(-vspeed, hspeed) * 180.0 / kPi;
  return d < 0 ? d + 360 : d;
}

void Instance::setMotion(double directionDeg, double spd) {
  double a = degToRad(directionDeg);
  hspeed = spd * std::cos(a);
  vspeed = -spd * std::sin(a);
  // Keep exact zeros for the axis directions, as the tables rely on whole values.
  if (std::abs(hspeed) < 1e-12) hspeed = 0;
  if (std::abs(vspeed) < 1e-12) vspeed = 0;
}

void Instance::fields(FieldVisitor& v) {
  v.field("x", x);
  v.field("y", y);
  v.field("xprevious", xprevious);
  v.field("yprevious", yprevious);
  v.field("xstart", xstart);
  v.field("ystart", ystart);
  v.field("hspeed", hspeed);
  v.field("vspeed", vspeed);
  v.field("gravity", gravity);
  v.field("gravityDirection", gravityDirection);
  v.field("sprite", SpriteRef{sprite});
  v.field("imageIndex", imageIndex);
  v.field("imageSpeed", imageSpeed);
  v.field("xscale", xscale);
  v.field("yscale", yscale);
  v.field("angle", angle);
  v.field("blend", blend);
  v.field("alpha", alpha);
  v.field("visible", visible);
  v.field("solid", solid);
  v.field("depth", depth);
}

void Instance::drawSelf(Renderer& r) const {
  if (sprite < 0) return;
  r.drawSprite(sprite, imageIndex, x, y, xscale, yscale, angle, blend, alpha);
}

}  // namespace voltea
