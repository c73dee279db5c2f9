// The game's own replays: each attempt that beats its mode's best leaves the level's best
// replay in the data folder, which plays back to the same end, races as a ghost ball on the
// next attempt and can be watched from the level select without counting as an attempt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "../support/temp_dir.h"
#include "menus/level_select.h"
#include "platform/engine/world.h"
#include "replay/best_replays.h"
#include "replay/replay_kinds.h"
#include "replay/replay_run.h"
#include "replay/watch.h"
#include "run/progress.h"
#include "shell/headless_game.h"
#include "online/level_entry.h"
#include "solver.h"
#include "storage/library.h"
#include "storage/level_file.h"
#include "storage/level_line.h"
#include "storage/transport.h"
#include "replay/level_hash.h"

namespace voltea {
namespace {

class BestReplays : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    solved_ = new solve::Result(solve::solve({1, 30, 120}));
    ASSERT_TRUE(solved_->found) << solved_->why;
  }
  static void TearDownTestSuite() { delete solved_; }

  HeadlessGame& launch(const std::string& room) {
    game_.reset();
    game_ = std::make_unique<HeadlessGame>(HeadlessOptions::in(dir_.path()));
    EXPECT_TRUE(game_->startIn(room));
    return *game_;
  }
  // Level 1 as the level select enters it, played with `flips` until it ends.
  HeadlessGame& play(const std::vector<int64_t>& flips, double save = 0, int64_t frames = 1000) {
    HeadlessGame& g = launch("R_NIVEL_01");
    g.globals().nivelentra = g.globals().levelxd = 1;
    g.globals().save = save;
    size_t next = 0;
    for (int64_t f = 1; f <= frames; ++f) {
      if (next < flips.size() && flips[next] == f) {
        g.tap(Key::Space);
        ++next;
      }
      g.step();
      if (g.count("O_LEVEL_COMPLETED") > 0 || g.count("P_MUERTE") > 0) break;
    }
    g.step(2);
    return g;
  }
  std::optional<Replay> best(bool practice) {
    if (auto* disk = dynamic_cast<DiskFiles*>(&game_->files())) disk->flush();
    auto text = game_->files().read(bestReplayFileOfBuiltIn(1, practice));
    if (!text) return std::nullopt;
    return readReplay(*text);
  }

  static solve::Result* solved_;
  testing::TempDir dir_{"replay"};
  std::unique_ptr<HeadlessGame> game_;
};
solve::Result* BestReplays::solved_ = nullptr;

TEST_F(BestReplays, EachBetterAttemptReplacesTheBestOfItsModeAndPlaysBackToItsEnd) {
  const auto& flips = solved_->flips;
  // A death part way: the first best, which plays back to that death.
  std::vector<int64_t> half(flips.begin(), flips.begin() + static_cast<long>(flips.size() / 2));
  play(half);
  auto first = best(false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->finishFrame, 0);
  EXPECT_EQ(first->events.size(), 2 * half.size());
  ReplayOutcome died = runReplay(game_->content(), ReplayLevel::builtInLevel(1), *first);
  EXPECT_TRUE(died.died);
  EXPECT_FALSE(best(true)) << "practice keeps its own";

  // A worse attempt leaves it alone.
  play({});
  EXPECT_EQ(best(false), first);

  // The whole run replaces it and plays back to the finish in the same frame.
  play(flips);
  auto won = best(false);
  ASSERT_TRUE(won);
  EXPECT_EQ(won->finishFrame, solved_->finishFrame);
  ReplayOutcome again = runReplay(game_->content(), ReplayLevel::builtInLevel(1), *won);
  EXPECT_TRUE(again.finished);
  EXPECT_EQ(again.finishFrame, solved_->finishFrame);

  // Practice: its own file, the normal best untouched.
  play(half, 1);
  EXPECT_TRUE(best(true));
  EXPECT_EQ(best(false), won);
}

// A best kept without its replay (a profile from before replays, a file lost or damaged):
// the next attempt that matches that best gives the level its replay back.
TEST_F(BestReplays, AttemptMatchingABestWithoutItsReplayWritesIt) {
  const std::string file = dir_.path() + "/" + bestReplayFileOfBuiltIn(1, false);
  for (std::string damage : {"", "voltea-replay 1\ngame", "voltea-replay\n", "\x01\x02garbage"}) {
    SCOPED_TRACE("damage: '" + damage + "'");
    play(solved_->flips);
    ASSERT_TRUE(best(false));
    game_.reset();
    if (damage.empty()) {
      std::filesystem::remove(file);
    } else {
      std::ofstream(file, std::ios::trunc) << damage;
    }
    play(solved_->flips);
    EXPECT_EQ(builtInLevelProgress(game_->world(), 1).bestNormal, 1.0);
    auto back = best(false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->finishFrame, solved_->finishFrame);
  }
  // A readable best is left alone by an attempt that only matches it, and so is one of a
  // later version of the game.
  for (bool newer : {false, true}) {
    game_.reset();
    if (newer) std::ofstream(file, std::ios::trunc) << "voltea-replay 99\nwhat a later game writes\n";
    auto before = std::filesystem::last_write_time(file);
    play(solved_->flips);
    best(false);
    EXPECT_EQ(std::filesystem::last_write_time(file), before) << (newer ? "later version" : "readable");
  }
}

