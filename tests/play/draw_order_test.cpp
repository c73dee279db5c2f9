// What a frame shows: the order in which a level's objects are drawn, and one picture per frame.
#include <string>
#include <vector>

#include "level_fixture.h"
#include "platform/services/renderer.h"

namespace voltea::testing {
namespace {

// Records the sprite of every draw and how often a frame is shown.
class RecordingTarget final : public DrawTarget, public Renderer {
 public:
  // The registry is kept by reference, and in the test it comes from the running game's world, so
  // that game must outlive this target.
  explicit RecordingTarget(const SpriteRegistry& sprites) : sprites_(sprites) {}
  // Emptying the list here leaves only the latest frame's draws in it, while `shown` keeps adding
  // up over the whole run.
  void beginFrame(Color) override { drawn.clear(); }
  void beginView(const ViewState&) override {}
  void drawBackground(const BackgroundLayer&, int, int) override {}
  Renderer& renderer() override { return *this; }
  void endFrame() override { ++shown; }
  void drawSprite(int sprite, double, double, double, double, double, double, Color, double) override {
    // An index outside the registry is recorded as "?", which matches no sprite prefix searched
    // for below.
    drawn.push_back(sprites_.valid(sprite) ? sprites_.at(sprite).name : "?");
  }
  void drawText(double, double, std::string_view, const TextStyle&) override {}
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}

  std::vector<std::string> drawn;
  int shown = 0;

 private:
  const SpriteRegistry& sprites_;
};

TEST_F(LevelTest, TheBallIsDrawnOverItsTrailAndEachFrameIsShownOnce) {
  addLevel("T_DRAW", {{"PISO_01", 0, 400}});
  startIn("T_DRAW");
  g().player = 7;
  game->step(5);
  ASSERT_GT(count("ESTELA_WAVE"), 0);
  RecordingTarget target(world().sprites());
  for (int frame = 1; frame <= 3; ++frame) {
    // `shown` is not reset between frames, so a missed or doubled present makes it differ from the
    // loop counter.
    world().stepAndDraw(game->input(), target);
    EXPECT_EQ(target.shown, frame) << "a frame is presented once";
  }
  // Gives the position of the latest draw whose name starts with `prefix`, or -1. Draws of trail,
  // trail, ball give 1 for the trail and 2 for the ball.
  auto last = [&](const std::string& prefix) {
    int at = -1;
    for (size_t i = 0; i < target.drawn.size(); ++i)
      if (target.drawn[i].rfind(prefix, 0) == 0) at = static_cast<int>(i);
    return at;
  };
  int ball = last("S_PLAYER_05_7");
  int trail = last("S_Estela_Wave");
  // Both must be found first: a missing trail would be -1 and let the comparison below pass with
  // nothing compared.
  ASSERT_GE(ball, 0);
  ASSERT_GE(trail, 0);
  EXPECT_GT(ball, trail) << "every trail piece lies under the ball";
}

}  // namespace
}  // namespace voltea::testing
