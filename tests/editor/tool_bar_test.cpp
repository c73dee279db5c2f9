// The tool bar, the grid button, the gear and the scroll handle.
#include "editor_fixture.h"

#include "editor/name_dialog.h"
#include "editor/tool_bar.h"

namespace voltea {
namespace {

using testing::EditorGame;

// Choosing a tool replaces the one before it, so going from scale straight to copy gives 2 without
// switching scale off first.
TEST(ToolBar, OneToolAtATimeAndMoveWhenNoneIsActive) {
  EditorGame t;
  t.clickOn("ob_bt_showtools");
  t.clickOn("ob_bt_delete");
  EXPECT_EQ(t.g().modetool, 1);
  t.clickOn("ob_bt_rotate");
  EXPECT_EQ(t.g().modetool, 3);
  int active = 0;
  // The mode number alone could hide a second button left lit, so the lit buttons are counted too.
  editor::forEachToolButton(t.w(), [&](ToolButton& b) { active += b.active; });
  EXPECT_EQ(active, 1);
  // A click on the tool that is already active switches it off, and modetool falls back to 0.
  t.clickOn("ob_bt_rotate");
  EXPECT_EQ(t.g().modetool, 0);
  t.clickOn("ob_bt_scale");
  t.clickOn("ob_bt_copy");
  EXPECT_EQ(t.g().modetool, 2);
}

TEST(ToolBar, HiddenButtonsDoNothingAndClosingKeepsTheTool) {
  EditorGame t;
  // The button exists while the bar is closed, so its position can be read and the same spot
  // clicked before and after opening. The first click must leave modetool at 0, the second sets it
  // to 1.
  Instance* del = t.game.first("ob_bt_delete");
  double x = del->x, y = del->y;
  t.clickField(x, y);
  EXPECT_EQ(t.g().modetool, 0) << "the bar is closed";
  t.clickOn("ob_bt_showtools");
  t.clickField(x, y);
  EXPECT_EQ(t.g().modetool, 1);
  t.clickOn("ob_bt_showtools");
  EXPECT_FALSE(del->visible);
  EXPECT_EQ(t.g().modetool, 1) << "a closed bar keeps the tool";
}

TEST(ToolBar, TheGridButtonStepsThroughTheSnapModes) {
  EditorGame t;
  t.clickOn("ob_bt_showtools");
  auto& layers = t.w().backgrounds();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_TRUE(layers[0].visible);
  EXPECT_FALSE(layers[1].visible);
  struct Step { double grid; bool fine, coarse; };
  // The grid starts on the fine layer, so three clicks make one full round: 2 shows the coarse
  // layer, 0 shows neither, and 1 brings the fine one back.
  for (Step s : {Step{2, false, true}, Step{0, false, false}, Step{1, true, false}}) {
    t.clickOn("ob_bt_grid1");
    EXPECT_EQ(t.g().grid, s.grid);
    EXPECT_EQ(layers[0].visible, s.fine) << s.grid;
    EXPECT_EQ(layers[1].visible, s.coarse) << s.grid;
  }
}

TEST(ToolBar, TheGearActsOnThePress) {
  EditorGame t;
  t.pressOn("ob_bt_gear");
  EXPECT_TRUE(editor::panelOpen(t.w()));
  t.releaseField(100, 300);  // slid off before the release
  EXPECT_TRUE(editor::panelOpen(t.w()));
  t.clickOn("obj_jugar_e");
  EXPECT_TRUE(editor::nameDialogOpen(t.w()));
  t.pressOn("ob_bt_gear");
  EXPECT_FALSE(editor::panelOpen(t.w()));
  EXPECT_FALSE(editor::nameDialogOpen(t.w())) << "the dialog closes with the panel";
  t.game.step();
  EXPECT_EQ(t.game.count("obj_levelname"), 0);
}

TEST(ToolBar, TheScrollHandleMovesTheCameraWhenPulledFarEnough) {
  EditorGame t;
  ob_editor_camara* cam = t.w().first<ob_editor_camara>();
  Instance* handle = t.game.first("obj_moverr");
  double start = cam->x;
  t.pressField(handle->x, handle->y);
  t.moveTo(t.field(handle->x + 20, handle->y));
  t.game.step(5);
  EXPECT_EQ(cam->x, start) << "20 pixels off its rest place is not enough";
  t.moveTo(t.field(handle->x + 30, handle->y));
  t.game.step(5);
  // Five frames move the camera 50 pixels, which is 10 a frame. At that pace the next 300 frames
  // would cover 3000, so the stop at 1650 is a limit and not the end of the pull.
  EXPECT_EQ(cam->x, start + 50);
  t.game.step(300);
  EXPECT_EQ(cam->x, 2000 - 350);
  Vec2 s = t.field(handle->x, handle->y);
  t.game.release(s.x, s.y);
  t.game.step();
  EXPECT_FALSE(static_cast<obj_moverr*>(handle)->moving);

  // Not while the name dialog is open.
  t.w().first<obj_jugar_e>()->openDialog();
  t.pressField(handle->x, handle->y);
  // The camera already rests at its right limit, so this pull goes left, where it has room to
  // move. A pull to the right would pass even if the dialog blocked nothing.
  t.moveTo(t.field(handle->x - 60, handle->y));
  t.game.step(5);
  EXPECT_EQ(cam->x, 2000 - 350);
}

TEST(ToolBar, TheScaleIndicatorShowsTheSteps) {
  EditorGame t;
  Instance* show = t.game.first("obj_scaleshow");
  EXPECT_EQ(show->imageIndex, 1);
  t.g().escala = 2.5;
  t.game.step();
  EXPECT_EQ(show->imageIndex, 4);
  t.g().escala = 1.37;
  t.game.step();
  EXPECT_EQ(show->imageIndex, 4) << "a free scale keeps the last look";
}

}  // namespace
}  // namespace voltea
