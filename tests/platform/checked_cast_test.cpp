// Checked double-to-integer conversions: hostile values never reach a static_cast.
#include "platform/engine/checked_cast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace voltea {
namespace {

// Checks the conversions from double to integer at the edges of each target type. truncatedTo
// drops the fraction and gives nothing when the result does not fit, while wholeTo also refuses a
// fraction and wholeIn adds a range of its own. NaN and the infinities must come back empty.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The range is judged after truncation: 2147483647.9 becomes INT32_MAX and fits, while
// 2147483648.0 does not. For int64 the limits are uneven, since -2^63 is a valid value and 2^63 is
// one too many.
TEST(CheckedCast, HostileValuesAreRefusedAndFittingOnesTruncate) {
  struct Case {
    double value;
    std::optional<int> asInt;
    std::optional<int64_t> asInt64;
  } cases[] = {
      {kNaN, std::nullopt, std::nullopt},
      {kInf, std::nullopt, std::nullopt},
      {-kInf, std::nullopt, std::nullopt},
      {1e300, std::nullopt, std::nullopt},
      {-1e300, std::nullopt, std::nullopt},
      {9.3e18, std::nullopt, std::nullopt},  // just past int64
      {9223372036854775808.0, std::nullopt, std::nullopt},
      {-9223372036854775808.0, std::nullopt, INT64_MIN},
      {2147483648.0, std::nullopt, 2147483648LL},
      {2147483647.9, INT32_MAX, 2147483647LL},
      {-2147483648.5, INT32_MIN, -2147483648LL},
      {-2147483649.0, std::nullopt, -2147483649LL},
      {3.7, 3, 3},
      {-3.7, -3, -3},
      {-0.0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncatedTo<int>(c.value), c.asInt) << c.value;
    EXPECT_EQ(truncatedTo<int64_t>(c.value), c.asInt64) << c.value;
  }
  EXPECT_EQ(truncatedTo<size_t>(-1.0), std::nullopt);
  // Truncation gives zero, which an unsigned type can hold, whereas -1.0 stays negative and is
  // refused.
  EXPECT_EQ(truncatedTo<size_t>(-0.5), size_t{0});
  // This double is 2^64, one above the largest uint64_t.
  EXPECT_EQ(truncatedTo<uint64_t>(1.8446744073709552e19), std::nullopt);
}

TEST(CheckedCast, WholeNumbersOnlyAndWithinTheirRange) {
  EXPECT_EQ(wholeTo<int>(12.0), 12);
  EXPECT_EQ(wholeTo<int>(12.5), std::nullopt);
  EXPECT_EQ(wholeTo<int>(kNaN), std::nullopt);
  EXPECT_EQ(wholeTo<int64_t>(1e300), std::nullopt);
  // The upper bound belongs to the range, so 31 passes and 32 does not.
  EXPECT_EQ(wholeIn(31.0, 1, 31), 31);
  EXPECT_EQ(wholeIn(32.0, 1, 31), std::nullopt);
  EXPECT_EQ(wholeIn(0.0, 1, 31), std::nullopt);
  EXPECT_EQ(wholeIn(-kInf, 1, 31), std::nullopt);
}

}  // namespace
}  // namespace voltea
