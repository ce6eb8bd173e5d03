// The bounds filters of stochastic solves against the order statistics of
// known samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "model/quantile_filters.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

TEST(QuantileFilters, ExactBoundsInterpolateTheOrderStatistics) {
  // 1000 values 1..1000 in a shuffled order; x = 0.025 keeps 26 a tail and
  // c = 25.5 puts the lower bound between the 25th and 26th smallest.
  SampleQuantileFilter filter(2, 0.025, 1000);
  EXPECT_EQ(filter.kept(), 26);
  std::vector<double> values(1000);
  for (int32_t i = 0; i < 1000; ++i) values[static_cast<size_t>(i)] = i + 1;
  std::mt19937 shuffle(7);
  std::shuffle(values.begin(), values.end(), shuffle);
  for (const double v : values) filter.add(0, v);
  double upper = 0;
  double lower = 0;
  filter.bounds(0, upper, lower);
  EXPECT_DOUBLE_EQ(lower, 25.5);
  EXPECT_DOUBLE_EQ(upper, 975.5);
  // A slot with too few values (c below 1) has no bounds.
  for (int32_t i = 0; i < 10; ++i) filter.add(1, i);
  filter.bounds(1, upper, lower);
  EXPECT_TRUE(isNA(upper) && isNA(lower));
}

TEST(QuantileFilters, ApproximateBoundsTrackTheQuantiles) {
  UpdateQuantileFilter filter(1, 0.05);
  double upper = 0;
  double lower = 0;
  for (int32_t i = 0; i < 6; ++i) filter.add(0, i);
  filter.bounds(0, upper, lower);
  EXPECT_TRUE(isNA(upper) && isNA(lower)) << "fewer than seven values";
  // Uniform draws: the 5% and 95% quantiles are 0.05 and 0.95.
  std::mt19937 g(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int32_t i = 0; i < 100000; ++i) filter.add(0, u(g));
  filter.bounds(0, upper, lower);
  EXPECT_NEAR(lower, 0.05, 0.005);
  EXPECT_NEAR(upper, 0.95, 0.005);
}

}  // namespace
}  // namespace tamrix
