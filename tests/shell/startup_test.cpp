// Start-up: splash, every global at its start-up value, the main menu; the level controller set.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace voltea::test {
namespace {

TEST(StartUp, SplashEndsInTheMainMenuWithEveryGlobalReset) {
  // With no room named, the fixture does not call startIn, so the game runs its own start-up from
  // the first step.
  GameFixture g;
  // Values left from "a previous run" must not survive the start-up.
  g->globals().player = 7;
  g->globals().nlvl[5] = 1;
  g->globals().fraps = 60;
  g->step();
  EXPECT_EQ(g->world().roomName(), "room_inicio");
  // The splash may take up to 600 steps. The globals are compared only once the menu is reached,
  // because the values set above have to be gone by then and not earlier.
  ASSERT_TRUE(g->stepUntil([&] { return g->world().roomName() == "MENU_01"; }, 600));
  EXPECT_EQ(g->globals().player, 1);
  EXPECT_EQ(g->globals().nlvl[5], 0);
  EXPECT_EQ(g->globals().fraps, 30);
  EXPECT_EQ(g->globals().zoom, 2);
  EXPECT_EQ(g->globals().velocity, 1);
  EXPECT_EQ(g->globals().pisos, 1);
}

TEST(StartUp, ControllerSetIsCreatedInItsOrderOutsideTheView) {
  GameFixture g("test_pieces");
  g->step();
  const char* order[] = {"C_MUSICA_XD", "CONTROL_ZOOM", "O_CONTROL_01", "O_CONTROL_02", "O_CONTROL_DE_BOTONES",
                         "O_CONTROL_PARTICULAS", "O_TEMA", "O_AUTO_FPS", "ok"};
  std::vector<std::string> seen;
  InstanceId set = g->first("obj_CONTROL_TOTAL")->id();
  for (auto& inst : g->world().instances()) {
    // Instances up to the controller set's own id are skipped, so only what came after it is
    // compared. For a name that occurs several times, only the first place counts.
    if (!inst->alive() || inst->id() <= set) continue;
    for (const char* name : order)
      if (inst->kindInfo().name == name && std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
  }
  EXPECT_EQ(seen, std::vector<std::string>(std::begin(order), std::end(order)));
  Instance* music = g->first("C_MUSICA_XD");
  EXPECT_LT(music->x, 0);
  EXPECT_LT(music->y, 0);
}

TEST(StartUp, FrameRateFollowsTheSettingAtTheNextRoomStartOnly) {
  GameFixture g("test_pieces");
  g->step();
  EXPECT_EQ(g->world().frameRate(), 30);
  g->globals().fraps = 60;
  // Three further steps show that the new value is not merely picked up a step late. It takes a
  // room restart.
  g->step(3);
  EXPECT_EQ(g->world().frameRate(), 30);
  g->world().restartRoom();
  g->step();
  EXPECT_EQ(g->world().frameRate(), 60);
}

TEST(StartUp, LowDetailLeavesNoSparkle) {
  for (double low : {0.0, 1.0}) {
    GameFixture g("test_pieces");
    // The setting has to be in place before the first step, as the count is taken right after it.
    g->globals().low = low;
    g->step();
    if (low == 1) EXPECT_EQ(g->count("ok"), 0);
    else EXPECT_GT(g->count("ok"), 0);
  }
}

}  // namespace
}  // namespace voltea::test
