#include <gtest/gtest.h>

#include "graph/device/face_table.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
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

TEST(GraphAxisRange, LinesAndShadesAtValuesWidenTheirAxis) {
  // Whole data 1 to 3 on 3 inches: 0 to 4 in ones. A line at 20 on the
  // left axis: 1 to 20, a whole margin of 1 gives 21, 7 units an inch
  // (5 and 4 add 4 and 3): fours to 24. The same line on the right axis
  // leaves the left one alone; a shade to 30 reaches 31: 4 adds 1 where 5
  // adds 4, so fours again, to 32.
  struct Case {
    const char* what;
    int32_t axis;
    double from, to;
    double high, step;
  } cases[] = {
      {"none", -1, 0, 0, 4, 1},
      {"a line on the axis", 0, 20, 20, 24, 4},
      {"a line on the other axis", 1, 20, 20, 4, 1},
      {"a shade on the axis", 0, 5, 30, 32, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineGraph g({1, 2, 3});
    if (c.axis >= 0 && c.from == c.to) g.graph.addDrawObject(c.axis, c.from, -1, -1, -1);
    if (c.axis >= 0 && c.from != c.to) g.graph.addShadeObject(c.axis, c.from, c.to, -1);
    const AxisScale& s = g.left();
    EXPECT_DOUBLE_EQ(s.lowEnd, 0);
    EXPECT_DOUBLE_EQ(s.highEnd, c.high);
    EXPECT_DOUBLE_EQ(s.tickStep, c.step);
    EXPECT_EQ(s.integer, 1);
  }
}

TEST(GraphAxisRange, AUserRangeThatLeavesDataOutClipsTheLayers) {
  struct Case {
    double userMin, userMax;
    int32_t clipped;
  } cases[] = {{2, 6, 1}, {0, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userMax);
    LineGraph g({1, 9});
    GrAxisRecord& r = *g.graph.axisRecord(0);
    r.rangeMode = 2;
    r.userMin = c.userMin;
    r.userMax = c.userMax;
    g.left();
    EXPECT_EQ(g.graph.clipActive, c.clipped);
  }
}

TEST(GraphAxisRange, BarLabelsAboveWidenTheValueMargin) {
  // Bars of 0 and 19 on 3 inches. A margin of 1% (0.19, whole: 1) gives
  // 20, 6.7 units an inch: fours (neither 4 nor 5 adds anything) to 20;
  // 10% with labels above the bars (1.9, whole: 2) gives 21: fours to 24.
  for (const bool above : {false, true}) {
    SCOPED_TRACE(above);
    LineGraph g({0, 19});
    g.graph.setGraphType(0x20, 0, 0);
    g.graph.attributes()->setDisplayFlag(0x100, above);
    const AxisScale& s = g.left();
    EXPECT_DOUBLE_EQ(s.highEnd, above ? 24 : 20);
    EXPECT_DOUBLE_EQ(s.tickStep, 4);
  }
}

TEST(GraphAxisRange, DualScalesShareTheLengthOfTheirOwnPair) {
  // Left and right both used, 3 x 4 inches with inner margins of 0.1 and
  // 0.2 inch: the vertical scales drawn apart get 0.75 of 2.8 inches, the
  // bottom axis its 4 - 0.4; overlapping scales take the whole 2.8.
  LineGraph g({1, 2, 3});
  addDataLayer(g.graph, 0x10, {{4, 5, 6}});
  g.graph.layer(1)->setRequestedAxis(0, 1);
  GrAttributes& a = *g.graph.attributes();
  a.marginY = 2;
  a.marginX = 4;
  a.scaleFlags = static_cast<uint16_t>(a.scaleFlags & ~0x20);
  g.graph.rebuildScales(-1);
  ASSERT_GT(a.axes[1].elementCount, 0);
  EXPECT_NEAR(g.graph.axisLength(0), 0.75 * 2.8, 1e-12);
  EXPECT_NEAR(g.graph.axisLength(1), 0.75 * 2.8, 1e-12);
  EXPECT_NEAR(g.graph.axisLength(2), 3.6, 1e-12);
  a.scaleFlags |= 0x20;
  EXPECT_NEAR(g.graph.axisLength(0), 2.8, 1e-12);
}

TEST(GraphAxisRange, BottomLabelsTurnOnTheGraphWhenTooFew) {
  // XY data 0.5 to 10 on a 1-inch bottom axis at screen scale: 30-point
  // labels along the axis are 1.6 device units a character, which leaves
  // two steps of 10; turned by 45 degrees three steps of 4 (see the range
  // tables). 8-point labels (0.43 a character) keep three steps level.
  for (const double points : {30.0, 8.0}) {
    SCOPED_TRACE(points);
    Graph graph{0x01, 0, nullptr, nullptr};
    addDataLayer(graph, 0x01, {{0.5, 10}, {1, 2}});
    GrAttributes& a = *graph.attributes();
    a.frameWidth = 100;
    a.marginX = 0;
    a.frameFlags &= static_cast<uint16_t>(~0x06);
    graph.rebuildScales(-1);
    graph.unitsX = graph.unitsY = 96.0 / 7200;
    GrAxisRecord& bottom = *graph.axisRecord(2);
    ASSERT_GT(bottom.elementCount, 0);
    setPointSize(bottom.labelFont, points);
    graph.computeAxisRange(2);
    EXPECT_EQ(bottom.labelAngle[1], points > 10 ? 4 : 0);
    EXPECT_EQ(bottom.labelAngle[0], 0) << "the user's angle stays";
    EXPECT_DOUBLE_EQ(bottom.range->tickStep, 4);
    EXPECT_DOUBLE_EQ(bottom.range->highEnd, 12);
  }
}

TEST(GraphAxisRange, LogarithmicScaleStateForTheTicks) {
  // 1 to 200 by tens is short (fewer than six roots of 10 pass 200): the
  // ticks count through the decades from the first tick, 1.
  LineGraph g({1, 50, 200});
  g.graph.axisRecord(0)->scaleKind = 2;
  const AxisScale& s = g.left();
  EXPECT_EQ(s.logarithmic, 1);
  EXPECT_EQ(s.logMultiplier, 10);
  EXPECT_EQ(s.shortSpan, 1);
  EXPECT_DOUBLE_EQ(s.minorReference, 1);
  EXPECT_DOUBLE_EQ(s.firstTick, 1);
  EXPECT_EQ(s.integer, 0);
}

}  // namespace
}  // namespace tamrix
