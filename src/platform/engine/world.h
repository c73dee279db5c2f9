#pragma once
// The running game: instances of the current room, the frame order, rooms, views, collisions,
// the random generator and snapshots. One function (`step`) states the frame order.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/collision.h"
#include "platform/engine/event_log.h"
#include "platform/engine/input.h"
#include "platform/engine/instance.h"
#include "platform/engine/kind_registry.h"
#include "platform/engine/random.h"
#include "platform/engine/room.h"
#include "platform/engine/services.h"
#include "platform/engine/sprite.h"
#include "platform/engine/world_id_table.h"

namespace voltea {

class DrawTarget;
struct FieldPlan;

class World {
 public:
  World(const KindRegistry& kinds, const RoomRegistry& rooms, const SpriteRegistry& sprites,
        FieldSet& globals, Services services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const KindRegistry& kinds() const { return kinds_; }
  const RoomRegistry& rooms() const { return rooms_; }
  const SpriteRegistry& sprites() const { return sprites_; }
  FieldSet& globals() { return globals_; }
  Services& services() { return services_; }
  EventLog& log() { return log_; }
  Random& random() { return random_; }
  const InputState& input() const { return input_; }
  // The built-in variables of this world's instances by slot, for passes over many (runs).
  InstanceColumns& columns() { return columns_; }

  // ---- Frames -----------------------------------------------------------------------------
  // Runs one frame with the given input. The first call enters the start room.
  void step(const InputState& input);
  int64_t frame() const { return frame_; }
  // Room speed: frames per second the front end runs at.
  int frameRate() const { return frameRate_; }
  // Closing the game: the front end ends its loop after this frame.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void setFrameRate(int fps) { frameRate_ = fps > 0 ? fps : 30; }
  // The room entered before the first frame.
  void setStartRoom(int room) { startRoom_ = room; }
  // Rewrites each frame's input before the frame sees it (a replay being watched); a filter
  // that returns false is dropped after that frame.
  void setInputFilter(std::function<bool(InputState&)> filter) { inputFilter_ = std::move(filter); }
  bool hasInputFilter() const { return static_cast<bool>(inputFilter_); }

  // Pointer in room coordinates, mapped through the view under it.
  double mouseX() const { return mouseX_; }
  double mouseY() const { return mouseY_; }

  // ---- Instances --------------------------------------------------------------------------
  // Creates an instance; its create reaction runs at once. Returns null for an unknown kind.
  Instance* create(int kind, double x, double y);
  template <class T> T* create(double x, double y) {
    return static_cast<T*>(create(T::kKindNumber, x, y));
  }
  // Turns `inst` into an instance of `kind` in place (same id, position in the creation order
  // and built-in variables). The old object lives until the end of the frame so that a running
  // reaction may finish. Returns the new instance.
  Instance* changeKind(Instance* inst, int kind, bool runReactions = false);
  void destroy(Instance* inst);

  Instance* find(InstanceId id) const;  // null for removed or unknown ids
  // Every live instance of `kind` or a descendant kind, in creation order.
  void forEach(int kind, const std::function<void(Instance&)>& fn);
  template <class T> void forEach(const std::function<void(T&)>& fn) {
    forEach(T::kKindNumber, [&](Instance& i) { fn(static_cast<T&>(i)); });
  }
  size_t count(int kind) const;
  template <class T> size_t count() const { return count(T::kKindNumber); }
  Instance* first(int kind) const;
  template <class T> T* first() const { return static_cast<T*>(first(T::kKindNumber)); }
  void destroyAll(int kind);
  // Every instance in creation order, dead ones included until swept.
  const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }
  size_t liveCount() const;

  // ---- Rooms ------------------------------------------------------------------------------
  int room() const { return room_; }
  const std::string& roomName() const { return rooms_.name(room_); }
  int roomWidth() const { return roomWidth_; }
  int roomHeight() const { return roomHeight_; }
  void setRoomSize(int w, int h) { roomWidth_ = w; roomHeight_ = h; }
  // Takes effect when the current frame's logic has finished.
  void gotoRoom(int room);
  void restartRoom();
  bool roomChangePending() const { return transition_ != Transition::None; }

  std::array<ViewState, kViewCount>& views() { return views_; }
  bool viewsEnabled() const { return viewsEnabled_; }
  void setViewsEnabled(bool on) { viewsEnabled_ = on; }
  std::vector<BackgroundLayer>& backgrounds() { return backgrounds_; }
  Color& backgroundColor() { return backgroundColor_; }

