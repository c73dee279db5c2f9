#pragma once
// A tiny world of test kinds: every reaction appends to a shared trace, so tests can check
// what ran, in which order, in which frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/kind_registry.h"
#include "platform/engine/room.h"
#include "platform/engine/sprite.h"
#include "platform/engine/world.h"

namespace voltea::test {

inline std::vector<std::string>& trace() {
  static std::vector<std::string> t;
  return t;
}

struct TestGlobals final : FieldSet {
  double score = 0;
  std::string where;
  void fields(FieldVisitor& v) override {
    v.field("score", score);
    v.field("where", where);
  }
  void reset() override {
    score = 0;
    where.clear();
  }
};

// Records every reaction it has.
class Tracer : public Instance {
  VOLTEA_KIND(Tracer, 1)
 public:
  std::string tag = "t";
  double counter = 0;
  bool destroyInStep = false;
  bool gotoInStep = false;
  void fields(FieldVisitor& v) override {
    Instance::fields(v);
    v.field("tag", tag);
    v.field("counter", counter);
  }
  void note(const std::string& what) { trace().push_back(tag + ":" + what); }
  void onCreate() override { note("create"); }
  void onDestroy() override { note("destroy"); }
  void onBeginStep() override { note("begin"); }
  void onStep() override;
  void onEndStep() override { note("end"); }
  void onRoomStart() override { note("roomstart"); }
  void onAnimationEnd() override { note("animend"); }
  void onKeyPressed(Key k) override { note(std::string("key ") + std::string(keyName(k))); }
  void onGlobalMousePressed(MouseButton) override { note("globalpress"); }
  void onMousePressed(MouseButton) override { note("press"); }
};

// A solid block, 32x32, origin top-left.
class Block : public Instance {
  VOLTEA_KIND(Block, 2)
 public:
  void onCreate() override {
    solid = true;
  }
};

// Falls under gravity and stops on blocks.
class Faller : public Instance {
  VOLTEA_KIND(Faller, 3)
 public:
  int landings = 0;
  void fields(FieldVisitor& v) override {
    Instance::fields(v);
    v.field("landings", landings);
  }
  void land(Block&) {
    ++landings;
    vspeed = 0;
  }
};

// A descendant of Tracer: inherits its collisions and reactions.
class SubTracer : public Tracer {
  VOLTEA_KIND(SubTracer, 4)
};

// An instance that survives room changes only inside a persistent room.
class Keeper : public Instance {
  VOLTEA_KIND(Keeper, 5)
 public:
  double value = 0;
  void fields(FieldVisitor& v) override {
    Instance::fields(v);
    v.field("value", value);
  }
};

inline void Tracer::onStep() {
  note("step");
  if (destroyInStep) {
    destroy();
    counter += 1;  // the running reaction goes on after removal
    note("after-destroy");
  }
  if (gotoInStep) world().gotoRoom(1);
}

struct TestContent {
  KindRegistry kinds;
  RoomRegistry rooms;
  SpriteRegistry sprites;
  int box = -1, diamond = -1, block = -1, anim = -1;

  TestContent() {
    kinds.add<Tracer>();
    kinds.add<Block>();
    kinds.add<Faller>();
    kinds.add<SubTracer, Tracer>();
    kinds.add<Keeper>();
    kinds.collisionByNumber(Tracer::kKindNumber, Block::kKindNumber,
                            [](Instance& self, Instance&) { static_cast<Tracer&>(self).note("collide"); });
    kinds.collision(&Faller::land);
    kinds.finalize();

    SpriteDef b;
    b.name = "box";
    b.width = b.height = 20;
    b.originX = b.originY = 10;
    box = sprites.add(b);
    SpriteDef d;  // a diamond inside a 20x20 frame
    d.name = "diamond";
    d.width = d.height = 20;
    d.originX = d.originY = 10;
    d.mask = {{{10, 0}, {20, 10}, {10, 20}, {0, 10}}};
    diamond = sprites.add(d);
    SpriteDef k;
    k.name = "block";
    k.width = k.height = 32;
    block = sprites.add(k);
    SpriteDef a;
    a.name = "anim";
    a.frames = 3;
    anim = sprites.add(a);

    RoomDef first;
    first.name = "first";
    rooms.add(first);
    RoomDef second;
    second.name = "second";
    rooms.add(second);
    RoomDef kept;
    kept.name = "kept";
    kept.persistent = true;
    rooms.add(kept);
  }
};

// A world over TestContent with no services, started in room 0 by the first step.
struct TestWorld {
  TestContent content;
  TestGlobals globals;
  World world{content.kinds, content.rooms, content.sprites, globals, Services{}};
  InputState input;

  TestWorld() {
    trace().clear();
    world.setStartRoom(0);
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world.step(input);
      input.beginFrame();
    }
  }
};

}  // namespace voltea::test
