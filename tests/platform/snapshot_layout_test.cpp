// Snapshots of kinds whose fields are plain values in the object (written and read by a layout
// found once) beside kinds that need the visitors: same round trip, same refusals.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "engine_fixture.h"
#include "platform/engine/snapshot_codec.h"

namespace voltea::test {
namespace {

// Every kind of plain field.
class Plain : public Instance {
  VOLTEA_KIND(Plain, 1)
 public:
  double d = 0;
  int i = 0;
  bool b = false;
  Color c{0, 0, 0};
  int room = -1, look = -1;
  InstanceId other = kNoInstance;
  void fields(FieldVisitor& v) override {
    Instance::fields(v);
    v.field("d", d);
    v.field("i", i);
    v.field("b", b);
    v.field("c", c);
    v.field("room", RoomRef{room});
    v.field("look", SpriteRef{look});
    v.field("other", InstanceRef{other});
  }
};

// Lists a value that lives outside its objects: only the visitors can write it.
class Outside : public Instance {
  VOLTEA_KIND(Outside, 2)
 public:
  static inline double shared = 0;
  void fields(FieldVisitor& v) override {
    Instance::fields(v);
    v.field("shared", shared);
  }
};

struct LayoutContent {
  KindRegistry kinds;
  RoomRegistry rooms;
  SpriteRegistry sprites;
  LayoutContent() {
    kinds.add<Plain>();
    kinds.add<Outside>();
    kinds.add<Keeper>();
    kinds.finalize();
    SpriteDef s;
    s.name = "look";
    sprites.add(s);
    RoomDef r;
    r.name = "only";
    rooms.add(r);
  }
};

struct LayoutWorld {
  LayoutContent content;
  TestGlobals globals;
  World world{content.kinds, content.rooms, content.sprites, globals, Services{}};
  LayoutWorld() {
    world.setStartRoom(0);
    world.step(InputState{});
  }
};

TEST(SnapshotLayout, PlainFieldsAtTheirLimitsComeBackAndSaveTheSameBytes) {
  LayoutWorld t;
  struct Values {
    double d;
    int i;
    bool b;
    Color c;
    int room, look;
    InstanceId other;
  } cases[] = {
      {-0.0, INT_MIN, true, Color{255, 0, 1}, 0, 0, 100001},
      {1e308, INT_MAX, false, Color{0, 128, 255}, -1, -1, kNoInstance},
      {0.5, -1, true, Color{7, 8, 9}, 0, -1, -42},
  };
  for (const Values& v : cases) {
    Plain* p = t.world.create<Plain>(1, 2);
    p->d = v.d; p->i = v.i; p->b = v.b; p->c = v.c; p->room = v.room; p->look = v.look; p->other = v.other;
    p->solid = v.b;
    p->xscale = v.d;
  }
  // Instances of a kind without a layout between them keep the name table in step.
  t.world.create<Outside>(3, 4);
  t.world.create<Plain>(5, 6);
  std::string saved = t.world.snapshot();
  t.world.destroyAll(Plain::kKindNumber);
  ASSERT_TRUE(t.world.restore(saved));
  EXPECT_EQ(t.world.snapshot(), saved);
  size_t k = 0;
  t.world.forEach<Plain>([&](Plain& p) {
    if (k < std::size(cases)) {
      const Values& v = cases[k];
      EXPECT_EQ(std::signbit(p.d), std::signbit(v.d));
      EXPECT_EQ(p.d, v.d);
      EXPECT_EQ(p.i, v.i);
      EXPECT_EQ(p.b, v.b);
      EXPECT_EQ(p.c, v.c);
      EXPECT_EQ(p.room, v.room);
      EXPECT_EQ(p.look, v.look);
      EXPECT_EQ(p.other, v.other);
      EXPECT_EQ(p.solid, v.b);
      EXPECT_EQ(p.xscale, v.d);
    }
    ++k;
  });
  EXPECT_EQ(k, std::size(cases) + 1);
}

TEST(SnapshotLayout, AValueOutsideTheObjectIsStillSavedAndRestored) {
  LayoutWorld t;
  t.world.create<Outside>(3, 4);
  Outside::shared = 12.25;
  std::string saved = t.world.snapshot();
  Outside::shared = -1;
  ASSERT_TRUE(t.world.restore(saved));
  EXPECT_EQ(Outside::shared, 12.25);
}

TEST(SnapshotLayout, ABlockNotAsTheKindListsItIsRefusedUnderAGoodChecksum) {
  LayoutWorld t;
  Plain* p = t.world.create<Plain>(1, 2);
  p->i = 5;
  const std::string payload(SnapshotCodec::payloadOf(t.world.snapshot()));
  // The payload ends with the last field of the last block (the instance reference: head of
  // three bytes, eight of value) and the count of kept rooms.
  const size_t tagAt = payload.size() - 4 - 8 - 1;
  ASSERT_EQ(payload[tagAt], 9) << "the layout of the test snapshot changed";
  std::string retagged = payload, renamed = payload;
  retagged[tagAt] = 1;  // a number where the kind lists an instance
  uint16_t idx;
  std::memcpy(&idx, renamed.data() + tagAt - 2, 2);
  idx = static_cast<uint16_t>(idx == 0 ? 1 : idx - 1);  // another name of the table
  std::memcpy(renamed.data() + tagAt - 2, &idx, 2);
  p->i = 6;
  std::string before = t.world.snapshot();
  for (const std::string& bad : {retagged, renamed}) {
    std::string why;
    EXPECT_FALSE(t.world.restore(SnapshotCodec::seal(t.world, bad), &why));
    EXPECT_EQ(why, "instances do not read back");
    EXPECT_EQ(t.world.snapshot(), before);
  }
  ASSERT_TRUE(t.world.restore(SnapshotCodec::seal(t.world, payload)));
  EXPECT_EQ(t.world.first<Plain>()->i, 5);
}

}  // namespace
}  // namespace voltea::test