TEST_F(BestReplays, GhostFollowsTheBestAttemptUnlessSwitchedOffOrLowDetail) {
  play(solved_->flips);
  ASSERT_TRUE(best(false));
  // A new attempt without input: the ghost flies where the best run's ball was.
  HeadlessGame& g = launch("R_NIVEL_01");
  g.globals().nivelentra = g.globals().levelxd = 1;
  std::vector<double> ghostY, liveY;
  // Until this attempt's ball dies.
  for (int f = 1; f <= 200 && g.count("P_MUERTE") == 0; ++f) {
    g.step();
    Instance* ghost = g.first("O_FANTASMA");
    ASSERT_NE(ghost, nullptr) << "frame " << f;
    ghostY.push_back(ghost->visible ? ghost->y : -1);
    Instance* live = g.first("P_FLYNG");
    liveY.push_back(live ? live->y : -1);
  }
  // The best run's ball, frame by frame.
  Replay replay = *best(false);
  std::vector<double> ballY;
  ReplayLimits limits;
  limits.maxFrames = static_cast<int64_t>(ghostY.size());
  limits.onFrame = [&](World& w, int64_t) {
    Instance* b = w.first(w.kinds().byName("P_FLYNG")->number);
    ballY.push_back(b ? b->y : -1);
  };
  runReplay(g.content(), ReplayLevel::builtInLevel(1), replay, limits);
  ASSERT_EQ(ghostY.size(), ballY.size());
  for (size_t i = 0; i < ghostY.size(); ++i) ASSERT_EQ(ghostY[i], ballY[i]) << "frame " << i + 1;
  EXPECT_NE(liveY, ghostY) << "the ghost flew the best run, not this one";

  // The settings screen's box switches it off, for this launch and the next.
  HeadlessGame& settings = launch("MENU_SETTINGS");
  settings.step(2);
  Instance* box = settings.first("CASILLA_FANTASMA");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->imageIndex, 1);
  settings.click(box->x, box->y);
  settings.step(2);
  EXPECT_EQ(box->imageIndex, 0);
  HeadlessGame& next = launch("R_NIVEL_01");
  next.globals().nivelentra = next.globals().levelxd = 1;
  next.step(3);
  EXPECT_EQ(next.count("O_FANTASMA"), 0);
  EXPECT_EQ(next.globals().profile.data.settings.ghost, 0);

  for (auto off : {+[](Globals& gl) { gl.profile.data.settings.ghost = 0; }, +[](Globals& gl) { gl.low = 1; }}) {
    HeadlessGame& h = launch("R_NIVEL_01");
    h.globals().nivelentra = h.globals().levelxd = 1;
    off(h.globals());
    h.step(3);
    EXPECT_EQ(h.count("O_FANTASMA"), 0);
  }
}

// A best flown at 30 fps races a 60 fps attempt at its own pace: after frame 2k the ghost is
// where it was after frame k at 30 fps.
TEST_F(BestReplays, GhostOfTheOtherFrameRateKeepsTime) {
  play(solved_->flips);
  auto ghostYs = [&](double fps, int frames) {
    HeadlessGame& g = launch("R_NIVEL_01");
    g.globals().nivelentra = g.globals().levelxd = 1;
    g.globals().fraps = fps;
    std::vector<double> ys;
    for (int f = 1; f <= frames && g.count("P_MUERTE") == 0; ++f) {
      g.step();
      Instance* ghost = g.first("O_FANTASMA");
      ys.push_back(ghost && ghost->visible ? ghost->y : -1);
    }
    EXPECT_EQ(g.world().frameRate(), fps);
    return ys;
  };
  std::vector<double> at30 = ghostYs(30, 300), at60 = ghostYs(60, 600);
  std::set<double> heights;
  for (size_t k = 1; 2 * k <= at60.size() && k <= at30.size(); ++k) {
    ASSERT_EQ(at60[2 * k - 1], at30[k - 1]) << "frame " << 2 * k << " at 60 fps";
    heights.insert(at30[k - 1]);
  }
  EXPECT_GT(heights.size(), 10u) << "the ghost flew, not only waited on the floor";
}

