/*
 * Checks how a graph series stores a column of doubles as integer codes and reads approximate
 * values back from them. The tests build a Graph, add columns with addDataLayer and query the
 * GrSeries of a layer, comparing it with figures worked out in the test itself. Where stacking or
 * an axis scale matters, the flag or scale is set first, then prepareElements runs, and the
 * elements are read last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using testing::addDataLayer;

// The grid of the codes computed here from its definition: step (max -
// min) / 61439, code floor((v - min) / step + 0.5).
struct Grid {
  double min, step;
  // Needs v at or above min and a step above 0, so a constant column has no Grid. In the first
  // test 1.5 gives 3.75 / (9.25 / 61439) = 24907.70, hence code 24908.
  uint16_t code(double v) const { return static_cast<uint16_t>(std::floor((v - min) / step + 0.5)); }
};

TEST(GrSeries, CodesAndStatisticsOfAColumn) {
  const std::vector<double> values = {1.5, -2.25, 7, NA, 3.125, 7};
  Graph g(0x10, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(g, 0x10, {values});
  GrSeries& e = *layer->element(0);
  const Grid grid{-2.25, (7 - -2.25) / 61439};
  ASSERT_EQ(e.codes().size(), values.size());
  double sum = 0;
  int32_t n = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    // A missing value has its own code and stays out of the sum and of n, so the mean below
    // divides by 5, not 6.
    if (isNA(values[i])) {
      EXPECT_EQ(e.codes()[i], kNACode);
      EXPECT_TRUE(isNA(e.valueAt(static_cast<int32_t>(i))));
      continue;
    }
    EXPECT_EQ(e.codes()[i], grid.code(values[i]));
    // Rounding to the nearest code loses at most half a step, here about 0.000075.
    EXPECT_NEAR(e.valueAt(static_cast<int32_t>(i)), values[i], grid.step / 2);
    sum += values[i];
    ++n;
  }
  const double mean = sum / n;
  double squares = 0;
  for (double v : values) {
    if (!isNA(v)) squares += (v - mean) * (v - mean);
  }
  EXPECT_DOUBLE_EQ(e.mean(), mean);
  EXPECT_DOUBLE_EQ(e.deviation(), std::sqrt(squares / (n - 1)));
  EXPECT_EQ(e.minimum(), -2.25);
  EXPECT_EQ(e.maximum(), 7);
  EXPECT_FALSE(e.allIntegers());
  EXPECT_EQ(e.codes()[2], 61439);
  EXPECT_EQ(e.codes()[1], 0);
}

// With fewer than two distinct values there is no spread to measure, and the deviation is reported
// as 1 instead of 0 or NA.
TEST(GrSeries, ConstantAndSingleValueSeries) {
  Graph g(0x10, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(g, 0x10, {{4, 4, 4}, {NA, 2, NA}, {NA, NA, NA}});
  GrSeries& constant = *layer->element(0);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(constant.codes()[static_cast<size_t>(i)], 0);
    EXPECT_EQ(constant.valueAt(i), 4);
  }
  EXPECT_EQ(constant.deviation(), 1);
  EXPECT_TRUE(constant.allIntegers());
  GrSeries& single = *layer->element(1);
  EXPECT_EQ(single.deviation(), 1);
  EXPECT_EQ(single.valueAt(1), 2);
  GrSeries& empty = *layer->element(2);
  EXPECT_TRUE(isNA(empty.minimum()));
  EXPECT_EQ(empty.deviation(), 1);
  EXPECT_FALSE(empty.hasValue());
}

TEST(GrSeries, StackedBarsAddTheElementsBelow) {
  struct Case {
    bool apart;
    double second, third;
  };
  // With positive and negative values stacked apart, the second (-2) has no
  // negative value below it and the third (4) adds only the 3.
  const Case cases[] = {{true, -2, 7}, {false, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    Graph g(0x2020, 0, nullptr, nullptr);
    // Without the flag each element adds the running total below it: 3, then 3 - 2 = 1, then 1 + 4
    // = 5.
    g.attributes()->setDisplayFlag(0x4000, c.apart);
    GraphLayer* layer = addDataLayer(g, 0x2020, {{3, 3}, {-2, -2}, {4, 4}});
    layer->prepareElements();
    EXPECT_DOUBLE_EQ(layer->element(0)->valueAt(1), 3);
    EXPECT_DOUBLE_EQ(layer->element(1)->valueAt(1), c.second);
    EXPECT_DOUBLE_EQ(layer->element(2)->valueAt(1), c.third);
    EXPECT_DOUBLE_EQ(layer->element(2)->maximum(), c.third);
  }
}

TEST(GrSeries, ReadingBackwardRestartsTheCursor) {
  std::vector<double> values;
  for (int32_t i = 0; i < 30; ++i) values.push_back(i * i);
  Graph g(0x10, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(g, 0x10, {values});
  GrSeries& e = *layer->element(0);
  const double step = 841.0 / 61439;
  EXPECT_NEAR(e.valueAt(20), 400, step / 2);
  EXPECT_EQ(e.cursorObservation(), 20);
  // Going from 20 back to 10 has to move the cursor back as well, or the value would belong to a
  // later observation.
  EXPECT_NEAR(e.valueAt(10), 100, step / 2);
  EXPECT_EQ(e.cursorObservation(), 10);
  EXPECT_NEAR(e.valueAt(29), 841, step / 2);
  // Index 30 is one past the last value and reads as missing.
  EXPECT_TRUE(isNA(e.valueAt(30)));
}

TEST(GrSeries, CoordinatesThroughTheAxisScale) {
  Graph g(0x10, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(g, 0x10, {{0, 50, 100, NA}});
  AxisScale& scale = g.axisRecord(0)->ensureRange();
  scale.factor = -2;  // device y grows downwards
  scale.offset = 400;
  layer->prepareElements();
  GrSeries& e = *layer->element(0);
  EXPECT_EQ(e.coordinateAt(0), 400);
  // 50 * -2 + 400 = 300; the tolerance covers the coded value and the integer coordinate.
  EXPECT_NEAR(e.coordinateAt(1), 300, 1);
  EXPECT_NEAR(e.coordinateAt(2), 200, 1);
  EXPECT_EQ(e.coordinateAt(3), kNoCoordinate);
  // The elements are prepared again so that the changed scale takes effect; 100 then lands at 2 *
  // -2 + 400 = 396.
  scale.logarithmic = 1;
  layer->prepareElements();
  EXPECT_EQ(e.coordinateAt(0), kNoCoordinate);  // not above 0 on a log axis
  EXPECT_EQ(e.coordinateAt(2), static_cast<int32_t>(std::log10(100.0) * -2 + 400));
}

TEST(GrSeries, VectorFillTruncatesWhereTheRowFillRounds) {
  // (v - 0) / (2 / 61439) = 30719.6: the row fill rounds it to 30720, the
  // vector fill truncates it to 30719.
  const double v = 30719.6 * 2 / 61439;
  Graph g(0x10, 0, nullptr, nullptr);
  GraphLayer* layer = addDataLayer(g, 0x10, {{0, v, 2}});
  EXPECT_EQ(layer->element(0)->codes()[1], 30720);
  const auto m = testing::matrixOfColumns({{0, v, 2}});
  GrSeries e;
  e.fillFromVector(*layer, *m, 0, 3);
  EXPECT_EQ(e.codes()[1], 30719);
  // The quotient for the maximum must not fall below 61439, since truncation would then lose the
  // top code.
  EXPECT_EQ(e.codes()[2], 61439);
}

}  // namespace
}  // namespace tamrix
