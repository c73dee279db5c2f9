// Effects last as long in seconds at 60 fps as at 30, and vanish at once under low detail.
#include "level_fixture.h"

namespace voltea::testing {
namespace {

class EffectTest : public LevelTest {
 protected:
  // Frames `kind` lives when made in an empty room at `fps`; -1 if it is still there after 2000.
  int lifetime(const std::string& kind, double fps, double low = 0) {
    startIn("T_EFFECTS");
    g().fraps = fps;
    g().low = low;
    game->step();
    make(kind, 400, 250);
    return stepsUntilGone(kind);
  }
};

TEST_F(EffectTest, EachEffectLastsTheSameTimeAtBothFrameRates) {
  addRoom("T_EFFECTS", {});
  for (const char* kind : {"ESTELA_WAVE", "RAYO", "O_PARTICULA_ELLIPSE", "O_PARTICULA_MOUSE", "S_RASTRO_ARA_A",
                           "EFECTO_BOLA", "EFECTO_GOLPE", "O_ENTRADA_LEVEL", "ok", "P_MUERTE"}) {
    int at30 = lifetime(kind, 30), at60 = lifetime(kind, 60);
    EXPECT_GT(at30, 0) << kind;
    EXPECT_EQ(at60, 2 * at30) << kind;
  }
}

TEST_F(EffectTest, LowDetailRemovesDecorativeEffectsAtCreation) {
  addRoom("T_EFFECTS", {});
  for (const char* kind : {"ESTELA_WAVE", "RAYO", "O_PARTICULA_ELLIPSE", "O_PARTICULA_MOUSE", "S_RASTRO_ARA_A", "ok"})
    EXPECT_EQ(lifetime(kind, 30, 1), 0) << kind;
  // Looping decorations and the banner stay.
  EXPECT_EQ(lifetime("ORBE_BLANCO", 30, 1), -1);
  EXPECT_GT(lifetime("O_ENTRADA_LEVEL", 30, 1), 0);
}

TEST_F(EffectTest, PortalsUnderLowDetailStillWorkAndLeaveTheirMark) {
  addLevel("T_LOW_PORTAL", {{"O_VELOCIDAD_X2", 190, 200}});
  startIn("T_LOW_PORTAL");
  g().low = 1;
  game->step(2);
  EXPECT_EQ(g().velocidad, 2);
  EXPECT_EQ(count("O_MARCA_V002"), 1);
  EXPECT_EQ(count("RAYO") + count("O_PARTICULA_ELLIPSE"), 0);
}

}  // namespace
}  // namespace voltea::testing
