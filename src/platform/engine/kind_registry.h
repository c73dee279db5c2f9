#pragma once
// Kind name <-> kind number <-> factory, parent kinds, and collision reactions per pair of kinds.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/instance.h"

namespace voltea {

class World;

using CollisionHandler = std::function<void(Instance& self, Instance& other)>;

// Makes one instance of a kind, its fields at their defaults. A plain function: a restore calls
// it once per instance.
using KindFactory = std::unique_ptr<Instance> (*)();

struct CollisionEntry {
  int other;  // kind number; instances of its descendant kinds match too
  CollisionHandler handler;
};

// The instances of one run in the order of the frame, each with its slot in the world's columns,
// so that a run over thousands reads their variables side by side.
struct Run {
  World& world;
  Instance* const* instances;
  const Slot* slots;
  size_t count;
};
// A reaction taken by many instances in one call: the same as calling the reaction of each, in
// the order given. It may change only the instances it is given (and remove them); it makes
// none, since the world hands over its own lists of the instances that react.
using RunReaction = void (*)(const Run& run);

struct KindInfo {
  std::string name;
  int number = -1;
  int parent = -1;
  KindFactory factory = nullptr;  // none for abstract kinds
  size_t objectSize = 0;  // bytes of one object of the kind; 0 for abstract kinds
  uint32_t reactions = 0;
  // Set when the kind's begin step, step or end step is that of a kind offering it for many
  // at once.
  RunReaction beginStepRun = nullptr;
  RunReaction stepRun = nullptr;
  RunReaction endStepRun = nullptr;
  std::vector<CollisionEntry> ownCollisions;

  // Filled by KindRegistry::finalize().
  std::vector<CollisionEntry> collisions;  // own first, then inherited for other kinds
  std::vector<int> family;                 // this kind and every descendant
  std::vector<bool> ancestry;              // ancestry[k]: this kind is k or descends from it
};

class KindRegistry {
 public:
  // Registers T (with VOLTEA_KIND) whose parent kind is Parent (Instance for none).
  template <class T, class Parent = Instance>
  KindInfo& add() {
    static_assert(std::is_base_of_v<Parent, T>);
    int parent = -1;
    if constexpr (!std::is_same_v<Parent, Instance>) parent = Parent::kKindNumber;
    // Abstract parent kinds have no instances of their own.
    KindFactory factory = nullptr;
    if constexpr (!std::is_abstract_v<T>) factory = [] { return std::unique_ptr<Instance>(new T()); };
    KindInfo& info = addKind(T::kKindName, T::kKindNumber, parent, factory, reactionsOf<T>());
    if constexpr (!std::is_abstract_v<T>) info.objectSize = sizeof(T);
    // A kind offers `stepRun` (`beginStepRun`) with `StepRunOf` (`BeginStepRunOf`) naming the
    // kind whose reaction it repeats; a descendant that has its own reaction does not take it.
    // A destroy reaction could reach beyond the instance removed: such kinds take their own.
    constexpr bool destroys = (reactionsOf<T>() & kReactDestroy) != 0;
    if constexpr (requires { typename T::StepRunOf; })
      if constexpr (!destroys)
      if constexpr (std::is_same_v<decltype(&T::onStep), decltype(&T::StepRunOf::onStep)>)
        info.stepRun = &T::StepRunOf::stepRun;
    if constexpr (requires { typename T::EndStepRunOf; })
      if constexpr (!destroys)
      if constexpr (std::is_same_v<decltype(&T::onEndStep), decltype(&T::EndStepRunOf::onEndStep)>)
        info.endStepRun = &T::EndStepRunOf::endStepRun;
    if constexpr (requires { typename T::BeginStepRunOf; })
      if constexpr (!destroys)
      if constexpr (std::is_same_v<decltype(&T::onBeginStep), decltype(&T::BeginStepRunOf::onBeginStep)>)
        info.beginStepRun = &T::BeginStepRunOf::beginStepRun;
    return info;
  }

  // self's reaction when it overlaps an instance of Other (or of a kind descending from it).
  template <class Self, class Other>
  void collision(void (Self::*handler)(Other&)) {
    collisionByNumber(Self::kKindNumber, Other::kKindNumber,
                      [handler](Instance& self, Instance& other) {
                        (static_cast<Self&>(self).*handler)(static_cast<Other&>(other));
                      });
  }
  void collisionByNumber(int self, int other, CollisionHandler handler);

  // Computes inherited reactions and families; call once after every add.
  void finalize();

  const KindInfo* byNumber(int number) const;
  const KindInfo* byName(const std::string& name) const;
  std::unique_ptr<Instance> make(int number) const;
  // An instance of a kind looked up already; `info` must have a factory.
  static std::unique_ptr<Instance> make(const KindInfo& info) {
    std::unique_ptr<Instance> inst = info.factory();
    inst->kind_ = &info;
    inst->chunk_->kind[InstanceColumns::at(inst->slot_)] = info.number;
    return inst;
  }
  int maxNumber() const { return static_cast<int>(kinds_.size()) - 1; }
  bool finalized() const { return finalized_; }

 private:
  KindInfo& addKind(const char* name, int number, int parent, KindFactory factory,
                    uint32_t reactions);

  template <class T>
  static constexpr uint32_t reactionsOf() {
    uint32_t r = 0;
#define VOLTEA_REACTION(METHOD, BIT) \
  if constexpr (!std::is_same_v<decltype(&T::METHOD), decltype(&Instance::METHOD)>) r |= BIT;
    VOLTEA_REACTION(onCreate, kReactCreate)
    VOLTEA_REACTION(onDestroy, kReactDestroy)
    VOLTEA_REACTION(onBeginStep, kReactBeginStep)
    VOLTEA_REACTION(onStep, kReactStep)
    VOLTEA_REACTION(onEndStep, kReactEndStep)
    VOLTEA_REACTION(onRoomStart, kReactRoomStart)
    VOLTEA_REACTION(onAnimationEnd, kReactAnimationEnd)
    VOLTEA_REACTION(onMousePressed, kReactMousePressed)
    VOLTEA_REACTION(onMouseReleased, kReactMouseReleased)
    VOLTEA_REACTION(onGlobalMousePressed, kReactGlobalMousePressed)
    VOLTEA_REACTION(onGlobalMouseReleased, kReactGlobalMouseReleased)
    VOLTEA_REACTION(onKeyPressed, kReactKeyPressed)
    VOLTEA_REACTION(onKeyReleased, kReactKeyReleased)
    VOLTEA_REACTION(onAsync, kReactAsync)
    VOLTEA_REACTION(onWriteFailed, kReactWriteFailed)
    VOLTEA_REACTION(onDraw, kReactDraw)
#undef VOLTEA_REACTION
    return r;
  }

  std::vector<std::unique_ptr<KindInfo>> kinds_;  // by number
  std::unordered_map<std::string, int> byName_;
  bool finalized_ = false;
};

}  // namespace voltea
