// The columns that hold the built-in variables: slots, start values, and the passes and
// snapshots that read them by slot across chunks, gaps and reused places.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine_fixture.h"
#include "platform/engine/instance_columns.h"

namespace voltea::test {
namespace {

TEST(InstanceColumns, AFreedSlotIsTakenAgainFirstWithEveryStartValue) {
  InstanceColumns columns;
  InstanceColumns::Chunk* chunk = nullptr;
  Slot a = columns.acquire(chunk), b = columns.acquire(chunk), c = columns.acquire(chunk);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 1u);
  EXPECT_EQ(c, 2u);
  uint32_t j = InstanceColumns::at(b);
  chunk->x[j] = 5;
  chunk->imageSpeed[j] = 0;
  chunk->xscale[j] = -2;
  chunk->alpha[j] = 0.5;
  chunk->sprite[j] = 7;
  chunk->blend[j] = Color{1, 2, 3};
  chunk->visible[j] = false;
  chunk->solid[j] = true;
  chunk->dead[j] = true;
  columns.release(b);
  EXPECT_EQ(columns.acquire(chunk), b);
  EXPECT_EQ(chunk->x[j], 0);
  EXPECT_EQ(chunk->imageSpeed[j], 1);
  EXPECT_EQ(chunk->xscale[j], 1);
  EXPECT_EQ(chunk->yscale[j], 1);
  EXPECT_EQ(chunk->alpha[j], 1);
  EXPECT_EQ(chunk->sprite[j], -1);
  EXPECT_EQ(chunk->blend[j], (Color{255, 255, 255}));
  EXPECT_TRUE(chunk->visible[j]);
  EXPECT_FALSE(chunk->solid[j]);
  EXPECT_FALSE(chunk->dead[j]);
  EXPECT_EQ(columns.acquire(chunk), 3u);
}

// Places handed out across chunk boundaries, freed in the middle and taken again by later
// instances: the passes must still move each instance by its own speed.
TEST(InstanceColumns, AReservedRunIsTheSlotsAcquiresWouldTakeEachWithEveryStartValue) {
  // Two stores with the same history: slots across a chunk's end, a few dirtied and freed.
  InstanceColumns reserved, oneByOne;
  InstanceColumns::Chunk* chunk = nullptr;
  for (InstanceColumns* c : {&reserved, &oneByOne}) {
    for (uint32_t i = 0; i < InstanceColumns::kChunkSlots + 6; ++i) c->acquire(chunk);
    for (Slot s : {Slot{3}, Slot{700}, Slot{InstanceColumns::kChunkSlots + 1}}) {
      InstanceColumns::Chunk& at = c->chunk(s);
      const uint32_t j = InstanceColumns::at(s);
      at.x[j] = 9;
      at.imageSpeed[j] = 0;
      at.sprite[j] = 4;
      at.kind[j] = 2;
      at.blend[j] = Color{1, 2, 3};
      at.visible[j] = false;
      at.dead[j] = true;
      c->release(s);
    }
  }
  reserved.reserve(6);
  std::vector<Slot> got, expected;
  for (int i = 0; i < 4; ++i) {
    got.push_back(reserved.acquire(chunk));
    const uint32_t j = InstanceColumns::at(got.back());
    EXPECT_EQ(chunk, &reserved.chunk(got.back()));
    EXPECT_EQ(chunk->x[j], 0);
    EXPECT_EQ(chunk->imageSpeed[j], 1);
    EXPECT_EQ(chunk->sprite[j], -1);
    EXPECT_EQ(chunk->kind[j], -1);
    EXPECT_EQ(chunk->blend[j], (Color{255, 255, 255}));
    EXPECT_TRUE(chunk->visible[j]);
    EXPECT_FALSE(chunk->dead[j]);
    expected.push_back(oneByOne.acquire(chunk));
  }
  EXPECT_EQ(got, expected);
  // The two reserved and not handed out are free again: the next acquires take them first.
  reserved.unreserve();
  EXPECT_EQ(reserved.acquire(chunk), oneByOne.acquire(chunk));
  EXPECT_EQ(reserved.acquire(chunk), oneByOne.acquire(chunk));
  EXPECT_EQ(reserved.acquire(chunk), oneByOne.acquire(chunk));
}

TEST(InstanceColumns, PassesMoveEveryInstanceAcrossChunksGapsAndReusedPlaces) {
  TestWorld t;
  t.step();
  std::vector<Instance*> made;
  const int count = static_cast<int>(InstanceColumns::kChunkSlots) * 2 + 100;
  for (int i = 0; i < count; ++i) {
    Instance* inst = t.world.create(Keeper::kKindNumber, i, 2 * i);
    inst->hspeed = i % 7 - 3;
    inst->vspeed = i % 5;
    made.push_back(inst);
  }
  for (int i = 0; i < count; i += 3) made[static_cast<size_t>(i)]->destroy();
  t.step();
  // New instances take the freed low places, out of creation order.
  std::vector<Instance*> later;
  for (int i = 0; i < 200; ++i) {
    Instance* inst = t.world.create(Keeper::kKindNumber, -i, 0);
    inst->hspeed = 0.5 * i;
    later.push_back(inst);
  }
  std::vector<std::pair<double, double>> before;
  for (const auto& inst : t.world.instances())
    if (inst->alive()) before.emplace_back(inst->x, inst->y);
  t.step();
  size_t k = 0;
  for (const auto& inst : t.world.instances()) {
    if (!inst->alive()) continue;
    ASSERT_LT(k, before.size());
    EXPECT_EQ(inst->xprevious, before[k].first);
    EXPECT_EQ(inst->yprevious, before[k].second);
    EXPECT_EQ(inst->x, before[k].first + inst->hspeed);
    EXPECT_EQ(inst->y, before[k].second + inst->vspeed);
    ++k;
  }
  EXPECT_EQ(k, before.size());
  EXPECT_EQ(later[199]->x, -199 + 99.5);
}

TEST(InstanceColumns, ASnapshotOfARoomOverSeveralChunksWithGapsReadsBackTheSame) {
  TestWorld t;
  t.step();
  const int count = static_cast<int>(InstanceColumns::kChunkSlots) + 300;
  std::vector<Instance*> made;
  for (int i = 0; i < count; ++i) {
    Instance* inst = t.world.create(i % 2 ? Tracer::kKindNumber : Keeper::kKindNumber, i * 0.25, -i);
    inst->angle = i;
    inst->depth = i % 4;
    inst->blend = Color{uint8_t(i), uint8_t(i >> 8), 9};
    inst->solid = i % 3 == 0;
    made.push_back(inst);
  }
  for (int i = 0; i < count; i += 5) made[static_cast<size_t>(i)]->destroy();
  t.step();
  std::string first = t.world.snapshot();
  ASSERT_TRUE(t.world.restore(first));
  EXPECT_EQ(t.world.snapshot(), first);
  // The restored instances hold the values, not merely the same bytes in the file.
  const Instance* last = nullptr;
  for (const auto& inst : t.world.instances())
    if (inst->alive()) last = inst.get();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->angle, count - 1);
  EXPECT_EQ(last->blend, (Color{uint8_t(count - 1), uint8_t((count - 1) >> 8), 9}));
}

