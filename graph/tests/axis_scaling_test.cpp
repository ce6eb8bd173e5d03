#include "graph/axes/axis_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tamrix {
namespace {

AxisRangeRequest dataRange(double low, double high) {
  AxisRangeRequest r;
  r.low = low;
  r.high = high;
  return r;
}

TEST(AxisRange, DegenerateRangesBeforeTicks) {
  struct Case {
    double value, low, high;
  } cases[] = {{5, 4.75, 5.25}, {0, -1, 1}, {-2, -2.1, -1.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const MarginedRange m = marginedAxisRange(dataRange(c.value, c.value));
    EXPECT_DOUBLE_EQ(m.low, c.low);
    EXPECT_DOUBLE_EQ(m.high, c.high);
  }
}

TEST(AxisRange, HandWorkedRangesAndSteps) {
  // 1 to 9 on 5 inches: a margin of 0.008 x 8 gives 0.936 to 9.064; at
  // whole units the rounded span 10 - 0 is 2 a inch, so steps of 1 from 0
  // to 10. The same data times a power of ten scale with it, and the
  // mirrored data give the mirrored axis.
  struct Case {
    double low, high;
    double axisLow, axisHigh, step;
  } cases[] = {
      {1, 9, 0, 10, 1},
      {1e-3, 9e-3, 0, 1e-2, 1e-3},
      {1e3, 9e3, 0, 1e4, 1e3},
      {1e15, 9e15, 0, 1e16, 1e15},
      {-9, -1, -10, 0, 1},
      // -3.08 to 7.08: rounded out to -4 and 8, 2.4 a inch: steps of 1.
      {-3, 7, -4, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    const AxisRange r = computeAxisRange(dataRange(c.low, c.high));
    const double tolerance = 1e-9 * std::fabs(c.step);
    EXPECT_NEAR(r.low, c.axisLow, tolerance);
    EXPECT_NEAR(r.high, c.axisHigh, tolerance);
    EXPECT_NEAR(r.firstTick, c.axisLow, tolerance);
    EXPECT_NEAR(r.step, c.step, tolerance);
  }
}

TEST(AxisRange, CountsGetWholeSteps) {
  for (double top : {0.0, 1.0, 2.0, 3.0}) {
    SCOPED_TRACE(top);
    AxisRangeRequest request = dataRange(0, top);
    request.integer = true;
    const AxisRange r = computeAxisRange(request);
    EXPECT_GE(r.step, 1);
    EXPECT_EQ(r.step, std::floor(r.step));
  }
  // 0 to 3 with a whole-number margin of 1: 0 to 4 in ones, where the
  // plain axis would step by 0.4 or 0.5.
  AxisRangeRequest counts = dataRange(0, 3);
  counts.integer = true;
  const AxisRange r = computeAxisRange(counts);
  EXPECT_DOUBLE_EQ(r.high, 4);
  EXPECT_DOUBLE_EQ(r.low, 0);
  EXPECT_DOUBLE_EQ(r.step, 1);
  EXPECT_LT(computeAxisRange(dataRange(0, 3)).step, 1);
}

TEST(AxisRange, UserRangesAndModes) {
  AxisRangeRequest reversed = dataRange(1, 9);
  reversed.rangeMode = 2;
  reversed.userMin = 10;
  reversed.userMax = 0;
  const AxisRange automatic = computeAxisRange(reversed);
  EXPECT_DOUBLE_EQ(automatic.high, 10);
  EXPECT_DOUBLE_EQ(automatic.low, 0);

  AxisRangeRequest user = dataRange(1, 9);
  user.rangeMode = 2;
  user.userMin = 2;
  user.userMax = 6;
  const MarginedRange m = marginedAxisRange(user);
  EXPECT_FALSE(m.automatic);
  EXPECT_TRUE(m.dataOutside);
  EXPECT_DOUBLE_EQ(m.low, 2);
  EXPECT_DOUBLE_EQ(m.high, 6);

  AxisRangeRequest freeze = dataRange(1, 9);
  freeze.rangeMode = 3;
  const AxisRange frozen = computeAxisRange(freeze);
  EXPECT_EQ(frozen.rangeMode, 2);
  EXPECT_DOUBLE_EQ(frozen.userMax, 10);
  EXPECT_DOUBLE_EQ(frozen.userMin, 0);
}

TEST(AxisRange, LogarithmicTicksByDecades) {
  // 1 to 1000 (margin 7.992 on top): decades from 1 reach 10000 and the
  // top is trimmed to the first of 1000, 2000 ... above 1007.992.
  AxisRangeRequest request = dataRange(1, 1000);
  request.logarithmic = true;
  const AxisRange r = computeAxisRange(request);
  EXPECT_TRUE(r.logarithmic);
  EXPECT_DOUBLE_EQ(r.low, 1);
  EXPECT_DOUBLE_EQ(r.high, 2000);
  EXPECT_DOUBLE_EQ(r.firstTick, 1);
  EXPECT_EQ(r.logMultiplier, 10);

  // A first tick rounds down to 1, 2, 4 or 5 times its decade.
  AxisRangeRequest odd = dataRange(3.7, 5000);
  odd.logarithmic = true;
  const AxisRange o = computeAxisRange(odd);
  EXPECT_NEAR(o.firstTick, 2, 1e-12);

  // A user minimum of 0 turns the logarithmic scale off.
  AxisRangeRequest zero = dataRange(1, 1000);
  zero.logarithmic = true;
  zero.rangeMode = 2;
  zero.userMin = 0;
  zero.userMax = 1000;
  EXPECT_FALSE(computeAxisRange(zero).logarithmic);
}

TEST(AxisLabelFormat, WidthsDecimalsAndScientificNotation) {
  // 10: log10 10 = 1, three digits; steps of 1 need no decimals, a tenth
  // of them one. Steps of 0.25 leave 0.05 at tenths: two decimals (and a
  // fortieth, 0.025 at tenths, no more). Fixed decimals (nibble 3) give 2.
  // 100 takes four digits, 200000 seven.
  struct Case {
    double high, low, step;
    int32_t fixed;
    double format, secondary;
  } cases[] = {
      {10, 0, 1, 0, 3.0, 5.1},      {1, 0, 0.25, 0, 5.2, 5.2},         {10, 0, 1, 3, 6.2, 6.2},
      {-50, -100, 10, 0, 4.0, 4.0}, {200000, 0, 50000, 0, 7.0, -1002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.high);
    const LabelFormat f = chooseLabelFormat(c.high, c.low, c.step, 0, 1, c.fixed);
    EXPECT_NEAR(f.format, c.format, 1e-12);
    EXPECT_NEAR(f.secondary, c.secondary, 1e-12);
    EXPECT_EQ(f.scale, 1);
  }
  // Above 1e15 (1e10 with automatic decimals) and below 1e-6 the labels
  // take a power of ten and scientific notation: codes below 1.
  const LabelFormat big = chooseLabelFormat(2e16, 0, 5e15, 0, 1, 0);
  EXPECT_DOUBLE_EQ(big.scale, 1e16);
  EXPECT_LT(big.format, 1);
  EXPECT_EQ(big.decimals, 1);
  EXPECT_NEAR(big.format, 1 / 99.9999999999999, 1e-15);
  EXPECT_LT(chooseLabelFormat(2e15, 0, 5e14, 0, 1, 3).format, 1);
  EXPECT_GT(chooseLabelFormat(2e12, 0, 5e11, 0, 1, 3).format, 1);
  const LabelFormat tiny = chooseLabelFormat(3e-7, 0, 1e-7, 0, 1, 0);
  EXPECT_LT(tiny.format, 1);
  EXPECT_NEAR(tiny.scale, 1e-7, 1e-20);
}

TEST(AxisRange, DualScalesGetTheSameNumberOfSteps) {
  AxisRange left;
  left.firstTick = left.low = 0;
  left.high = 10;
  left.step = 2;
  AxisRange right;
  right.firstTick = right.low = 0;
  right.high = 3;
  right.step = 1;
  // Two steps short: the first goes on top, the second would take the
  // first tick below zero and goes on top too.
  alignDualScaleTicks(left, right);
  EXPECT_DOUBLE_EQ(right.high, 5);
  EXPECT_DOUBLE_EQ(right.firstTick, 0);
  EXPECT_DOUBLE_EQ(left.high, 10);

  AxisRange negative;
  negative.firstTick = negative.low = -4;
  negative.high = 0;
  negative.step = 1;
  AxisRange wide = left;
  wide.high = 12;  // six steps
  alignDualScaleTicks(wide, negative);
  EXPECT_DOUBLE_EQ(negative.high, 0);
  EXPECT_DOUBLE_EQ(negative.firstTick, -6);
  EXPECT_DOUBLE_EQ(negative.low, -6);
}

TEST(AxisRange, DualScaleOverlapAndBand) {
  // Device coordinates grow downwards; one point is 1 unit.
  struct Case {
    const char* what;
    std::vector<double> highest;
    std::vector<double> lowest;
    double overlap;
  } cases[] = {
      {"apart everywhere", {100, 90}, {50, 60}, 0},
      // 10 and 15 at the observations; 110 - 80 - 2 = 28 across neighbours.
      {"neighbours cross most", {100, 80}, {110, 95}, 28},
      {"an observation without points", {32000, 100}, {0, 90}, 0},
      {"no observations", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(dualScaleOverlap(c.highest, c.lowest, 1), c.overlap);
  }
  // (28 + 7) / (28 / 280 + 1); without overlap the band is 7 points.
  EXPECT_DOUBLE_EQ(dualScaleBand(28, 280, 1), 35 / 1.1);
  EXPECT_DOUBLE_EQ(dualScaleBand(0, 280, 1.5), 10.5);
}

}  // namespace
}  // namespace tamrix
