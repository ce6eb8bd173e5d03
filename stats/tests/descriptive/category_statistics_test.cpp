#include "stats/descriptive/category_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Categories {2, 4, 4, 4, 5, 5, 7, 9} (SS 32 over 8: the textbook example
// whose sample standard deviation is sqrt(32/7)), {3} and none.
TEST(CategoryStatistics, StdDevIsTheSampleDeviationAndNAWithoutTwoObservations) {
  std::vector<double> n{8, 1, 0, 2};
  std::vector<double> ss{32, 0, 0, 0.5};
  CategoryStatistics stats;
  stats.counts = DblVector::overData(n.data(), 4);
  stats.sumsOfSquares = DblVector::overData(ss.data(), 4);
  stats.categoryCount = 4;
  EXPECT_DOUBLE_EQ(stats.stdDev(0), std::sqrt(32.0 / 7.0));
  EXPECT_TRUE(isNA(stats.stdDev(1)));
  EXPECT_TRUE(isNA(stats.stdDev(2)));
  // {1, 2}: SS 0.5 over one degree of freedom.
  EXPECT_DOUBLE_EQ(stats.stdDev(3), std::sqrt(0.5));
}

}  // namespace
}  // namespace tamrix
