/*
 * Checks the strict validation of plain level text, which gives no value for acceptable text and
 * otherwise a problem with a line number, counted from 1, and a message. Text from the level
 * writer and from both flag rewrites has to pass, so the checker and the writers must be changed
 * together. Damaged texts then pin down which line is blamed for each kind of fault.
 */
#include "storage/level_check.h"

#include <gtest/gtest.h>

#include "level_fixtures.h"
#include "storage/level_file.h"
#include "storage/level_line.h"

namespace voltea {
namespace {

using testing::encodedLines;

TEST(LevelCheck, AcceptsWhatTheEditorAndTheRewritesWrite) {
  LevelDraft draft;
  draft.width = 3000;
  draft.song = "Candy_Factory";
  draft.records = {{1, 2, 1, 1, 0, "obj_D1_e"}, {3, 4, 0.25, 0.25, 180, "obj_VX4_e"}};
  std::string text = levelText(draft);
  EXPECT_FALSE(checkLevelText(text));
  EXPECT_FALSE(checkLevelText(*verifiedRewrite(text)));
  EXPECT_FALSE(checkLevelText(*uploadedRewrite(text)));
  // The fourth line is 1 here, and then any song name passes. With 0 there, as in the "unknown
  // song" case below, the name must be a known one.
  EXPECT_FALSE(checkLevelText(encodedLines({"0", "10", "0", "1", "anything"})));
}

TEST(LevelCheck, NamesTheFirstProblemAndItsLine) {
  std::string good = encodedLines({"0", "800", "1", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e"});
  // For text that ends too soon, the reported line is the first one missing. The cut record has 5
  // + 6 + 1 = 12 lines and gives 13; the huge count has only its header and gives 6.
  struct Case { const char* what; std::string text; int line; const char* message; } cases[] = {
      {"not base64", "MA==\nnot base64!\n", 2, "not Base64"},
      {"bad flag", encodedLines({"3", "800", "0", "0", "life"}), 1, "verified flag"},
      {"bad width", encodedLines({"0", "far", "0", "0", "life"}), 2, "level width"},
      {"fractional count", encodedLines({"0", "800", "1.5", "0", "life"}), 3, "record count"},
      {"unknown song", encodedLines({"0", "800", "0", "0", "Life"}), 5, "unknown song"},
      {"short header", encodedLines({"0", "800"}), 3, "ends before line 3"},
      {"bad angle", encodedLines({"0", "800", "1", "0", "life", "1", "2", "1", "1", "?", "obj_D2_e"}), 10, "angle"},
      {"unknown id", encodedLines({"0", "800", "1", "0", "life", "1", "2", "1", "1", "0", "obj_end_e"}), 11, "identifier"},
      {"cut record", encodedLines({"0", "800", "2", "0", "life", "1", "2", "1", "1", "0", "obj_D2_e", "5"}), 13, "ends before"},
      {"huge count", encodedLines({"0", "800", "1e300", "0", "life"}), 6, "ends before"},
      {"extra lines", good + encodeLine("5") + "\n", 12, "after the counted"},
      {"no final break", good.substr(0, good.size() - 1), 11, "line break"},
  };
  for (const auto& c : cases) {
    std::optional<LevelProblem> problem = checkLevelText(c.text);
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->line, c.line) << c.what << ": " << problem->message;
    // Only a fragment of the message is compared, so the wording around it may change.
    EXPECT_NE(problem->message.find(c.message), std::string::npos) << c.what << ": " << problem->message;
  }
}

}  // namespace
}  // namespace voltea
