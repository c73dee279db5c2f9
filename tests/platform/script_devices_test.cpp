// The script verbs of controllers and fingers: what they put into a frame's input, and the
// lines they refuse.
#include <gtest/gtest.h>

#include <deque>

#include "platform/headless/script.h"

namespace voltea {
namespace {

// Parses short scripts of controller and finger verbs, then plays the events frame by frame into
// an input state. Fingers arrive as the left mouse button and the pointer position. Frames are
// applied in rising order, because held buttons and releases depend on what earlier frames left
// behind.
TEST(ScriptDevices, PadAndFingerVerbsFeedTheFrames) {
  std::optional<ScriptError> error;
  auto events = parseScript("@1 pad a\n@1 paddown start\n@2 finger down 10 20\n@3 finger move 30 40\n"
                            "@4 finger up 50 60\n@4 padup start\n",
                            error);
  ASSERT_FALSE(error) << error->message;
  ScriptPlayer player(events);
  std::deque<DialogAnswer> answers;
  // One state serves all four frames: Start goes down in frame 1 and must stay held until its
  // padup in frame 4, with no event for it between.
  InputState in;
  player.apply(1, in, answers);
  EXPECT_TRUE(in.pad(PadButton::A).pressed);
  EXPECT_TRUE(in.pad(PadButton::Start).held);
  player.apply(2, in, answers);
  EXPECT_TRUE(in.pad(PadButton::A).released) << "pad is down one frame, up the next";
  EXPECT_TRUE(in.button(MouseButton::Left).pressed);
  EXPECT_EQ(in.pointerX, 10);
  player.apply(3, in, answers);
  EXPECT_TRUE(in.button(MouseButton::Left).held);
  EXPECT_EQ(in.pointerY, 40);
  // The lift carries its own position, so the pointer ends at 50, not at the 30 of the last move.
  player.apply(4, in, answers);
  EXPECT_TRUE(in.button(MouseButton::Left).released);
  EXPECT_EQ(in.pointerX, 50);
  EXPECT_FALSE(in.pad(PadButton::Start).held);
}

TEST(ScriptDevices, MalformedLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"@1 pad z", "unknown controller button 'z'"},
      {"@1 pad", "needs one controller button"},
      {"@1 paddown a b", "needs one controller button"},
      {"@1 finger press 1 2", "finger needs down|move|up X Y"},
      {"@1 finger down 1", "finger needs down|move|up X Y"},
      {"@1 finger up x 2", "bad coordinates"},
  };
  for (const Case& c : cases) {
    std::optional<ScriptError> error;
    parseScript(std::string("# comment\n") + c.line + "\n", error);
    ASSERT_TRUE(error) << c.line;
    // The comment ahead of the bad line counts, hence 2.
    EXPECT_EQ(error->line, 2) << c.line;
    EXPECT_NE(error->message.find(c.says), std::string::npos) << c.line << ": " << error->message;
  }
}

}  // namespace
}  // namespace voltea
