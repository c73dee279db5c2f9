// Level start: resets and set-up in the controller set's order, the HUD at its places, the
// practice extras, zoom and rotation.
#include "level_fixture.h"

#include "play/theme.h"

namespace voltea::testing {
namespace {

class LevelStartTest : public LevelTest {};

TEST_F(LevelStartTest, ThemeAndPlayGlobalsStartAfreshWhateverTheLastLevelLeft) {
  // The first level takes the ball through a blue theme switch and a floor-style switch.
  addLevel("T_SWITCHES", {{"O_TEMA_AZUL", 190, 0}, {"O_PISOS_2", 190, 0}});
  addLevel("T_NEXT", {});
  startIn("T_SWITCHES");
  game->step();
  EXPECT_EQ(g().tema, 6);
  EXPECT_EQ(g().pisos, 2);
  g().scala = 2;
  g().grav = 1;
  g().zoom = 3;
  world().gotoRoom(roomIndex("T_NEXT"));
  game->step();
  EXPECT_EQ(g().tema, 13);  // the set-up's theme wins over the resets' 0
  EXPECT_EQ(world().backgrounds().at(0).sprite, world().sprites().find(backgroundPictureName(2)));
  EXPECT_EQ(g().velocidad, 1);
  EXPECT_EQ(g().scala, 0);
  EXPECT_EQ(g().grav, 0);
  EXPECT_EQ(g().zoom, 1);
  EXPECT_EQ(g().angle, 0);
  EXPECT_EQ(g().pisos, 2);  // the floor style carries over
}

TEST_F(LevelStartTest, ThemeSwitchAppliesOnEveryFrameOfOverlapAndStays) {
  addLevel("T_THEME", {{"O_TEMA_ROSA", 190, 0}, {"PISO_05", 0, 450}});
  startIn("T_THEME");
  game->step();
  EXPECT_EQ(g().tema, 11);
  g().tema = 0;
  game->step();
  EXPECT_EQ(g().tema, 11);
  EXPECT_EQ(count("O_TEMA_ROSA"), 1);
  // Carriers take the colour on the next frame; trail pieces keep the colour they were born with.
  game->step();
  EXPECT_EQ(game->first("PISO_05")->blend, themeColor(11));
  EXPECT_EQ(game->all("ESTELA_WAVE").back()->blend, themeColor(11));
}

TEST_F(LevelStartTest, HudStandsAtItsPlacesAndPracticeAddsItsButtonsAndSnapshotOne) {
  addLevel("T_HUD", {});
  struct Place {
    std::string kind;
    double x, y;
  };
  const Place hud[] = {{"la_wea_sida", 0, 25}, {"O_PROGRESS_BAR", 444, 50}, {"O_BARRITA_10", 250, 50},
                       {"O_PAUSE_MODE", 0, 0}};
  const Place practice[] = {{"O_SAVE_MAS", 375, 440}, {"O_SAVE_MENOS", 500, 440}};
  for (double save : {0.0, 1.0}) {
    for (double low : {0.0, 1.0}) {
      startIn("T_HUD");
      g().save = save;
      g().low = low;
      game->step();
      for (const Place& p : hud) {
        Instance* inst = game->first(p.kind);
        ASSERT_NE(inst, nullptr) << p.kind;
        EXPECT_EQ(inst->x, p.x) << p.kind;
        EXPECT_EQ(inst->y, p.y) << p.kind;
      }
      for (const Place& p : practice) EXPECT_EQ(count(p.kind), save > 0 ? 1 : 0) << p.kind;
      EXPECT_EQ(game->files().exists("save1"), save > 0);
      if (low == 1) EXPECT_EQ(count("ok"), 0);  // only the sparkles are missing
      else EXPECT_GT(count("ok"), 0);
      game.reset();
      std::filesystem::remove(dir.path() / "save1");
    }
  }
}

TEST_F(LevelStartTest, ClickParticleAtThePointer) {
  addLevel("T_CLICK", {});
  startIn("T_CLICK");
  game->step();
  game->click(600, 300);
  game->step();
  Instance* particle = game->first("O_PARTICULA_MOUSE");
  ASSERT_NE(particle, nullptr);
  EXPECT_EQ(particle->x, 600);
  EXPECT_EQ(particle->y, 300);
}

TEST_F(LevelStartTest, ZoomEasesToItsTargetAndRotationsCancel) {
  addLevel("T_ZOOM", {{"PISO_05", 0, 450}, {"PISO_05", 400, 450}, {"PISO_05", 800, 450},
                      {"PISO_05", 1200, 450}, {"PISO_05", 1600, 450}});
  startIn("T_ZOOM");
  game->step();
  EXPECT_EQ(world().views()[0].w, 889);
  EXPECT_EQ(world().views()[0].angle, 0);
  g().zoom = 2;
  game->step(25);  // 0.2 in steps of 0.01, and the view lags one frame
  EXPECT_NEAR(world().views()[0].w, 889 * 1.2, 1e-6);
  EXPECT_NEAR(world().views()[0].h, 600, 1e-6);
  g().zoom = 3;
  game->step(45);
  EXPECT_NEAR(world().views()[0].h, 400, 1e-6);
  EXPECT_EQ(world().views()[0].angle, 0);
}

}  // namespace
}  // namespace voltea::testing
