// Icons and the preview ball; the settings' check boxes and when each takes effect.
#include "menu_fixture.h"

namespace voltea::test {
namespace {

// The icon's choice gives the number in the sprite name, here 15, and grav decides whether the
// name ends in _ANTI. Setting grav by hand needs one more frame before the preview follows.
TEST(Icons, ChoosingAnIconShowsItOnThePreviewInBothLooks) {
  MenuGame g("MENU_ICONOS");
  g.clickOn("I_WINNER_05");
  EXPECT_EQ(g.globals().player, 15);
  const auto& sprites = g->world().sprites();
  EXPECT_EQ(sprites.name(g->first("object100")->sprite), "S_PLAYER_05_15_ANTI");
  g.globals().grav = 1;
  g->step();
  EXPECT_EQ(sprites.name(g->first("object100")->sprite), "S_PLAYER_05_15");
}

TEST(Icons, FifteenIconsEachWithItsOwnBall) {
  MenuGame g("MENU_ICONOS");
  std::set<int> sprites;
  for (Instance* icon : g->all("O_BOTON_ICONO")) {
    EXPECT_DOUBLE_EQ(icon->xscale, 0.85);
    sprites.insert(icon->sprite);
  }
  EXPECT_EQ(sprites.size(), 15u);
  // The set counts -1 as a value like the others, so fourteen real sprites and one missing would
  // still make 15. This check rules that out.
  EXPECT_EQ(sprites.count(-1), 0u);
}

// The box writes fraps at once, but the world keeps running at 30 until a level room opens. The
// two must stay separate, or the menus would change speed under the player.
TEST(Settings, FrameRateBoxShowsAtOnceAndTheRateFollowsAtTheNextLevel) {
  MenuGame g("MENU_SETTINGS");
  Instance* box = g->first("CASILLA_FPS");
  EXPECT_EQ(box->imageIndex, 0);
  g.clickOn("CASILLA_FPS");
  EXPECT_EQ(g.globals().fraps, 60);
  EXPECT_EQ(box->imageIndex, 1);
  EXPECT_EQ(g->world().frameRate(), 30);
  g.clickOn("O_BACK_MENU");
  g.clickOn("object92");
  EXPECT_EQ(g->world().frameRate(), 30);  // menus do not apply it
  g->world().gotoRoom(g->world().rooms().find("R_NIVEL_01"));
  g->step();
  EXPECT_EQ(g->world().frameRate(), 60);
}

// The restart builds the room again, so the box is looked up by kind after each click. A pointer
// kept from before the first click would belong to the old room.
TEST(Settings, LowDetailRestartsTheScreenToShowIt) {
  MenuGame g("MENU_SETTINGS");
  g.clickOn("CASILLA_LOW_DETAIL");
  EXPECT_EQ(g.globals().low, 1);
  auto rooms = g->events("room");
  ASSERT_GE(rooms.size(), 2u);
  EXPECT_EQ(rooms.back()["how"], "restart");
  EXPECT_EQ(g->first("CASILLA_LOW_DETAIL")->imageIndex, 1);
  g.clickOn("CASILLA_LOW_DETAIL");
  EXPECT_EQ(g.globals().low, 0);
  EXPECT_EQ(g->first("CASILLA_LOW_DETAIL")->imageIndex, 0);
}

TEST(Settings, FullScreenIsPutInForceEveryFrameOfTheScreen) {
  MenuGame g("MENU_01");
  // Something else switched the window to full screen: the settings screen undoes it.
  g->world().services().window->setFullscreen(true);
  g.clickOn("O_SETTINGS");
  g->step();
  EXPECT_FALSE(g->world().services().window->fullscreen());
  g.clickOn("CASILLA_FULL");
  EXPECT_EQ(g.globals().full, 1);
  EXPECT_TRUE(g->world().services().window->fullscreen());
  EXPECT_EQ(g->first("CASILLA_FULL")->imageIndex, 1);
  // This changes the window without touching full, which is still 1. One frame later the screen
  // has put the window back to match the setting.
  g->world().services().window->setFullscreen(false);
  g->step();
  EXPECT_TRUE(g->world().services().window->fullscreen());
}

}  // namespace
}  // namespace voltea::test
