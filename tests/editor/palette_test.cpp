// The palette column: entries, scrolling and the start marker's single entry.
#include "editor_fixture.h"

#include "editor/palette.h"

namespace voltea {
namespace {

using testing::EditorGame;

// The button is held for three more steps, so the test sees both halves of the rule: the arrow
// takes the press, and the column scrolls while it lasts.
TEST(Palette, APressOnAnEntryUnderAnArrowScrollsInstead) {
  EditorGame t;
  Instance* down = t.game.first("obj_dobjetos");
  Instance* scroll = t.game.first("obj_scroll");
  double start = scroll->y;
  Vec2 s = t.column(down->x, down->y);
  t.game.press(s.x, s.y);
  t.game.step();
  EXPECT_EQ(t.game.count("EditorItem"), 0);
  t.game.step(3);
  EXPECT_GT(scroll->y, start);
}

TEST(Palette, ScrollingStopsAtBothEnds) {
  EditorGame t;
  Instance* scroll = t.game.first("obj_scroll");
  double start = scroll->y;
  t.game.keyDown(Key::Up);
  t.game.step(5);
  t.game.keyUp(Key::Up);
  EXPECT_EQ(scroll->y, start);
  t.game.keyDown(Key::Down);
  t.game.step(400);
  // Scrolling down may stop up to 10 beyond this limit, so a range is checked. At the top the
  // position must be exactly the starting one.
  double limit = t.w().roomHeight() - 500;
  EXPECT_GT(scroll->y, limit);
  EXPECT_LE(scroll->y, limit + 10);
  t.game.keyUp(Key::Down);
  t.game.step();
  // Every entry can be reached: the last one is shown now.
  auto entries = t.game.all("PaletteEntry");
  double lowest = 0;
  Instance* last = nullptr;
  // Entries are compared by y, because the order in which they are listed needn't be their order
  // in the column.
  for (Instance* e : entries)
    if (e->y > lowest) lowest = e->y, last = e;
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->visible);
  t.game.keyDown(Key::Up);
  t.game.step(400);
  EXPECT_EQ(scroll->y, start);
}

TEST(Palette, EntriesShowOnlyBetweenTheArrows) {
  EditorGame t;
  Instance* up = t.game.first("obj_uobjetos");
  Instance* down = t.game.first("obj_dobjetos");
  int shown = 0;
  for (Instance* e : t.game.all("PaletteEntry")) {
    // Both bounds are strict: with the upper arrow at y 50, an entry at 82 is hidden and one at 83
    // may show.
    EXPECT_EQ(e->visible, e->y > up->y + 32 && e->y < down->y - 32) << e->kindInfo().name;
    shown += e->visible;
  }
  // Guards against a column where nothing shows, which could satisfy the check above.
  EXPECT_GE(shown, 3);
}

TEST(Palette, OneStartMarkerAndAnyNumberOfEndFlags) {
  EditorGame t;
  Instance* marker = t.place("L_Strartpos", 300, 200);
  ASSERT_NE(marker, nullptr);
  double x = marker->x;
  // The second attempt must neither add a marker nor move the first, hence the check on x.
  t.place("L_Strartpos", 500, 200);
  EXPECT_EQ(t.game.count("obj_starposs"), 1);
  EXPECT_EQ(marker->x, x);
  ASSERT_NE(t.place("L_FINAL", 900, 200), nullptr);
  ASSERT_NE(t.place("L_FINAL", 1000, 200), nullptr);
  EXPECT_EQ(t.game.count("obj_FINAL_e"), 2);
}

TEST(Palette, EveryEntryMakesItsPiece) {
  EditorGame t;
  struct Pair { const char* entry; const char* item; };
  for (Pair p : {Pair{"L_PMINI", "obj_PMINI_e"}, Pair{"L_VX3", "obj_VX3_e"}, Pair{"L_D4", "obj_D4_e"},
                 Pair{"L_ENE_03", "obj_ENE_03_e"}}) {
    Instance* made = t.place(p.entry, 400, 200);
    ASSERT_NE(made, nullptr) << p.entry;
    EXPECT_EQ(made->kindInfo().name, p.item);
  }
  EXPECT_EQ(t.game.first("obj_D4_e")->imageSpeed, 0) << "this decoration does not animate";
}

}  // namespace
}  // namespace voltea
