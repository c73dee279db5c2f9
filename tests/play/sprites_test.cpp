// Every piece a level can hold must show a sprite: without one it has no collision mask, and
// a ball passes through it as if it were not there.
#include "level_fixture.h"

#include "play/balls.h"
#include "play/effects.h"
#include "play/pieces.h"
#include "run/hud.h"

namespace voltea::testing {
namespace {

class PieceSpriteTest : public LevelTest {};

TEST_F(PieceSpriteTest, EveryPieceAndEffectHasASprite) {
  addLevel("T_SPRITES", {});
  startIn("T_SPRITES");
  game->step();
  std::vector<std::string> missing;
  const auto& kinds = testContent().kinds;
  for (int k = 0; k <= kinds.maxNumber(); ++k) {
    const KindInfo* info = kinds.byNumber(k);
    // Parent kinds have no instances of their own.
    if (!info || !info->factory || info->family.size() > 1) continue;
    if (info->reactions & kReactDraw) continue;  // draws itself
    Instance* inst = world().create(k, 400, 250);
    if (!inst) continue;
    // What a played level is made of: pieces, balls, effects and its on-screen objects.
    bool inLevel = inst->isA<PIEZA>() || inst->isA<Ball>() || inst->isA<EFECTO>() || inst->isA<HudObject>();
    if (inLevel && inst->alive() && inst->sprite < 0 && inst->visible) missing.push_back(info->name);
    inst->destroy();
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace voltea::testing
