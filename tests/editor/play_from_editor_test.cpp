// Play from the editor: the ball enters with the state a full run has at that place, and the
// run comes back to the editor exactly as it was left.
#include "editor_fixture.h"

#include "editor/edit_session.h"
#include "editor/history_control.h"
#include "editor/level_save.h"
#include "editor/play_from_editor.h"
#include "play/pieces.h"
#include "storage/level_file.h"
#include "storage/library.h"

namespace voltea {
namespace {

using testing::EditorGame;

EditorItem* standing(World& w, const char* kind, double x, double y) {
  auto* i = static_cast<EditorItem*>(w.create(w.kinds().byName(kind)->number, x, y));
  i->carried = i->clickPending = false;
  return i;
}

// A floor and a ceiling the whole way, and on the way a speed portal, a size portal, a
// doubles portal and (up where the mirrored ball runs) a destroy portal.
void buildLevel(World& w) {
  for (double x = 0; x < 3400; x += 50) {
    standing(w, "obj_piso_01_e", x, 400);
    standing(w, "obj_piso_01_e", x, 0);
  }
  standing(w, "obj_VX3_e", 900, 320);
  standing(w, "obj_PMINI_e", 1300, 300);
  standing(w, "obj_PDOBLES_e", 1700, 250);
  standing(w, "obj_PDESTRUYE_e", 2300, 40);
  w.setRoomSize(3600, w.roomHeight());
}

EntryState stateNow(HeadlessGame& g) {
  const Globals& gl = g.globals();
  return EntryState{gl.velocidad, gl.scala, gl.grav, gl.tema, gl.pisos, static_cast<int>(g.count("P_PLAYING_INVERTIDO_XDXD"))};
}

std::string describe(const EntryState& e) {
  return "speed " + std::to_string(e.velocidad) + " size " + std::to_string(e.scala) + " grav " +
         std::to_string(e.grav) + " theme " + std::to_string(e.tema) + " twins " + std::to_string(e.twins);
}

TEST(PlayFromEditor, TheEntryStateIsTheStateOfAFullRunAtThatPlace) {
  const double entries[] = {1100, 1500, 2000, 2600};
  // The full run, as My Levels plays the saved level, without a click.
  std::vector<EntryState> expected;
  {
    EditorGame t;
    buildLevel(t.w());
    t.game.step();
    ASSERT_TRUE(saveLevelFile(t.game.files(), "Prueba.cry", editorDraft(t.w())));
    t.g().thelevel = "Prueba";
    t.w().gotoRoom(t.game.content().rooms.find("roo_level"));
    t.game.step();
    ASSERT_EQ(t.w().roomName(), "roo_level");
    size_t next = 0;
    for (int frame = 0; frame < 3000 && next < std::size(entries); ++frame) {
      Instance* end = t.game.first("O_end");
      Instance* ball = t.game.first("P_FLYNG");
      ASSERT_TRUE(end && ball) << "the full run died at frame " << frame;
      double levelX = ball->x + (end->xstart - end->x);
      if (levelX >= entries[next]) {
        expected.push_back(stateNow(t.game));
        ++next;
      }
      t.game.step();
    }
    ASSERT_EQ(expected.size(), std::size(entries));
    EXPECT_EQ(expected[0].velocidad, 3) << "the full run takes the speed portal";
    EXPECT_EQ(expected[1].scala, 1) << "and the size portal";
    EXPECT_EQ(expected[2].twins, 1) << "and the doubles portal";
    EXPECT_EQ(expected[3].twins, 0) << "and the mirrored ball the destroy portal";
  }
  for (size_t i = 0; i < std::size(entries); ++i) {
    EditorGame t;
    buildLevel(t.w());
    t.game.step();
    editor::camera(t.w())->x = entries[i] - 200 + editor::kCameraHalf;
    t.game.step();
    ASSERT_TRUE(editor::playFromEditor(t.w(), false, false));
    t.game.step();

    ASSERT_EQ(t.w().roomName(), kEditorPlayRoom);
    EntryState got = stateNow(t.game);
    EXPECT_EQ(got, expected[i]) << "at x " << entries[i] << ": " << describe(got) << " against " << describe(expected[i]);
  }
}

TEST(PlayFromEditor, EscapeAndDeathComeBackToTheEditorAsItWas) {
  for (bool byDeath : {false, true}) {
    SCOPED_TRACE(byDeath ? "death" : "escape");
    EditorGame t;
    ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
    ASSERT_NE(t.place("L_ENE_01", 400, 300), nullptr);
    t.game.keyDown(Key::Right);
    t.game.step(20);
    t.game.keyUp(Key::Right);
    t.game.step();
    static_cast<EditorItem*>(t.game.first("obj_piso_01_e"))->selected = true;
    double cameraX = editor::camera(t.w())->x;
    size_t steps = editor::session(t.w()).history.steps();
    ASSERT_TRUE(editor::session(t.w()).unsaved());
    t.game.tap(Key::P);
    t.game.step(2);
    ASSERT_EQ(t.w().roomName(), kEditorPlayRoom);
    if (byDeath) {
      // Without a click the ball falls out of this level and dies.
      ASSERT_TRUE(t.game.stepUntil([&] { return t.w().roomName() == "room_builder"; }, 600));
    } else {
      t.game.tap(Key::Escape);
      t.game.step();
    }
    t.game.step(3);
    ASSERT_EQ(t.w().roomName(), "room_builder");
    EXPECT_EQ(editor::camera(t.w())->x, cameraX);
    EXPECT_EQ(t.game.count("EditorItem"), 2);
    EXPECT_TRUE(static_cast<EditorItem*>(t.game.first("obj_piso_01_e"))->selected);
    EXPECT_EQ(editor::session(t.w()).history.steps(), steps);
    EXPECT_TRUE(editor::session(t.w()).unsaved());
    EXPECT_TRUE(editor::undoEdit(t.w()));
    EXPECT_EQ(t.game.count("EditorItem"), 1) << "the history still works";
  }
}

TEST(PlayFromEditor, BeatenFromTheStartTheSavedLevelIsVerified) {
  EditorGame t;
  // The level grows 500 past its last piece, so a floor to its end takes it to its widest.
  for (double x = 0; x < 20000; x += 150) standing(t.w(), "obj_piso_01_e", x, 400)->xscale = 3;
  standing(t.w(), "obj_VX4_e", 400, 320);
  t.game.step(40);
  ASSERT_EQ(t.w().roomWidth(), 20000);
  ASSERT_TRUE(editor::playFromEditor(t.w(), true, false));
  ASSERT_TRUE(t.game.stepUntil([&] { return t.game.count("O_LEVEL_COMPLETED") > 0; }, 3000));
  ASSERT_TRUE(t.game.stepUntil([&] { return t.w().roomName() == "room_builder"; }, 3000));
  t.game.step(3);
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_jugar_e");
  t.game.input().typed = "Hecho";
  t.game.step();
  t.clickOn("obj_bt_crear");
  t.game.step();
  EXPECT_EQ(loadVerifiedFlag(t.game.files(), "Hecho.cry"), 1) << "ready to upload";

  // A change after the run needs a new one.
  ASSERT_NE(t.place("L_ENE_01", 500, 100), nullptr);  // up out of the ball's way
  t.clickOn("obj_jugar_e");  // the panel is still open
  t.clickOn("obj_bt_crear");
  t.game.step();
  EXPECT_EQ(loadVerifiedFlag(t.game.files(), "Hecho.cry"), 0);

  // Saved and then beaten: the file itself is marked, no second save needed.
  ASSERT_TRUE(editor::playFromEditor(t.w(), true, false));
  ASSERT_TRUE(t.game.stepUntil([&] { return t.game.count("O_LEVEL_COMPLETED") > 0; }, 3000));
  EXPECT_EQ(loadVerifiedFlag(t.game.files(), "Hecho.cry"), 1);
}

TEST(PlayFromEditor, TheToolBarButtonChoosesTheStartAndPracticeMode) {
  EditorGame t;
  buildLevel(t.w());
  t.game.step();
  editor::camera(t.w())->x = 2000 - 200 + editor::kCameraHalf;
  t.game.step();
  EXPECT_FALSE(t.game.first("obj_probar_aqui")->visible);
  t.clickOn("obj_probar_e");
  ASSERT_TRUE(t.game.first("obj_probar_aqui")->visible);
  t.clickOn("obj_probar_practica");
  EXPECT_EQ(t.game.first("obj_probar_practica")->imageIndex, 1) << "practice chosen";
  t.clickOn("obj_probar_aqui");
  ASSERT_EQ(t.w().roomName(), kEditorPlayRoom);
  EXPECT_EQ(t.g().save, 1) << "practice mode";
  EXPECT_EQ(t.game.count("P_PLAYING_INVERTIDO_XDXD"), 1);
  EXPECT_EQ(t.g().scala, 1);
  // A practice death goes back to the first checkpoint, the entry, not to the editor.
  t.game.step(5);
  t.w().create(t.w().kinds().byName("P_MUERTE")->number, 200, 250);
  ASSERT_TRUE(t.game.stepUntil([&] { return !t.game.events("room").empty() &&
                                            t.game.events("room").back()["how"] == "restore"; }, 200));
  t.game.step(2);
  EXPECT_EQ(t.w().roomName(), kEditorPlayRoom);
  EXPECT_EQ(t.g().scala, 1) << "the checkpoint holds the entry state";
  EXPECT_EQ(t.game.count("P_PLAYING_INVERTIDO_XDXD"), 1);
  t.game.tap(Key::Escape);
  t.game.step(4);
  EXPECT_EQ(t.w().roomName(), "room_builder");
  EXPECT_EQ(t.g().save, 0);
  EXPECT_EQ(t.game.count("EditorItem"), 68 * 2 + 4);
}

}  // namespace
}  // namespace voltea
