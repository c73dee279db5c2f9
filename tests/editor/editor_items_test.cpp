// Placeable pieces: carrying, snapping, the tools and the per-kind differences.
#include "editor_fixture.h"

#include <cmath>

#include "editor/tool_bar.h"

namespace voltea {
namespace {

using testing::EditorGame;

// A piece standing in the level, let go.
template <class Kind>
EditorItem* standing(EditorGame& t, double x, double y) {
  // Kind must derive from EditorItem for this cast. A created piece starts out carried, so both
  // flags are cleared; otherwise it would follow the pointer in the next step instead of standing
  // at (x, y).
  auto* i = static_cast<EditorItem*>(t.w().create<Kind>(x, y));
  i->carried = i->clickPending = false;
  return i;
}

TEST(EditorItems, APalettePressDragAndReleasePlacesASnappedPiece) {
  EditorGame t;
  // Opening the room sets grid to 1, the 25-pixel mode, so 412 goes down to 400 and 237 to 225.
  Instance* block = t.place("L_PISO_01", 412, 237);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->x, 400);
  EXPECT_EQ(block->y, 225 + 25) << "the floor block's own offset in 25-pixel mode";
  auto* item = static_cast<EditorItem*>(block);
  EXPECT_FALSE(item->carried);
  EXPECT_FALSE(item->clickPending);
  t.game.step(3);
  EXPECT_EQ(block->x, 400) << "let go: it no longer follows the cursor";
}

TEST(EditorItems, LettingANewPieceGoOverThePaletteCancelsIt) {
  EditorGame t;
  Instance* entry = t.game.first("L_PISO_01");
  Vec2 s = t.column(entry->x, entry->y);
  // The press makes the piece and the release comes at the same palette point, so the piece never
  // reaches the playfield.
  t.game.press(s.x, s.y);
  t.game.step();
  EXPECT_EQ(t.game.count("obj_piso_01_e"), 1);
  t.game.release(s.x, s.y);
  t.game.step();
  EXPECT_EQ(t.game.count("obj_piso_01_e"), 0);
}

TEST(EditorItems, PiecesLetGoBelowTheirFloorAreRemoved) {
  struct Case { const char* entry; double y; bool stays; };
  // The limit differs by kind and is measured on the piece, not on the pointer. 500 itself is
  // still allowed for L_PDOBLES and 501 is not; L_ENE_05 stays at 650, where L_ENE_01 is removed.
  for (Case c : {Case{"L_PDOBLES", 500, true}, Case{"L_PDOBLES", 501, false}, Case{"L_ENE_05", 650 - 108, true},
                 Case{"L_ENE_01", 650, false}}) {
    EditorGame t;
    // With snapping off the piece keeps the exact y, which a test one pixel past the limit needs.
    t.g().grid = 0;
    Instance* made = t.place(c.entry, 300, c.y);
    EXPECT_EQ(made != nullptr, c.stays) << c.entry << " at " << c.y;
  }
  // The thorn column carried 108 below the cursor stands at 650 and stays.
  EditorGame t;
  t.g().grid = 0;
  Instance* thorns = t.place("L_ENE_05", 300, 542);
  ASSERT_NE(thorns, nullptr);
  EXPECT_EQ(thorns->y, 650);
}

TEST(EditorItems, OnePressActsOnEveryStackedPiece) {
  {
    EditorGame t;  // move: both follow the cursor
    standing<obj_PDOBLES_e>(t, 400, 200);
    standing<obj_PDOBLES_e>(t, 400, 200);
    // The piece covers x 400 to 450 and y 200 to 350, so this point is inside both.
    t.pressField(420, 250);
    for (Instance* i : t.game.all("obj_PDOBLES_e")) EXPECT_TRUE(static_cast<EditorItem*>(i)->carried);
  }
  {
    EditorGame t;  // delete: both go
    standing<obj_PDOBLES_e>(t, 400, 200);
    standing<obj_PDOBLES_e>(t, 400, 200);
    t.g().modetool = 1;
    t.pressField(420, 250);
    EXPECT_EQ(t.game.count("obj_PDOBLES_e"), 0);
  }
  {
    EditorGame t;  // copy: both copied once, the copies carried
    standing<obj_PDOBLES_e>(t, 400, 200);
    standing<obj_PDOBLES_e>(t, 400, 200);
    t.g().modetool = 2;
    t.pressField(420, 250);
    auto all = t.game.all("obj_PDOBLES_e");
    // Exactly four: the copies made by this press must not be copied by it in turn. They come
    // after the originals in creation order, at indexes 2 and 3.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(static_cast<EditorItem*>(all[2])->carried);
    EXPECT_TRUE(static_cast<EditorItem*>(all[3])->carried);
  }
}

TEST(EditorItems, APressAndReleaseInPlaceSnapsToTheCellUnderTheCursor) {
  EditorGame t;
  Instance* portal = standing<obj_PDOBLES_e>(t, 403, 207);
  // The press is 37 right of and 83 below the piece's corner, but that offset is not kept: the
  // corner goes to the cell of the cursor, 440 to 425 and 290 to 275.
  t.clickField(440, 290);
  EXPECT_EQ(portal->x, 425);
  EXPECT_EQ(portal->y, 275);
}

TEST(EditorItems, ARightPressRemovesAPieceButNotTheStartMarker) {
  EditorGame t;
  standing<obj_ENE_01_e>(t, 400, 200);
  standing<obj_starposs>(t, 600, 200);
  // Mode 3 is the rotate tool, which shows that a right press removes a piece without the delete
  // tool being chosen.
  t.g().modetool = 3;
  t.pressField(420, 220, MouseButton::Right);
  t.pressField(620, 220, MouseButton::Right);
  EXPECT_EQ(t.game.count("obj_ENE_01_e"), 0);
  EXPECT_EQ(t.game.count("obj_starposs"), 1);
}

TEST(EditorItems, TwoQuickPressesResetAngleAndScale) {
  // The gaps sit on both sides of the limit: 14 frames apart still counts as a double press, 15
  // does not.
  for (int gap : {5, 14, 15, 16}) {
    EditorGame t;
    EditorItem* deco = standing<obj_D2_e>(t, 400, 200);
    deco->angle = 45;
    deco->xscale = deco->yscale = 2;
    t.g().angulo = 45;
    t.g().escala = 2;
    t.g().grid = 0;
    t.pressField(420, 220);
    t.releaseField(420, 220);
    // The first press and its release take one frame each, so gap - 2 more put the second press
    // exactly `gap` frames after the first.
    t.game.step(gap - 2);
    t.pressField(420, 220);
    t.releaseField(420, 220);
    bool reset = gap < 15;
    EXPECT_EQ(deco->angle, reset ? 0 : 45) << gap << " frames apart";
    EXPECT_EQ(deco->xscale, reset ? 1 : 2) << gap;
    EXPECT_EQ(t.g().escala, reset ? 1 : 2) << gap;
    if (reset) {
      EXPECT_TRUE(t.game.first("degree_help")->visible);
      // A piece taken from the palette starts with the editor's angle and scale, so this shows
      // that the reset reached those as well as the pressed piece.
      Instance* next = t.place("L_PDOBLES", 300, 300);
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->angle, 0);
      EXPECT_EQ(next->xscale, 1);
    }
  }
}

