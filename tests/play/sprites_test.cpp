// Every piece a level can hold must show a sprite: without one it has no collision mask, and
// a ball passes through it as if it were not there.
#include "level_fixture.h"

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
    // Parent kinds have no instances in a level; the menu screens are not drawn in one.
    if (!info || !info->factory || info->family.size() > 1 || k >= 900) continue;
    if (info->reactions & kReactDraw) continue;  // draws itself
    Instance* inst = world().create(k, 400, 250);
    if (inst && inst->alive() && inst->sprite < 0 && inst->visible) missing.push_back(info->name);
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace voltea::testing
