#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation/quantile/quantile_process.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

std::vector<double> rowOf(const RestrictionMatrix& m, int32_t i) {
  std::vector<double> row;
  for (int32_t j = 0; j < m.cols; ++j) row.push_back(m.at(i, j));
  return row;
}

TEST(QuantileRestrictions, KroneckerRowsCompareTheRightCoefficients) {
  // Three quantiles, three coefficients, the intercept second: each row is
  // one slope at tau_h less the same slope at tau_(h+1).
  const RestrictionMatrix slope = slopeEqualityRestrictions(3, 3, 1);
  ASSERT_EQ(slope.rows, 4);
  ASSERT_EQ(slope.cols, 9);
  EXPECT_EQ(rowOf(slope, 0), (std::vector<double>{1, 0, 0, -1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rowOf(slope, 1), (std::vector<double>{0, 0, 1, 0, 0, -1, 0, 0, 0}));
  EXPECT_EQ(rowOf(slope, 3), (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0, -1}));
  // Five quantiles around 0.5: b(tau) + b(1-tau) - 2 b(.5), intercept only.
  const RestrictionMatrix symmetry = symmetryRestrictions(5, 2, 0);
  ASSERT_EQ(symmetry.rows, 2);
  EXPECT_EQ(rowOf(symmetry, 0), (std::vector<double>{1, 0, 0, 0, -2, 0, 0, 0, 1, 0}));
  EXPECT_EQ(rowOf(symmetry, 1), (std::vector<double>{0, 0, 1, 0, -2, 0, 1, 0, 0, 0}));
  EXPECT_EQ(symmetryRestrictions(3, 2, -1).rows, 2);  // all coefficients
}

TEST(QuantileRestrictions, WaldStatisticAndItsSingularCase) {
  threadErrorClear();
  // R = I (2), b = (1, 2), V = diag(4, 1) packed: W = 1/4 + 4.
  RestrictionMatrix r{2, 2, {1, 0, 0, 1}};
  QuantileWaldResult w;
  quantileWaldTest(w, r, {1.0, 2.0}, {4.0, 0.0, 1.0});
  EXPECT_NEAR(w.statistic, 4.25, 1e-14);
  EXPECT_NEAR(w.probability, chiSquareUpperTail(4.25, 2.0), 1e-14);
  EXPECT_NEAR(w.probability, std::exp(-4.25 / 2.0), 1e-12);
  // V = [[1, 1], [1, 1]] is singular: no statistic, the values and their
  // covariance still returned, no error left.
  quantileWaldTest(w, r, {1.0, 2.0}, {1.0, 1.0, 1.0});
  EXPECT_TRUE(isNA(w.statistic));
  EXPECT_TRUE(isNA(w.probability));
  EXPECT_EQ(w.values, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(w.covariance, (std::vector<double>{1.0, 1.0, 1.0}));
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix
