// The player's profile across launches: what a run records, what the next launch starts with,
// and what a damaged profile leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_fixture.h"
#include "run/progress.h"
#include "solver.h"
#include "storage/level_file.h"
#include "storage/library.h"
#include "storage/profile.h"

namespace voltea::testing {
namespace {

namespace fs = std::filesystem;

// Several launches of the game on one data folder: each `launch` ends the one before, which
// writes whatever it still had to write.
class Launches : public ::testing::Test {
 protected:
  HeadlessGame& launch() {
    game.reset();
    game = std::make_unique<HeadlessGame>(testContent(), HeadlessOptions::in(dir.path().string()));
    return *game;
  }
  // A launch that goes straight into `room`, as `--room` does.
  HeadlessGame& launchIn(const std::string& room) {
    launch();
    EXPECT_TRUE(game->startIn(room)) << room;
    return *game;
  }
  void enterLevel1() {
    launchIn("R_NIVEL_01");
    game->globals().nivelentra = game->globals().levelxd = 1;
  }
  std::string profileText() {
    game->step(0);
    if (auto* disk = dynamic_cast<DiskFiles*>(&game->files())) disk->flush();
    return game->files().read(kProfileFile).value_or("");
  }
  void killBall() {
    Ball* b = game->world().first<Ball>();
    ASSERT_NE(b, nullptr);
    b->die(*b);
  }
  int messages(const std::string& text) {
    int n = 0;
    for (const auto& e : game->events("message")) n += e.value("text", "") == text ? 1 : 0;
    return n;
  }

  TempDir dir;
  std::unique_ptr<HeadlessGame> game;
};

TEST_F(Launches, BeatingLevelOneIsKeptForTheNextLaunch) {
  // A first attempt that dies without input, then the solver's run.
  enterLevel1();
  game->step();
  ASSERT_EQ(game->count("O_INTENTO"), 1);
  EXPECT_EQ(game->world().first<O_INTENTO>()->numero, 1);
  ASSERT_TRUE(game->stepUntil([&] { return game->count("P_MUERTE") > 0; }, 2000));
  double reached = builtInLevelProgress(game->world(), 1).bestNormal;
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, 1);
  EXPECT_EQ(game->count("O_RECORD_NUEVO"), 1);  // the first death is a best by itself

  solve::Options options{1, 30, 60};
  solve::Result solved = solve::solve(options);
  ASSERT_TRUE(solved.found) << solved.why;
  std::optional<ScriptError> error;
  auto script = parseScript(solve::scriptText(options, solved), error);
  ASSERT_FALSE(error);
  enterLevel1();
  game->play(script, 2000);
  ASSERT_EQ(game->count("O_LEVEL_COMPLETED"), 1);
  EXPECT_EQ(game->count("O_RECORD_NUEVO"), 1);

  // The next launch, through the start-up room as a player starts the game.
  launch();
  ASSERT_TRUE(game->stepUntil([&] { return game->world().roomName() == "MENU_01"; }, 600));
  EXPECT_EQ(game->globals().nlvl[1], 1);
  LevelProgress record = builtInLevelProgress(game->world(), 1);
  EXPECT_EQ(record.attempts, 2);
  EXPECT_EQ(record.bestNormal, 1);
  EXPECT_TRUE(record.completed);
  EXPECT_EQ(progressSummary(record), "Normal 100%  Práctica 0%  Intentos 2");

