// Practice mode shows what its buttons do, with their keys on a keyboard, until the player has
// seen it through once; the profile remembers that across launches.
#include "run_fixture.h"

#include "run/practice.h"
#include "storage/profile.h"

namespace voltea::testing {
namespace {

// Checks when the practice hint appears, what it says, and that seeing it through is remembered.
// TextsDrawn is a renderer that keeps only the strings drawn to it, so hintTexts can hand it to
// the hint's onDraw and return the words without a screen. The other tests step the game past the
// hint's whole life, or let the ball die early, and then look at the instance count and the
// profile file.
class TextsDrawn final : public Renderer {
 public:
  std::vector<std::string> texts;
  void drawSprite(int, double, double, double, double, double, double, Color, double) override {}
  // The view is copied into a string because the text it points to may not outlive the call.
  void drawText(double, double, std::string_view text, const TextStyle&) override { texts.emplace_back(text); }
  void drawRect(double, double, double, double, Color, double, bool) override {}
  void drawRoundRect(double, double, double, double, double, Color, double, bool) override {}
  void drawLine(double, double, double, double, double, Color, double) override {}
  void drawEllipse(double, double, double, double, Color, double, bool) override {}
};

class PracticeKeysTest : public RunTest {
 protected:
  std::vector<std::string> hintTexts() {
    TextsDrawn r;
    // With no hint in the room the list stays empty, so a test that searches it for a label fails.
    if (Instance* hint = game->first("O_PRACTICE_KEYS")) hint->onDraw(r);
    return r.texts;
  }
  // Showing and fading time turned into frames, cut to a whole number, with two more so that the
  // hint has surely gone.
  int framesOfHint(double fps) { return int((O_PRACTICE_KEYS::kSeconds + O_PRACTICE_KEYS::kFadeSeconds) * fps) + 2; }
};

TEST_F(PracticeKeysTest, ShownOnceThroughThenNeverAgainNotEvenAfterARestart) {
  enterLevel(1, 1);
  ASSERT_EQ(count("O_PRACTICE_KEYS"), 1);
  std::vector<std::string> texts = hintTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "PONER (Z)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "QUITAR (X)"), texts.end());
  game->step(framesOfHint(30));
  EXPECT_EQ(count("O_PRACTICE_KEYS"), 0);
  // The setting is looked for in the file two steps after the hint has gone.
  game->step(2);
  EXPECT_NE(game->files().read(kProfileFile).value_or("").find("setting practice_keys 1\n"), std::string::npos);
  // Snapshot 1 was taken while it showed; coming back to it does not bring it back.
  dieAndComeBack();
  game->step();
  EXPECT_EQ(count("O_PRACTICE_KEYS"), 0);
  // Nor does the next launch.
  enterLevel(1, 1);
  game->step();
  EXPECT_EQ(count("O_PRACTICE_KEYS"), 0);
}

TEST_F(PracticeKeysTest, ADeathBeforeItWasSeenThroughShowsItAgain) {
  enterLevel(1, 1, 60);
  // Thirty steps at 60 fps are half a second, so the ball dies while the hint still shows.
  game->step(30);
  dieAndComeBack();
  game->step();
  EXPECT_EQ(count("O_PRACTICE_KEYS"), 1);
  EXPECT_EQ(game->files().read(kProfileFile).value_or("").find("practice_keys 1"), std::string::npos);
}

TEST_F(PracticeKeysTest, TouchNamesTheButtonsWithoutKeysAndNormalPlayShowsNothing) {
  enterLevel(1, 0);
  EXPECT_EQ(count("O_PRACTICE_KEYS"), 0);
  startIn("T_RUN");
  // The system and practice mode are set after the room starts but before the step, so the hint
  // that appears is made for touch.
  world().services().os = OsType::Android;
  g().save = 1;
  g().roomexit = roomIndex("T_MENU");
  game->step();
  std::vector<std::string> texts = hintTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "PONER"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "QUITAR"), texts.end());
  for (const std::string& t : texts) EXPECT_EQ(t.find("(Z)"), std::string::npos) << t;
}

}  // namespace
}  // namespace voltea::testing
