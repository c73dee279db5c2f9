// Box selection: a drag on empty space frames pieces, and the framed pieces take the tools
// together.
#include "editor_fixture.h"

#include <cmath>

#include "editor/selection.h"
#include "editor/tool_bar.h"

namespace voltea {
namespace {

using testing::EditorGame;

EditorItem* standing(EditorGame& t, double x, double y) {
  auto* i = static_cast<EditorItem*>(t.w().create<obj_piso_01_e>(x, y));
  // Left as create makes it, the piece would follow the cursor and spoil the drags below.
  i->carried = i->clickPending = false;
  return i;
}

void drag(EditorGame& t, Vec2 from, Vec2 to) {
  t.pressField(from.x, from.y);
  t.moveTo(t.field(to.x, to.y));
  // The step runs with the button still down, so the editor sees the cursor moving in a drag and
  // not just a press and a release.
  t.game.step();
  t.releaseField(to.x, to.y);
}

void chooseTool(EditorGame& t, const char* button) {
  // The button is clicked only while the bar is closed, so the helper works whether or not an
  // earlier call left it open.
  if (!editor::toolBarOpen(t.w())) t.clickOn("ob_bt_showtools");
  t.clickOn(button);
}

// Starting point of every test here: the frame from (200, 150) to (450, 350) takes in a at (250,
// 200) and b at (350, 250), while `outside` at x 550 lies beyond its right edge.
struct Framed {
  EditorGame t;
  EditorItem *a, *b, *outside;
  Framed() {
    // Grid off, so that the distances checked later are not rounded to it.
    t.g().grid = 0;
    a = standing(t, 250, 200);
    b = standing(t, 350, 250);
    outside = standing(t, 550, 200);
    t.game.step();
    drag(t, {200, 150}, {450, 350});
  }
  int selected() {
    int n = 0;
    // A bool adds as 0 or 1, which makes the sum a count.
    for (Instance* i : t.game.all("EditorItem")) n += static_cast<EditorItem*>(i)->selected;
    return n;
  }
};

TEST(BoxSelection, FramesOnlyThePiecesInsideAndAPressOnEmptySpaceClearsIt) {
  Framed f;
  EXPECT_TRUE(f.a->selected && f.b->selected);
  EXPECT_FALSE(f.outside->selected);
  EXPECT_EQ(f.t.game.count("EditorItem"), 3) << "framing moves nothing";
  f.t.clickField(450, 460);
  EXPECT_EQ(f.selected(), 0);
}

TEST(BoxSelection, FramedPiecesMoveAndAreRemovedTogether) {
  {
    Framed f;
    // The press is 10 off a's point, but a lands on the cursor itself: 250 + 110 = 360. b keeps
    // its distance of (100, 50) and goes to 460 and 200 + 60 + 50 = 310.
    drag(f.t, {f.a->x + 10, f.a->y + 10}, {f.a->x + 110, f.a->y + 60});
    EXPECT_EQ(f.a->x, 360) << "carried by the cursor";
    EXPECT_EQ(f.b->x, 460) << "kept its place beside the one dragged";
    EXPECT_EQ(f.b->y, 310);
    EXPECT_EQ(f.outside->x, 550);
  }
  Framed f;
  chooseTool(f.t, "ob_bt_delete");
  // The click is on b alone; a goes with it because both are framed.
  f.t.clickField(f.b->x + 10, f.b->y + 10);
  EXPECT_EQ(f.t.game.count("EditorItem"), 1);
  EXPECT_EQ(f.t.game.first("EditorItem"), f.outside);
}

TEST(BoxSelection, FramedPiecesAreCopiedTogetherAndTheCopiesAreFramed) {
  Framed f;
  chooseTool(f.t, "ob_bt_copy");
  drag(f.t, {f.a->x + 10, f.a->y + 10}, {f.a->x + 10, f.a->y + 160});
  ASSERT_EQ(f.t.game.count("EditorItem"), 5);
  auto items = f.t.game.all("EditorItem");
  // The three originals come first in creation order, so the copies are items 3 and 4, in the
  // order of their originals.
  EditorItem* copyA = static_cast<EditorItem*>(items[3]);
  EditorItem* copyB = static_cast<EditorItem*>(items[4]);
  EXPECT_EQ(copyB->x - copyA->x, 100) << "the copies keep their places to each other";
  EXPECT_EQ(copyB->y - copyA->y, 50);
  EXPECT_TRUE(copyA->selected && copyB->selected);
  EXPECT_FALSE(f.a->selected);
  EXPECT_EQ(f.a->x, 250) << "the originals stay";
}

TEST(BoxSelection, FramedPiecesTurnAndSizeTogether) {
  Framed f;
  chooseTool(f.t, "ob_bt_rotate");
  // Turn the first a quarter: the cursor straight above its reference point.
  drag(f.t, {f.a->x + 5, f.a->y + 5}, {f.a->x, f.a->y - 100});
  EXPECT_NEAR(f.a->angle, 90, 0.5);
  EXPECT_NEAR(f.b->angle, 90, 0.5);
  // The other turned about the one turned: (100, 50) to (50, -100).
  EXPECT_NEAR(f.b->x - f.a->x, 50, 0.5);
  // With y growing downwards, a quarter turn to the left takes (x, y) to (y, -x).
  EXPECT_NEAR(f.b->y - f.a->y, -100, 0.5);

  Framed g;
  chooseTool(g.t, "ob_bt_scale");
  // Measured before the drag, because the box changes as the piece is sized. The grip is 5 inside
  // the top right corner, and the cursor keeps its height, so the pull is purely sideways.
  Rect box = editor::pictureBox(g.t.w(), *g.a);
  drag(g.t, {box.right - 5, box.top + 5}, {box.right + 200, box.top + 5});
  EXPECT_NEAR(g.a->xscale, 2, 0.01);
  EXPECT_NEAR(g.b->xscale, 2, 0.01) << "sized with it";
  // The distance grows by the same factor as the pieces: 100 * 2 = 200.
  EXPECT_NEAR(g.b->x - g.a->x, 200, 0.5) << "and its place from it sized too";
}

}  // namespace
}  // namespace voltea