TEST(EditorItems, TheRotateToolTurnsTowardTheCursor) {
  EditorGame t;
  EditorItem* saw = standing<obj_PDOBLES_e>(t, 400, 200);
  t.g().modetool = 3;
  t.pressField(420, 220);
  // Angles are measured from the piece's origin (400, 200) and grow anticlockwise although y grows
  // downward, so a point straight above gives 90.
  t.moveTo(t.field(400, 100));
  t.game.step();
  EXPECT_NEAR(saw->angle, 90, 1e-9);
  EXPECT_EQ(t.g().angulo, saw->angle);
  EXPECT_TRUE(t.game.first("degree_help")->visible);
  // 100 right and 50 up: atan(50 / 100) is 26.565 degrees. The help shows at 90 but not at this
  // angle.
  t.moveTo(t.field(500, 150));
  t.game.step();
  EXPECT_NEAR(saw->angle, 26.565, 0.001);
  EXPECT_FALSE(t.game.first("degree_help")->visible);
  // 359.5 degrees counts as a full turn.
  t.moveTo(t.field(500, 200 + 100 * std::tan(0.5 * kPi / 180)));
  // The point lies about 0.87 below the origin at 100 to the right, which is half a degree under
  // the horizontal.
  t.game.step();
  EXPECT_EQ(saw->angle, 0);
  // Too far away: the angle stays.
  t.moveTo(t.field(400, -300));
  // Straight up would give 90 if distance did not matter, so an angle still at 0 shows that a
  // cursor 500 away is ignored.
  t.game.step();
  EXPECT_EQ(saw->angle, 0);
}

