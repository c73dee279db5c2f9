// Exact masks under scale and rotation, and the grid broad phase agreeing with brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine_fixture.h"
#include "platform/engine/collision.h"
#include "platform/engine/random.h"

namespace voltea::test {
namespace {

// Tests collision from single shapes up to whole worlds. Masks are prepared once from a sprite and
// then placed by a pose, and points, boxes and outlines are compared in that placement. The broad
// phase is held to the answer of a plain loop over all boxes, first on its own and then through a
// world with few and many targets. The last test turns screen positions into room positions
// through views.
MaskShape square20() {
  SpriteDef d;
  d.width = d.height = 20;
  d.originX = d.originY = 10;
  return prepareMask(d);
}

// The origin is the centre of square20, so x and y place the middle of the square and turning or
// scaling leaves that middle where it is.
MaskPose at(double x, double y, double scale = 1, double angle = 0) {
  MaskPose p;
  p.x = x;
  p.y = y;
  p.originX = p.originY = 10;
  p.xscale = p.yscale = scale;
  p.angle = angle;
  return p;
}

// The square reaches 10 from its centre, so (9, 9) is inside. Turned 45 degrees it holds the
// points where |x| + |y| is at most about 14.14, which leaves out (9, 9) with 18 but takes in (13,
// 0). At half scale it reaches only 5, short of 6.
TEST(Masks, RotationAndScaleMoveTheExactOutline) {
  MaskShape sq = square20();
  struct Case {
    const char* what;
    MaskPose pose;
    double px, py;
    bool inside;
  } cases[] = {
      {"corner region of the square", at(0, 0), 9, 9, true},
      {"same point once turned 45 degrees", at(0, 0, 1, 45), 9, 9, false},
      {"the turned square reaches further along an axis", at(0, 0, 1, 45), 13, 0, true},
      {"doubled scale", at(0, 0, 2), 19, 19, true},
      {"half scale", at(0, 0, 0.5), 6, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(maskContains(sq, c.pose, c.px, c.py), c.inside) << c.what;
}

TEST(Masks, SeparatingAxesSeeDiagonalGapsThatBoxesMiss) {
  MaskShape sq = square20();
  // Two diamonds (squares turned 45 degrees) side by side along a diagonal: boxes overlap,
  // shapes do not.
  EXPECT_TRUE(placedBox(sq, at(0, 0, 1, 45)).overlaps(placedBox(sq, at(22, 22, 1, 45))));
  // The centres are about 31.1 apart along the diagonal and each shape reaches 10 that way,
  // leaving a gap of about 11.1. Along x and y each reaches about 14.14, more than half of 22,
  // which is why the boxes overlap.
  EXPECT_FALSE(masksOverlap(sq, at(0, 0, 1, 45), sq, at(22, 22, 1, 45)));
  // Side by side along x the two corners reach 28.28 together, more than the distance of 25.
  EXPECT_TRUE(masksOverlap(sq, at(0, 0, 1, 45), sq, at(25, 0, 1, 45)));
  // Edges that only touch do not overlap.
  EXPECT_FALSE(masksOverlap(sq, at(0, 0), sq, at(20, 0)));
  // The edges lie at 10 and 9.5, so half a pixel is shared.
  EXPECT_TRUE(masksOverlap(sq, at(0, 0), sq, at(19.5, 0)));
}

TEST(Masks, PolygonMaskFromTheSpriteIsUsed) {
  TestWorld t;
  t.step();
  auto* d = t.world.create<Keeper>(100, 100);
  d->sprite = t.content.diamond;
  EXPECT_EQ(t.world.instanceAtPoint(100, 100, Keeper::kKindNumber), d);
  // The point is 8 left of and 8 above the centre; 8 + 8 exceeds the diamond's reach of 10, though
  // the 20x20 frame contains it.
  EXPECT_EQ(t.world.instanceAtPoint(92, 92, Keeper::kKindNumber), nullptr);  // box corner
  d->angle = 45;  // the diamond turned becomes an upright square
  // Turned, the diamond is a square reaching about 7.07 each way, so an offset of (6, 6) is
  // inside. Before the turn 6 + 6 would have been outside.
  EXPECT_EQ(t.world.instanceAtPoint(106, 106, Keeper::kKindNumber), d);
}

TEST(BroadPhase, FindsExactlyWhatBruteForceFinds) {
  // A fixed seed gives the same boxes and queries on each run, so a failing query number can be
  // looked at again.
  Random rng(7);
  std::vector<BroadPhase::Entry> entries;
  std::vector<Rect> boxes;
  for (int i = 0; i < 2000; ++i) {
    double x = rng.uniform(20000) - 1000, y = rng.uniform(1200) - 100;
    double w = 1 + rng.uniform(300), h = 1 + rng.uniform(300);
    boxes.push_back(Rect{x, y, x + w, y + h});
  }
  // The item pointer only carries the box's index and is never followed. One is added so that
  // index 0 is not a null pointer, and the query callback takes it off again.
  for (size_t i = 0; i < boxes.size(); ++i) entries.push_back({reinterpret_cast<void*>(i + 1), boxes[i]});
  BroadPhase grid;
  grid.build(entries);
  for (int q = 0; q < 200; ++q) {
    double x = rng.uniform(20000) - 1000, y = rng.uniform(1200) - 100;
    Rect query{x, y, x + rng.uniform(500), y + rng.uniform(500)};
    std::vector<size_t> found, expected;
    grid.query(query, [&](void* item) { found.push_back(reinterpret_cast<size_t>(item) - 1); });
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].overlaps(query)) expected.push_back(i);
    // The grid may report in any order, so order is removed before comparing. Duplicates remain,
    // so a box spanning several cells and reported twice would fail.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << "query " << q;
  }
}

TEST(BroadPhase, BoxesAtInfinityOrNaNStillLetTheOthersBeFound) {
  // A restored snapshot or a huge scale can put an instance anywhere, NaN included.
  const double kInf = std::numeric_limits<double>::infinity(), kNaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<Rect> boxes = {{kNaN, 0, kNaN, 10}, {0, 0, 10, 10},          {-kInf, 5, kInf, 6},
                             {40, 40, 60, 60},    {1e300, 0, 1e308, 1e308}, {20, kNaN, 30, kInf}};
  for (size_t first = 0; first < boxes.size(); ++first) {
    std::rotate(boxes.begin(), boxes.begin() + 1, boxes.end());  // each odd box leads once
    std::vector<BroadPhase::Entry> entries;
    for (size_t i = 0; i < boxes.size(); ++i) entries.push_back({reinterpret_cast<void*>(i + 1), boxes[i]});
    BroadPhase grid;
    grid.build(entries);
    // Expected results come from the same overlaps() test, so the grid must agree with it even for
    // a query made of NaN or one covering everything.
    for (Rect query : {Rect{5, 5, 50, 50}, Rect{kNaN, kNaN, kNaN, kNaN}, Rect{-kInf, -kInf, kInf, kInf}}) {
      std::vector<size_t> found, expected;
      grid.query(query, [&](void* item) { found.push_back(reinterpret_cast<size_t>(item) - 1); });
      for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].overlaps(query)) expected.push_back(i);
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, expected);
    }
  }
}

