// The editor room: its opening state, the level's growth and the camera.
#include "editor_fixture.h"

#include "editor/name_dialog.h"
#include "editor/tool_bar.h"

namespace voltea {
namespace {

using testing::EditorGame;

// The room is not opened at first, so that the globals can be given values other than the expected
// ones; the checks then prove that opening resets them.
TEST(EditorCore, OpensWithItsStartingState) {
  EditorGame t(false);
  t.g().modetool = 3;
  t.g().grid = 0;
  t.g().angulo = 45;
  t.g().escala = 2;
  t.open();
  EXPECT_EQ(t.g().modetool, 0);
  EXPECT_EQ(t.g().grid, 1);
  EXPECT_EQ(t.g().angulo, 0);
  EXPECT_EQ(t.g().escala, 1);
  EXPECT_EQ(t.w().roomWidth(), 2000);
  EXPECT_EQ(t.g().lamusica, "Candy_Factory");
  EXPECT_EQ(t.game.count("EditorItem"), 0);
  EXPECT_FALSE(t.game.first("ob_bt_scale")->visible) << "the bar starts closed";
  EXPECT_FALSE(t.game.first("obj_jugar_e")->visible) << "the panel starts closed";
}

TEST(EditorCore, ControlsRemoveThemselvesOutsideTheEditor) {
  EditorGame t(false);
  ASSERT_TRUE(t.game.startIn("MENU_01"));
  t.game.step();
  // One of each sort of control: camera, button, palette entry, piece and mover. Created in a menu
  // room, they must be gone after one step.
  for (const char* kind : {"ob_editor_camara", "ob_bt_gear", "L_PISO_01", "obj_piso_01_e", "obj_moverr"}) {
    const KindInfo* k = t.w().kinds().byName(kind);
    ASSERT_NE(k, nullptr) << kind;
    t.w().create(k->number, 10, 10);
  }
  t.game.step();
  EXPECT_EQ(t.game.count("ob_editor_camara"), 0);
  EXPECT_EQ(t.game.count("ob_bt_gear"), 0);
  EXPECT_EQ(t.game.count("L_PISO_01"), 0);
  EXPECT_EQ(t.game.count("EditorItem"), 0);
  EXPECT_EQ(t.game.count("obj_moverr"), 0);
}

TEST(EditorCore, TheLevelGrowsByStepsAsPiecesComeNearItsEnd) {
  EditorGame t;
  // A new piece is carried and would follow the pointer, so it is let go at once to stay at x.
  auto put = [&](double x) {
    Instance* i = t.w().create<obj_piso_01_e>(x, 200);
    static_cast<EditorItem*>(i)->carried = false;
    return i;
  };
  // The level is 2000 wide, so its last 500 pixels begin at 1500 and a piece at 1600 adds one
  // step. At 2500 they begin at 2000, which the piece no longer reaches.
  put(1600);
  t.game.step();
  EXPECT_EQ(t.w().roomWidth(), 2500);
  t.game.step();
  EXPECT_EQ(t.w().roomWidth(), 2500) << "the piece is clear of the last 500 pixels now";
  Instance* far = put(2100);
  t.game.step();
  EXPECT_EQ(t.w().roomWidth(), 3000);
  EXPECT_EQ(t.w().first<ob_editor_camara>()->maxx, 3000);
  far->destroy();
  t.game.step(3);
  EXPECT_EQ(t.w().roomWidth(), 3000) << "never narrower again";

  // A piece far beyond the end grows it 500 a frame, up to 20000.
  put(30000);
  // Five frames add 5 x 500 to the 3000 reached above. From 5500 the limit is 29 steps away, so
  // the 100 frames below would pass it if it did not hold.
  t.game.step(5);
  EXPECT_EQ(t.w().roomWidth(), 5500);
  t.game.step(100);
  EXPECT_EQ(t.w().roomWidth(), 20000);
}

TEST(EditorCore, ArrowKeysMoveTheCameraWithinItsBounds) {
  EditorGame t;
  ob_editor_camara* cam = t.w().first<ob_editor_camara>();
  double start = cam->x;
  t.game.keyDown(Key::Left);
  t.game.step(3);
  t.game.keyUp(Key::Left);
  EXPECT_EQ(cam->x, start) << "never left of its starting x";
  t.game.keyDown(Key::Right);
  t.game.step(4);
  // The camera moves 10 pixels a frame while the key is held.
  EXPECT_EQ(cam->x, start + 40);
  t.game.step(500);
  EXPECT_EQ(cam->x, 2000 - 350) << "never past level width - 350";
  // The view starts 350 left of the camera, so at x 1650 it starts at 1300.
  EXPECT_EQ(t.w().views()[0].x, cam->x - 350);
  t.game.keyUp(Key::Right);
  t.game.step();

  // With the name dialog open the camera stays.
  t.w().first<obj_jugar_e>()->openDialog();
  // Left would move the camera from its right bound if the keys still worked, so an unchanged x
  // shows that the dialog blocks them.
  t.game.keyDown(Key::Left);
  t.game.step(3);
  EXPECT_EQ(cam->x, 2000 - 350);
}

}  // namespace
}  // namespace voltea
