// Practice mode: checkpoints placed and removed by button and key, diamonds and sweepers, the
// limit messages, and deaths that return to the latest checkpoint.
#include <utility>
#include <filesystem>
#include "run_fixture.h"

#include <fstream>

#include "run/practice.h"
#include "run/progress.h"

namespace voltea::testing {
namespace {

class PracticeTest : public RunTest {};

TEST_F(PracticeTest, DeathRestoresTheLatestCheckpointWithEverythingItHeld) {
  enterLevel(1, 1);
  EXPECT_TRUE(game->files().exists("save1"));
  for (int i = 0; i < 3; ++i) {
    game->step(2);
    tapKey(Key::Z);
  }
  EXPECT_EQ(g().save, 4);
  EXPECT_EQ(count("O_DIAMANTE"), 3);
  // Checkpoint 4 was taken when Z went down, before the fill grew in that frame.
  double fillThen = fill() - 0.0014738;
  g().tema = 5;  // changes after the checkpoint are undone by the return
  game->step(5);
  dieAndComeBack();
  EXPECT_EQ(g().save, 4);
  EXPECT_EQ(g().tema, 13);
  EXPECT_EQ(g().velocidad, 1);
  EXPECT_EQ(count("O_DIAMANTE"), 3);
  // The ball is back where the latest diamond was dropped.
  ASSERT_NE(ball(), nullptr);
  Instance* diamond = game->all("O_DIAMANTE").back();
  EXPECT_EQ(ball()->x, diamond->x);
  EXPECT_EQ(ball()->y, diamond->y);
  EXPECT_NEAR(fill(), fillThen, 1e-12);
  EXPECT_EQ(count("P_MUERTE"), 0);
  // The practice tune plays on: started once, never cut.
  EXPECT_TRUE(playing("PRACTCA"));
  EXPECT_EQ(soundPlays("PRACTCA"), 1);
  EXPECT_EQ(eventCount("ad_load") + eventCount("ad_show"), 0);
}

TEST_F(PracticeTest, RemovingGoesBackOneCheckpointButNeverBelowTheStart) {
  enterLevel(1, 1);
  for (int i = 0; i < 3; ++i) tapKey(Key::Z);
  tapKey(Key::X);
  EXPECT_EQ(g().save, 3);
  dieAndComeBack();
  EXPECT_EQ(g().save, 3);
  EXPECT_EQ(count("O_DIAMANTE"), 2);
  tapKey(Key::X);
  tapKey(Key::X);
  EXPECT_EQ(g().save, 1);
  game->step(10);
  tapKey(Key::X);
  EXPECT_EQ(g().save, 1);
  EXPECT_EQ(count("RIP_DIAMANTE"), 1);  // a sweeper is sent even at the start
  dieAndComeBack();
  EXPECT_EQ(g().save, 1);
  EXPECT_EQ(count("O_DIAMANTE"), 0);
}

TEST_F(PracticeTest, SweeperTakesTheLatestDiamondAndTravelsAtSixtyPixelsPerStep) {
  for (double fps : {30.0, 60.0}) {
    enterLevel(1, 1, fps);
    tapKey(Key::Z);
    game->step(3);
    tapKey(Key::Z);
    InstanceId latest = game->all("O_DIAMANTE").back()->id();
    clickAt(500, 440);  // the remove button, also a click for the ball
    EXPECT_EQ(world().find(latest), nullptr) << fps;
    EXPECT_EQ(count("O_DIAMANTE"), 1) << fps;
    EXPECT_EQ(count("RIP_DIAMANTE"), 0) << fps;
    // One that meets nothing goes on at 60 pixels a step, then leaves.
    game->step(20);
    tapKey(Key::X);
    Instance* sweeper = game->first("RIP_DIAMANTE");
    ASSERT_NE(sweeper, nullptr);
    double x = sweeper->x;
    game->step();
    EXPECT_EQ(x - sweeper->x, 60) << fps;
    game->step(10);
    EXPECT_EQ(count("RIP_DIAMANTE"), 0) << fps;
  }
}

TEST_F(PracticeTest, PlacingByClickStopsAtTheLimitWithItsMessagesOnce) {
  enterLevel(1, 1);
  for (int i = 0; i < 55; ++i) clickAt(375, 440);
  EXPECT_EQ(g().save, 51);
  EXPECT_EQ(messages(kLimitByClick[0]), 1);
  EXPECT_EQ(messages(kLimitByClick[1]), 1);
  EXPECT_EQ(snapshotWrites("save51"), 1);
  EXPECT_EQ(eventCount("snapshot_write"), 51);
  // Z at the limit tells the player every time, and changes nothing.
  tapKey(Key::Z);
  tapKey(Key::Z);
  EXPECT_EQ(messages(kLimitByKey[0]), 2);
  EXPECT_EQ(messages(kLimitByKey[1]), 2);
  EXPECT_EQ(g().save, 51);
  EXPECT_EQ(eventCount("snapshot_write"), 51);
}

TEST_F(PracticeTest, AClickOnTheButtonFlipsTheBallAfterTheSnapshot) {
  enterLevel(1, 1);
  game->step(10);
  double before = g().grav;
  clickAt(375, 440);
  EXPECT_NE(g().grav, before);
  dieAndComeBack();
  EXPECT_EQ(g().grav, before);  // the snapshot holds the direction from before the click
  tapKey(Key::Z);
  EXPECT_EQ(g().grav, before);  // Z does not flip
}

TEST_F(PracticeTest, DoublesModeLeavesTwoDiamondsPerPlacement) {
  enterLevel(1, 1);
  make("P_PLAYING_INVERTIDO_XDXD", ball()->x, ball()->y);
  tapKey(Key::Z);
  EXPECT_EQ(count("O_DIAMANTE"), 2);
  clickAt(375, 440);
  EXPECT_EQ(count("O_DIAMANTE"), 4);
  clickAt(500, 440);  // a sweeper from each ball, each taking a diamond
  EXPECT_EQ(count("O_DIAMANTE"), 2);
  game->step(20);
  tapKey(Key::X);
  EXPECT_EQ(count("RIP_DIAMANTE"), 1);
}

TEST_F(PracticeTest, NothingIsPlacedWhileTheBallIsExploding) {
  enterLevel(1, 1);
  tapKey(Key::Z);
  killBall();
  game->step();
  tapKey(Key::Z);
  clickAt(375, 440);
  EXPECT_EQ(g().save, 2);
  EXPECT_EQ(count("O_DIAMANTE"), 1);
  // Removal still works then: the coming return goes one checkpoint further back.
  tapKey(Key::X);
  EXPECT_EQ(g().save, 1);
  ASSERT_GE(stepsUntilGone("P_MUERTE"), 0);
  EXPECT_EQ(count("O_DIAMANTE"), 0);
  EXPECT_NE(ball(), nullptr);
}

TEST_F(PracticeTest, AnUnreadableCheckpointFallsBackToTheNewestReadableOne) {
  struct Case {
    const char* damage;
    std::vector<const char*> files;  // damaged
    double backTo;                   // 0: the level restarts from its start
  };
  const Case cases[] = {{"delete", {"save3"}, 2},
                        {"truncate", {"save3"}, 2},
                        {"alter", {"save3"}, 2},
                        {"delete", {"save3", "save2"}, 1},
                        {"delete", {"save3", "save2", "save1"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.damage) + " x" + std::to_string(c.files.size()));
    enterLevel(1, 1);
    tapKey(Key::Z);
    tapKey(Key::Z);
    ASSERT_EQ(g().save, 3);
    for (const char* name : c.files) {
      auto file = dir.path() / name;
      std::string bytes = *game->files().read(name);
      if (std::string(c.damage) == "delete") std::filesystem::remove(file);
      if (std::string(c.damage) == "truncate") bytes.resize(bytes.size() / 2);
      if (std::string(c.damage) == "alter") bytes[bytes.size() / 2] ^= 0x5a;
      if (std::string(c.damage) != "delete") std::ofstream(file, std::ios::binary) << bytes;
    }
    int writesBefore = snapshotWrites("save1");
    int restoresBefore = static_cast<int>(game->events("room").size());
    dieAndComeBack();
    EXPECT_NE(ball(), nullptr);
    EXPECT_EQ(count("O_SAVE_MAS"), 1);
    if (c.backTo == 0) {
      EXPECT_EQ(g().save, 1);
      EXPECT_EQ(snapshotWrites("save1"), writesBefore + 1) << "a fresh start snapshot";
      EXPECT_EQ(count("O_DIAMANTE"), 0);
    } else {
      EXPECT_EQ(g().save, c.backTo);
      auto rooms = game->events("room");
      ASSERT_GT(static_cast<int>(rooms.size()), restoresBefore);
      EXPECT_EQ(rooms.back()["how"], "restore");
      EXPECT_EQ(count("O_DIAMANTE"), static_cast<int>(c.backTo) - 1);
    }
  }
}

// Files whose background writes of checkpoints fail, as on a full disk: queued at once,
// reported later.
class FullDisk final : public Files {
 public:
  explicit FullDisk(Files& inner) : inner_(inner) {}
  bool full = false;
  bool late = false;  // failures not reported yet
  bool exists(const std::string& n) const override { return inner_.exists(n); }
  std::optional<std::string> read(const std::string& n) const override { return inner_.read(n); }
  bool write(const std::string& n, std::string_view b) override { return !full && inner_.write(n, b); }
  bool writeInBackground(const std::string& n, std::string b) override {
    if (!full) return inner_.writeInBackground(n, std::move(b));
    inner_.remove(n);
    failed_.push_back(n);
    return true;
  }
  std::vector<std::string> takeFailedBackgroundWrites() override {
    if (late) return {};
    return std::exchange(failed_, {});
  }
  bool remove(const std::string& n) override { return inner_.remove(n); }
  std::vector<std::string> list(const std::string& sub = "") const override { return inner_.list(sub); }

