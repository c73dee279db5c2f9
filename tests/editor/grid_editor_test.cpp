// The grid editor: painting and erasing floor pieces, the piece menu, saving and leaving.
#include <gtest/gtest.h>

#include <sstream>

#include "editor/grid_editor.h"
#include "editor/grid_level.h"
#include "platform/engine/world.h"
#include "shell/headless_game.h"
#include "storage/library.h"
#include "../support/temp_dir.h"

namespace voltea {
namespace {

// The game starts in MENU_EXTRAS and goes into the grid editor from there, and the tests that
// leave expect that room again. A fixture has its own temporary folder, so a level or list saved
// by one test isn't found by the next.
struct GridGame {
  // Must stay above game: members are built in the order they are declared, and game's options
  // need dir.path(). Destruction runs the other way, so the game is gone before its folder.
  testing::TempDir dir{"editor"};
  HeadlessGame game{HeadlessOptions::in(dir.path())};
  GridGame() {
    EXPECT_TRUE(game.startIn("MENU_EXTRAS"));
    game.step();
    enter();
  }
  // Also called by tests after they have left, to see which pieces the room kept.
  void enter() {
    game.world().gotoRoom(game.content().rooms.find("roo_editor"));
    game.step();
  }
  std::string room() { return game.world().roomName(); }
  // Screen point of a room point through the view.
  Vec2 at(double x, double y) { return game.world().views()[0].roomToScreen(x, y); }
  // Takes room coordinates and converts them once. Button down and button up get a step each, so
  // the game sees them in separate frames.
  void press(double x, double y, MouseButton b = MouseButton::Left) {
    Vec2 s = at(x, y);
    game.press(s.x, s.y, b);
    game.step();
    game.release(s.x, s.y, b);
    game.step();
  }
  int pieces() { return game.count("PISO_01"); }
};

// The boxes of the pieces placed in the grid editor.
std::vector<Rect> pieceBoxes(GridGame& t) {
  std::vector<Rect> boxes;
  // Instances that are no longer alive are passed over, so an erased piece can't count as an
  // overlap.
  for (const auto& p : t.game.world().instances())
    if (p->alive() && editor::isGridPiece(*p)) boxes.push_back(t.game.world().bbox(*p));
  return boxes;
}

// Picks another piece in the menu, places one, then paints a row with it and compares the boxes
// pairwise. The count of PISO_01 staying at 0 shows that the choice replaced the default piece
// instead of adding to it.
TEST(GridEditor, PlacesThePieceChosenInTheMenuAndNeverOnTopOfAnother) {
  GridGame t;
  t.game.tap(Key::E);
  t.game.step(2);
  ASSERT_EQ(t.room(), "roo_editor_menu");
  Instance* spike = t.game.first("obj_item008");  // O_ENE_01
  // The entry's own position is passed as the screen point, without the conversion that t.press
  // makes for the editor's view.
  t.game.press(spike->x, spike->y);
  t.game.step();
  t.game.release(spike->x, spike->y);
  t.game.step();
  t.game.tap(Key::E);
  t.game.step(2);
  ASSERT_EQ(t.room(), "roo_editor");
  t.press(160, 160);
  EXPECT_EQ(t.game.count("O_ENE_01"), 1) << "the spike chosen is the piece placed";
  EXPECT_EQ(t.pieces(), 0);
  // Painting a row on the 16-pixel snap: pieces wider than a cell leave each other room.
  t.game.keyDown(Key::Shift);
  t.game.press(t.at(200, 300).x, t.at(200, 300).y);
  // Moves 4 pixels a frame, a quarter of a 16-pixel cell, so the cursor stays several frames in a
  // cell and would stack pieces there if overlaps were allowed. The y set by the press is kept.
  for (int x = 200; x <= 520; x += 4) {
    t.game.input().pointerX = t.at(x, 300).x;
    t.game.step();
  }
  t.game.release(t.at(520, 300).x, t.at(520, 300).y);
  t.game.keyUp(Key::Shift);
  t.game.step();
  auto boxes = pieceBoxes(t);
  // Without this the pair loop below would pass on an empty or nearly empty room.
  EXPECT_GT(boxes.size(), 3u);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Rect &a = boxes[i], &b = boxes[j];
      // The comparisons are strict, so pieces that share an edge pass: with a.right and b.left
      // both 250, b.left < a.right is false and there is no overlap.
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) << i << " " << j;
    }
}

