#include <gtest/gtest.h>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/tests/graph_fixtures.h"

namespace tamrix {
namespace {

using testing::addDataLayer;

// A line graph 3 inches high without inner margins, its series on the
// left axis.
struct LineGraph {
  Graph graph{0x10, 0, nullptr, nullptr};
  explicit LineGraph(const std::vector<double>& values) {
    addDataLayer(graph, 0x10, {values});
    GrAttributes& a = *graph.attributes();
    a.frameHeight = 300;
    a.frameWidth = 400;
    a.marginX = 0;
    a.marginY = 0;
    a.frameFlags &= static_cast<uint16_t>(~0x06);
  }
  const AxisScale& left() {
    graph.computeAxisRange(0);
    return *graph.axisRecord(0)->range;
  }
};

TEST(GraphAxisRange, ConstantSeriesGetsAWindowAroundIt) {
  // 5.5 widens to 5.225 to 5.775; over 3 inches tenths give 6 a inch, so
  // steps of 0.1 from 5.2 to 5.8. A whole 5 widens to 4.75 to 5.25, but
  // whole-number data take whole steps: 4 to 6 in ones.
  struct Case {
    double value, low, high, step;
  } cases[] = {{5.5, 5.2, 5.8, 0.1}, {5, 4, 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    LineGraph g({c.value, c.value, c.value});
    const AxisScale& s = g.left();
    EXPECT_NEAR(s.lowEnd, c.low, 1e-12);
    EXPECT_NEAR(s.highEnd, c.high, 1e-12);
    EXPECT_NEAR(s.tickStep, c.step, 1e-12);
    EXPECT_NEAR(g.graph.axisLength(0), 3, 1e-12);
  }
  // Labels of 5.2 to 5.8 by tenths: two digits and one decimal.
  LineGraph tenths({5.5, 5.5});
  EXPECT_NEAR(tenths.left().labelFormat, 4.1, 1e-12);
}

TEST(GraphAxisRange, LogScaleNeedsPositiveData) {
  LineGraph withZero({0, 10, 100});
  withZero.graph.axisRecord(0)->scaleKind = 2;
  EXPECT_EQ(withZero.left().logarithmic, 0);

  LineGraph positive({1, 10, 100});
  positive.graph.axisRecord(0)->scaleKind = 2;
  EXPECT_EQ(positive.left().logarithmic, 1);
}

TEST(GraphAxisRange, FreezingTheRangeMakesItTheUsersRange) {
  LineGraph g({1, 9});
  g.graph.axisRecord(0)->rangeMode = 3;
  const AxisScale& s = g.left();
  const GrAxisRecord& r = *g.graph.axisRecord(0);
  EXPECT_EQ(r.rangeMode, 2);
  EXPECT_DOUBLE_EQ(r.userMax, s.highEnd);
  EXPECT_DOUBLE_EQ(r.userMin, s.firstTick);
  // The next pass keeps it.
  g.graph.computeAxisRange(0);
  EXPECT_DOUBLE_EQ(g.graph.axisRecord(0)->range->highEnd, r.userMax);
}

}  // namespace
}  // namespace tamrix