// Instances made outside any world share one store, from any thread.
TEST(InstanceColumns, InstancesMadeOutsideAWorldKeepTheirOwnValuesOnEveryThread) {
  TestContent content;
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::vector<std::unique_ptr<Instance>> mine;
      for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 40; ++i) {
          mine.push_back(content.kinds.make(Keeper::kKindNumber));
          mine.back()->x = t * 1000 + i;
        }
        for (size_t i = 0; i < mine.size(); ++i)
          if (mine[i]->x != t * 1000 + static_cast<int>(i)) ++wrong[static_cast<size_t>(t)];
        mine.clear();
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, (std::vector<int>{0, 0, 0, 0}));
}

// Places of instances ended on another thread than they were made on are made again, on any
// thread, and never handed to two live instances at once.
TEST(InstanceColumns, InstancesEndedOnAnotherThreadLeaveTheirPlacesReusableOnce) {
  TestContent content;
  constexpr int kMany = 5000;  // more than a thread keeps for itself
  std::vector<std::unique_ptr<Instance>> made;
  std::thread([&] {
    for (int i = 0; i < kMany; ++i) made.push_back(content.kinds.make(Keeper::kKindNumber));
  }).join();
  made.clear();  // ended here
  std::vector<std::unique_ptr<Instance>> there, here;
  std::thread other([&] {
    for (int i = 0; i < kMany; ++i) {
      there.push_back(content.kinds.make(Keeper::kKindNumber));
      there.back()->x = i;
    }
  });
  for (int i = 0; i < kMany; ++i) {
    here.push_back(content.kinds.make(Keeper::kKindNumber));
    here.back()->x = -i;
  }
  other.join();
  std::set<const Instance*> places;
  for (const auto* list : {&there, &here})
    for (const auto& inst : *list) places.insert(inst.get());
  EXPECT_EQ(places.size(), size_t{2 * kMany});
  for (int i = 0; i < kMany; ++i) {
    EXPECT_EQ(there[static_cast<size_t>(i)]->x, i);
    EXPECT_EQ(here[static_cast<size_t>(i)]->x, -i);
  }
}

}  // namespace
}  // namespace voltea::test
