// Globals as a damaged snapshot or a --set may bring them: NaN, the infinities, huge values.
// A level starts and plays with them (ball icon, floor style, theme tint, progress bar, music)
// without an undefined conversion; the sanitizer build turns one into a failure.
#include <limits>

#include "level_fixture.h"

namespace voltea::testing {
namespace {

class HostileGlobals : public LevelTest {};

TEST_F(HostileGlobals, ALevelStartsAndPlaysWithThem) {
  const double kInf = std::numeric_limits<double>::infinity();
  for (double value : {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 1e300, -1e300, 4294967296.0}) {
    startIn("R_NIVEL_01");
    for (double* global : {&g().player, &g().pisos, &g().tema, &g().nivelentra, &g().levelxd, &g().save})
      *global = value;
    game->step(3);
    ASSERT_NE(ball(), nullptr) << value;
    game->tap(Key::Space);
    game->step(10);
    game->tap(Key::Space);
    game->step(10);
    EXPECT_GT(world().frame(), 20) << value;
  }
}

}  // namespace
}  // namespace voltea::testing