  // The badge shows on the level select, and the next attempt is number 2.
  launchIn("MENU_LVS");
  game->globals().nivelmira = 1;
  game->step();
  ASSERT_NE(game->first("GG_PERRA_XD"), nullptr);
  EXPECT_EQ(game->first("GG_PERRA_XD")->imageIndex, 1);
  enterLevel1();
  game->step();
  EXPECT_EQ(game->world().first<O_INTENTO>()->numero, 3);
}

TEST_F(Launches, SettingsAndIconComeBack) {
  launchIn("MENU_SETTINGS");
  game->step();
  Instance* fps = game->first("CASILLA_FPS");
  Instance* low = game->first("CASILLA_LOW_DETAIL");
  ASSERT_TRUE(fps && low);
  fps->onMousePressed(MouseButton::Left);
  game->first("CASILLA_FULL")->onMousePressed(MouseButton::Left);
  low->onMousePressed(MouseButton::Left);
  game->step(2);
  launchIn("MENU_ICONOS");
  game->step();
  Instance* icon = game->first("I_LODRI");
  ASSERT_NE(icon, nullptr);
  icon->onMouseReleased(MouseButton::Left);

  launchIn("MENU_01");
  EXPECT_EQ(game->globals().fraps, 60);
  EXPECT_EQ(game->globals().low, 1);
  EXPECT_EQ(game->globals().player, 7);
  EXPECT_EQ(game->globals().full, 1);
  // Full screen is put in force at start-up, not only once the settings screen shows.
  auto fullscreen = game->events("fullscreen");
  ASSERT_EQ(fullscreen.size(), 1u);
  EXPECT_EQ(fullscreen[0].value("on", false), true);
}

TEST_F(Launches, AFreshFolderStartsWithStartUpValuesAndWritesNothing) {
  launchIn("MENU_01");
  game->step(5);
  EXPECT_EQ(game->globals().fraps, 30);
  EXPECT_EQ(game->globals().player, 1);
  EXPECT_FALSE(game->files().exists(kProfileFile));
  EXPECT_TRUE(game->events("message").empty());
}

TEST_F(Launches, PracticeRunsHaveTheirOwnBestAndEveryReturnIsAnAttempt) {
  enterLevel1();
  game->globals().save = 1;
  game->step(30);
  killBall();
  game->step();
  LevelProgress record = builtInLevelProgress(game->world(), 1);
  EXPECT_GT(record.bestPractice, 0);
  EXPECT_EQ(record.bestNormal, 0);
  ASSERT_TRUE(game->stepUntil([&] { return game->count("P_MUERTE") == 0; }, 200));
  EXPECT_EQ(builtInLevelProgress(game->world(), 1).attempts, 2);
}

TEST_F(Launches, UserLevelsAreKnownByFileAndContent) {
  launch();
  LevelDraft draft;
  draft.width = 3000;
  draft.song = "life";
  ASSERT_EQ(saveLevelToLibrary(game->files(), "Mine", draft).result, SaveResult::Saved);
  auto playMine = [&] {
    launchIn("roo_level");
    game->globals().thelevel = "Mine";
    // Nothing holds the ball in an empty level: it falls out and dies.
    ASSERT_TRUE(game->stepUntil([&] { return game->count("P_MUERTE") > 0; }, 300));
  };
  playMine();
  std::optional<LevelProgress> record = userLevelProgress(game->world(), "Mine.cry");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->attempts, 1);
  EXPECT_GT(record->bestNormal, 0);

  // Kept across a launch, and through the verified flag's rewrite.
  launchIn("MENU_01");
  markLevelVerified(game->files(), "Mine.cry");
  record = userLevelProgress(game->world(), "Mine.cry");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->attempts, 1);

  // Another level saved under the same name starts afresh and replaces the old record.
  draft.width = 5000;
  ASSERT_EQ(saveLevelToLibrary(game->files(), "Mine", draft).result, SaveResult::Saved);
  EXPECT_FALSE(userLevelProgress(game->world(), "Mine.cry"));
  playMine();
  EXPECT_EQ(userLevelProgress(game->world(), "Mine.cry")->attempts, 1);
  EXPECT_EQ(game->globals().profile.data.user.size(), 1u);
}