TEST(EditorItems, SpinningPiecesTurnWithoutTouchingTheEditorAngle) {
  EditorGame t;
  EditorItem* saw = standing<obj_ENE_03_e>(t, 400, 200);
  t.g().modetool = 3;
  Rect b = t.w().bbox(*saw);
  // The centre of the collision box is pressed, so the press hits whatever place the origin has
  // within the piece.
  t.pressField((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  t.moveTo(t.field(400, 100));
  t.game.step();
  EXPECT_NEAR(saw->angle, 90, 1e-9);
  EXPECT_EQ(t.g().angulo, 0);
  EXPECT_FALSE(t.game.first("degree_help")->visible);
}

TEST(EditorItems, TheScaleToolFollowsTheBandsOfTheSnapMode) {
  struct Case { int grid; double distance; double scale; };
  // The starting scale 1.7 is a value that the bands do not give, so a case expecting 1.7 means no
  // change. In mode 2 a distance of 160 gives 3 but 140 gives nothing; in mode 1, 60 gives 1 and
  // 110 gives 2; in mode 0 the scale follows the distance, 120 giving 1.2.
  for (Case c : {Case{2, 140, 1.7}, Case{2, 160, 3}, Case{2, 60, 1}, Case{1, 60, 1}, Case{1, 110, 2},
                 Case{1, 50, 1.7}, Case{0, 120, 1.2}, Case{0, 400, 1.7}}) {
    EditorGame t;
    EditorItem* block = standing<obj_PDOBLES_e>(t, 400, 200);  // 50 x 150 from its corner
    block->xscale = block->yscale = 1.7;
    t.g().grid = c.grid;
    t.g().modetool = 4;
    // The pointer keeps this y when it moves away, within the height of the piece, so its distance
    // from the box is purely horizontal.
    t.pressField(420, 220);
    // The box is 85 wide at scale 1.7: its right edge is at 485.
    t.moveTo(t.field(485 + c.distance, 220));
    t.game.step();
    EXPECT_NEAR(block->xscale, c.scale, 1e-9) << "mode " << c.grid << " at " << c.distance;
    EXPECT_EQ(block->yscale, block->xscale);
  }
}

TEST(EditorItems, MarkersAndTheirCopies) {
  EditorGame t;
  standing<obj_FINAL_e>(t, 400, 200);
  standing<obj_starposs>(t, 600, 200);
  t.g().modetool = 2;
  t.pressField(420, 220);
  t.pressField(620, 220);
  // The end marker may be copied, the start marker may not, so the second press adds nothing.
  EXPECT_EQ(t.game.count("obj_FINAL_e"), 2);
  EXPECT_EQ(t.game.count("obj_starposs"), 1);
}

TEST(EditorItems, NewPiecesTakeTheEditorAngleAndScaleByKind) {
  EditorGame t;
  t.g().angulo = 90;
  t.g().escala = 2;
  struct Case { const char* kind; double angle; double scale; };
  // The kinds cover the combinations: the floor block takes both values, obj_D1_e only the scale,
  // obj_D4_e only the angle, and the two markers neither.
  for (Case c : {Case{"obj_piso_01_e", 90, 2}, Case{"obj_D1_e", 0, 2}, Case{"obj_D4_e", 90, 1},
                 Case{"obj_starposs", 0, 1}, Case{"obj_FINAL_e", 0, 1}}) {
    Instance* i = t.w().create(t.w().kinds().byName(c.kind)->number, 300, 300);
    EXPECT_EQ(i->angle, c.angle) << c.kind;
    EXPECT_EQ(i->xscale, c.scale) << c.kind;
    EXPECT_TRUE(static_cast<EditorItem*>(i)->carried) << c.kind;
  }
}

}  // namespace
}  // namespace voltea
