// Landing, hazards, leaving the room, portals and the wall rule, in small rooms of their own.
#include "level_fixture.h"

#include "play/balls.h"

namespace voltea::testing {
namespace {

// A floor strip along the bottom (y 450..500) and a ceiling along the top (y 0..50).
std::vector<Piece> floorAndCeiling() {
  std::vector<Piece> p;
  for (double x = -400; x < 2400; x += 400) {
    p.push_back({"PISO_05", x, 450});
    p.push_back({"PISO_05", x, 0});
  }
  return p;
}

class CollisionTest : public LevelTest {
 protected:
  // Whole pixels `inst` can move from (x, y) by `dy` per pixel before it touches a solid.
  int freeDistance(Instance& inst, double dy) {
    int d = 0;
    while (d < 1000 && world().placeFree(inst, inst.x, inst.y + dy * (d + 1))) ++d;
    return d;
  }
  // Makes `kind` with its outline centred on the ball.
  Instance* makeOnBall(const std::string& kind) {
    Instance* inst = make(kind, 0, 0);
    Rect box = world().bbox(*inst);
    inst->x += ball()->x - (box.left + box.right) / 2;
    inst->y += ball()->y - (box.top + box.bottom) / 2;
    return inst;
  }
};

TEST_F(CollisionTest, LandingMovesTenPixelsWhenFallingAndAllTheWayWhenRising) {
  addLevel("T_LANDING", floorAndCeiling());
  struct Case {
    double grav;
    double startY, vspeed;  // a ball 128 pixels from the floor or ceiling, ending inside it
    int expectMoved;        // -1: all the way to the contact
  };
  // The limit depends on the gravity direction only, whichever way the ball moves.
  const Case cases[] = {
      {0, 300, 148, 10}, {1, 200, -148, -1}, {1, 300, 148, -1}, {0, 200, -148, 10}};
  for (const Case& c : cases) {
    startIn("T_LANDING");
    game->step();
    g().grav = c.grav;
    Instance* b = ball();
    b->y = c.startY;
    b->vspeed = c.vspeed;
    double dy = c.vspeed > 0 ? 1 : -1;
    int free = freeDistance(*b, dy);
    ASSERT_GT(free, 10);
    game->step();
    double moved = std::abs(b->y - c.startY);
    EXPECT_DOUBLE_EQ(moved, c.expectMoved < 0 ? free : c.expectMoved) << "grav " << c.grav << " dy " << dy;
    EXPECT_EQ(b->vspeed, 0);
    EXPECT_EQ(count("P_MUERTE"), 0);
  }
}

TEST_F(CollisionTest, BallComesToRestOnTheFloorOverTheFollowingFrames) {
  addLevel("T_REST", floorAndCeiling());
  startIn("T_REST");
  game->step(60);
  Instance* b = ball();
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(world().bbox(*b).bottom, 450, 1.0);
  EXPECT_EQ(count("P_MUERTE"), 0);
}

TEST_F(CollisionTest, BallDiesOnlyWhenItsLastPixelHasLeftTheRoom) {
  addLevel("T_OPEN", {});
  for (double grav : {0.0, 1.0}) {
    startIn("T_OPEN");
    game->step();
    g().grav = grav;
    Instance* b = ball();
    Rect box = world().bbox(*b);
    // After the next frame's move (vspeed 0 plus the speed-1 gravity of 2) half a pixel of
    // the ball is still inside.
    b->vspeed = 0;
    if (grav == 0) b->y += (500 - 0.5 - 2) - box.top;
    else b->y -= box.bottom - (0.5 + 2);
    game->step();
    ASSERT_EQ(count("P_MUERTE"), 0) << "grav " << grav;
    Rect now = world().bbox(*ball());
    // Under a pixel of it is left inside (the turning ball's outline wobbles a little).
    if (grav == 0) EXPECT_TRUE(now.top > 499 && now.top < 500) << now.top;
    else EXPECT_TRUE(now.bottom > 0 && now.bottom < 1) << now.bottom;
    game->step();
    EXPECT_EQ(count("P_FLYNG"), 0);
    EXPECT_EQ(count("P_MUERTE"), 1);
  }
}

TEST_F(CollisionTest, HazardAndFloorInTheSameFrameKill) {
  // A spike standing in the floor's top: one frame's fall takes the ball into both.
  addLevel("T_SPIKE_ON_FLOOR", {{"PISO_05", 0, 300}, {"O_ENE_01", 200, 276}});
  startIn("T_SPIKE_ON_FLOOR");
  game->step();
  ASSERT_EQ(count("P_MUERTE"), 0);
  ball()->y = 150;
  ball()->vspeed = 131;
  game->step();
  EXPECT_EQ(count("P_MUERTE"), 1);
  EXPECT_EQ(count("P_FLYNG"), 0);
  // The ball leaves its mark where it was, the hazard one where it stands, drifting left.
  Instance* hazard = game->first("O_ENE_01");
  Instance* golpe = game->first("EFECTO_GOLPE");
  ASSERT_NE(hazard, nullptr);
  ASSERT_NE(golpe, nullptr);
  EXPECT_EQ(golpe->x, hazard->x);  // made at the hazard after this frame's move
  EXPECT_EQ(golpe->hspeed, -2);
  EXPECT_EQ(count("EFECTO_BOLA"), 1);
}

TEST_F(CollisionTest, PortalReactsToTheFirstBallOnly) {
  struct Case {
    std::string portal, mark;
    double Globals::*global;
    double value;
  };
  const Case cases[] = {{"O_VELOCIDAD_X3", "O_MARCA_V003", &Globals::velocidad, 3},
                        {"O_VELOCIDAD_X5", "O_MARCA_V004", &Globals::velocidad, 5},
                        {"O_VELOCIDAD_X10", "O_MARCA_V010", &Globals::velocidad, 10},
                        {"O_MINIS", "O_MARCA_PORTAL", &Globals::scala, 1},
                        {"O_GRANDE", "O_MARCA_PORTAL", &Globals::scala, 2}};
  addLevel("T_TWO_BALLS", {});
  for (const Case& c : cases) {
    startIn("T_TWO_BALLS");
    game->step();
    make("P_PLAYING_INVERTIDO_XDXD", ball()->x, ball()->y);
    makeOnBall(c.portal);
    game->step();
    EXPECT_EQ(count(c.portal), 0) << c.portal;
    EXPECT_EQ(count(c.mark), 1) << c.portal;
    EXPECT_EQ(count("RAYO"), 1) << c.portal;
    EXPECT_EQ(count("O_PARTICULA_ELLIPSE"), 1) << c.portal;
    EXPECT_EQ(g().*c.global, c.value) << c.portal;
  }
}

TEST_F(CollisionTest, DoublesAndDestroyPortals) {
  addLevel("T_DOUBLES", {});
  startIn("T_DOUBLES");
  game->step();
  makeOnBall("O_CREA");
  game->step();
  EXPECT_EQ(count("P_PLAYING_INVERTIDO_XDXD"), 1);
  EXPECT_EQ(count("O_CREA"), 0);
  // The balls separate; the mirrored one is pulled up while the main one falls.
  game->step(3);
  Instance* twin = game->first("P_PLAYING_INVERTIDO_XDXD");
  EXPECT_LT(twin->y, ball()->y);
  // Only a mirrored ball takes a destroy portal, and it stays.
  Instance* destroyer = makeOnBall("O_DESTRUYE");
  destroyer->y += twin->y - ball()->y;
  game->step();
  EXPECT_EQ(count("P_PLAYING_INVERTIDO_XDXD"), 0);
  EXPECT_EQ(count("O_DESTRUYE"), 1);
  EXPECT_EQ(count("P_FLYNG"), 1);
}

TEST_F(CollisionTest, RunningIntoTheFaceOfAUserFloorBlockKills) {
  // The ball comes to rest on the floor; a block standing on the floor scrolls into it.
  std::vector<Piece> pieces;
  for (double x = 0; x < 3000; x += 400) pieces.push_back({"PISO_05", x, 450});
  pieces.push_back({"PISO_01e", 1200, 400});
  addLevel("T_WALL", pieces);
  startIn("T_WALL");
  game->step(30);
  ASSERT_EQ(count("P_MUERTE"), 0);
  game->stepUntil([&] { return count("OP_01") > 0; }, 100);
  EXPECT_EQ(count("PISO_01e"), 0);
  EXPECT_EQ(count("OP_01"), 1);
  game->stepUntil([&] { return count("P_MUERTE") > 0; }, 5);
  EXPECT_EQ(count("P_MUERTE"), 1);
}

TEST_F(CollisionTest, RestingOnUserFloorBlocksIsSafe) {
  std::vector<Piece> blocks;
  for (double x = 0; x < 3000; x += 50) blocks.push_back({"PISO_01e", x, 400});
  addLevel("T_BLOCK_FLOOR", blocks);
  startIn("T_BLOCK_FLOOR");
  game->step(90);
  EXPECT_EQ(count("OP_01"), 0);
  EXPECT_EQ(count("P_MUERTE"), 0);
  EXPECT_EQ(count("P_FLYNG"), 1);
}

TEST_F(CollisionTest, FinishRecordsTheLevelOutsidePracticeOnly) {
  addLevel("T_FINISH", {{"O_META", 300, 0}});
  for (double save : {0.0, 1.0}) {
    startIn("T_FINISH");
    g().levelxd = 4;
    g().save = save;
    game->stepUntil([&] { return count("O_LEVEL_COMPLETED") > 0; }, 30);
    EXPECT_EQ(count("O_LEVEL_COMPLETED"), 1);
    EXPECT_EQ(count("O_META"), 0);
    EXPECT_EQ(g().nlvl[4], save == 0 ? 1 : 0);
  }
}

TEST_F(CollisionTest, PiecesPastTheLeftEdgeAreGoneAndTheBlackFloorStaysBlack) {
  addLevel("T_PAST", {{"PISO_01", 10, 450}, {"PISO_AFUERA", 400, 0}});
  startIn("T_PAST");
  g().tema = 3;
  game->step(3);
  EXPECT_EQ(count("PISO_01"), 1);
  EXPECT_EQ(game->first("PISO_AFUERA")->blend, (Color{0, 0, 0}));
  game->step(3);
  EXPECT_EQ(count("PISO_01"), 0);
}

}  // namespace
}  // namespace voltea::testing
