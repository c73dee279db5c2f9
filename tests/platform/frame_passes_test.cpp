// What the frame's passes keep between them: instances removed in earlier frames stay out of
// every question while their places wait to be given back, and the collision phase sees a
// piece that an earlier collision reaction moved.
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"

namespace voltea::test {
namespace {

TEST(FramePasses, RemovedInstancesStayOutOfEveryQuestionUntilAndAfterTheirPlacesAreGivenBack) {
  TestWorld t;
  t.step();
  std::vector<InstanceId> ids;
  for (int i = 0; i < 300; ++i) {
    auto* k = t.world.create<Keeper>(i * 40.0, 0);
    k->value = i;
    ids.push_back(k->id());
  }
  // A block under a faller, removed before it gets there: the faller passes through.
  auto* gone = t.world.create<Block>(0, 100);
  gone->sprite = t.content.block;
  auto* f = t.world.create<Faller>(16, 70);
  f->sprite = t.content.box;
  f->vspeed = 30;
  gone->destroy();
  int removed = 0;
  // Three a frame: the first frames keep the removed places, later ones give them back.
  for (int frame = 0; frame < 12; ++frame) {
    for (int r = 0; r < 3; ++r) t.world.find(ids[static_cast<size_t>(removed++)])->destroy();
    t.step();
    SCOPED_TRACE(frame);
    EXPECT_EQ(t.world.count<Keeper>(), static_cast<size_t>(300 - removed));
    EXPECT_EQ(t.world.find(ids[static_cast<size_t>(removed - 1)]), nullptr);
    ASSERT_NE(t.world.first<Keeper>(), nullptr);
    EXPECT_EQ(t.world.first<Keeper>()->value, removed);
    std::vector<double> seen;
    t.world.forEach<Keeper>([&](Keeper& k) { seen.push_back(k.value); });
    ASSERT_EQ(seen.size(), static_cast<size_t>(300 - removed));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], removed + static_cast<double>(i));
    size_t alive = 0;
    for (const auto& inst : t.world.instances()) alive += inst->alive() ? 1 : 0;
    EXPECT_EQ(alive, t.world.liveCount());
    std::string saved = t.world.snapshot();
    ASSERT_TRUE(t.world.restore(saved));
    EXPECT_EQ(t.world.snapshot(), saved);
    f = t.world.first<Faller>();
  }
  EXPECT_EQ(f->landings, 0);
  EXPECT_GT(f->y, 300);
}

// Sweeps the room: on meeting a keeper it pulls a far block onto itself, which its block
// reaction, coming after, must meet in the same frame.
class Sweeper : public Instance {
  VOLTEA_KIND(Sweeper, 20)
};

std::vector<InstanceId>& blocksMet() {
  static std::vector<InstanceId> met;
  return met;
}
InstanceId pulled = kNoInstance;

struct SweepContent {
  KindRegistry kinds;
  RoomRegistry rooms;
  SpriteRegistry sprites;
  TestGlobals globals;
  int box = -1, block = -1;
  SweepContent() {
    kinds.add<Block>();
    kinds.add<Keeper>();
    kinds.add<Sweeper>();
    kinds.collisionByNumber(Sweeper::kKindNumber, Keeper::kKindNumber, [](Instance& self, Instance&) {
      if (Instance* b = self.world().find(pulled)) {
        b->x = self.x - 5;
        b->y = self.y - 5;
      }
    });
    kinds.collisionByNumber(Sweeper::kKindNumber, Block::kKindNumber,
                            [](Instance&, Instance& b) { blocksMet().push_back(b.id()); });
    kinds.finalize();
    SpriteDef b;
    b.name = "box";
    b.width = b.height = 20;
    b.originX = b.originY = 10;
    box = sprites.add(b);
    SpriteDef k;
    k.name = "block";
    k.width = k.height = 32;
    block = sprites.add(k);
    RoomDef room;
    room.name = "room";
    rooms.add(room);
  }
};

TEST(FramePasses, ACollisionReactionThatMovesAPieceIsSeenByTheReactionsAfterIt) {
  SweepContent c;
  World world(c.kinds, c.rooms, c.sprites, c.globals, Services{});
  world.setStartRoom(0);
  InputState input;
  world.step(input);
  // More blocks than are simply all taken as candidates, far to the right.
  for (int i = 0; i < 40; ++i) world.create<Block>(2000 + i * 50.0, 0)->sprite = c.block;
  pulled = world.first<Block>()->id();
  blocksMet().clear();
  world.create<Keeper>(0, 0)->sprite = c.box;
  world.create<Sweeper>(0, 0)->sprite = c.box;
  world.step(input);
  EXPECT_EQ(blocksMet(), std::vector<InstanceId>{pulled});
}

}  // namespace
}  // namespace voltea::test
