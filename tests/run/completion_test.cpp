// The progress fill and the completion screen.
#include "run_fixture.h"

#include "run/hud.h"
#include "run/level_end.h"

namespace voltea::testing {
namespace {

// Drives the headless game to check how the progress fill grows during a level and what reaching
// the finish leaves behind. SetUp adds T_SHORT, a room with a near finish, once the base set-up
// has run. Tests call enterLevel first, since it sets the level number, mode and frame rate; the
// completion tests name T_SHORT there and then call runToTheFinish, which steps until
// O_LEVEL_COMPLETED exists. The checks then read the globals, sounds, events and files of that
// same game.
class CompletionTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    std::vector<Piece> pieces = corridor(3000);
    // The finish stands at x 500, early in the corridor, so that a run meets it within the 100
    // steps runToTheFinish allows.
    pieces.push_back({"O_META", 500, 0});
    addLevel("T_SHORT", pieces);
  }
  void runToTheFinish() {
    ASSERT_TRUE(game->stepUntil([&] { return count("O_LEVEL_COMPLETED") > 0; }, 100));
  }
};

TEST_F(CompletionTest, FillGrowsByTheTableOfItsLevelAndFrameRate) {
  struct Case {
    double level, fps, perStep;
  };
  // Levels 0, 32 and -1 lie just outside the table, and there the fill must stand still.
  const Case cases[] = {{1, 30, 0.0014738}, {1, 60, 0.0007369}, {7, 60, 0.00056}, {17, 60, 0.00056},
                        {20, 60, 0.00056},  {5, 30, 0.00068},   {31, 60, 0.00057}, {0, 30, 0},
                        {32, 30, 0},        {-1, 30, 0}};
  for (const Case& c : cases) {
    enterLevel(c.level, 0, c.fps);
    double start = fill();
    game->step(10);
    // Growth over ten steps is compared, not the fill itself: level 1 at 30 fps must gain
    // 0.014738, at 60 fps half of that.
    EXPECT_NEAR(fill() - start, 10 * c.perStep, 1e-12) << c.level << " at " << c.fps;
  }
}

TEST_F(CompletionTest, FillStandsStillWhilePausedAndWhileDying) {
  enterLevel(2);
  openPauseByClick();
  double paused = fill();
  game->step(20);
  EXPECT_EQ(fill(), paused);
  tapKey(Key::Enter);
  game->step(2);
  killBall();
  // One step lets the death take effect before the fill to compare with is read.
  game->step();
  double dying = fill();
  game->step(10);
  EXPECT_EQ(fill(), dying);
}

TEST_F(CompletionTest, NormalCompletionRecordsTheLevelAndLastsAsLongAsTheJingle) {
  for (double fps : {30.0, 60.0}) {
    enterLevel(4, 0, fps, "T_SHORT");
    runToTheFinish();
    Instance* screen = game->first("O_LEVEL_COMPLETED");
    EXPECT_EQ(screen->imageIndex, 0);
    EXPECT_EQ(screen->xscale, 0.85);
    EXPECT_EQ(screen->x, 444);
    EXPECT_EQ(screen->y, 275);
    EXPECT_EQ(g().nlvl[4], 1);
    EXPECT_EQ(g().velocidad, 0);
    EXPECT_TRUE(game->files().exists(kCompletionSnapshot));
    for (const char* gone : {"P_FLYNG", "O_PAUSE_MODE", "la_wea_sida", "C_MUSICA_XD", "O_CONTROL_PARTICULAS",
                             "O_CONTROL_DE_BOTONES", "O_BARRITA_10"})
      EXPECT_EQ(count(gone), 0) << gone;
    EXPECT_EQ(count("object160"), 1);
    EXPECT_TRUE(playing("WINNER"));
    EXPECT_TRUE(playing("Frozen_Heart"));  // the level's song goes on under the jingle
    EXPECT_EQ(eventCount("ad_show"), 1);
    // No input: the screen goes back by itself when the jingle ends.
    int frames = 0;
    // The cap of 1000 frames ends the wait if the screen never goes back.
    while (world().roomName() == "T_SHORT" && frames < 1000) {
      game->step();
      ++frames;
    }
    double seconds = music::findSound("WINNER")->seconds;
    // The wait is fixed in seconds, so the 60 fps pass takes about twice the frames of the 30 fps
    // one, give or take one frame.
    EXPECT_NEAR(frames, seconds * fps, 1.0) << fps;
    EXPECT_FALSE(playing("WINNER"));
    EXPECT_EQ(world().roomName(), "T_MENU");
    EXPECT_EQ(g().nivelentra, 0);
    EXPECT_EQ(g().save, 0);
    EXPECT_EQ(g().levelxd, 4);
    // Without this the next pass could find the file this one wrote, and its exists check would
    // prove nothing.
    std::filesystem::remove(dir.path() / kCompletionSnapshot);
  }
}

TEST_F(CompletionTest, PracticeCompletionRecordsNothingAndEndsPracticeMode) {
  enterLevel(4, 1, 30, "T_SHORT");
  runToTheFinish();
  EXPECT_EQ(game->first("O_LEVEL_COMPLETED")->imageIndex, 1);
  EXPECT_EQ(g().nlvl[4], 0);
  EXPECT_EQ(g().save, 0);
  EXPECT_FALSE(game->files().exists(kCompletionSnapshot));
  EXPECT_FALSE(playing("PRACTCA"));
  EXPECT_EQ(count("O_SAVE_MAS") + count("O_SAVE_MENOS"), 0);
}

TEST_F(CompletionTest, HoldingTheButtonShowsAnInterstitialEveryStep) {
  enterLevel(4, 0, 30, "T_SHORT");
  runToTheFinish();
  int before = eventCount("ad_show");
  game->press(600, 400);
  // The button stays down with no release, so five steps must add five adverts, not one.
  game->step(5);
  EXPECT_EQ(eventCount("ad_show"), before + 5);
}

}  // namespace
}  // namespace voltea::testing
