/*
 * Pins down the text layer under level files: Base64 of single lines, numbers written and parsed,
 * and text split into lines and joined again. The first three tests run tables of input and
 * expected result, and the last checks the handling of line breaks.
 */
#include "storage/level_line.h"

#include <gtest/gtest.h>

namespace voltea {
namespace {

TEST(LevelLine, Base64WithPaddingRoundTrips) {
  struct Case { const char* value; const char* line; } cases[] = {
      {"", ""}, {"0", "MA=="}, {"2000", "MjAwMA=="}, {"obj_VX1_e", "b2JqX1ZYMV9l"},
      {"\xC3\xB1", "w7E="},  // UTF-8 text goes through as bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeLine(c.value), c.line);
    EXPECT_EQ(decodeLine(c.line), c.value);
    EXPECT_TRUE(isEncodedLine(c.line));
  }
  // Lines that are not Base64 of the standard alphabet read as empty.
  for (const char* bad : {"MA", "M=A=", "b2JqX1ZYMV9l;", "a-_b", "MA==\r", " MA=="}) {
    // An empty result alone does not mean failure, since the empty line is valid and decodes to
    // the same text. isEncodedLine tells the two apart.
    EXPECT_EQ(decodeLine(bad), "") << bad;
    EXPECT_FALSE(isEncodedLine(bad)) << bad;
  }
}

TEST(LevelLine, NumbersWholeOrToTwoDecimals) {
  struct Case { double value; const char* text; } cases[] = {
      {2000, "2000"}, {0.5, "0.50"}, {37.8712, "37.87"}, {-12.345, "-12.35"}, {-3, "-3"},
      {0, "0"}, {-0.0, "0"}, {1.000001, "1"}, {359.999999, "360"}, {-0.001, "0.00"},
      {1e15, "1000000000000000"},
  };
  // 359.999999 is near enough to a whole number to print as 360. -0.001 is not, so it gets two
  // decimals and loses its minus sign in the rounding.
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(LevelLine, ReadersAcceptAnyDecimalNotationAndReadTheRestAsZero) {
  struct Case { const char* text; double value; bool number; } cases[] = {
      {"2000", 2000, true}, {"0.50", 0.5, true}, {"-1.25", -1.25, true}, {".5", 0.5, true},
      {"5.", 5, true}, {"+7", 7, true}, {"1e2", 100, true},
      {"", 0, false}, {"abc", 0, false}, {"1,5", 0, false}, {"12px", 0, false},
      {" 3000", 3000, true}, {"3000 ", 3000, true}, {"\t-2.5 \t", -2.5, true}, {" ", 0, false},
      {"3 000", 0, false}, {"- 3", 0, false}, {"nan", 0, false}, {"inf", 0, false}, {"1e999", 0, false}, {"+", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
    // Refused text reads as 0, so the value alone cannot show that it was refused.
    EXPECT_EQ(isNumber(c.text), c.number) << c.text;
  }
}

TEST(LevelLine, SplitAcceptsLfAndCrLf) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(splitLines("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(splitLines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(splitLines("a\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(splitLines("a\n\nb\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(splitLines(""), Lines{});
  // A break ends a line rather than starting one, so a lone break is one empty line and empty text
  // has none.
  EXPECT_EQ(splitLines("\n"), Lines{""});
  EXPECT_EQ(joinLines({"a", "", "b"}), "a\n\nb\n");
}

}  // namespace
}  // namespace voltea