 private:
  Files& inner_;
  std::vector<std::string> failed_;
};

TEST_F(PracticeTest, ACheckpointThatCannotBeWrittenIsUndoneAndTheOlderOneKept) {
  enterLevel(1, 1);
  FullDisk disk(game->files());
  world().services().files = &disk;
  tapKey(Key::Z);
  game->step(5);
  ASSERT_EQ(g().save, 2);
  disk.full = true;
  tapKey(Key::Z);
  game->step();
  EXPECT_EQ(g().save, 2) << "the failed checkpoint is undone";
  EXPECT_EQ(count("O_DIAMANTE"), 1) << "its diamond with it";
  EXPECT_EQ(messages(kCheckpointNotSaved), 1);
  // Paused when the failure is known: heard once play resumes.
  disk.late = true;
  tapKey(Key::Z);
  tapKey(Key::Escape);
  disk.late = false;
  game->step(2);
  EXPECT_EQ(g().save, 3);
  tapKey(Key::Enter);
  game->step();
  EXPECT_EQ(g().save, 2);
  EXPECT_EQ(messages(kCheckpointNotSaved), 2);
  dieAndComeBack();
  EXPECT_EQ(g().save, 2) << "back to the checkpoint that exists, not the level start";
  EXPECT_EQ(game->events("room").back()["how"], "restore");
  world().services().files = &game->files();
}

// The profile's watcher may be the only one listening while the game is paused (a profile
// saved then, by a full-screen toggle): a checkpoint's failure it hears still reaches the
// checkpoints once play resumes.
TEST_F(PracticeTest, ACheckpointFailureHeardWhilePausedStillUndoesTheCheckpoint) {
  enterLevel(1, 1);
  FullDisk disk(game->files());
  world().services().files = &disk;
  tapKey(Key::Z);
  game->step(5);
  ASSERT_EQ(g().save, 2);
  disk.full = true;
  disk.late = true;
  tapKey(Key::Z);
  tapKey(Key::Escape);
  ASSERT_EQ(count("O_SAVE_MAS"), 0) << "paused";
  world().create<O_AVISO_PERFIL>(-256, -256);
  disk.late = false;
  game->step(2);
  tapKey(Key::Enter);
  game->step();
  EXPECT_EQ(g().save, 2);
  EXPECT_EQ(count("O_DIAMANTE"), 1);
  EXPECT_EQ(messages(kCheckpointNotSaved), 1);
  world().services().files = &game->files();
}

TEST(CheckpointFiles, NamesAndNumbers) {
  EXPECT_EQ(checkpointNumberOf("save1"), 1);
  EXPECT_EQ(checkpointNumberOf("save51"), 51);
  for (const char* other : {"save0", "save52", "save01", "save", "saves", "save1.tmp", "level_list"})
    EXPECT_EQ(checkpointNumberOf(other), std::nullopt) << other;
}

}  // namespace
}  // namespace voltea::testing