// A profile the game cannot use is renamed aside byte for byte, the game starts with the
// start-up values and says so once; the next change writes a good profile again.
TEST_F(Launches, DamagedOrNewerProfilesAreKeptAside) {
  PlayerProfile good;
  good.player = 9;
  good.nlvl[3] = 1;
  good.builtIn[3] = LevelProgress{4, 1, 0.5, true};
  const std::string bytes = encodeProfile(good);
  std::string flipped = bytes;
  flipped[bytes.find("player 9") + 7] = '8';
  std::string newer = bytes;
  newer.replace(0, std::string("VOLTEA-PROFILE 1").size(), "VOLTEA-PROFILE 2");
  struct Case {
    const char* what;
    std::string bytes;
    const char* aside;
    const char* message;
  } cases[] = {
      {"truncated", bytes.substr(0, bytes.size() / 2), "player_profile-damaged-1.dat", kProfileDamagedMessage},
      {"flipped byte", flipped, "player_profile-damaged-1.dat", kProfileDamagedMessage},
      {"empty", "", "player_profile-damaged-1.dat", kProfileDamagedMessage},
      {"future version", newer, "player_profile-newer-1.dat", kProfileNewerMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    launch();
    game->files().write(kProfileFile, c.bytes);
    launchIn("R_NIVEL_01");
    game->globals().nivelentra = game->globals().levelxd = 1;
    game->step(40);
    EXPECT_EQ(game->globals().player, 1);
    EXPECT_EQ(game->globals().nlvl[3], 0);
    EXPECT_EQ(messages(c.message), 1);
    EXPECT_EQ(game->files().read(c.aside), c.bytes);
    EXPECT_FALSE(game->files().exists(kProfileFile));
    EXPECT_EQ(game->world().first<O_INTENTO>()->numero, 1);

    killBall();
    game->step();
    ASSERT_EQ(parseProfile(profileText()).status, ProfileStatus::Ok);
    launchIn("MENU_01");
    EXPECT_TRUE(game->events("message").empty());
    EXPECT_EQ(builtInLevelProgress(game->world(), 1).attempts, 1);
    EXPECT_EQ(game->files().read(c.aside), c.bytes);  // still kept
  }
}

TEST_F(Launches, OnlyABetterRunIsMarkedAndTheNumberShowsUnderLowDetailToo) {
  enterLevel1();
  game->globals().low = 1;
  game->step(2);
  EXPECT_EQ(game->count("O_INTENTO"), 1);
  game->step(78);
  EXPECT_EQ(game->count("O_INTENTO"), 0);  // shown for a moment, then gone
  killBall();
  game->step();
  EXPECT_EQ(game->count("O_RECORD_NUEVO"), 1);
  ASSERT_TRUE(game->stepUntil([&] { return game->count("P_MUERTE") == 0; }, 200));
  game->step();
  ASSERT_EQ(game->count("O_INTENTO"), 1);
  EXPECT_EQ(game->world().first<O_INTENTO>()->numero, 2);
  game->step(10);
  killBall();
  game->step();
  EXPECT_EQ(game->count("O_RECORD_NUEVO"), 0);  // not as far as the first run
  EXPECT_GT(builtInLevelProgress(game->world(), 1).bestNormal, 0.05);
}

TEST_F(Launches, NothingIsWrittenWhileTheBallFlies) {
  enterLevel1();
  game->step(60);
  ASSERT_EQ(game->count("P_MUERTE"), 0);
  EXPECT_TRUE(game->files().list().empty());
  EXPECT_TRUE(game->events("snapshot_write").empty());
}

// A disk that takes no more (full, or mounted read-only): writes queued at once, their failure
// reported a frame later, as the data folder's writer does.
class RefusingDisk final : public Files {
 public:
  explicit RefusingDisk(Files& inner) : inner_(inner) {}
  bool full = true;
  bool exists(const std::string& n) const override { return inner_.exists(n); }
  std::optional<std::string> read(const std::string& n) const override { return inner_.read(n); }
  bool write(const std::string& n, std::string_view b) override { return !full && inner_.write(n, b); }
  bool replaceInBackground(const std::string& n, std::string b) override {
    if (!full) return inner_.replaceInBackground(n, std::move(b));
    failed_.push_back(n);
    return true;
  }
  std::vector<std::string> takeFailedBackgroundWrites() override { return std::exchange(failed_, {}); }
  bool remove(const std::string& n) override { return inner_.remove(n); }
  std::vector<std::string> list(const std::string& sub = "") const override { return inner_.list(sub); }

 private:
  Files& inner_;
  std::vector<std::string> failed_;
};

TEST_F(Launches, AProfileThatCannotBeWrittenIsToldOnceAndWrittenOnceThereIsRoom) {
  enterLevel1();
  RefusingDisk disk(game->files());
  game->world().services().files = &disk;
  for (int attempt = 0; attempt < 3; ++attempt) {
    game->step(20);
    killBall();
    ASSERT_TRUE(game->stepUntil([&] { return game->count("P_MUERTE") == 0; }, 200));
  }
  EXPECT_EQ(messages(kProfileNotSavedMessage), 1) << "told once, not at every death";
  EXPECT_FALSE(game->files().exists(kProfileFile));
  // Room again: the same profile is written, though nothing in it changed since.
  disk.full = false;
  saveProfile(game->world());
  game->world().services().files = &game->files();
  std::string record = "level 1 " + std::to_string(builtInLevelProgress(game->world(), 1).attempts) + " ";
  EXPECT_NE(profileText().find(record), std::string::npos) << profileText();
}

}  // namespace
}  // namespace voltea::testing
