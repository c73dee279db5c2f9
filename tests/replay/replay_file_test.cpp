// The replay format: what is written reads back the same, and the reader refuses anything
// malformed or over its caps with a clear reason, without building what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "replay/replay_file.h"

namespace voltea {
namespace {

Replay sample() {
  Replay r;
  r.version = kReplayMovesVersion;
  r.levelHash = 0x0123456789abcdefull;
  r.fps = 60;
  r.seed = 42;
  r.icon = 7;
  r.practice = true;
  r.finishFrame = 812;
  r.events = {{14, ReplayEvent::Type::KeyDown, Key::Space},
              {15, ReplayEvent::Type::KeyUp, Key::Space},
              {15, ReplayEvent::Type::Press, Key::None, MouseButton::Left, 441.3333333333333, 0.1},
              {16, ReplayEvent::Type::Move, Key::None, MouseButton::Left, 30.125, -0.5},
              {90, ReplayEvent::Type::Release, Key::None, MouseButton::Right, -3, 499.75}};
  return r;
}

std::string header(size_t events, int version = 1) {
  return "voltea-replay " + std::to_string(version) + "\ngame 13\nlevel 0123456789abcdef\nfps 30\nseed 0\nicon 1\nmode normal\nfinish 0\nevents " +
         std::to_string(events) + "\n";
}

TEST(ReplayFile, RoundTripsEveryFieldExactly) {
  Replay r = sample();
  std::string text = writeReplay(r);
  ReplayReadError error;
  auto back = readReplay(text, &error);
  ASSERT_TRUE(back) << error.line << ": " << error.message;
  EXPECT_EQ(*back, r);
  EXPECT_EQ(writeReplay(*back), text);
  // Written on another system: carriage returns are read as line ends.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(readReplay(crlf).value_or(Replay{}), r);
}

// A replay is written in the oldest version that holds its events, so that games from before
// pointer moves still read every replay without them.
TEST(ReplayFile, WritesTheFirstVersionUnlessItHoldsMoves) {
  Replay r = sample();
  r.version = 1;
  EXPECT_EQ(writeReplay(r).substr(0, 16), "voltea-replay 2\n") << "moves need the second version";
  std::erase_if(r.events, [](const ReplayEvent& e) { return e.type == ReplayEvent::Type::Move; });
  std::string old = writeReplay(r);
  EXPECT_EQ(old.substr(0, 16), "voltea-replay 1\n");
  EXPECT_EQ(readReplay(old).value_or(Replay{}), r);
}

TEST(ReplayFile, RefusesMalformedText) {
  struct Case {
    std::string text, why;
    int line;
  } cases[] = {
      {"", "not a replay", 0},
      {"hello\n", "not a replay", 1},
      {"voltea-replay 3\n", "newer version", 1},
      {header(0).replace(header(0).find("fps 30"), 6, "fps 45") + "end\n", "fps", 4},
      {header(0).replace(header(0).find("icon 1"), 6, "icon 99") + "end\n", "icon", 6},
      {header(0).replace(header(0).find("0123456789abcdef"), 16, "0123456789abcdeg") + "end\n", "HASH", 3},
      {header(1) + "@0 keydown space\nend\n", "frame out of range", 10},
      {header(1) + "@-5 keydown space\nend\n", "frame out of range", 10},
      {header(1) + "@1000001 keydown space\nend\n", "frame out of range", 10},
      {header(1) + "@99999999999999999999999 keydown space\nend\n", "expected '@FRAME", 10},
      {header(2) + "@5 keydown space\n@4 keyup space\nend\n", "backwards", 11},
      {header(1) + "@5 keydown nokey\nend\n", "key name", 10},
      {header(1) + "@5 press left nan 3\nend\n", "left|right", 10},
      {header(1) + "@5 press left 1e300 3\nend\n", "left|right", 10},
      {header(1) + "@5 press middle 1 3\nend\n", "left|right", 10},
      {header(1) + "@5 type hello\nend\n", "unknown event", 10},
      // Pointer moves came with the second version.
      {header(1) + "@5 move 1 2\nend\n", "unknown event", 10},
      {header(1, 2) + "@5 move 1\nend\n", "move X Y", 10},
      {header(1, 2) + "@5 move 1 inf\nend\n", "move X Y", 10},
      {header(1, 2) + "@5 move 1 2 3\nend\n", "move X Y", 10},
      {header(2) + "@5 keydown space\nend\n", "expected '@FRAME", 11},
      {header(2) + "@5 keydown space\n", "cut short", 10},
      {header(0), "expected 'end'", 9},
      {header(0) + "end\nmore\n", "after 'end'", 11},
      {header(0) + "end\n\x01\xff", "after 'end'", 11},
  };
  for (const Case& c : cases) {
    ReplayReadError error;
    EXPECT_FALSE(readReplay(c.text, &error)) << c.text;
    EXPECT_NE(error.message.find(c.why), std::string::npos) << c.text << " -> " << error.message;
    EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.message;
  }
}

TEST(ReplayFile, HostileSizesAreRefusedBeforeTheyAreBuilt) {
  ReplayReadError error;
  // A count over the cap is refused on its own line, before any event is read or reserved.
  EXPECT_FALSE(readReplay(header(1000000) + "end\n", &error));
  EXPECT_NE(error.message.find("more than"), std::string::npos);
  EXPECT_FALSE(readReplay(header(static_cast<size_t>(-1)) + "end\n", &error));
  // Text over the size cap is refused whole.
  std::string big = header(0) + "end\n" + std::string(kReplayMaxBytes, '\n');
  EXPECT_FALSE(readReplay(big, &error));
  EXPECT_EQ(error.line, 0);
  EXPECT_NE(error.message.find("larger than"), std::string::npos);
  // The caps themselves are reachable.
  std::string full = header(2) + "@1 keydown space\n@1000000 keyup space\nend\n";
  auto r = readReplay(full, &error);
  ASSERT_TRUE(r) << error.message;
  EXPECT_EQ(r->events.back().frame, kReplayMaxFrame);
}

}  // namespace
}  // namespace voltea