  // ---- Collisions -------------------------------------------------------------------------
  Rect bbox(const Instance& inst) const;
  bool overlaps(const Instance& a, const Instance& b) const;
  // Whether `inst`, placed at (x, y), overlaps no solid instance other than itself.
  bool placeFree(const Instance& inst, double x, double y);
  // First live instance of `kind` (or descendant) that `inst` placed at (x, y) would overlap.
  Instance* instancePlace(const Instance& inst, double x, double y, int kind);
  // Whether the mask of `inst` overlaps the room rectangle.
  bool overlapsRect(const Instance& inst, const Rect& rect) const;
  Instance* instanceAtPoint(double x, double y, int kind);
  // Moves `inst` one pixel at a time along `directionDeg` while the next pixel is free of
  // solids, at most `maxDistance` pixels.
  void moveContactSolid(Instance& inst, double directionDeg, double maxDistance);
  // Whether the whole mask of `inst` lies left of `edge` (its box's right side < edge).
  bool whollyLeftOf(const Instance& inst, double edge) const {
    return whollyLeftOf(*inst.chunk_, InstanceColumns::at(inst.slot_), inst, edge);
  }
  // The same read from the columns, for a run: `inst` is the instance in place `j` of `c`.
  bool whollyLeftOf(const InstanceColumns::Chunk& c, uint32_t j, const Instance& inst, double edge) const {
    // The mask lies within the reach of its origin: most instances are decided without the
    // exact (rotated) outline, and without a call.
    const int sprite = c.sprite[j];
    if (sprite < 0 || static_cast<size_t>(sprite) >= reach_.size()) return c.x[j] < edge;
    double r = reachAt(c, j, static_cast<size_t>(sprite));
    if (c.x[j] + r < edge) return true;
    if (c.x[j] - r >= edge) return false;
    return bbox(inst).right < edge;
  }
  // Whether no part of `inst` is inside the room.
  bool outsideRoom(const Instance& inst) const;

  // ---- Snapshots --------------------------------------------------------------------------
  // The whole state as bytes, and back. `restore` reads everything first and applies nothing
  // unless all of it reads back; the swap happens when the current frame's logic has
  // finished (at once when called between frames).
  std::string snapshot() const;
  bool restore(const std::string& bytes, std::string* error = nullptr);
  // The same through the data folder, written atomically.
  bool writeSnapshot(const std::string& file);
  bool restoreSnapshot(const std::string& file, std::string* error = nullptr);

  // ---- Drawing ----------------------------------------------------------------------------
  // Draws every visible instance by depth (higher first), then creation order, per view;
  // the target shows the finished frame once, at its end.
  void draw(DrawTarget& target);
  // One frame of a front end with a screen: the step, then its picture, shown once.
  void stepAndDraw(const InputState& input, DrawTarget& target) {
    step(input);
    draw(target);
  }

 private:
  friend class SnapshotCodec;
  struct PendingState;

