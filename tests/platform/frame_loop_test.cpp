// The frame loop: order of reactions, removal, room changes, motion.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace voltea::test {
namespace {

// Runs a small world frame by frame and checks what each frame did, mostly through the trace that
// the test kinds write to. A test first steps once to enter the starting room, creates its
// instances, notes the length of the trace, and then compares only what was added after that mark.
// The trace is shared by the whole process and emptied when a TestWorld is built, so a mark is
// valid only within its own test.
std::vector<std::string> traceSince(size_t from) {
  return {trace().begin() + static_cast<long>(from), trace().end()};
}

TEST(FrameLoop, ReactionsRunInFrameOrderAndCreationOrder) {
  TestWorld t;
  t.step();  // enter the room
  auto* a = t.world.create<Tracer>(0, 0);
  a->tag = "a";
  auto* b = t.world.create<Tracer>(0, 0);
  b->tag = "b";
  // The block covers -5 to 27 on both axes and the two boxes -10 to 10, so both tracers touch it
  // and report a collision.
  t.world.create<Block>(-5, -5)->sprite = t.content.block;
  a->sprite = b->sprite = t.content.box;
  // Marked after the creations, so their create notes stay out of the comparison.
  size_t mark = trace().size();
  t.input.press(Key::Space);
  t.input.press(MouseButton::Left);
  t.step();
  // Each kind of reaction runs for every instance, in creation order, before the next kind starts;
  // a does not finish its frame before b begins.
  EXPECT_EQ(traceSince(mark),
            (std::vector<std::string>{"a:begin", "b:begin", "a:key space", "b:key space",
                                      "a:press", "b:press", "a:globalpress", "b:globalpress",
                                      "a:step", "b:step", "a:collide", "b:collide", "a:end",
                                      "b:end", "a:animend", "b:animend"}));
}

TEST(FrameLoop, RemovalLetsTheRunningReactionFinishAndSkipsTheRest) {
  TestWorld t;
  t.step();
  auto* a = t.world.create<Tracer>(0, 0);
  a->tag = "a";
  a->destroyInStep = true;
  // The id is copied now because the instance is gone after the step and may not be read through
  // the pointer.
  InstanceId id = a->id();
  size_t mark = trace().size();
  t.step();
  auto seen = traceSince(mark);
  // The destroy reaction runs inside the call to destroy(), so its note comes before
  // "after-destroy". The end step is then skipped.
  EXPECT_EQ(seen, (std::vector<std::string>{"a:begin", "a:step", "a:destroy", "a:after-destroy"}));
  EXPECT_EQ(t.world.find(id), nullptr);
  EXPECT_EQ(t.world.liveCount(), 0u);
}

TEST(FrameLoop, RoomChangeTakesEffectAfterTheFrame) {
  TestWorld t;
  t.step();
  auto* a = t.world.create<Tracer>(0, 0);
  a->tag = "a";
  a->gotoInStep = true;
  size_t mark = trace().size();
  t.step();
  // The end step still runs in the old room; then the instance leaves with it, without its
  // destroy reaction (leaving a room is not a removal).
  auto seen = traceSince(mark);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "a:end"), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), "a:destroy"), seen.end());
  EXPECT_EQ(t.world.roomName(), "second");
  EXPECT_EQ(t.world.liveCount(), 0u);
}

TEST(FrameLoop, GravityIsAddedBeforeTheMove) {
  TestWorld t;
  t.step();
  auto* f = t.world.create<Faller>(0, 0);
  f->gravity = 2;
  // Directions are in degrees counterclockwise while y grows downwards, so 270 adds to vspeed and
  // 90 takes from it.
  f->gravityDirection = 270;  // down
  t.step();
  EXPECT_DOUBLE_EQ(f->vspeed, 2);
  EXPECT_DOUBLE_EQ(f->y, 2);
  t.step();
  // The speed grows to 4 before the second move, so y goes from 2 to 6. Moving first would have
  // given 4.
  EXPECT_DOUBLE_EQ(f->y, 6);
  EXPECT_DOUBLE_EQ(f->yprevious, 2);
  f->gravityDirection = 90;  // up
  t.step();
  EXPECT_DOUBLE_EQ(f->vspeed, 2);
  // The comparison with zero leaves no room for rounding: a cosine of 270 degrees worked out in
  // radians is about 1e-16 off and would show up here as sideways drift.
  EXPECT_DOUBLE_EQ(f->x, 0);
}