// Three strokes are made: one piece, a painted row, one erasure. Two undos go from painted - 1 to
// painted and then to 1; two redos go back through painted to painted - 1.
TEST(GridEditor, UndoAndRedoTakeAStrokeAtATime) {
  GridGame t;
  t.press(160, 160);
  t.game.keyDown(Key::Shift);
  t.game.press(t.at(100, 300).x, t.at(100, 300).y);
  for (int x = 100; x <= 400; x += 8) {
    t.game.input().pointerX = t.at(x, 300).x;
    t.game.step();
  }
  t.game.release(t.at(400, 300).x, t.at(400, 300).y);
  t.game.keyUp(Key::Shift);
  t.game.step();
  int painted = t.pieces();
  // The row must hold several pieces, or undoing it in one step would look the same as undoing a
  // single piece.
  ASSERT_GT(painted, 3);
  t.press(160, 160, MouseButton::Right);
  EXPECT_EQ(t.pieces(), painted - 1);
  // Ctrl stays down through the tap and the step that handles it, then its release gets a step of
  // its own, so the next shortcut starts with no key held.
  auto ctrl = [&](Key k) {
    t.game.keyDown(Key::Ctrl);
    t.game.tap(k);
    t.game.step();
    t.game.keyUp(Key::Ctrl);
    t.game.step();
  };
  ctrl(Key::Z);
  EXPECT_EQ(t.pieces(), painted) << "the erasing undone";
  ctrl(Key::Z);
  EXPECT_EQ(t.pieces(), 1) << "the painted row undone as one step";
  ctrl(Key::Y);
  EXPECT_EQ(t.pieces(), painted);
  ctrl(Key::Y);
  EXPECT_EQ(t.pieces(), painted - 1);
}

TEST(GridEditor, PlacesPiecesOnTheSixteenPixelGridOncePerPlace) {
  GridGame t;
  // Both presses round to the same grid point: 103 / 16 = 6.4 and 97 / 16 = 6.1 give 96, while 57
  // / 16 = 3.6 and 63 / 16 = 3.9 give 64. The second one finds the place taken.
  t.press(103, 57);
  t.press(97, 63);
  ASSERT_EQ(t.pieces(), 1);
  Instance* p = t.game.first("PISO_01");
  EXPECT_EQ(p->x, 96);
  EXPECT_EQ(p->y, 64);
  t.game.step(10);
  EXPECT_EQ(p->x, 96) << "pieces hold still in the grid editor";
  t.press(200, 64);
  EXPECT_EQ(t.pieces(), 2);
  // Erasing needs a point on the piece, not its exact position: (100, 70) hits the one standing at
  // (96, 64).
  t.press(100, 70, MouseButton::Right);
  EXPECT_EQ(t.pieces(), 1);
  EXPECT_EQ(t.game.globals().velocidad, -1);
}

TEST(GridEditor, ShiftPaintsAndErasesAlongTheCursor) {
  GridGame t;
  t.game.keyDown(Key::Shift);
  Vec2 s = t.at(100, 200);
  t.game.press(s.x, s.y);
  // The cursor passes the cells from 96 to 256. A 50-pixel block needs four cells of 16, since
  // three are just 48, so pieces land at 96, 160 and 224; the next would be at 288, beyond the
  // stroke.
  for (int x = 100; x <= 260; x += 16) {
    t.game.input().pointerX = t.at(x, 200).x;
    t.game.step();
  }
  t.game.release(t.at(260, 200).x, s.y);
  t.game.step();
  EXPECT_EQ(t.pieces(), 3) << "a 50-pixel block every 64 pixels: none covers another";
  t.game.press(s.x, t.at(100, 210).y, MouseButton::Right);
  // The sweep goes on to 400, past the last piece, so it also crosses empty cells.
  for (int x = 100; x <= 400; x += 8) {
    t.game.input().pointerX = t.at(x, 210).x;
    t.game.step();
  }
  t.game.release(t.at(400, 210).x, t.at(400, 210).y, MouseButton::Right);
  t.game.step();
  EXPECT_EQ(t.pieces(), 0);
}

