// Undo and redo: every kind of edit is one step, undone to the empty level and redone to the
// end; the level saved after that is the level saved without undo, byte for byte.
#include "editor_fixture.h"

#include "editor/edit_session.h"
#include "editor/history_control.h"
#include "editor/name_dialog.h"
#include "editor/selection.h"
#include "editor/tool_bar.h"
#include "storage/level_file.h"
#include "storage/scrambler.h"

namespace voltea {
namespace {

using testing::EditorGame;

// Returns a reference into the room's session, so a caller reads the live history and not a copy.
// It is looked up again on each call, which matters after the room has been left and entered
// again.
editor::EditHistory& history(EditorGame& t) { return editor::session(t.w()).history; }

// Coordinates are field points. The target is converted again after the step, so the release lands
// on the same field point even if the view moved during the drag.
void drag(EditorGame& t, Vec2 from, Vec2 to, MouseButton b = MouseButton::Left) {
  t.pressField(from.x, from.y, b);
  t.moveTo(t.field(to.x, to.y));
  t.game.step();
  t.moveTo(t.field(to.x, to.y));
  t.releaseField(to.x, to.y, b);
}

// Opens the bar just when it is closed, so several tools can be chosen in a row without pressing
// ob_bt_showtools again.
void chooseTool(EditorGame& t, const char* button) {
  if (!editor::toolBarOpen(t.w())) t.clickOn("ob_bt_showtools");
  t.clickOn(button);
}

// The modifiers go down before the key and stay down for the step that handles it; the last step
// lets the game see them released before the next shortcut.
void ctrlKey(EditorGame& t, Key k, bool shift = false) {
  t.game.keyDown(Key::Ctrl);
  if (shift) t.game.keyDown(Key::Shift);
  t.game.tap(k);
  t.game.step();
  t.game.keyUp(Key::Ctrl);
  if (shift) t.game.keyUp(Key::Shift);
  t.game.step();
}

// One of every kind of edit; returns how many gestures were made.
int editSession(EditorGame& t) {
  // Counted by hand beside the edits and compared with the history's steps, so an edit added here
  // needs its own increment.
  int gestures = 0;
  auto* a = t.place("L_PISO_01", 300, 300);  // place
  auto* b = t.place("L_VX2", 450, 200);
  auto* c = t.place("L_ENE_01", 550, 350);
  auto* d = t.place("L_D2", 600, 150);
  EXPECT_TRUE(a && b && c && d);
  gestures += 4;
  drag(t, {a->x + 10, a->y + 10}, {350, 320});  // move
  ++gestures;
  chooseTool(t, "ob_bt_copy");  // copy
  drag(t, {c->x + 10, c->y + 10}, {620, 300});
  ++gestures;
  chooseTool(t, "ob_bt_rotate");  // rotate
  drag(t, {b->x, b->y}, {b->x + 60, b->y - 60});
  ++gestures;
  chooseTool(t, "ob_bt_scale");  // scale
  drag(t, {d->x, d->y}, {d->x + 110, d->y});
  ++gestures;
  chooseTool(t, "ob_bt_delete");  // delete
  double cx = c->x + 10, cy = c->y + 10;
  t.clickField(cx, cy);
  ++gestures;
  chooseTool(t, "ob_bt_delete");  // back to the move tool
  // The right press removes d, so its position is kept for the release that follows.
  double dx = d->x, dy = d->y;
  t.pressField(dx, dy, MouseButton::Right);  // right-press removal
  t.releaseField(dx, dy, MouseButton::Right);
  ++gestures;
  // A box around the two remaining blocks, then the group moved.
  auto* e = t.place("L_PISO_01", 200, 100);
  ++gestures;
  drag(t, {120, 5}, {470, 480});
  auto* framed = static_cast<EditorItem*>(t.w().first<obj_piso_01_e>());
  EXPECT_TRUE(framed->selected && static_cast<EditorItem*>(e)->selected);
  double framedX = framed->x;
  Vec2 from{e->x + 10, e->y + 10};
  // The cursor travels 60 pixels across but the blocks move 50, because positions snap. The framed
  // block must shift by the same snapped distance as the one under the cursor.
  drag(t, from, {from.x + 60, from.y + 35});
  EXPECT_EQ(framed->x, framedX + 50) << "the framed block moved with the one dragged";
  ++gestures;
  // Level settings: the next song.
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_musica_e");
  t.clickOn("obj_dmusica");
  t.clickOn("ob_bt_gear");
  // One step for the song; opening and closing the panel adds none.
  ++gestures;
  // Growth: a piece near the end of the level.
  for (int i = 0; i < 110; ++i) {
    t.game.keyDown(Key::Right);
    t.game.step();
  }
  t.game.keyUp(Key::Right);
  t.game.step();
  // Placing this piece also widens the room from 2000 to 2500. Both belong to one step, so a
  // single undo has to take back the piece and the width.
  EXPECT_NE(t.place("L_PISO_01", editor::viewLeft(t.w()) + 500, 300), nullptr);
  ++gestures;
  t.game.step(2);
  EXPECT_EQ(t.w().roomWidth(), 2500);
  return gestures;
}

std::string savedAs(EditorGame& t, const std::string& name) {
  // Clearing the name makes the save use the one typed below, whatever the session was called
  // before.
  editor::session(t.w()).levelName = "";
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_jugar_e");
  t.game.input().typed = name;
  t.game.step();
  t.clickOn("obj_bt_crear");
  t.game.step();
  auto bytes = t.game.files().read(name + ".cry");
  EXPECT_TRUE(bytes) << name;
  // A missing file gives an empty string as well as a failure. The caller checks that its text
  // isn't empty, or two failed saves would compare as equal.
  return bytes ? *bytes : "";
}

TEST(History, EveryEditIsOneStepUndoneToEmptyAndRedoneToTheSameFile) {
  EditorGame plain;
  int gestures = editSession(plain);
  EXPECT_EQ(history(plain).steps(), static_cast<size_t>(gestures)) << "one gesture, one step";
  std::string expected = savedAs(plain, "Uno");

  EditorGame t;
  editSession(t);
  int undone = 0;
  // The limit of 100 ends the loop if canUndo() stays true by mistake; the count then fails the
  // comparison below.
  while (history(t).canUndo() && undone < 100) {
    ctrlKey(t, Key::Z);
    ++undone;
  }
  EXPECT_EQ(undone, gestures);
  EXPECT_EQ(t.game.count("EditorItem"), 0);
  EXPECT_EQ(t.w().roomWidth(), 2000);
  EXPECT_EQ(t.g().esong, 0);
  int redone = 0;
  while (history(t).canRedo() && redone < 100) {
    ctrlKey(t, redone % 2 ? Key::Y : Key::Z, redone % 2 == 0);  // Ctrl+Shift+Z and Ctrl+Y
    ++redone;
  }
  EXPECT_EQ(redone, gestures);
  EXPECT_EQ(t.w().roomWidth(), 2500);
  std::string again = savedAs(t, "Uno");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(again, expected);
}

TEST(History, TheButtonsUndoAndRedoAndANewEditDropsWhatWasUndone) {
  EditorGame t;
  ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
  ASSERT_NE(t.place("L_PISO_01", 400, 300), nullptr);
  EXPECT_EQ(t.w().first<obj_deshacer>()->imageIndex, 0) << "something to undo";
  EXPECT_EQ(t.w().first<obj_rehacer>()->imageIndex, 1) << "nothing to redo";
  t.clickOn("obj_deshacer");
  EXPECT_EQ(t.game.count("EditorItem"), 1);
  t.clickOn("obj_rehacer");
  EXPECT_EQ(t.game.count("EditorItem"), 2);
  t.clickOn("obj_deshacer");
  ASSERT_NE(t.place("L_ENE_01", 500, 300), nullptr);
  EXPECT_FALSE(history(t).canRedo()) << "a new edit ends the undone branch";
  // Two blocks made two steps. The last undo left one, and the new piece makes it two again, with
  // the undone block dropped.
  EXPECT_EQ(history(t).steps(), 2u);
}

TEST(History, KeepsAtLeastFiveHundredStepsAndSurvivesSaving) {
  EditorGame t;
  auto* piece = static_cast<EditorItem*>(t.w().create<obj_piso_01_e>(100, 100));
  // Created directly and not through the palette, the piece would otherwise still count as held by
  // the cursor. Clearing both flags leaves it standing at 100.
  piece->carried = piece->clickPending = false;
  t.game.step();
  // Each pass moves the piece one pixel and commits it, from 101 to 620. With the step that
  // created it, that makes 521; undoing 520 of them brings x back to 100 and leaves the creation.
  for (int i = 0; i < 520; ++i) {
    piece->x = 101 + i;
    editor::commitEdits(t.w());
  }
  EXPECT_EQ(history(t).steps(), 521u);
  savedAs(t, "Largo");
  EXPECT_EQ(history(t).steps(), 521u) << "a press on a panel button over the piece leaves it alone";
  EXPECT_EQ(t.w().roomName(), "room_builder");
  for (int i = 0; i < 520; ++i) ASSERT_TRUE(editor::undoEdit(t.w())) << i;
  EXPECT_EQ(t.w().first<obj_piso_01_e>()->x, 100);
}

TEST(History, LeavingTheEditorDropsTheHistory) {
  EditorGame t;
  ASSERT_NE(t.place("L_PISO_01", 300, 300), nullptr);
  t.game.answer(DialogAnswer{DialogAnswer::Kind::Yes, ""});
  t.clickOn("ob_bt_gear");
  t.clickOn("obj_salir_e");
  t.game.step();
  ASSERT_NE(t.w().roomName(), "room_builder");
  t.w().gotoRoom(t.game.content().rooms.find("room_builder"));
  t.game.answer(DialogAnswer{DialogAnswer::Kind::No, ""});  // no recovery
  t.game.step(2);
  EXPECT_FALSE(history(t).canUndo());
  EXPECT_EQ(t.game.count("EditorItem"), 0);
}

}  // namespace
}  // namespace voltea
