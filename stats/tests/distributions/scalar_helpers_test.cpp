/*
 * Pins down how the scalar helpers treat missing values and how they round to significant digits.
 * The integer comparisons answer 0 or 1 even when an argument is NA, while the double group also
 * has versions that hand NA on. Rounding is tried on a table of worked cases and then over 61
 * powers of ten. The tests share no state and can run in any order.
 */
#include "stats/distributions/scalar_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

TEST(NAComparisons, IntegerFamily) {
  EXPECT_EQ(equalOrBothNAInt(NA, NA), 1);
  EXPECT_EQ(equalOrBothNAInt(NA, 1), 0);
  EXPECT_EQ(equalOrBothNAInt(2, 2), 1);
  EXPECT_EQ(notEqualOrOneNAInt(NA, 1), 1);
  // Infinity is not told apart from NA here: NA against 1 counts as different, NA against infinity
  // does not.
  EXPECT_EQ(notEqualOrOneNAInt(NA, INFINITY), 0);
  EXPECT_EQ(greaterInt(NA, 1), 0);
  EXPECT_EQ(greaterInt(1, NA), 0);
  EXPECT_EQ(greaterInt(2, 1), 1);
  EXPECT_EQ(greaterEqualInt(1, 1), 1);
  EXPECT_EQ(lessEqualInt(1, 1), 1);
  EXPECT_EQ(lessInt(1, 2), 1);
  EXPECT_EQ(lessInt(NA, 2), 0);
}

TEST(NAComparisons, DoubleFamilyAndThreeValuedLogic) {
  EXPECT_TRUE(isNA(compareEqualNA(NA, NA)));
  EXPECT_EQ(equalOrBothNA(NA, NA), 1.0);
  EXPECT_EQ(equalOrBothNA(NA, 0), 0.0);
  EXPECT_EQ(notEqualOrOneNA(NA, 0), 1.0);
  EXPECT_EQ(compareEqualNA(3, 3), 1.0);
  EXPECT_EQ(compareNotEqualNA(3, 3), 0.0);
  EXPECT_TRUE(isNA(compareLessNA(1, NA)));
  EXPECT_EQ(compareLessNA(1, 2), 1.0);
  EXPECT_EQ(compareGreaterNA(1, 2), 0.0);
  EXPECT_EQ(compareGreaterEqualNA(2, 2), 1.0);
  EXPECT_EQ(compareLessEqualNA(3, 2), 0.0);
  EXPECT_EQ(logicalOrNA(NA, 2), 1.0);
  EXPECT_EQ(logicalOrNA(0, -1), 1.0);
  EXPECT_TRUE(isNA(logicalOrNA(NA, 0)));
  EXPECT_TRUE(isNA(logicalOrNA(NA, NA)));
  EXPECT_EQ(logicalOrNA(0, 0), 0.0);
  // A zero does not settle the AND when the other side is NA, whereas a nonzero value does settle
  // the OR above.
  EXPECT_TRUE(isNA(logicalAndNA(0, NA)));
  EXPECT_EQ(logicalAndNA(0, 5), 0.0);
  EXPECT_EQ(logicalAndNA(3, 5), 1.0);
}

TEST(SignificantDigits, RoundsAndThresholds) {
  struct Case {
    double x;
    int32_t digits;
    double threshold;
    double expected;
  } cases[] = {
      {123.456, 2, 0, 120},
      {0.0012345, 3, 0, 0.00123},
      {0.5, 2, 0, 0.5},
      {-987.6, 1, 0, -1000},
      {0.004, 3, 0.005, 0},
      {5, 0, 0, 5},
      {999.99997, 4, 0, 1000},
      {0.012345, 2, 0, 0.012},
      {-0.09876, 2, 0, -0.099},
      {1.23456e-300, 3, 0, 1.23e-300},
      {8.7654e300, 2, 0, 8.8e300},
      {0.1, 2, 0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " to " << c.digits);
    // The tolerance is relative, a few units in the last place, so an expected 0 must be met
    // exactly.
    EXPECT_NEAR(roundToSignificantDigits(c.x, c.digits, c.threshold), c.expected,
                1e-15 * std::fabs(c.expected));
  }
  EXPECT_TRUE(isNA(roundToSignificantDigits(NA, 3, 0)));
  // A double carries about 17 significant digits, so asking for 25 must return the argument
  // unchanged.
  EXPECT_EQ(roundToSignificantDigits(1.2345, 25, 0), 1.2345);
}

// The digits asked for are kept at every magnitude.
TEST(SignificantDigits, KeepTheirCountAtEveryMagnitude) {
  for (int e = -30; e <= 30; ++e) {
    SCOPED_TRACE(e);
    const double scale = std::pow(10.0, e);
    EXPECT_NEAR(roundToSignificantDigits(1.23456789 * scale, 3, 0), 1.23 * scale, 1e-14 * scale);
    EXPECT_NEAR(roundToSignificantDigits(9.87654321 * scale, 5, 0), 9.8765 * scale, 1e-14 * scale);
  }
}

}  // namespace
}  // namespace tamrix