  // A new object of `kind` whose variables lie in this world's columns; null for an unknown kind.
  std::unique_ptr<Instance> make(int kind) const;
  void enterRoom(int room, const char* how);
  void clearInstances();
  Instance* adopt(std::unique_ptr<Instance> inst, InstanceId id, uint64_t order);
  // Instances numbered 0, 1, ... in the order given, each with its id set, into a world
  // without instances.
  void adoptAll(std::vector<std::unique_ptr<Instance>> made);
  void runCreate(Instance& inst);
  void motionPhase();
  void collisionPhase();
  void animationPhase();
  void inputPhase();
  void finishFrame();
  // Ends removed instances; `compact` gives back their places in the lists at once.
  void sweep(bool compact = false);
  void updateMouse();
  const MaskShape* maskOf(const Instance& inst) const {
    if (inst.sprite < 0 || static_cast<size_t>(inst.sprite) >= masks_.size()) return nullptr;
    return &masks_[static_cast<size_t>(inst.sprite)];
  }
  MaskPose poseOf(const Instance& inst, double x, double y) const {
    const Vec2& origin = origins_[static_cast<size_t>(inst.sprite)];
    double angle = masks_[static_cast<size_t>(inst.sprite)].turns ? inst.angle : 0;
    return MaskPose{x, y, origin.x, origin.y, inst.xscale, inst.yscale, angle};
  }
  // How far the mask of the instance in place `j` of `c` reaches from its origin, at its
  // scale; `sprite` is its valid sprite.
  double reachAt(const InstanceColumns::Chunk& c, uint32_t j, size_t sprite) const {
    return reach_[sprite] * std::max(std::abs(c.xscale[j]), std::abs(c.yscale[j]));
  }
  // The same read from the columns, at the instance's own position; `sprite` is valid.
  MaskPose poseAt(const InstanceColumns::Chunk& c, uint32_t j) const {
    const size_t sprite = static_cast<size_t>(c.sprite[j]);
    const Vec2& origin = origins_[sprite];
    double angle = masks_[sprite].turns ? c.angle[j] : 0;
    return MaskPose{c.x[j], c.y[j], origin.x, origin.y, c.xscale[j], c.yscale[j], angle};
  }
  BroadPhase& broadPhase();
  // Whether the mask of `c` can reach across `region` horizontally at all: a test of a few
  // loads that turns away nearly every piece of a long level.
  static bool withinReach(const Instance& c, const MaskShape& m, const Rect& region) {
    double r = m.reach * std::max(std::abs(c.xscale), std::abs(c.yscale));
    return c.x + r >= region.left && c.x - r <= region.right;
  }
  // Live solid instances other than `inst` whose boxes may meet `region`.
  void solidsNear(const Instance& inst, const Rect& region, std::vector<Instance*>& out);
  bool freeOf(const Instance& inst, double x, double y, const std::vector<Instance*>& solids) const;
  template <class F> void eachWith(uint32_t reaction, F&& f);
  // The same, handing instances whose kind takes the reaction for many at once to that call.
  // `runShift` picks the run bits of the flags (kBeginStepRunShift, kStepRunShift,
  // kEndStepRunShift).
  template <class F> void eachWith(uint32_t reaction, unsigned runShift, F&& f);
  static size_t phaseOf(uint32_t reaction) {
    return reaction == kReactBeginStep ? 0 : reaction == kReactStep ? 1 : 2;
  }
  void reportFailedWrites();
  // Live visible instances in drawing order.
  void drawOrder(std::vector<Instance*>& order);
  // Whether `i` may show in the room rectangle `shown` (always for a kind that draws itself).
  bool mayShow(const Instance& i, const Rect& shown) const;
  // The same for the instance in place `j` of `c`, read from the columns.
  bool mayShowAt(const InstanceColumns::Chunk& c, uint32_t j, bool drawsItself, const Rect& shown) const;
  // Live visible instances that may show in `shown`, in drawing order with the depth each was
  // ordered by; false (and nothing ordered) when a depth is not a number.
  bool gatherShown(const Rect& shown, std::vector<std::pair<double, Instance*>>& out);

  const KindRegistry& kinds_;
  const RoomRegistry& rooms_;
  const SpriteRegistry& sprites_;
  FieldSet& globals_;
  Services services_;
  EventLog log_;
  Random random_;
  InputState input_;

  std::vector<MaskShape> masks_;  // by sprite index
  std::vector<double> reach_;     // by sprite index: the mask's reach, for quick rejects
  std::vector<double> frames_;    // by sprite index: images per animation cycle
  std::vector<Vec2> origins_;     // by sprite index: the origin in frame pixels
  std::vector<bool> isTarget_;    // by kind number: some kind reacts to touching it
  // Declared before every holder of instances, so that it outlives them all.
  mutable InstanceColumns columns_;
  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<Slot> slots_;  // beside each instance: its slot in `columns_`
  std::vector<std::unique_ptr<Instance>> graveyard_;  // replaced by a change of kind
  std::vector<std::vector<Instance*>> byKind_;        // by exact kind number
  IdTable byId_;
  struct StashedRoom {
    std::vector<std::unique_ptr<Instance>> instances;
    std::array<ViewState, kViewCount> views;
    bool viewsEnabled = false;
    int width = 0, height = 0;
  };
  std::map<int, StashedRoom> stash_;  // persistent rooms kept in memory
  InstanceId nextId_ = 100001;
  uint64_t nextOrder_ = 1;
  bool hasDead_ = false;   // removed instances not yet given back
  size_t deadKept_ = 0;    // removed instances still in the lists, out of the id table

