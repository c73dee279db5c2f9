#pragma once
// An object of the game: built-in variables, identity and reactions. Each kind derives from
// its parent kind (or from Instance) and overrides the reactions it has.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/engine/field_visitor.h"
#include "platform/engine/input.h"
#include "platform/engine/instance_columns.h"
#include "platform/services/http.h"
#include "platform/services/renderer.h"

namespace voltea {

class World;
struct KindInfo;

// Declares a kind's name and number inside its class: VOLTEA_KIND(P_FLYNG, 164).
#define VOLTEA_KIND(NAME, NUMBER)                      \
 public:                                               \
  static constexpr const char* kKindName = #NAME;      \
  static constexpr int kKindNumber = NUMBER;

// Reactions a kind overrides, found at registration so that the frame loop skips the rest.
enum Reaction : uint32_t {
  kReactCreate = 1u << 0,
  kReactBeginStep = 1u << 1,
  kReactStep = 1u << 2,
  kReactEndStep = 1u << 3,
  kReactRoomStart = 1u << 4,
  kReactAnimationEnd = 1u << 5,
  kReactMousePressed = 1u << 6,
  kReactMouseReleased = 1u << 7,
  kReactGlobalMousePressed = 1u << 8,
  kReactGlobalMouseReleased = 1u << 9,
  kReactKeyPressed = 1u << 10,
  kReactKeyReleased = 1u << 11,
  kReactAsync = 1u << 12,
  kReactDraw = 1u << 13,
  kReactDestroy = 1u << 14,
  kReactWriteFailed = 1u << 15,
};

class Instance {
  // The variables every pass of the frame reads are references into the world's columns (see
  // instance_columns.h); the rest live here. The columns' slot is taken first, so that every
  // reference below is bound to it.
 private:
  friend class World;
  friend class KindRegistry;
  friend class SnapshotCodec;
  InstanceColumns* columns_;
  InstanceColumns::Chunk* chunk_;
  Slot slot_;
  World* world_ = nullptr;
  const KindInfo* kind_ = nullptr;

 public:
  double& x;
  double& y;
  double& hspeed;
  double& vspeed;
  int& sprite;

 private:
  bool& dead_;
  bool destroyRan_ = false;

 public:
  bool& visible;
  bool& solid;
  double& xprevious;
  double& yprevious;
  double& imageIndex;
  double& imageSpeed;
  double& xscale;
  double& yscale;
  double& depth;
  double& gravity;
  double gravityDirection = 270;
  double& angle;
  double xstart = 0, ystart = 0;
  Color& blend;
  double& alpha;

 private:
  InstanceId id_ = kNoInstance;
  uint64_t order_ = 0;  // creation order; kept by a change of kind

 public:
  Instance();
  virtual ~Instance();
  // Instance objects come from a pool of cache-line-aligned places handed out in order, so that
  // the instances of a room lie together and each begins on a cache line.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  InstanceId id() const { return id_; }
  int kind() const;
  const KindInfo& kindInfo() const { return *kind_; }
  bool alive() const { return !dead_; }
  bool isA(int kindNumber) const;
  template <class T> bool isA() const { return isA(T::kKindNumber); }
  World& world() const { return *world_; }

  // Removes this instance at the end of the frame; the running reaction goes on. Runs the
  // destroy reaction once.
  void destroy();

  // The built-in variables are the public members above; `fields` lists them by name.

  // Speed and direction are derived from the motion vector (direction 0 right, 90 up).
  double speed() const { return std::hypot(hspeed, vspeed); }
  double direction() const;
  void setMotion(double directionDeg, double speed);

  // Every kind lists its own fields after its parent's.
  virtual void fields(FieldVisitor& v);

  // Reactions.
  virtual void onCreate() {}
  virtual void onDestroy() {}
  virtual void onBeginStep() {}
  virtual void onStep() {}
  virtual void onEndStep() {}
  virtual void onRoomStart() {}
  virtual void onAnimationEnd() {}
  virtual void onMousePressed(MouseButton) {}   // pressed over this instance
  virtual void onMouseReleased(MouseButton) {}  // released over this instance
  virtual void onGlobalMousePressed(MouseButton) {}
  virtual void onGlobalMouseReleased(MouseButton) {}
  virtual void onKeyPressed(Key) {}
  virtual void onKeyReleased(Key) {}
  virtual void onAsync(const HttpAnswer&) {}
  // A background write of the data folder that was queued earlier could not be made.
  virtual void onWriteFailed(const std::string& /*file*/) {}
  virtual void onDraw(Renderer& r) { drawSelf(r); }

  void drawSelf(Renderer& r) const;

};

// Asks for the cache lines of an instance (its references into the columns) that a pass over
// a list of instances will reach soon.
inline void prefetchHot(const Instance* inst) {
  __builtin_prefetch(inst);
  __builtin_prefetch(reinterpret_cast<const char*>(inst) + 64);
}

}  // namespace voltea
