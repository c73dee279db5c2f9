// Every built-in level is beaten at 30 and at 60 fps by the script its solver prints, replayed
// as the headless command line replays it, and a clean run lasts as long as its progress bar.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "level_table.h"
#include "shell/headless_game.h"
#include "solver.h"

namespace voltea {
namespace {

namespace fs = std::filesystem;

struct Case {
  int level, fps;
};

// The test framework accepts only letters, digits and underscores in a parameter name, and each
// must be unique. Level 1 at 30 fps becomes "R_NIVEL_01_30fps".
std::string name(const testing::TestParamInfo<Case>& info) {
  return solve::levelRoom(info.param.level) + "_" + std::to_string(info.param.fps) + "fps";
}

class BuiltInLevel : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // Process id, level and frame rate together keep cases that run side by side out of each
    // other's data folder.
    dir_ = fs::temp_directory_path() / ("voltea-levels-test-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(GetParam().level) + "-" + std::to_string(GetParam().fps));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replays a script through the same path as `voltea --headless --room … --set … --script`.
  void replayScript(const std::string& text, HeadlessGame& game) {
    std::optional<ScriptError> error;
    auto events = parseScript(text, error);
    ASSERT_FALSE(error) << "line " << error->line << ": " << error->message;
    const Case c = GetParam();
    ASSERT_TRUE(game.startIn(solve::levelRoom(c.level)));
    game.globals().nivelentra = game.globals().levelxd = c.level;
    game.globals().fraps = c.fps;
    // The limit is three times the frames the progress bar needs, which leaves room for a slow
    // finish without letting a stuck run go on.
    game.play(events, static_cast<int64_t>(solve::targetFrames(c.level, c.fps) * 3));
  }

  fs::path dir_;
};

// The solver's result is turned into script text and parsed again before it is replayed, so a
// mistake in printing or parsing the script fails here just like a bad solution.
TEST_P(BuiltInLevel, SolverScriptReachesTheFinishInTime) {
  const Case c = GetParam();
  solve::Options options{c.level, c.fps, 240};
  solve::Result r = solve::solve(options);
  ASSERT_TRUE(r.found) << r.why << " (furthest frame " << r.furthest << ")";

  HeadlessGame game(HeadlessOptions::in(dir_.string()));
  replayScript(solve::scriptText(options, r), game);
  EXPECT_EQ(game.count("O_LEVEL_COMPLETED"), 1);
  EXPECT_EQ(game.globals().nlvl[static_cast<size_t>(c.level)], 1);
  EXPECT_EQ(game.count("P_MUERTE"), 0);

  double target = solve::targetFrames(c.level, c.fps);
  // The tolerance is a tenth of the target either way: for a bar that fills in 1000 frames, a
  // finish from frame 900 to 1100 passes.
  EXPECT_LE(std::abs(r.finishFrame - target), 0.1 * target)
      << "finish in frame " << r.finishFrame << ", the bar fills in " << target;
}

TEST_P(BuiltInLevel, WithoutInputTheBallDies) {
  // The hazards are real: a ball left alone never reaches the finish.
  const Case c = GetParam();
  // The empty input list runs for twice the bar's length. Both results are checked, since a ball
  // that only got stuck would not finish either, yet would not have died.
  solve::Replay r = solve::replay({c.level, c.fps}, {}, static_cast<int64_t>(solve::targetFrames(c.level, c.fps) * 2));
  EXPECT_FALSE(r.finished);
  EXPECT_TRUE(r.died);
}

std::vector<Case> allLevels() {
  std::vector<Case> cases;
  for (int k = 1; k <= solve::kBuiltInLevels; ++k)
    for (int fps : {30, 60}) cases.push_back({k, fps});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(All, BuiltInLevel, testing::ValuesIn(allLevels()), name);

TEST(LevelTable, NumbersAndRoomsMatchTheLevelSelect) {
  struct Row {
    int level;
    const char* room;
  };
  // The rows sit mostly where one group of rooms gives way to the next, such as 5 to 6 and 21 to
  // 22, where a miscounted group would show. Levels 6 and 22 differ only in the prefix, R_ against
  // G_.
  for (Row r : {Row{1, "R_NIVEL_01"}, Row{5, "R_NIVEL_05"}, Row{6, "R_DORLAN_01"}, Row{11, "R_KOVIR_03"},
                Row{12, "R_TELVO_01"}, Row{21, "G_WENDOL_05"}, Row{22, "G_DORLAN_01"}, Row{27, "R_WINNER_01"},
                Row{31, "R_WINNER_05"}}) {
    EXPECT_EQ(solve::levelRoom(r.level), r.room);
    EXPECT_EQ(solve::levelNumber(r.room), r.level);
  }
  // Levels run from 1 to 31. A number outside that gives an empty room name, and a room that is no
  // level gives 0. levelNumber also takes the number as text, under the same range, so "7" is 7
  // and "32" is 0.
  EXPECT_EQ(solve::levelRoom(0), "");
  EXPECT_EQ(solve::levelRoom(32), "");
  EXPECT_EQ(solve::levelNumber("MENU_01"), 0);
  EXPECT_EQ(solve::levelNumber("7"), 7);
  EXPECT_EQ(solve::levelNumber("32"), 0);
}

}  // namespace
}  // namespace voltea
