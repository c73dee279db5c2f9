// Snapshots of kinds whose fields are plain values in the object (written and read by a layout
// found once) beside kinds that need the visitors: same round trip, same refusals.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "engine_fixture.h"
#include "platform/engine/snapshot_checksum.h"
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

// A payload as this build writes it: the body, then the name table, then where that starts.
struct Payload {
  std::string body, names;
};
Payload split(std::string_view payload) {
  uint64_t namesAt = 0;
  std::memcpy(&namesAt, payload.data() + payload.size() - 8, 8);
  return {std::string(payload.substr(0, namesAt)),
          std::string(payload.substr(namesAt, payload.size() - 8 - namesAt))};
}

// The same state as a build of `version` wrote it: the name table before the body, and the
// checksum of that version.
std::string asVersion(const std::string& file, uint32_t version) {
  constexpr size_t head = 8 + 4 + 8 + 8;  // magic, version, content signature, length
  const Payload p = split(SnapshotCodec::payloadOf(file));
  const std::string payload = p.names + p.body;
  std::string old = file.substr(0, head) + payload;
  const uint64_t length = payload.size();
  std::memcpy(old.data() + 8, &version, 4);
  std::memcpy(old.data() + 20, &length, 8);
  uint64_t sum = version == 1 ? snapshotChecksumV1(payload.data(), payload.size())
                              : snapshotChecksumV2(payload.data(), payload.size());
  return old.append(reinterpret_cast<const char*>(&sum), 8);
}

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
  // The body ends with the last field of the last block (the instance reference: head of
  // three bytes, eight of value) and the count of kept rooms.
  const size_t tagAt = split(payload).body.size() - 4 - 8 - 1;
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

TEST(SnapshotLayout, FilesOfEarlierVersionsStillRestoreWhole) {
  LayoutWorld t;
  Plain* p = t.world.create<Plain>(1, 2);
  p->i = 41;
  p->other = 100002;
  t.world.create<Outside>(3, 4);  // a kind read by the visitors
  Outside::shared = 2.5;
  const std::string saved = t.world.snapshot();
  for (uint32_t version : {1u, 2u}) {
    const std::string old = asVersion(saved, version);
    t.world.first<Plain>()->i = 0;
    Outside::shared = 0;
    std::string why;
    ASSERT_TRUE(t.world.restore(old, &why)) << "version " << version << ": " << why;
    EXPECT_EQ(t.world.first<Plain>()->i, 41);
    EXPECT_EQ(Outside::shared, 2.5);
    EXPECT_EQ(t.world.snapshot(), saved) << "version " << version;
    std::string flipped = old;
    flipped[old.size() / 2] ^= 1;
    EXPECT_FALSE(t.world.restore(flipped, &why));
    EXPECT_EQ(why, "snapshot checksum mismatch");
  }
  // An old file under another version's number, and versions no build wrote, are refused.
  std::string relabelled = asVersion(saved, 2);
  relabelled[8] = 1;
  std::string future = saved;
  future[8] = 4;
  std::string none = saved;
  none[8] = 0;
  t.world.first<Plain>()->i = 9;
  const std::string before = t.world.snapshot();
  for (const std::string& bad : {relabelled, future, none}) {
    std::string why;
    EXPECT_FALSE(t.world.restore(bad, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(t.world.snapshot(), before);
  }
}

TEST(SnapshotLayout, ANameTableOutsideThePayloadIsRefusedUnderAGoodChecksum) {
  LayoutWorld t;
  t.world.create<Plain>(1, 2)->i = 3;
  const std::string payload(SnapshotCodec::payloadOf(t.world.snapshot()));
  const uint64_t length = payload.size();
  t.world.first<Plain>()->i = 4;
  const std::string before = t.world.snapshot();
  for (uint64_t namesAt : {length, length - 7, uint64_t{0}, uint64_t{5}, ~uint64_t{0}}) {
    std::string bad = payload;
    std::memcpy(bad.data() + bad.size() - 8, &namesAt, 8);
    std::string why;
    EXPECT_FALSE(t.world.restore(SnapshotCodec::seal(t.world, bad), &why)) << namesAt;
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(t.world.snapshot(), before);
  }
  std::string why;
  EXPECT_FALSE(t.world.restore(SnapshotCodec::seal(t.world, payload.substr(0, 7)), &why));
  EXPECT_EQ(why, "bad name table");
}

}  // namespace
}  // namespace voltea::test
