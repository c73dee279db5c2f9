// The phone's paths on the desktop: fields ask through the system prompt instead of taking
// typed text, and a finger is the one button.
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/headless/script.h"

namespace voltea::test {
namespace {

// The caller names the directory and has to remove it after the game is gone. The three steps let
// the room settle before a test looks for its instances.
std::unique_ptr<HeadlessGame> androidGame(const std::filesystem::path& dir, const std::string& room) {
  HeadlessOptions o = HeadlessOptions::in(dir.string());
  o.os = OsType::Android;
  auto g = std::make_unique<HeadlessGame>(HeadlessGame::sharedContent(), o);
  EXPECT_TRUE(g->startIn(room));
  g->step(3);
  return g;
}

TEST(Android, AFieldTappedAsksThroughThePromptAndRaisesNoTyping) {
  auto dir = freshDataDir("android");
  auto g = androidGame(dir, "room_search");
  Instance* field = g->first("obj_buscar");
  ASSERT_NE(field, nullptr);
  // Queued before the tap, so the answer is waiting when the prompt opens.
  g->answer({DialogAnswer::Kind::Text, "rampa"});
  g->click(field->x, field->y);
  g->step(2);
  auto prompts = g->events("prompt");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]["text"], "Busque por nombre");
  EXPECT_EQ(g->globals().logbuscar, "rampa");
  EXPECT_FALSE(g->world().services().textInput->active()) << "the prompt, not the keyboard of the game";
  // The game goes before the directory it keeps its files in.
  g.reset();
  std::filesystem::remove_all(dir);
}

TEST(Android, AFingerFlipsInTheFrameItTouches) {
  auto dir = freshDataDir("android");
  auto g = androidGame(dir, "R_NIVEL_01");
  // Waits for the level to be under way; the touch would otherwise meet a ball not yet in play.
  ASSERT_TRUE(g->stepUntil([&] { return g->globals().velocidad >= 1; }, 120));
  std::optional<ScriptError> error;
  auto script = parseScript("@1 finger down 600 100\n@2 finger move 610 120\n@3 finger up 610 120\n", error);
  ASSERT_FALSE(error);
  double before = g->globals().grav;
  // Plays one frame of the three in the script, so the finger is down and not yet lifted: the flip
  // has happened and the left button is still held.
  g->play(script, 1);
  EXPECT_NE(g->globals().grav, before);
  EXPECT_TRUE(g->world().input().button(MouseButton::Left).held);
  g.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voltea::test
