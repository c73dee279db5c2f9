// The music controller across menus, levels, deaths and practice mode, and the interstitial
// counter of deaths.
#include "level_fixture.h"

#include "play/balls.h"

namespace voltea::testing {
namespace {

// Lays 21 pieces at y 450, from x = -400 to x = 7600 in steps of 400, under the ball that
// `addLevel` puts at y 250.
std::vector<Piece> safeFloor() {
  std::vector<Piece> p;
  for (double x = -400; x < 8000; x += 400) p.push_back({"PISO_05", x, 450});
  return p;
}

class MusicTest : public LevelTest {
 protected:
  // Runs before each test. The room content is shared by the whole program, and adding a room
  // under a known name replaces it.
  void SetUp() override {
    addRoom("T_MENU_A", {{"C_MUSICA_XD", -256, -256}});
    addRoom("T_MENU_B", {{"C_MUSICA_XD", -256, -256}});
    addLevel("T_SONG", safeFloor());
  }
  void go(const std::string& room) {
    world().gotoRoom(roomIndex(room));
    game->step();
  }
  // Kills the ball directly, so no obstacle is needed, then steps until the death object is gone.
  // A failed ASSERT here leaves only this helper; the calling test runs on.
  void dieAndComeBack() {
    auto* b = static_cast<Ball*>(ball());
    ASSERT_NE(b, nullptr);
    b->die(*b);
    ASSERT_GE(stepsUntilGone("P_MUERTE"), 0);
  }
};

TEST_F(MusicTest, MenuTunePlaysOnAcrossMenuScreens) {
  startIn("T_MENU_A");
  g().velocidad = 3;
  game->step();
  EXPECT_EQ(g().velocidad, 0);
  EXPECT_TRUE(playing("sound7"));
  go("T_MENU_B");
  EXPECT_TRUE(playing("sound7"));
  // Still one start after two rooms: the tune played on and was not restarted, which `playing`
  // alone could not tell.
  EXPECT_EQ(soundPlays("sound7"), 1);
}

TEST_F(MusicTest, LevelSongStartsOverAtEveryAttempt) {
  startIn("T_MENU_A");
  game->step();
  g().nivelentra = 2;
  go("T_SONG");
  EXPECT_FALSE(playing("sound7"));
  EXPECT_TRUE(playing("life"));
  dieAndComeBack();
  EXPECT_EQ(soundPlays("DEADTH"), 1);
  // One start on entering the level and one after the death.
  EXPECT_EQ(soundPlays("life"), 2);
  EXPECT_TRUE(playing("life"));
  // Back in the menus the song stops and the menu tune comes back.
  g().nivelentra = 0;
  go("T_MENU_A");
  EXPECT_FALSE(playing("life"));
  EXPECT_TRUE(playing("sound7"));
}

TEST_F(MusicTest, PracticeTuneReplacesTheSongAndPlaysOnAcrossDeaths) {
  startIn("T_SONG");
  // Globals are set after `startIn`, which makes a new game with start-up values, and before the
  // first step, so the level starts with them.
  g().nivelentra = 2;
  g().save = 1;
  game->step();
  EXPECT_TRUE(playing("PRACTCA"));
  EXPECT_FALSE(playing("life"));
  dieAndComeBack();
  dieAndComeBack();
  EXPECT_TRUE(playing("PRACTCA"));
  EXPECT_EQ(soundPlays("PRACTCA"), 1);
  EXPECT_EQ(soundPlays("life"), 0);
}

TEST_F(MusicTest, TheEditorIsSilent) {
  startIn("T_SONG");
  g().nivelentra = -1;
  game->step();
  EXPECT_TRUE(game->sound().playingNames().empty());
}

TEST_F(MusicTest, QuickSecondDeathCutsTheDeathSoundAndStartsItOver) {
  startIn("T_SONG");
  g().nivelentra = 1;
  game->step();
  auto* b = static_cast<Ball*>(ball());
  b->die(*b);
  ASSERT_GE(stepsUntilGone("P_MUERTE"), 0);
  // The ball is looked up again because the earlier pointer dates from before the death and
  // return.
  b = static_cast<Ball*>(ball());
  b->die(*b);
  game->step();
  // A single name also means the level song is not sounding beside the death sound.
  EXPECT_EQ(game->sound().playingNames().size(), 1u);  // one DEADTH, not two layered
  EXPECT_TRUE(playing("DEADTH"));
}

TEST_F(MusicTest, InterstitialAtEverySeventhNormalDeathPracticeDeathsNotCounted) {
  startIn("T_SONG");
  g().nivelentra = 1;
  game->step();
  // Normal, then practice, then normal again: only the normal-mode deaths count.
  const struct {
    double save;
    int deaths;
  } phases[] = {{0, 3}, {1, 5}, {0, 3}, {0, 1}, {0, 7}};
  // The normal phases add up to 3 + 3 + 1 + 7 = 14 deaths, so the 7th ends the fourth phase and
  // the 14th the fifth. Counting the 5 practice deaths as well would shift both.
  int shows = 0, normalDeaths = 0;
  for (const auto& phase : phases) {
    g().save = phase.save;
    // The restart comes after `save` changes, so the phase begins with a level started in its own
    // mode.
    world().restartRoom();
    game->step();
    for (int i = 0; i < phase.deaths; ++i) {
      double admob = g().admob;
      dieAndComeBack();
      if (phase.save > 0) {
        EXPECT_EQ(g().admob, admob);
        continue;
      }
      ++normalDeaths;
      if (normalDeaths % 7 == 0) {
        ++shows;
        EXPECT_EQ(g().admob, 0) << normalDeaths;
      }
      // Checked after each normal death, so a show that comes early fails as surely as one that is
      // missing.
      EXPECT_EQ(eventCount("ad_show"), shows) << "after normal death " << normalDeaths;
    }
  }
  EXPECT_EQ(shows, 2);  // the 7th and the 14th
}

}  // namespace
}  // namespace voltea::testing