TEST_F(BestReplays, LevelSelectWatchesTheBestRunWithoutCountingAnAttempt) {
  HeadlessGame& menu = launch("MENU_LVS");
  menu.globals().nivelmira = 1;
  menu.step(2);
  Instance* button = menu.first("O_VER_REPETICION");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->visible) << "no best run yet";

  play(solved_->flips);
  int64_t attempts = builtInLevelProgress(game_->world(), 1).attempts;
  HeadlessGame& g = launch("MENU_LVS");
  g.globals().nivelmira = 1;
  g.step(2);
  button = g.first("O_VER_REPETICION");
  ASSERT_TRUE(button && button->visible);
  g.click(button->x, button->y);
  // The level runs on the replay's input alone and reaches the finish.
  ASSERT_TRUE(g.stepUntil([&] { return g.count("O_LEVEL_COMPLETED") > 0; }, 1000));
  EXPECT_EQ(g.world().roomName(), "R_NIVEL_01");
  EXPECT_EQ(builtInLevelProgress(g.world(), 1).attempts, attempts);
  EXPECT_EQ(g.count("O_FANTASMA"), 0);

  // Watching again, a key ends it: back on the level select.
  HeadlessGame& h = launch("MENU_LVS");
  h.globals().nivelmira = 1;
  h.step(2);
  ASSERT_TRUE(watchBuiltInLevel(h.world(), 1));
  h.step(30);
  ASSERT_EQ(h.world().roomName(), "R_NIVEL_01");
  h.tap(Key::Enter);
  h.step(2);
  EXPECT_EQ(h.world().roomName(), "MENU_LVS");
  EXPECT_EQ(builtInLevelProgress(h.world(), 1).attempts, attempts);
  EXPECT_FALSE(h.world().hasInputFilter());
  // Nothing to watch on a level never played.
  EXPECT_FALSE(watchBuiltInLevel(h.world(), 2));
}

// A best run that died is shown to the end of its explosion, however long after its last
// input.
TEST_F(BestReplays, WatchingARunThatDiedShowsItsWholeDeath) {
  play({});
  auto died = best(false);
  ASSERT_TRUE(died);
  ASSERT_TRUE(died->events.empty());
  int64_t attempts = builtInLevelProgress(game_->world(), 1).attempts;
  HeadlessGame& g = launch("MENU_LVS");
  g.globals().nivelmira = 1;
  g.step(2);
  ASSERT_TRUE(watchBuiltInLevel(g.world(), 1));
  bool sawDeath = false, exploding = false;
  ASSERT_TRUE(g.stepUntil(
      [&] {
        if (g.world().roomName() == "MENU_LVS") return true;
        exploding = g.count("P_MUERTE") > 0;
        sawDeath = sawDeath || exploding;
        return false;
      },
      1000));
  EXPECT_TRUE(sawDeath);
  EXPECT_FALSE(exploding) << "cut in the middle of its explosion";
  EXPECT_EQ(builtInLevelProgress(g.world(), 1).attempts, attempts) << "no attempt of the player's";
}

// The watched run plays with its own icon and frame rate; the profile saved meanwhile (the
// completion screen saves it) keeps the player's.
TEST_F(BestReplays, WatchingARunKeepsThePlayersIconAndFrameRateInTheProfile) {
  play(solved_->flips);
  ASSERT_EQ(best(false)->icon, 1);
  HeadlessGame& g = launch("MENU_LVS");
  g.globals().nivelmira = 1;
  g.globals().player = 4;
  g.globals().fraps = 60;
  g.world().setFrameRate(60);  // as the last level played left it
  saveProfile(g.world());
  g.step(2);
  ASSERT_TRUE(watchBuiltInLevel(g.world(), 1));
  g.step(2);
  ASSERT_EQ(g.world().roomName(), "R_NIVEL_01");
  ASSERT_TRUE(g.stepUntil([&] { return g.world().roomName() == "MENU_LVS"; }, 1000));
  g.step(2);
  EXPECT_EQ(g.globals().player, 4);
  EXPECT_EQ(g.world().frameRate(), 60) << "the menus run on as before, not at the replay's rate";
  HeadlessGame& next = launch("MENU_01");
  EXPECT_EQ(next.globals().player, 4);
  EXPECT_EQ(next.globals().fraps, 60);
}

