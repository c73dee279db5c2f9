#include "platform/engine/instance.h"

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

// Taken for a few loads and stores, and by one thread nearly always: a flag to spin on costs a
// fraction of a mutex when a room of thousands is built or restored.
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

struct Pool {
  SpinLock lock;
  std::array<void*, kClasses> free{};  // each free slot holds the next in its first word
  std::array<char*, kClasses> next{}, end{};
};

// Never destroyed: instances may go after the statics at exit. Slots are reused, never given
// back, so chunks live as long as the process.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

void* Instance::operator new(std::size_t size) {
  std::size_t cls = (size + kLine - 1) / kLine;
  if (!kPooled || cls >= kClasses) return ::operator new(size);
  Pool& p = pool();
  std::lock_guard<SpinLock> guard(p.lock);
  if (void* slot = p.free[cls]) {
    p.free[cls] = *static_cast<void**>(slot);
    return slot;
  }
  std::size_t bytes = cls * kLine;
  if (!p.next[cls] || static_cast<std::size_t>(p.end[cls] - p.next[cls]) < bytes) {
    p.next[cls] = static_cast<char*>(::operator new(kChunk, std::align_val_t(kLine)));
    p.end[cls] = p.next[cls] + kChunk;
  }
  void* slot = p.next[cls];
  p.next[cls] += bytes;
  return slot;
}

void Instance::operator delete(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  std::size_t cls = (size + kLine - 1) / kLine;
  if (!kPooled || cls >= kClasses) return ::operator delete(ptr);
  Pool& p = pool();
  std::lock_guard<SpinLock> guard(p.lock);
  *static_cast<void**>(ptr) = p.free[cls];
  p.free[cls] = ptr;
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
