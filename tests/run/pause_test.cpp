// Pause, continue and exit: the menu, the kept speed index, sound, adverts and the gravity
// flips of every way in and out.
#include <algorithm>

#include "run_fixture.h"

namespace voltea::testing {
namespace {

// Checks the pause menu from opening to leaving, through clicks and keys sent to the headless
// game. Tests enter a level, open the menu by the pause button or a key, and then continue, exit
// or toggle practice. Along the way they compare state shared by the whole game: the speed index,
// gravity, practice mode, the current room, and which songs play or are suspended. Opening by
// click flips gravity just as the keys do, so tests that compare gravity read it before the menu
// opens.
class PauseTest : public RunTest {
 protected:
  // Both counts matter: the Continue button must be there and the pause button must have given way
  // to it.
  bool paused() { return count("O_CONTINUE") == 1 && count("O_PAUSE_MODE") == 0; }
};

TEST_F(PauseTest, OpeningShowsTheMenuStopsTheWorldAndPausesTheSong) {
  enterLevel(1);
  ASSERT_TRUE(playing("Candy_Factory"));
  openPauseByClick();
  ASSERT_TRUE(paused());
  for (const char* kind : {"O_PAUSE_ATRAS", "O_PRACTICE_XD", "O_CONTINUE", "O_MENU_EXIT"})
    EXPECT_EQ(count(kind), 1) << kind;
  EXPECT_EQ(g().velocidad, -1);
  EXPECT_EQ(game->first("O_PRACTICE_XD")->imageIndex, 0);
  EXPECT_EQ(game->sound().pausedNames(), std::vector<std::string>{"Candy_Factory"});
  EXPECT_EQ(eventCount("ad_load"), 1);
  EXPECT_EQ(eventCount("ad_show"), 1);
  EXPECT_EQ(g().admob, 0);
  // Taken after the menu is open, so the 30 steps that follow must change neither value.
  double y = ball()->y, fillNow = fill();
  game->step(30);
  EXPECT_EQ(ball()->y, y);
  EXPECT_EQ(fill(), fillNow);
  tapKey(Key::Enter);
  EXPECT_FALSE(paused());
  EXPECT_EQ(count("O_PAUSE_MODE"), 1);
  EXPECT_EQ(game->sound().playingNames(), std::vector<std::string>{"Candy_Factory"});
  EXPECT_GT(fill(), fillNow);
}

TEST_F(PauseTest, AButtonHeldDownThatSlidesOntoThePauseButtonPauses) {
  enterLevel(1);
  game->step(3);
  double grav = g().grav;
  game->press(400, 250);  // flips, far from the button
  game->step();
  ASSERT_FALSE(paused());
  ASSERT_NE(g().grav, grav);
  // Only the pointer moves from here on; the button pressed at 400,250 is still down, so no new
  // press reaches the game.
  game->input().pointerX = 200;
  game->step();
  EXPECT_FALSE(paused()) << "held, not yet over the button";
  game->input().pointerX = 30;
  game->input().pointerY = 30;
  game->step();
  EXPECT_TRUE(paused());
  // Gravity has two directions, so a second flip would bring it back to the starting value and
  // fail this check.
  EXPECT_NE(g().grav, grav) << "sliding on is no press: no second flip";
  game->release(30, 30);
  game->step();
  EXPECT_TRUE(paused());
}

TEST_F(PauseTest, LeavingPracticeByExitEndsItsTuneAndNormalLevelsNeverPlayIt) {
  const std::string practice(music::kPracticeMusic);
  enterLevel(1, 1);
  ASSERT_TRUE(playing(practice));
  tapKey(Key::Escape);
  clickAt(640, 300);
  ASSERT_EQ(world().roomName(), "T_MENU");
  // A suspended tune is listed apart from the playing ones, so both lists are searched.
  auto paused = game->sound().pausedNames();
  EXPECT_FALSE(playing(practice));
  EXPECT_EQ(std::count(paused.begin(), paused.end(), practice), 0) << "not left suspended either";
  // Whatever left it running, a level started in normal mode plays its own song alone.
  game->sound().play(practice, true);
  // The level is started by setting the globals and changing room in the same game, so the
  // practice tune begun above is still there when T_RUN starts.
  g().nivelentra = g().levelxd = 1;
  g().save = 0;
  world().gotoRoom(roomIndex("T_RUN"));
  game->step(2);
  EXPECT_FALSE(playing(practice));
  EXPECT_TRUE(playing("Candy_Factory"));
}

TEST_F(PauseTest, TheSpeedIndexComesBackAsItWas) {
  for (double speed : {10.0, 0.0, 5.0}) {
    enterLevel(1);
    g().velocidad = speed;
    tapKey(Key::Escape);
    // While paused, velocidad is -1 and velocity keeps the index to return to; the 0 case shows
    // that a kept zero is restored like other values.
    EXPECT_EQ(g().velocity, speed);
    tapKey(Key::Enter);
    EXPECT_EQ(g().velocidad, speed);
  }
}

TEST_F(PauseTest, EachWayInAndOutFlipsGravityOnce) {
  enum In { ByClick, ByEscape, ByBackspace };
  enum Out { ClickContinue, Space, Enter };
  struct Case {
    In in;
    bool clickBackdrop;
    Out out;
  };
  const Case cases[] = {{ByClick, false, ClickContinue}, {ByClick, false, Enter}, {ByClick, false, Space},
                        {ByEscape, false, Enter},        {ByEscape, false, Space}, {ByBackspace, false, ClickContinue},
                        {ByClick, true, ClickContinue},  {ByEscape, true, Enter}};
  for (const Case& c : cases) {
    enterLevel(1);
    game->step(3);
    double grav = g().grav;
    if (c.in == ByClick) openPauseByClick();
    else tapKey(c.in == ByEscape ? Key::Escape : Key::Backspace);
    ASSERT_TRUE(paused());
    EXPECT_NE(g().grav, grav) << "in " << c.in;
    if (c.clickBackdrop) clickAt(800, 150);
    if (c.out == ClickContinue) clickAt(444, 350);
    else tapKey(c.out == Space ? Key::Space : Key::Enter);
    EXPECT_FALSE(paused());
    // Opening and continuing flip once each and cancel out; a backdrop click adds a third flip.
    // From gravity 1 the steps go 0, 1, 0, which is 1 - 1.
    double expected = c.clickBackdrop ? 1 - grav : grav;
    EXPECT_EQ(g().grav, expected) << "in " << c.in << " out " << c.out << " backdrop " << c.clickBackdrop;
  }
}

TEST_F(PauseTest, EscapeOncePausesTwiceLeavesToTheMainMenu) {
  // Entering in practice makes save 1 at the start, so the zero expected at the end shows that
  // leaving cleared it.
  enterLevel(3, 1);
  tapKey(Key::Escape);
  EXPECT_TRUE(paused());
  EXPECT_EQ(world().roomName(), "T_RUN");
  tapKey(Key::Escape);
  EXPECT_EQ(world().roomName(), "MENU_01");
  EXPECT_EQ(g().save, 0);
  EXPECT_EQ(g().nivelentra, 0);
  EXPECT_EQ(eventCount("ad_show"), 2);
}

TEST_F(PauseTest, ExitByClickReturnsToTheRoomTheLevelWasEnteredFrom) {
  enterLevel(3, 1);
  openPauseByClick();
  clickAt(640, 300);
  // Leaving by the button leads to T_MENU, while a second Escape, in the test above, leads to
  // MENU_01.
  EXPECT_EQ(world().roomName(), "T_MENU");
  EXPECT_EQ(g().save, 0);
  EXPECT_EQ(g().nivelentra, 0);
}

TEST_F(PauseTest, ContinueBringsTheCheckpointButtonsBackInPracticeOnly) {
  for (double save : {0.0, 1.0}) {
    enterLevel(1, save);
    openPauseByClick();
    EXPECT_EQ(count("O_SAVE_MAS") + count("O_SAVE_MENOS"), 0);
    tapKey(Key::Z);  // no checkpoints while paused
    // Z would raise save by one in play, so an unchanged value shows that no checkpoint was
    // placed.
    EXPECT_EQ(g().save, save);
    EXPECT_EQ(game->first("O_PRACTICE_XD")->imageIndex, save > 0 ? 1 : 0);
    clickAt(444, 350);
    EXPECT_EQ(count("O_SAVE_MAS"), save > 0 ? 1 : 0);
    EXPECT_EQ(count("O_SAVE_MENOS"), save > 0 ? 1 : 0);
  }
}

TEST_F(PauseTest, NoPauseWhileTheBallExplodes) {
  enterLevel(1);
  killBall();
  // The step lets the explosion begin; after it, both the key and the click on the pause button
  // must be ignored.
  game->step();
  tapKey(Key::Escape);
  clickAt(30, 30);
  EXPECT_EQ(count("O_CONTINUE"), 0);
}

TEST_F(PauseTest, PracticeToggleRestartsTheLevelInTheOtherMode) {
  enterLevel(1);
  openPauseByClick();
  clickAt(250, 300);
  EXPECT_EQ(g().save, 1);
  // The restart takes time: the ball is already gone and the speed index stays -1 while
  // P_RESET_ALV lives, so the new mode is checked only once that has gone.
  EXPECT_EQ(count("P_FLYNG"), 0);
  EXPECT_EQ(g().velocidad, -1);
  ASSERT_GE(stepsUntilGone("P_RESET_ALV"), 0);
  EXPECT_EQ(count("O_CONTINUE"), 0);  // the restart takes the menu away
  EXPECT_EQ(count("O_SAVE_MAS"), 1);
  EXPECT_TRUE(game->files().exists("save1"));
  EXPECT_TRUE(playing("PRACTCA"));
  EXPECT_FALSE(playing("Candy_Factory"));
  // And back: the practice tune, left paused, is stopped at the Continue button's cycle end.
  openPauseByClick();
  clickAt(250, 300);
  EXPECT_EQ(g().save, 0);
  ASSERT_GE(stepsUntilGone("P_RESET_ALV"), 0);
  EXPECT_TRUE(playing("Candy_Factory"));
  openPauseByClick();
  // The menu stays open for 40 steps to let the Continue button's cycle run out, which is what
  // stops the leftover tune; continuing sooner could skip that.
  game->step(40);
  EXPECT_FALSE(playing("PRACTCA"));
  tapKey(Key::Enter);
  EXPECT_EQ(game->sound().playingNames(), std::vector<std::string>{"Candy_Factory"});
}

}  // namespace
}  // namespace voltea::testing