  int64_t frame_ = 0;
  int frameRate_ = 30;
  int startRoom_ = -1;
  bool started_ = false;
  int room_ = -1;
  int roomWidth_ = 889, roomHeight_ = 500;
  enum class Transition { None, Goto, Restart, Restore };
  Transition transition_ = Transition::None;
  int pendingRoom_ = -1;
  std::unique_ptr<PendingState> pendingRestore_;
  bool inFrame_ = false;
  int enteringRoom_ = 0;
  std::vector<std::string> failedWrites_;  // not yet heard by any instance
  static constexpr size_t kMaxKeptWriteFailures = 64;  // depth of room entries under way: room changes wait for them
  static constexpr int kMaxRoomChangesPerFrame = 16;

  std::array<ViewState, kViewCount> views_{};
  bool viewsEnabled_ = false;
  std::vector<BackgroundLayer> backgrounds_;
  Color backgroundColor_{0, 0, 0};
  double mouseX_ = 0, mouseY_ = 0;

  BroadPhase broad_;
  std::vector<Instance*> candidates_;  // scratch of the collision phase
  std::vector<Instance*> colliders_;   // scratch of the collision phase
  std::vector<int> colliderKinds_;     // kinds with collision reactions
  std::vector<Instance*> dying_;       // removed this frame, swept at its end
  std::vector<Instance*> drawList_, drawScratch_;  // scratch of the draw pass
  std::vector<std::vector<std::pair<double, Instance*>>> shownLists_;  // by view drawn
  std::vector<double> depthOf_;                     // the draw pass's depth of each bucket
  std::vector<uint8_t> bucketOf_;                   // the draw pass's bucket of each instance
  // Beside each instance: its kind's reactions, and kDeadFlag once removed.
  std::vector<uint32_t> flags_;
  static constexpr uint32_t kDeadFlag = 1u << 31;
  // Above the reactions, the flags name the kind's run reactions by their place in `runs_`,
  // so that gathering a run never reads the instances themselves.
  static constexpr unsigned kBeginStepRunShift = 16, kStepRunShift = 20, kEndStepRunShift = 24;
  static constexpr uint32_t kRunMask = 15;
  std::vector<RunReaction> runs_{nullptr};  // [0]: none
  // The instances that react in each phase that takes runs (begin step, step, end step), by
  // their place in the lists and in creation order, so that a phase visits only them. They
  // are kept while the lists only grow at their end; whatever else moves the lists bumps
  // `shape_`, and they are gathered afresh.
  struct PhaseMembers {
    std::vector<uint32_t> at;
    std::vector<Instance*> instances;
    std::vector<Slot> slots;
  };
  std::array<PhaseMembers, 3> members_;
  size_t membersUpTo_ = 0;
  uint64_t membersShape_ = 0;
  uint64_t shape_ = 1;
  void refreshMembers();
  std::vector<uint32_t> kindFlags_;         // by kind number: the flags of its instances
  size_t indexOf(const Instance* inst) const;  // position in instances_, or its size
  // The horizontal reach of every instance, beside it in `instances_`, as the motion pass
  // left it: the collision phase turns away most pieces by these alone until anything else
  // runs.
  struct Reach { double left, right; };
  std::vector<Reach> reachNow_;
  std::vector<size_t> near_;  // scratch of the collision phase: places within one box's reach
  bool reachValid_ = false;
  std::vector<Instance*> solids_;      // solid instances, gathered once a frame
  std::vector<Slot> solidSlots_;       // and their slots
  bool solidsValid_ = false;
  std::vector<Instance*> column_;  // solids of the last question's column
  double columnLeft_ = 0, columnRight_ = 0;
  bool columnValid_ = false;
  mutable uint64_t signature_ = 0;      // of the registries, for snapshots
  mutable std::vector<std::unique_ptr<FieldPlan>> fieldPlans_;  // by kind number, for snapshots
  bool broadValid_ = false;
  bool quitRequested_ = false;
  std::function<bool(InputState&)> inputFilter_;
};

// Where the world draws: the window renderer or a test double.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  virtual void beginFrame(Color background) = 0;
  virtual void beginView(const ViewState& view) = 0;
  virtual void drawBackground(const BackgroundLayer& layer, int roomWidth, int roomHeight) = 0;
  virtual Renderer& renderer() = 0;
  virtual void endFrame() = 0;
};

}  // namespace voltea
