// Box-plot statistics: equal values, equal quartiles around differing
// values, one value, the far outlier of 1..9 and 100 (quartiles by the
// rankit positions 0.5 + n p worked by hand), the outlier setting, NAs left
// out, and a failing column that does not stop the others.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "tabulation/box_plot_stats.h"

namespace tamrix {
namespace {

std::vector<int32_t> upTo(size_t n) {
  std::vector<int32_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(BoxPlot, EqualValuesCollapseTheBox) {
  const std::vector<double> x(5, 4.0);
  BPStruct b;
  b.compute(x, upTo(5), {}, "x");
  EXPECT_EQ(b.name, "x");
  EXPECT_EQ(b.count, 5);
  for (double v : {b.mean, b.median, b.lowerQuartile, b.upperQuartile, b.upperNotch, b.lowerNotch,
                   b.upperAdjacent, b.lowerAdjacent, b.lowerExtent, b.upperExtent, b.minimum, b.maximum}) {
    EXPECT_EQ(v, 4.0);
  }
  EXPECT_TRUE(b.nearOutliers.empty());
  EXPECT_TRUE(b.farOutliers.empty());
}

TEST(BoxPlot, EqualQuartilesMakeEveryOtherValueFar) {
  const std::vector<double> x{5, 1, 5, 5, 9, 5, 5, 5};
  BPStruct b;
  b.compute(x, upTo(8), {}, "");
  EXPECT_EQ(b.lowerQuartile, 5);
  EXPECT_EQ(b.upperQuartile, 5);
  EXPECT_EQ(b.upperNotch, 5);
  EXPECT_EQ(b.lowerNotch, 5);
  EXPECT_EQ(b.farOutliers, (std::vector<double>{1, 9}));
  EXPECT_EQ(b.upperAdjacent, 5);
  EXPECT_EQ(b.lowerAdjacent, 5);
}

TEST(BoxPlot, OneValue) {
  const std::vector<double> x{NA, 3.5};
  BPStruct b;
  b.computeSkipNA(x, upTo(2), {}, "");
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(b.upperNotch, 3.5);
  EXPECT_EQ(b.upperAdjacent, 3.5);
  EXPECT_EQ(b.lowerAdjacent, 3.5);
}

TEST(BoxPlot, AHundredAfterOneToNineIsTheOnlyFarOutlier) {
  std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8, 9, 100};
  // Rankit positions 0.5 + 10 p: 3, 5.5 and 8.
  BPStruct b;
  b.compute(x, upTo(10), {0, true}, "");
  EXPECT_EQ(b.lowerQuartile, 3);
  EXPECT_EQ(b.median, 5.5);
  EXPECT_EQ(b.upperQuartile, 8);
  EXPECT_DOUBLE_EQ(b.mean, 14.5);
  EXPECT_NEAR(b.upperNotch - b.median, 1.57 * 5 / std::sqrt(10.0), 1e-12);
  EXPECT_EQ(b.farOutliers, (std::vector<double>{100}));
  EXPECT_TRUE(b.nearOutliers.empty());
  EXPECT_EQ(b.upperAdjacent, 9);
  EXPECT_EQ(b.lowerAdjacent, 1);
  EXPECT_EQ(b.upperExtent, 9);

  // 20 lies between the upper fences 15.5 and 23: a near outlier, kept only
  // when asked for; the extent reaches it only then.
  x[9] = 20;
  b.compute(x, upTo(10), {0, true}, "");
  EXPECT_EQ(b.nearOutliers, (std::vector<double>{20}));
  EXPECT_EQ(b.upperExtent, 20);
  b.compute(x, upTo(10), {0, false}, "");
  EXPECT_TRUE(b.nearOutliers.empty());
  EXPECT_EQ(b.upperExtent, 9);
}

TEST(BoxPlot, ColumnsAreBoxedOneByOne) {
  threadErrorClear();
  const std::vector<double> a{1, NA, 3};
  const std::vector<double> c{2, 2, 2};
  const std::vector<std::span<const double>> columns{a, c};
  const std::vector<std::string> names{"A", "C"};
  std::vector<BPStruct> boxes;
  // An unknown quantile method gives NA quartiles for each column, not an
  // end to the run.
  boxPlotsOfColumns(boxes, columns, upTo(3), {9, true}, names);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].count, 2);
  EXPECT_EQ(boxes[1].name, "C");
  EXPECT_FALSE(threadErrorPending());
  boxes.clear();
  boxPlotsOfColumns(boxes, columns, upTo(3), {}, names);
  EXPECT_EQ(boxes[0].median, 2);
  EXPECT_EQ(boxes[1].median, 2);
}

}  // namespace
}  // namespace tamrix
