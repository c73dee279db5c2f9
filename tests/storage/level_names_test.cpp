/*
 * Settles which names may become level files and where those files live. A local name is judged by
 * checkLevelName, and localLevelFile and levelNameMessage must agree with that verdict. A
 * downloaded level gets its key from its id instead, and levelFileOf turns either kind of name
 * into a file name.
 */
#include "storage/level_names.h"

#include <gtest/gtest.h>

namespace voltea {
namespace {

TEST(LevelNames, RefusesNamesThatAreNotPlainFileStems) {
  // Reserved names are matched whole and without regard to case: SAVE51 is refused, while save0,
  // save01, save52 and level_list2 pass. The name with a zero byte is built with its length, since
  // a plain literal would end at the zero and become "a".
  struct Case { std::string name; LevelNameProblem problem; } cases[] = {
      {"Mi nivel 3", LevelNameProblem::None},
      {"level_list2", LevelNameProblem::None},
      {"save52", LevelNameProblem::None},
      {"save0", LevelNameProblem::None},
      {"save01", LevelNameProblem::None},
      {"12345", LevelNameProblem::None},
      {"", LevelNameProblem::Empty},
      {"a/b", LevelNameProblem::PathLike},
      {"a\\b", LevelNameProblem::PathLike},
      {"..", LevelNameProblem::PathLike},
      {"a..b", LevelNameProblem::PathLike},
      {std::string("a\0b", 3), LevelNameProblem::PathLike},
      {"a\nb", LevelNameProblem::LineBreak},
      {"a\r", LevelNameProblem::LineBreak},
      {"logged", LevelNameProblem::Reserved},
      {"accountId", LevelNameProblem::Reserved},
      {"USERID", LevelNameProblem::Reserved},
      {"level_list", LevelNameProblem::Reserved},
      {"Level_Amount", LevelNameProblem::Reserved},
      {"online_levels", LevelNameProblem::Reserved},
      {"search", LevelNameProblem::Reserved},
      {"save1", LevelNameProblem::Reserved},
      {"SAVE51", LevelNameProblem::Reserved},
      {"miramexd2", LevelNameProblem::Reserved},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkLevelName(c.name), c.problem) << c.name;
    // A file name is given exactly when there is no problem, and a message exactly when there is
    // one.
    EXPECT_EQ(localLevelFile(c.name).has_value(), c.problem == LevelNameProblem::None) << c.name;
    EXPECT_EQ(levelNameMessage(c.problem).empty(), c.problem == LevelNameProblem::None) << c.name;
  }
  EXPECT_EQ(localLevelFile("A"), "A.cry");
}

TEST(LevelNames, DownloadedLevelsLiveApartUnderAllDigitIds) {
  EXPECT_EQ(downloadedLevelKey("1234"), "downloads/1234");
  // The last id is all digits but 21 long, so the length is limited too.
  for (const char* bad : {"", "12a", "-1", "1.5", "../1", "1 ", "123456789012345678901"})
    EXPECT_FALSE(downloadedLevelKey(bad)) << bad;

  EXPECT_EQ(levelFileOf("downloads/1234"), "downloads/1234.cry");
  EXPECT_EQ(levelFileOf("1234"), "1234.cry");  // a local level may be called 1234
  EXPECT_EQ(levelFileOf("Mine"), "Mine.cry");
  // The downloads/ prefix alone is not enough: the part after it must again be a valid id.
  for (const char* bad : {"downloads/x", "downloads/", "downloads/../a", "accountId", "a/b", ""})
    EXPECT_FALSE(levelFileOf(bad)) << bad;
}

}  // namespace
}  // namespace voltea