TEST(FrameLoop, SolidOtherPutsTheMoverBackBeforeItsReaction) {
  TestWorld t;
  t.step();
  auto* floor = t.world.create<Block>(0, 100);
  floor->sprite = t.content.block;
  auto* f = t.world.create<Faller>(16, 70);
  f->sprite = t.content.box;  // bottom at y + 10
  f->vspeed = 30;             // would sink 20 pixels into the floor
  t.step();
  EXPECT_EQ(f->landings, 1);
  EXPECT_DOUBLE_EQ(f->y, 70);  // back where it was before the move
  t.world.moveContactSolid(*f, 270, 1000);
  // From 70 the box can sink 20 until its bottom edge meets the floor's top at 100; the limit of
  // 1000 is not reached.
  EXPECT_DOUBLE_EQ(f->y, 90);  // touching the floor's top edge, not inside it
  // Touching counts as free and one pixel further does not, the same rule the masks follow for
  // shared edges.
  EXPECT_FALSE(t.world.placeFree(*f, f->x, f->y + 1));
  EXPECT_TRUE(t.world.placeFree(*f, f->x, f->y));
  t.world.moveContactSolid(*f, 90, 5);  // free upwards: moves the full distance
  EXPECT_DOUBLE_EQ(f->y, 85);
}

TEST(FrameLoop, PersistentRoomKeepsItsInstancesAndOthersStartAfresh) {
  TestWorld t;
  t.step();
  t.world.gotoRoom(t.content.rooms.find("kept"));
  t.step();
  auto* k = t.world.create<Keeper>(5, 6);
  k->value = 42;
  InstanceId id = k->id();
  t.world.gotoRoom(0);
  t.step();
  // While another room is active the kept instance is out of reach of queries, though it still
  // exists with its room.
  EXPECT_EQ(t.world.count<Keeper>(), 0u);
  t.world.gotoRoom(t.content.rooms.find("kept"));
  t.step();
  // The instance is looked up again rather than through the old pointer; its id and fields show it
  // is the same one and not a rebuilt copy.
  auto* back = t.world.first<Keeper>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id(), id);
  EXPECT_EQ(back->value, 42);
  EXPECT_EQ(back->x, 5);
}

TEST(FrameLoop, RestartRebuildsTheRoomFromItsPlacements) {
  TestWorld t;
  RoomDef& first = t.content.rooms.at(0);
  Placement p;
  p.kind = Keeper::kKindNumber;
  p.x = 7;
  // Must be added before the first step, which builds the room from its placements.
  first.placements.push_back(p);
  t.step();
  auto* k = t.world.first<Keeper>();
  ASSERT_NE(k, nullptr);
  k->x = 300;
  t.world.restartRoom();
  t.step();
  ASSERT_EQ(t.world.count<Keeper>(), 1u);
  // The moved instance is dropped and a new one made from the placement, so x is 7 again and not
  // 300.
  EXPECT_EQ(t.world.first<Keeper>()->x, 7);
}

TEST(FrameLoop, DescendantKindsMatchTheirParentsQueries) {
  TestWorld t;
  t.step();
  t.world.create<Tracer>(0, 0);
  t.world.create<SubTracer>(0, 0);
  // A query for a parent counts its descendants too, but not the other way round. The link comes
  // from registering SubTracer with Tracer as its parent.
  EXPECT_EQ(t.world.count<Tracer>(), 2u);
  EXPECT_EQ(t.world.count<SubTracer>(), 1u);
  // A kind number that was never registered creates nothing and gives null.
  EXPECT_EQ(t.world.create(999, 0, 0), nullptr);
}

TEST(FrameLoop, AnimationEndsOnceEachCycle) {
  TestWorld t;
  t.step();
  auto* a = t.world.create<Tracer>(0, 0);
  a->sprite = t.content.anim;  // 3 images
  a->imageSpeed = 1;
  size_t mark = trace().size();
  t.step(6);
  auto seen = traceSince(mark);
  // Three images at one image per step make a cycle of three steps, so six steps end it twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "t:animend"), 2);
}

}  // namespace
}  // namespace voltea::test

namespace voltea::test {
namespace {

TEST(FrameLoop, ChangeOfKindWithItsReactionsKeepsTheIdAndPlace) {
  TestWorld t;
  t.step();
  t.world.create<Keeper>(1, 1);
  auto* k = t.world.create<Keeper>(5, 6);
  t.world.create<Keeper>(9, 9);
  InstanceId id = k->id();
  // Enough other instances that the end of the frame takes its targeted path.
  for (int i = 0; i < 40; ++i) t.world.create<Block>(1000 + i, 0);
  size_t mark = trace().size();
  // The old object is replaced by a new one that takes over its id, so later checks use the
  // returned pointer instead of k.
  Instance* now = t.world.changeKind(k, Tracer::kKindNumber, /*runReactions=*/true);
  t.step(2);
  EXPECT_EQ(t.world.find(id), now) << "the successor is found by the old id after the sweep";
  EXPECT_EQ(now->x, 5);
  EXPECT_EQ(t.world.count<Keeper>(), 2u);
  EXPECT_EQ(t.world.count<Tracer>(), 1u);
  // The changed instance was the second one created, so its successor must sit at index 1 and not
  // at the end behind the blocks.
  EXPECT_EQ(t.world.instances()[1].get(), now) << "same place in the creation order";
  // Keepers and blocks write nothing to the trace, so the first note after the mark must be the
  // successor's create reaction.
  EXPECT_EQ(trace()[mark], "t:create");
}

}  // namespace
}  // namespace voltea::test