// Flips whenever the ball nears an edge of the room: an open level's winning input.
void holdInRoom(HeadlessGame& game) {
  Instance* ball = game.first("P_FLYNG");
  bool up = game.globals().grav == 1;
  if (ball && ((!up && ball->y > 260) || (up && ball->y < 240))) game.click(400, 250);
}

// A level of My Levels, beaten once, is watched through the list's watch mode.
TEST(MyLevels, WatchModePlaysALevelsBestRun) {
  testing::TempDir dir("replay");
  LevelDraft open;
  open.width = 2000;
  {
    HeadlessGame game(HeadlessOptions::in(dir.path()));
    ASSERT_EQ(saveLevelToLibrary(game.files(), "Cueva", open).result, SaveResult::Saved);
    ASSERT_TRUE(game.startIn("roo_level"));
    game.globals().thelevel = "Cueva";
    for (int f = 1; f <= 400 && game.count("O_LEVEL_COMPLETED") == 0; ++f) {
      holdInRoom(game);
      game.step();
    }
    ASSERT_EQ(game.count("O_LEVEL_COMPLETED"), 1);
    game.step(2);
  }
  HeadlessGame game(HeadlessOptions::in(dir.path()));
  ASSERT_TRUE(game.startIn("roo_view_levels"));
  game.step(3);
  Instance* toggle = game.first("obj_bn_ver");
  ASSERT_NE(toggle, nullptr);
  game.click(toggle->x, toggle->y);
  game.step(2);
  Instance* entry = nullptr;
  for (Instance* e : game.all("obj_nivelJugable"))
    if (static_cast<obj_nivelJugable*>(e)->nivel == "Cueva") entry = e;
  ASSERT_NE(entry, nullptr);
  game.click(entry->x, entry->y);
  game.step(2);
  EXPECT_EQ(game.world().roomName(), "roo_level");
  EXPECT_TRUE(game.stepUntil([&] { return game.count("O_LEVEL_COMPLETED") > 0; }, 400));
  EXPECT_EQ(game.events("message").size(), 0u);
}

// A downloaded level comes with its author's winning run (Base64, as the server sends it):
// never played here, it races that run and can be watched.
TEST(AuthorRun, DownloadedLevelRacesAndShowsItsAuthorsRun) {
  LevelDraft open;
  open.width = 2000;
  std::string plain = levelText(open);
  // The author's run: kept in the room by flips near its edges, recorded as the game does.
  Replay run;
  {
    testing::TempDir author("replay");
    HeadlessGame game(HeadlessOptions::in(author.path()));
    ASSERT_TRUE(receiveDownloadedLevel(game.files(), "12", transportForm(plain)));
    ASSERT_TRUE(game.startIn("roo_level"));
    game.globals().thelevel = "downloads/12";
    for (int f = 1; f <= 400 && game.count("O_LEVEL_COMPLETED") == 0; ++f) {
      holdInRoom(game);
      game.step();
    }
    ASSERT_EQ(game.count("O_LEVEL_COMPLETED"), 1);
    auto* recorder = game.world().first<O_GRABADOR>();
    ASSERT_NE(recorder, nullptr);
    run = recorder->replay();
    run.levelHash = replayLevelHash(plain);
    run.finishFrame = recorder->frames();
  }
  testing::TempDir dir("replay");
  {
    HeadlessGame game(HeadlessOptions::in(dir.path()));
    ASSERT_TRUE(receiveDownloadedLevel(game.files(), "12", transportForm(plain)));
    ASSERT_TRUE(game.files().write(authorRunFileOf("downloads/12"), encodeLine(writeReplay(run))));
    ASSERT_TRUE(game.startIn("roo_level"));
    game.globals().thelevel = "downloads/12";
    game.step(5);
    EXPECT_EQ(game.count("O_FANTASMA"), 1);
  }
  HeadlessGame game(HeadlessOptions::in(dir.path()));
  ASSERT_TRUE(game.startIn("MENU_01"));
  game.step(2);
  ASSERT_TRUE(watchUserLevel(game.world(), "downloads/12"));
  EXPECT_TRUE(game.stepUntil([&] { return game.count("O_LEVEL_COMPLETED") > 0; }, 400));
  // Another level under that id: its run is not this level's.
  open.width = 2100;
  ASSERT_TRUE(receiveDownloadedLevel(game.files(), "12", transportForm(levelText(open))));
  EXPECT_FALSE(loadAuthorRun(game.files(), "downloads/12", replayLevelHash(levelText(open))));
  EXPECT_EQ(authorRunFileOf("A"), "");
  EXPECT_EQ(authorRunFileOf("downloads/../x"), "");
}

}  // namespace
}  // namespace voltea
