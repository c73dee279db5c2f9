// The whole-state snapshot: round trip, and damaged files reported without touching the state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/services/files.h"

namespace voltea::test {
namespace {

// Fills a world with known values, then checks that a snapshot, taken as bytes or through the data
// folder, brings them back, and that bad bytes leave the world alone. The constructor empties the
// folder, hands the world a DiskFiles on it, steps once and creates the instances; the tests then
// save, change something and restore, so that a restore that did nothing would show. The last test
// leaves the world out and works on DiskFiles alone, where writes are queued, readers wait for
// them and failures are collected for the writer.
struct SnapshotWorld : TestWorld {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("voltea-snap-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<DiskFiles> files;
  SnapshotWorld() {
    std::filesystem::remove_all(dir);
    files = std::make_unique<DiskFiles>(dir.string());
    world.services().files = files.get();
    step();
    auto* k = world.create<Keeper>(12.5, -3);
    k->value = 7;
    k->vspeed = 4.25;
    k->angle = 33;
    k->blend = Color{1, 2, 3};
    auto* tr = world.create<Tracer>(1, 2);
    tr->tag = "second";
    world.create<Faller>(3, 4)->gravity = 1.5;
    globals.score = 99;
    globals.where = "here";
    // Moves the generator off its starting state, so a restore that merely reseeded it would be
    // noticed.
    world.random().next();
  }
  ~SnapshotWorld() { std::filesystem::remove_all(dir); }
};

TEST(Snapshot, RestoreBringsBackEveryFieldInstanceGlobalAndTheRandomState) {
  SnapshotWorld t;
  std::string saved = t.world.snapshot();
  // Draws from a copy, so the world's own generator does not move.
  uint64_t nextRandom = Random(t.world.random()).next();
  std::vector<InstanceId> ids;
  for (auto& i : t.world.instances()) ids.push_back(i->id());

  // Change everything, then restore.
  t.world.first<Keeper>()->value = -1;
  t.world.first<Keeper>()->x = 1000;
  t.world.destroyAll(Tracer::kKindNumber);
  t.world.create<Keeper>(0, 0);
  t.globals.score = 0;
  t.world.random().next();
  t.world.gotoRoom(1);
  t.step();
  size_t mark = trace().size();
  ASSERT_TRUE(t.world.restore(saved));
  EXPECT_EQ(trace().size(), mark) << "a restore runs no reaction";

  // Equal bytes cannot show a field that saving leaves out, so single values are checked below as
  // well. This comparison comes before the draw from random(), which changes the state again.
  EXPECT_EQ(t.world.snapshot(), saved);
  EXPECT_EQ(t.world.roomName(), "first");
  auto* k = t.world.first<Keeper>();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->value, 7);
  EXPECT_EQ(k->x, 12.5);
  EXPECT_EQ(k->vspeed, 4.25);
  EXPECT_EQ(k->blend.g, 2);
  EXPECT_EQ(t.world.first<Tracer>()->tag, "second");
  EXPECT_EQ(t.globals.score, 99);
  EXPECT_EQ(t.globals.where, "here");
  EXPECT_EQ(t.world.random().next(), nextRandom);
  std::vector<InstanceId> after;
  for (auto& i : t.world.instances()) after.push_back(i->id());
  EXPECT_EQ(after, ids);
  for (InstanceId id : ids) EXPECT_EQ(t.world.find(id)->id(), id);
  // Ids handed out after the restore do not collide with restored ones, and the new instance
  // comes after them in creation order.
  const size_t keepers = t.world.count(Keeper::kKindNumber);
  auto* fresh = t.world.create<Keeper>(0, 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), fresh->id()), 0);
  EXPECT_EQ(t.world.instances().back().get(), fresh);
  EXPECT_EQ(t.world.count(Keeper::kKindNumber), keepers + 1);
}

TEST(Snapshot, ThroughTheDataFolderWrittenAtomically) {
  SnapshotWorld t;
  ASSERT_TRUE(t.world.writeSnapshot("save1"));
  EXPECT_TRUE(t.files->exists("save1"));  // waits for the write, which goes on in the background
  for (auto& e : std::filesystem::directory_iterator(t.dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // Differs from the 7 in the file, so the next check cannot pass without a real restore.
  t.world.first<Keeper>()->value = 0;
  ASSERT_TRUE(t.world.restoreSnapshot("save1"));
  EXPECT_EQ(t.world.first<Keeper>()->value, 7);
}

TEST(Snapshot, DamagedSnapshotsAreRefusedAndChangeNothing) {
  SnapshotWorld t;
  std::string good = t.world.snapshot();
  std::string flipped = good;
  // Flips one bit in the middle; the length and the magic stay as they were.
  flipped[flipped.size() / 2] ^= 0x20;
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"truncated by one byte", good.substr(0, good.size() - 1)},
      {"truncated in half", good.substr(0, good.size() / 2)},
      {"one bit changed", flipped},
      {"wrong magic", wrongMagic},
      {"extra bytes", good + "x"},
  };
  // The good snapshot holds 7 here, so if a damaged copy were read in, the comparison with before
  // would show it.
  t.world.first<Keeper>()->value = 55;
  std::string before = t.world.snapshot();
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(t.world.restore(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(t.world.snapshot(), before) << c.what;
  }
  std::string error;
  EXPECT_FALSE(t.world.restoreSnapshot("missing", &error));
  EXPECT_EQ(t.world.snapshot(), before);
}

}  // namespace
}  // namespace voltea::test

namespace voltea::test {
namespace {

TEST(BackgroundWrites, ReadersSeeTheNewFileAndAFailedWriteLeavesNoStaleOne) {
  auto dir = std::filesystem::temp_directory_path() / ("voltea-bg-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    DiskFiles files(dir.string());
    ASSERT_TRUE(files.write("save2", "old"));
    // Fifty writes to one name are queued in a row. Only the last may be read back: i = 49 gives
    // 49 % 26 = 23, the letter x.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(files.writeInBackground("save1", std::string(100000, char('a' + i % 26))));
    auto back = files.read("save1");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, std::string(100000, char('a' + 49 % 26)));
    // The target cannot be written (a folder stands in its place): the old file must not
    // survive as if it were the new one.
    std::filesystem::create_directories(dir / "blocked" / "save3");
    // Writing beside it works, so the failure of save3 comes from the folder in its place and not
    // from blocked itself.
    ASSERT_TRUE(files.write("blocked/x", "y"));
    // True means only that the write was queued; that it fails comes out after flush().
    EXPECT_TRUE(files.writeInBackground("blocked/save3", "new"));
    files.flush();
    EXPECT_FALSE(files.read("blocked/save3"));
    EXPECT_EQ(files.takeFailedBackgroundWrites(), std::vector<std::string>{"blocked/save3"})
        << "the writer learns of the failure";
    EXPECT_TRUE(files.takeFailedBackgroundWrites().empty());
    // A name that leads out of the folder is refused at the call itself.
    EXPECT_FALSE(files.writeInBackground("../outside", "x"));
    EXPECT_TRUE(files.writeInBackground("save4", "last"));
  }  // the destructor finishes the queue
  EXPECT_TRUE(std::filesystem::exists(dir / "save4"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voltea::test