TEST(GridEditor, ThePieceMenuKeepsTheRoomWithItsPieces) {
  GridGame t;
  t.press(160, 160);
  t.press(320, 160);
  t.game.tap(Key::E);
  t.game.step(2);
  ASSERT_EQ(t.room(), "roo_editor_menu");
  Instance* entry = t.game.first("obj_item008");
  ASSERT_NE(entry, nullptr);
  t.game.press(entry->x, entry->y);
  t.game.step();
  // Checked before the release: the entry is chosen by the press itself.
  EXPECT_TRUE(static_cast<GridMenuEntry*>(entry)->selected);
  t.game.release(entry->x, entry->y);
  t.game.step();
  t.game.tap(Key::E);
  t.game.step(2);
  ASSERT_EQ(t.room(), "roo_editor");
  EXPECT_EQ(t.pieces(), 2);
  // And the back button does the same.
  t.game.tap(Key::E);
  t.game.step(2);
  Instance* back = t.game.first("obj_editor_menu_atras");
  ASSERT_NE(back, nullptr);
  t.game.click(back->x, back->y);
  t.game.step(2);
  EXPECT_EQ(t.room(), "roo_editor");
  EXPECT_EQ(t.pieces(), 2);
}

TEST(GridEditor, EscapeAsksAndKeepsOrDiscardsTheRoom) {
  for (bool yes : {true, false}) {
    GridGame t;
    t.press(160, 160);
    // The answer is queued before the key is tapped, because the question comes up while the game
    // steps.
    t.game.answer({yes ? DialogAnswer::Kind::Yes : DialogAnswer::Kind::No, ""});
    t.game.tap(Key::Escape);
    t.game.step(2);
    EXPECT_EQ(t.room(), "MENU_EXTRAS");
    auto asked = t.game.events("question");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["text"], "Save level?");
    EXPECT_FALSE(t.game.events("fullscreen").empty());
    // Both answers lead to the same room, so going back in is what tells them apart.
    t.enter();
    EXPECT_EQ(t.pieces(), yes ? 1 : 0) << (yes ? "kept" : "discarded");
  }
}

TEST(GridEditor, PSavesThePlainFormAndListsIt) {
  GridGame t;
  t.press(160, 160);
  t.press(224, 160);
  t.game.answer({DialogAnswer::Kind::Text, "rejilla"});
  t.game.tap(Key::P);
  t.game.step(2);
  EXPECT_EQ(t.room(), "MENU_EXTRAS");
  auto text = t.game.files().read("rejilla.txt");
  ASSERT_TRUE(text);
  std::istringstream in(*text);
  int count = 0;
  in >> count;
  EXPECT_EQ(count, 7) << "two pieces and the room's five own objects";
  int floors = 0;
  // After the count come x, y and kind number for each object. The room's own objects are in there
  // too, so the floors are picked out by kind.
  for (int i = 0; i < count; ++i) {
    double x, y;
    int kind;
    in >> x >> y >> kind;
    if (kind != t.game.world().kinds().byName("PISO_01")->number) continue;
    ++floors;
    EXPECT_EQ(y, 160);
  }
  EXPECT_EQ(floors, 2);
  EXPECT_EQ(readLevelList(t.game.files()), std::vector<std::string>{"rejilla"});
  EXPECT_EQ(readLevelAmount(t.game.files()), 1);
  t.enter();
  EXPECT_EQ(t.pieces(), 0) << "saving discards the room";
}

// A refusal leaves three traces: the editor stays open, the list file keeps its bytes and one
// message is shown. The list must already exist here, since its text is read before the attempt.
TEST(GridEditor, NamesThatWouldReplaceTheGamesFilesAreRefused) {
  GridGame t;
  t.press(160, 160);
  std::string before = *t.game.files().read("level_list.txt");
  t.game.answer({DialogAnswer::Kind::Text, "level_list"});
  t.game.tap(Key::P);
  t.game.step(2);
  EXPECT_EQ(t.room(), "roo_editor");
  EXPECT_EQ(*t.game.files().read("level_list.txt"), before);
  EXPECT_EQ(t.game.events("message").size(), 1u);
}

TEST(GridEditor, MenuEntriesElsewhereBecomeTheirPieces) {
  GridGame t;
  t.game.world().gotoRoom(t.game.content().rooms.find("MENU_EXTRAS"));
  t.game.step();
  // Created outside the menu room, the entry is gone after one step and its piece stands in its
  // place.
  t.game.world().create<obj_item015>(300, 100);
  t.game.step();
  EXPECT_EQ(t.game.count("obj_item015"), 0);
  ASSERT_EQ(t.game.count("O_VELOCIDAD_X4"), 1);
}

}  // namespace
}  // namespace voltea
