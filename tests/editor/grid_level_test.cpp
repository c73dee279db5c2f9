// Grid editor levels in My Levels: they play, and they are deleted with their plain file.
#include <gtest/gtest.h>

#include "editor/grid_level.h"
#include "online/level_entry.h"
#include "online/level_list_controls.h"
#include "platform/engine/world.h"
#include "shell/headless_game.h"
#include "storage/library.h"
#include "../support/temp_dir.h"

namespace voltea {
namespace {

// Builds its level through the real editor and the P key, so these tests also depend on saving. As
// in any such fixture, dir has to be declared before game, which is built from its path.
struct ListGame {
  testing::TempDir dir{"editor"};
  HeadlessGame game{HeadlessOptions::in(dir.path())};

  // A grid level of a floor under the ball, saved with P, then My Levels opened.
  ListGame() {
    EXPECT_TRUE(game.startIn("MENU_EXTRAS"));
    game.step();
    goTo("roo_editor");
    // Nineteen presses, from 0 to 1152. The spacing of 64 is a multiple of the 16-pixel grid and
    // wider than a 50-pixel block, so no press is refused for covering its neighbour.
    for (double x = 0; x < 1200; x += 64) {
      Vec2 s = game.world().views()[0].roomToScreen(x, 320);
      game.press(s.x, s.y);
      game.step();
      game.release(s.x, s.y);
      game.step();
    }
    game.answer({DialogAnswer::Kind::Text, "rejilla"});
    game.tap(Key::P);
    game.step(2);
    game.globals().roomexit = game.content().rooms.find("roo_view_levels");
    goTo("roo_view_levels");
  }
  void goTo(const char* room) {
    game.world().gotoRoom(game.content().rooms.find(room));
    game.step(2);
  }
  void click(const Instance& i) {
    game.click(i.x, i.y);
    game.step(3);
  }
  // Searches the room afresh on each call and gives null when the level isn't listed, which is how
  // the delete test sees that its entry has gone.
  obj_nivelJugable* entry() {
    for (Instance* i : game.all("obj_nivelJugable"))
      if (static_cast<obj_nivelJugable*>(i)->nivel == "rejilla") return static_cast<obj_nivelJugable*>(i);
    return nullptr;
  }
};

TEST(GridLevels, PlayFromMyLevels) {
  ListGame t;
  ASSERT_TRUE(t.game.files().exists("rejilla.txt"));
  obj_nivelJugable* e = t.entry();
  ASSERT_NE(e, nullptr);
  t.click(*e);
  ASSERT_EQ(t.game.world().roomName(), kGridPlayRoom);
  EXPECT_GT(t.game.count("PISO_01"), 10);
  EXPECT_EQ(t.game.count("obj_control_e"), 0) << "the grid editor's own objects stay behind";
  EXPECT_EQ(t.game.count("P_FLYNG"), 1);
  // No click is sent, so the ball has to get there on the floor alone; 2000 steps is the limit
  // before the test gives up.
  ASSERT_TRUE(t.game.stepUntil([&] { return t.game.count("O_LEVEL_COMPLETED") > 0; }, 2000))
      << "the ball rides the floor to the end";
}

TEST(GridLevels, DeleteFromMyLevels) {
  ListGame t;
  // This press has to come before the click on the entry: without it, the same click plays the
  // level, as in the test above.
  Instance* toggle = t.game.first("obj_borrador");
  ASSERT_NE(toggle, nullptr);
  t.game.press(toggle->x, toggle->y);
  t.game.step();
  t.game.release(toggle->x, toggle->y);
  t.game.step();
  obj_nivelJugable* e = t.entry();
  ASSERT_NE(e, nullptr);
  t.game.answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});  // the question before deleting
  t.click(*e);
  EXPECT_FALSE(t.game.files().exists("rejilla.txt"));
  EXPECT_TRUE(readLevelList(t.game.files()).empty());
  EXPECT_EQ(t.entry(), nullptr);
}

}  // namespace
}  // namespace voltea
