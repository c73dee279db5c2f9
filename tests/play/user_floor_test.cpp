// User levels are built from rows of the editor's one floor block: a flat row must hold a
// ball at every speed and frame rate, whatever the player presses, while running into the
// left face of a block still kills.
#include <algorithm>
#include <random>
#include <string>

#include "level_fixture.h"
#include "shell/globals.h"

namespace voltea::testing {
namespace {

struct FloorCase {
  int speedIndex;
  int fps;
  bool twin;  // a doubles portal at the start adds the mirrored ball
};

std::string caseName(const ::testing::TestParamInfo<FloorCase>& info) {
  return "speed" + std::to_string(info.param.speedIndex) + "_" + std::to_string(info.param.fps) + "fps" +
         (info.param.twin ? "_twin" : "_main");
}

class FlatUserFloor : public LevelTest, public ::testing::WithParamInterface<FloorCase> {
 protected:
  static constexpr int kFrames = 900;
  static constexpr double kFloorTop = 400, kCeilingTop = 50;

  // A floor row (top at 400) and a ceiling row (bottom at 100) of blocks across the screen,
  // placed before the ball so that they meet it first; the rows grow on the right as they
  // scroll (`extendRows`), which keeps the room small at every speed.
  void buildLevel(const FloorCase& c) {
    std::vector<Piece> pieces = {{"obj_CONTROL_TOTAL", -256, -256}};
    for (double x = 0; x <= 1000; x += 50) {
      pieces.push_back({"PISO_01e", x, kFloorTop});
      pieces.push_back({"PISO_01e", x, kCeilingTop});
    }
    pieces.push_back({"O_VELOCIDAD_X" + std::to_string(c.speedIndex), 230, 200});
    if (c.twin) pieces.push_back({"O_CREA", 260, 200});
    pieces.push_back({"P_FLYNG", 200, 250});
    addRoom("T_FLAT_USER_FLOOR", pieces);
  }

  void extendRows() {
    double right = -1e9;
    for (Instance* block : game->all("PISO_01e")) right = std::max(right, block->x);
    for (double x = right + 50; x <= 1000; x += 50) {
      make("PISO_01e", x, kFloorTop);
      make("PISO_01e", x, kCeilingTop);
    }
  }
};

TEST_P(FlatUserFloor, HoldsTheBallsUnderAnyFlipSchedule) {
  const FloorCase c = GetParam();
  buildLevel(c);
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    startIn("T_FLAT_USER_FLOOR");
    g().fraps = c.fps;
    std::mt19937 random(seed);
    // Seed 1 never presses: the balls rest on the rows for the whole run.
    std::uniform_int_distribution<int> gap(1, c.fps);
    int nextFlip = seed == 1 ? kFrames + 1 : gap(random);
    for (int frame = 1; frame <= kFrames; ++frame) {
      if (frame == nextFlip) {
        game->tap(Key::Space);
        nextFlip += gap(random);
      }
      game->step();
      extendRows();
      if (count("P_MUERTE") > 0 || count("OP_01") > 0) {
        ADD_FAILURE() << "died at frame " << frame << " (blocks turned: " << count("OP_01") << ")";
        break;
      }
    }
    EXPECT_EQ(count("P_FLYNG"), 1);
    if (c.twin) EXPECT_EQ(count("P_PLAYING_INVERTIDO_XDXD"), 1);
    EXPECT_DOUBLE_EQ(g().velocidad, c.speedIndex);
  }
}

std::vector<FloorCase> allCases() {
  std::vector<FloorCase> cases;
  for (int speed : {0, 1, 2, 3, 4, 5, 10})
    for (int fps : {30, 60})
      for (bool twin : {false, true}) cases.push_back({speed, fps, twin});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySpeed, FlatUserFloor, ::testing::ValuesIn(allCases()), caseName);

TEST_F(LevelTest, RunningIntoTheFaceOfARaisedUserBlockStillKills) {
  // A flat row of user blocks with one block standing on it: the ball resting on the row
  // meets that block's left face.
  std::vector<Piece> pieces;
  for (double x = 0; x < 3000; x += 50) pieces.push_back({"PISO_01e", x, 400});
  pieces.push_back({"PISO_01e", 1200, 350});
  addLevel("T_USER_WALL", pieces);
  startIn("T_USER_WALL");
  game->step(30);
  ASSERT_EQ(count("P_MUERTE"), 0);
  ASSERT_TRUE(game->stepUntil([&] { return count("OP_01") > 0; }, 100));
  EXPECT_EQ(count("OP_01"), 1);
  EXPECT_TRUE(game->stepUntil([&] { return count("P_MUERTE") > 0; }, 5));
}

}  // namespace
}  // namespace voltea::testing
