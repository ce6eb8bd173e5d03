#include "stats/distributions/studentized_range.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

class StudentizedRange : public testing::ThreadErrorFixture {};

TEST_F(StudentizedRange, EndsAndInvalidParameters) {
  EXPECT_EQ(studentizedRangeCdf(0, 1, 3, 10, 0), 0.0);
  EXPECT_EQ(studentizedRangeCdf(0, 1, 3, 10, 1), 1.0);
  EXPECT_EQ(studentizedRangeCdf(-2, 1, 3, 10, 0), 0.0);
  EXPECT_TRUE(isNA(studentizedRangeCdf(3, 1, 1, 10, 0)));
  EXPECT_TRUE(isNA(studentizedRangeCdf(3, 0.5, 3, 10, 0)));
  EXPECT_TRUE(isNA(studentizedRangeCdf(3, 1, 3, 1.5, 0)));
  EXPECT_TRUE(isNA(studentizedRangeQuantile(0.9, 1, 1, 10, 0)));
  EXPECT_TRUE(isNA(studentizedRangeCdf(NA, 1, 3, 10, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 0) << "invalid parameters give NA without an error";
  EXPECT_TRUE(isNA(studentizedRangeQuantile(1.5, 1, 3, 10, 0)));
  EXPECT_THAT(0, HasPendingError(605));
}

TEST_F(StudentizedRange, TwoMeansAreStudentsTTimesRootTwo) {
  for (double df : {2.0, 7.0, 40.0}) {
    for (double q : {0.3, 2.0, 5.5}) {
      SCOPED_TRACE(::testing::Message() << "q " << q << " df " << df);
      const double t = studentTTwoSidedProb(q / std::sqrt(2.0), df);
      EXPECT_EQ(studentizedRangeCdf(q, 1, 2, df, 0), 1.0 - t);
      EXPECT_EQ(studentizedRangeCdf(q, 1, 2, df, 1), t);
    }
    EXPECT_NEAR(studentizedRangeQuantile(0.95, 1, 2, df, 0), studentTQuantile(0.975, df) * std::sqrt(2.0),
                1e-12);
  }
}

TEST_F(StudentizedRange, QuantilesMatchTablesAndInvertTheCdf) {
  // Tabulated 5% points of the studentized range (three means, ten degrees
  // of freedom; five means, twenty).
  EXPECT_NEAR(studentizedRangeQuantile(0.95, 1, 3, 10, 0), 3.877, 5e-4);
  EXPECT_NEAR(studentizedRangeQuantile(0.05, 1, 5, 20, 1), 4.232, 5e-4);
  for (double p : {0.1, 0.5, 0.9, 0.99}) {
    SCOPED_TRACE(p);
    const double q = studentizedRangeQuantile(p, 1, 4, 12, 0);
    EXPECT_NEAR(studentizedRangeCdf(q, 1, 4, 12, 0), p, 1e-5);
    // 1 - (1 - p) differs from p in the last bit, so the search may end a
    // rounding apart.
    EXPECT_NEAR(studentizedRangeQuantile(1 - p, 1, 4, 12, 1), q, 1e-9)
        << "the upper flag reads p as an upper tail";
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The upper tail is integrated as it stands, so far out it keeps its digits
// where 1 - lower would leave rounding noise. The range of cc means exceeds
// q only if some pair differs by more than q, and does whenever one given
// pair does: p2 <= P(Q > q) <= C(cc, 2) p2 with p2 the two-sided t tail at
// q / sqrt(2); with rr ranges the upper bound grows rr-fold.
TEST_F(StudentizedRange, FarUpperTailsLieBetweenTheirPairBounds) {
  const struct {
    double q, rr, cc, df;
  } cases[] = {{30, 1, 3, 100}, {30, 3, 3, 100},  {30, 3, 2, 100},
               {25, 1, 6, 40},  {60, 2, 4, 1000}, {14, 1, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "q " << c.q << " rr " << c.rr << " cc " << c.cc << " df " << c.df);
    const double pair = studentTTwoSidedProb(c.q / std::sqrt(2.0), c.df);
    const double upper = studentizedRangeCdf(c.q, c.rr, c.cc, c.df, 1);
    EXPECT_GE(upper, pair);
    // Far out the pairs' events barely overlap and the bound is met to
    // rounding.
    EXPECT_LE(upper, c.rr * c.cc * (c.cc - 1) / 2 * pair * (1 + 1e-12));
  }
  // In the bulk the two tails still make 1.
  for (double q : {0.8, 3.0, 6.5}) {
    SCOPED_TRACE(q);
    EXPECT_NEAR(studentizedRangeCdf(q, 1, 4, 12, 0) + studentizedRangeCdf(q, 1, 4, 12, 1), 1.0, 1e-9);
    EXPECT_NEAR(studentizedRangeCdf(q, 2, 5, 30000, 0) + studentizedRangeCdf(q, 2, 5, 30000, 1), 1.0, 1e-13);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(StudentizedRange, KnownVarianceIsTheLimitOfManyDegreesOfFreedom) {
  for (double q : {1.0, 3.3, 5.0}) {
    SCOPED_TRACE(q);
    const double inner = studentizedRangeInner(q, 1, 6);
    EXPECT_EQ(studentizedRangeCdf(q, 1, 6, 30000, 0), inner);
    EXPECT_NEAR(studentizedRangeCdf(q, 1, 6, 20000, 0), inner, 1e-4);
    // Two ranges: the larger of two independent ones.
    EXPECT_NEAR(studentizedRangeInner(q, 2, 6), inner * inner, 1e-15);
  }
  EXPECT_EQ(studentizedRangeInner(16.5, 1, 6), 1.0);
}

}  // namespace
}  // namespace tamrix
