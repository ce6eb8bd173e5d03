// The CUSUM-of-squares band and the recursion's start over collinear
// leading rows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation/eqtests/chow_forecast.h"
#include "estimation/eqtests/recursive_least_squares.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(CusumOfSquaresCritical, AgreesWithStatsmodels) {
  // statsmodels 0.13 RecursiveLS bounds at alpha 0.05
  // (estimation/tests/data/check_rls_statsmodels.py).
  const struct {
    int32_t m;
    double c0;
  } cases[] = {{37, 0.274254919710118}, {21, 0.339833070107166}, {116, 0.166069884260517}};
  for (const auto& c : cases) EXPECT_NEAR(cusumOfSquaresCritical(c.m), c.c0, 1e-12) << "m = " << c.m;
  EXPECT_TRUE(isNA(cusumOfSquaresCritical(2)));
}

TEST(ChowForecast, OneStepIsTheSquaredStudentT) {
  // One forecast observation: F(1, df) is the square of a t(df), whose
  // two-sided 5 per cent point at 10 df is 2.228138851986274.
  const double t = 2.228138851986274;
  const double ssrFirst = 10.0;
  // Twelve observations before, two coefficients: 10 degrees of freedom.
  EXPECT_NEAR(chowForecastStatistics(ssrFirst, 12, ssrFirst + t * t, 13, 2).fProbability, 0.05, 1e-12);
  EXPECT_TRUE(isNA(chowForecastStatistics(5.0, 2, 5.0, 3, 2).f));
  EXPECT_TRUE(isNA(chowForecastStatistics(0.0, 5, 5.0, 6, 2).f));
}

TEST(RecursiveLeastSquares, StartsAtTheFirstFullRankBlockAndRefusesTooFewRows) {
  // The third regressor is zero over the first four rows: the first
  // estimate takes five, and the residuals begin at the sixth.
  std::vector<double> one(9, 1.0);
  std::vector<double> x = {1, 2, 4, 3, 5, 7, 6, 8, 9};
  std::vector<double> d = {0, 0, 0, 0, 1, 0, 1, 1, 0};
  std::vector<double> y = {1.1, 2.3, 3.8, 3.1, 6.2, 6.4, 7.9, 9.3, 8.2};
  RecursiveEstimates out;
  ASSERT_TRUE(recursiveLeastSquares({one, x, d}, y, out));
  EXPECT_EQ(out.first, 5);
  EXPECT_TRUE(isNA(out.residuals[4]));
  EXPECT_FALSE(isNA(out.residuals[5]));
  // The sum of squares grows by each squared recursive residual.
  for (int32_t r = 5; r < 8; ++r)
    EXPECT_NEAR(out.priorSsr[r + 1], out.priorSsr[r] + out.residuals[r] * out.residuals[r], 1e-12);

  threadErrorClear();
  EXPECT_FALSE(recursiveLeastSquares({one, x, d}, std::vector<double>(y.begin(), y.begin() + 4), out));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