TEST(BroadPhase, ManyTargetsCollideAsFewDo) {
  // Above a handful of targets the world switches to the grid; the answers must not change.
  for (int blocks : {3, 200}) {
    TestWorld t;
    t.step();
    // The extra blocks start at x = 1000, far from the faller at 16. They raise the number of
    // targets without adding anything to hit; the floor is the only block in its way.
    for (int i = 0; i < blocks; ++i) t.world.create<Block>(i * 40.0 + 1000, 300)->sprite = t.content.block;
    auto* floor = t.world.create<Block>(0, 100);
    floor->sprite = t.content.block;
    auto* f = t.world.create<Faller>(16, 70);
    f->sprite = t.content.box;
    f->vspeed = 30;
    t.step();
    // The move would take the faller from 70 to 100 and its bottom edge to 110, past the floor's
    // top at 100. One landing is counted and it is put back to 70.
    EXPECT_EQ(f->landings, 1) << blocks << " blocks";
    EXPECT_DOUBLE_EQ(f->y, 70) << blocks << " blocks";
  }
}

TEST(Views, PointerMapsThroughTheViewUnderIt) {
  ViewState v;
  v.visible = true;
  v.x = 1000;
  v.y = 0;
  v.w = 444.5;
  v.h = 250;  // a view of half the screen size, zoomed in twice
  Vec2 r = v.screenToRoom(889, 500);
  // The view shows 444.5 room units over 889 screen units, so each screen unit is half a room
  // unit: 1000 + 889 / 2 = 1444.5.
  EXPECT_DOUBLE_EQ(r.x, 1444.5);
  EXPECT_DOUBLE_EQ(r.y, 250);
  Vec2 back = v.roomToScreen(r.x, r.y);
  EXPECT_NEAR(back.x, 889, 1e-9);
  EXPECT_NEAR(back.y, 500, 1e-9);
  ViewState turned = v;
  turned.angle = 90;
  Vec2 centre = turned.screenToRoom(444.5, 250);  // the centre stays put under rotation
  // The centre of the view is 1000 + 444.5 / 2 and 250 / 2, the point the view turns about.
  EXPECT_NEAR(centre.x, 1222.25, 1e-9);
  EXPECT_NEAR(centre.y, 125, 1e-9);

  TestWorld t;
  t.world.setViewsEnabled(true);
  auto& views = t.world.views();
  views[0] = v;
  views[0].portW = 444.5;  // left half of the screen
  views[1] = ViewState{};
  views[1].visible = true;
  views[1].x = 5000;
  views[1].portX = 444.5;
  views[1].portW = 444.5;
  views[1].w = 444.5;
  t.input.pointerX = 600;
  t.input.pointerY = 100;
  // The first step enters room 0, so the views are also written into that room's definition before
  // it.
  t.content.rooms.at(0).viewsEnabled = true;
  t.content.rooms.at(0).views = views;
  t.step();
  // The pointer at 600 is right of 444.5 and so belongs to the second view. Its width equals its
  // port's, so the offset of 155.5 is added to 5000 unscaled.
  EXPECT_DOUBLE_EQ(t.world.mouseX(), 5000 + (600 - 444.5));
  EXPECT_DOUBLE_EQ(t.world.mouseY(), 100);
}

}  // namespace
}  // namespace voltea::test
