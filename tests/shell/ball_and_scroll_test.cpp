// The ball's flight and the scroll, through the whole game running headless.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/engine/sprite.h"

namespace voltea::test {
namespace {

// A level room with the controller set and the ball only (no pieces), so the ball flies free.
struct FlightRoom : GameFixture {
  // The room runs one frame before the ball is looked up. ball stays null if there is none, which
  // several tests check before they use it.
  explicit FlightRoom(double fraps = 30) : GameFixture("test_flight", fraps) {
    game->step();
    ball = game->first("P_FLYNG");
  }
  Instance* ball = nullptr;
};

// Gravity is added to the speed once a frame, so at twice the frame rate a quarter of it gives the
// same fall: 1.6 at 30 becomes 0.4 at 60.
TEST(Ball, GravityTableForEverySpeedAndBothFrameRates) {
  struct Row {
    double speed, at30, at60;
  } rows[] = {{0, 1.6, 0.4}, {1, 2.0, 0.5}, {2, 2.4, 0.6}, {3, 2.8, 0.7}, {4, 3.2, 0.8}, {5, 3.6, 0.9}, {10, 7.2, 1.8}};
  // The rows share one room and run in order, so the last speed set is 10. The check for speed 6
  // depends on that.
  for (double fraps : {30.0, 60.0}) {
    FlightRoom r(fraps);
    ASSERT_NE(r.ball, nullptr);
    for (const Row& row : rows) {
      r->globals().velocidad = row.speed;
      r->step();
      EXPECT_DOUBLE_EQ(r.ball->gravity, fraps == 30 ? row.at30 : row.at60) << "speed " << row.speed << " at " << fraps;
      EXPECT_EQ(r.ball->gravityDirection, 270);
    }
    // Speed 6 keeps the gravity it had; -1 stops the ball where it is.
    r->globals().velocidad = 6;
    // The table ended on speed 10, so the gravity kept is 7.2, or 1.8 at 60 frames.
    r->step();
    EXPECT_DOUBLE_EQ(r.ball->gravity, fraps == 30 ? 7.2 : 1.8);
    r->globals().velocidad = -1;
    r->step();
    // Read after the frame that stops the ball, so the three frames that follow have to leave it
    // exactly here.
    double y = r.ball->y;
    r->step(3);
    EXPECT_EQ(r.ball->gravity, 0);
    EXPECT_EQ(r.ball->y, y);
    EXPECT_EQ(r.ball->speed(), 0);
  }
}

// grav is 0 while the ball falls and 1 while it rises, with gravityDirection 270 and 90 to match.
TEST(Ball, ClickTapAndSpaceFlipAndBothInOneFrameCancel) {
  FlightRoom r;
  ASSERT_NE(r.ball, nullptr);
  EXPECT_EQ(r->globals().grav, 0);
  r->click(400, 250);
  r->step();
  EXPECT_EQ(r->globals().grav, 1);
  EXPECT_EQ(r.ball->gravityDirection, 90);
  r->step();
  r->tap(Key::Space);
  r->step();
  EXPECT_EQ(r->globals().grav, 0);
  r->click(10, 10);
  r->tap(Key::Space);
  r->step();
  // From 0 the click gives 1 and the space gives 0 again, so both inputs are counted and neither
  // is dropped.
  EXPECT_EQ(r->globals().grav, 0) << "a click and a space in one frame flip twice";
  // Holding the button flips only on the frame it goes down.
  r->press(400, 250);
  // press() does not let go, so the button is down for five frames. Five flips would also end on 1
  // here, but so does the single one that is wanted.
  r->step(5);
  EXPECT_EQ(r->globals().grav, 1);
}

// The flip is taken at once while the ball is frozen, and the ball begins to rise when the speed
// comes back.
TEST(Ball, PressWhileFrozenFlipsAndTheBallMovesOnResume) {
  FlightRoom r;
  r->globals().velocidad = -1;
  r->step();
  double y = r.ball->y;
  r->click(400, 250);
  r->step(2);
  EXPECT_EQ(r->globals().grav, 1);
  EXPECT_EQ(r.ball->y, y);
  r->globals().velocidad = 1;
  r->step(2);
  // y grows downwards, so a smaller y is higher up.
  EXPECT_LT(r.ball->y, y);
}

TEST(Ball, FreeFallAtSpeedTenGrowsWithoutCeilingAndLeavesTheRoom) {
  FlightRoom r;
  r->globals().velocidad = 10;
  r->step();
  double v1 = r.ball->vspeed;
  r->step();
  // Two frames in a row differ by one frame's gravity, 7.2 at speed 10.
  EXPECT_NEAR(r.ball->vspeed - v1, 7.2, 1e-9);
  ASSERT_TRUE(r->stepUntil([&] { return r->count("P_MUERTE") > 0; }, 100)) << "leaving the room kills the ball";
}

TEST(Ball, SameFlightPerSecondAtBothFrameRates) {
  FlightRoom a(30), b(60);
  double y30 = a.ball->y, y60 = b.ball->y;
  // Fifteen frames at 30 and thirty at 60 are both half a second.
  a->step(15);
  b->step(30);
  // Half a second of fall under speed 1: s = g t^2 / 2 with steps of 1/30 and 1/60 s.
  double d30 = a.ball->y - y30, d60 = b.ball->y - y60;
  EXPECT_GT(d30, 0);
  // The step size alone makes a small difference. From rest, 2.0 * (1 + ... + 15) is 240 and 0.5 *
  // (1 + ... + 30) is 232.5, a ratio of 1.03, so the two falls are compared within a tenth.
  EXPECT_NEAR(d30 / d60, 1.0, 0.1);
}

TEST(Ball, IconSlotsPickTheirSpritesAndTheBallSpinsEachCycle) {
  for (int slot : {1, 8, 15}) {
    FlightRoom r;
    r->globals().player = slot;
    r->step();
    const SpriteRegistry& sprites = r->content().sprites;
    EXPECT_EQ(sprites.name(r.ball->sprite), "S_PLAYER_05_" + std::to_string(slot) + "_ANTI") << "falling look";
    r->click(1, 1);
    r->step();
    EXPECT_EQ(sprites.name(r.ball->sprite), "S_PLAYER_05_" + std::to_string(slot)) << "rising look";
  }
  // Three slots were flown above; here both looks of all fifteen are looked up by name.
  for (int slot = 1; slot <= 15; ++slot) {
    EXPECT_GE(HeadlessGame::sharedContent().sprites.find("S_PLAYER_05_" + std::to_string(slot)), 0) << slot;
    EXPECT_GE(HeadlessGame::sharedContent().sprites.find("S_PLAYER_05_" + std::to_string(slot) + "_ANTI"), 0) << slot;
  }
  FlightRoom r;
  double a0 = r.ball->angle;
  r->step(4);
  EXPECT_LT(r.ball->angle, a0) << "falling: turns clockwise";
  r->click(1, 1);
  r->step();
  // Taken after the frame with the flip, so only frames of rising are compared. Angles grow
  // counterclockwise.
  double a1 = r.ball->angle;
  r->step(4);
  EXPECT_GT(r.ball->angle, a1) << "rising: turns counterclockwise";
}

// Distances are per frame, so those at 60 are half of those at 30: speed 1 gives 15 * 30 or 7.5 *
// 60, 450 pixels a second either way.
TEST(Scroll, PiecesMoveLeftAtTheTableSpeed) {
  struct Row {
    double speed, at30, at60;
  } rows[] = {{-1, 0, 0}, {0, 10, 5}, {1, 15, 7.5}, {2, 20, 10}, {3, 25, 12.5}, {4, 30, 15}, {5, 35, 17.5}, {6, 40, 20}, {10, 70, 35}};
  for (double fraps : {30.0, 60.0}) {
    GameFixture g("test_pieces", fraps);
    g->step();
    Instance* piece = g->all("PISO_01").back();
    ASSERT_NE(piece, nullptr);
    for (const Row& row : rows) {
      // The new speed counts in the very next step, so each row needs one frame and its own
      // starting x.
      g->globals().velocidad = row.speed;
      double x = piece->x;
      g->step();
      EXPECT_DOUBLE_EQ(x - piece->x, fraps == 30 ? row.at30 : row.at60) << "speed " << row.speed << " at " << fraps;
    }
  }
}

TEST(Scroll, FloorStyleReachesEachFloorAtItsCycleEnd) {
  GameFixture g("test_pieces");
  g->step();
  Instance* floor = g->all("PISO_01").back();
  const SpriteRegistry& sprites = g->content().sprites;
  EXPECT_EQ(sprites.name(floor->sprite), "SP1_01");
  g->globals().pisos = 3;
  // The floor may keep its old look for a while after pisos changes, so the test waits up to 200
  // frames for it.
  ASSERT_TRUE(g->stepUntil([&] { return sprites.name(floor->sprite) == "SP3_01"; }, 200));
}

// 180 degrees a second are 6 a frame at 30 and 3 at 60.
TEST(Scroll, SpinningPiecesTurnAtTheSameRatePerSecond) {
  struct Case {
    const char* kind;
    double perSecond;
  } cases[] = {{"O_ENE_03", 180}, {"O_ENE_04", 240}, {"O_DECO_007", 120}};
  for (const Case& c : cases)
    for (double fraps : {30.0, 60.0}) {
      GameFixture g("test_pieces", fraps);
      g->step();
      // Far to the right, so the piece cannot reach the left edge during the test: even the
      // fastest row of the scroll table covers 2100 pixels a second.
      Instance* piece = g->world().create(g->content().kinds.byName(c.kind)->number, 5000, 200);
      double a = piece->angle;
      // As many steps as frames per second, so one second passes.
      g->step(static_cast<int>(fraps));
      EXPECT_NEAR(piece->angle - a, c.perSecond, 1e-9) << c.kind << " at " << fraps;
    }
}

TEST(Scroll, DecorationsUnderLowDetailAndPracticeMode) {
  auto kindNumber = [](const char* name) { return HeadlessGame::sharedContent().kinds.byName(name)->number; };
  // Low detail: three kinds remove themselves at the room start, others stay.
  for (double low : {0.0, 1.0}) {
    // This test adds a room, so it builds content of its own and leaves the shared content as
    // other tests expect it.
    GameContent content;
    buildGameContent(content);
    RoomDef room;
    room.name = "deco_room";
    for (const char* k : {"O_DECO_000", "O_DECO_007", "O_DECO_012", "O_DECO_002", "O_DECO_004"}) {
      Placement p;
      p.kind = content.kinds.byName(k)->number;
      p.x = 600;
      p.y = 200;
      room.placements.push_back(p);
    }
    content.rooms.add(room);
    auto dir = freshDataDir("deco");
    HeadlessGame g(content, HeadlessOptions::in(dir.string()));
    ASSERT_TRUE(g.startIn("deco_room"));
    // Set after the room is started but before its first step, which is early enough for the
    // decorations to see it.
    g.globals().low = low;
    g.step();
    // Five are placed, one of each kind, and low detail takes three away.
    int expected = low == 1 ? 2 : 5;
    EXPECT_EQ(g.count("DECORACION"), expected) << "low " << low;
    std::filesystem::remove_all(dir);
  }
  // Practice mode: O_DECO_012 is gone after its first animation cycle.
  {
    GameFixture g("test_pieces");
    g->step();
    g->globals().save = 1;
    Instance* deco = g->world().create(kindNumber("O_DECO_012"), 4000, 200);
    // The id is kept because the instance is destroyed while waiting; its pointer would dangle,
    // but find() answers null for an id that is gone.
    InstanceId id = deco->id();
    ASSERT_TRUE(g->stepUntil([&] { return g->world().find(id) == nullptr; }, 200));
  }
}

}  // namespace
}  // namespace voltea::test
