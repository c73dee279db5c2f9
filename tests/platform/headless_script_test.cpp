// The headless script and the dump with hostile numbers: a clear error naming the line, never
// an undefined conversion.
#include <gtest/gtest.h>

#include <limits>

#include "engine_fixture.h"
#include "platform/headless/script.h"
#include "platform/headless/state_dump.h"

namespace voltea::test {
namespace {

// Pushes extreme numbers through the script parser and through the reading and writing of globals
// as JSON. Numbers that cannot be used must come back as an error with nothing taken over, while
// large but finite ones pass. The parser tests need no world; the globals test steps one first.
TEST(HeadlessScript, HostileFramesAndCoordinatesAreErrorsOfTheirLine) {
  const char* lines[] = {
      "@1e300 key space", "@-1e300 key space", "@nan key space",  "@inf key space",
      "@-inf key space",  "@1e19 key space",   "@0 key space",    "@2.5 key space",
      "@1 move nan 5",    "@1 move 5 inf",     "@1 press left -inf 3",
      "@1 release right 1e400 2",
  };
  for (const char* line : lines) {
    std::optional<ScriptError> error;
    // The bad line stands third, after a good line and a comment, so the reported number shows
    // that comments count and the empty result that earlier good events are dropped too.
    auto events = parseScript(std::string("@1 key enter\n# fine\n") + line + "\n@4 quit\n", error);
    ASSERT_TRUE(error) << line;
    EXPECT_EQ(error->line, 3) << line;
    EXPECT_TRUE(events.empty()) << line;
  }
  std::optional<ScriptError> error;
  // The frame still fits a signed 64-bit integer, unlike 1e19 above. Events come back ordered by
  // frame, so the move written second is events[0].
  auto events = parseScript("@9000000000000000000 key space\n@1 move 1e300 -1e300\n", error);
  ASSERT_FALSE(error) << error->message;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].frame, 9000000000000000000LL);
  EXPECT_EQ(events[0].x, 1e300);
}

TEST(StateDump, NonFiniteValuesAndHostileAssignments) {
  TestWorld t;
  t.step();
  t.globals.score = std::numeric_limits<double>::quiet_NaN();
  nlohmann::json globals = globalsToJson(t.world);
  EXPECT_TRUE(globals["score"].is_number_float()) << globals.dump();  // written as null
  EXPECT_EQ(globals.dump().find("nan"), std::string::npos);
  for (double big : {1e300, -1e300, std::numeric_limits<double>::infinity()}) {
    t.globals.score = big;
    EXPECT_NO_FATAL_FAILURE(globalsToJson(t.world).dump());
  }
  t.globals.score = 3;
  EXPECT_EQ(globalsToJson(t.world)["score"], 3);
  // Each index must be refused with a message, and the score of 3 set above must survive all five
  // attempts.
  for (const char* name : {"score[1e300]", "score[-1e300]", "score[nan]", "score[-1]", "score[inf]"}) {
    std::string error;
    EXPECT_FALSE(setGlobal(t.world, name, "1", error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  EXPECT_EQ(t.globals.score, 3);
}

}  // namespace
}  // namespace voltea::test
