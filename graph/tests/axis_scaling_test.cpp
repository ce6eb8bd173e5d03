#include "graph/axes/axis_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/thread_number_text.h"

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
      {-9e-3, -1e-3, -1e-2, 0, 1e-3},
      // Steps beyond 1e20 are worked ten decades down: the same picture.
      {1e24, 9e24, 0, 1e25, 1e24},
      {-9e30, -1e30, -1e31, 0, 1e30},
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

TEST(AxisRange, LabelsAlongTheAxisLowerTheDensityLimit) {
  // 0 to 45 on 5 inches: 45.36 after the margin, 46 units over 5 inches is
  // 9.2 an inch. Under the plain limit of 13 that takes steps of 5 (4
  // would add 2.64, 5 adds 4.64: neither twice the other, 9.2 > 8). The
  // two-character labels ("45") along the axis lower the limit to
  // 14 - 2 c (never below 8); at 9.2 or less the units go to tens, 1 an
  // inch: steps of 10. Labels across the axis keep 13.
  struct Case {
    const char* what;
    bool horizontal;
    int32_t angle;
    double characterUnits;
    double step, high;
  } cases[] = {
      {"across a vertical axis", false, 0, 10, 5, 50},
      {"along a vertical axis, small", false, 1, 1, 5, 50},   // limit 12
      {"along a vertical axis, large", false, 13, 2.5, 10, 50},  // limit 9
      {"along a bottom axis, at the floor", true, 7, 10, 10, 50},
      {"turned on a bottom axis", true, 4, 10, 5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxisRangeRequest request = dataRange(0, 45);
    request.horizontal = c.horizontal;
    request.angleCode = c.angle;
    request.labelCharacterUnits = c.characterUnits;
    const AxisRange r = computeAxisRange(request);
    EXPECT_DOUBLE_EQ(r.step, c.step);
    EXPECT_DOUBLE_EQ(r.high, c.high);
    EXPECT_EQ(r.angleCode, c.angle);
  }
}

TEST(AxisRange, FewStepsTurnTheBottomLabels) {
  // 0.5 to 10 on 1 inch: 0.424 to 10.076, 11 units an inch. Level labels
  // of 2 characters at 1.6 units each allow 10.8: tens, two steps (0 to
  // 20). Turned to 45 degrees the limit is 13: steps of 4 (4 adds 2.348,
  // 5 adds 5.348, more than twice), three steps, so the turn is kept.
  AxisRangeRequest request = dataRange(0.5, 10);
  request.axisLengthInches = 1;
  request.horizontal = true;
  request.labelCharacterUnits = 1.6;
  const AxisRange turned = computeAxisRange(request);
  EXPECT_EQ(turned.angleCode, 4);
  EXPECT_DOUBLE_EQ(turned.step, 4);
  EXPECT_DOUBLE_EQ(turned.high, 12);
  EXPECT_DOUBLE_EQ(turned.firstTick, 0);

  // 0 to 100 on 1 inch: 10 units an inch at tens give steps of 50 (40
  // would add 20 where 50 adds none), two steps, level or turned alike:
  // the labels stay level, at code 7.
  request = dataRange(0, 100);
  request.axisLengthInches = 1;
  request.horizontal = true;
  request.labelCharacterUnits = 0.5;
  const AxisRange level = computeAxisRange(request);
  EXPECT_EQ(level.angleCode, 7);
  EXPECT_DOUBLE_EQ(level.step, 50);
  EXPECT_DOUBLE_EQ(level.high, 100);

  // An angle of the user's own, or a vertical axis, is never turned.
  request = dataRange(0.5, 10);
  request.axisLengthInches = 1;
  request.labelCharacterUnits = 1.6;
  request.horizontal = true;
  request.angleCode = 2;
  EXPECT_EQ(computeAxisRange(request).angleCode, 2);
  request.horizontal = false;
  request.angleCode = 0;
  EXPECT_EQ(computeAxisRange(request).angleCode, 0);
}

TEST(AxisRange, ValueObjectsWidenTheRangeBeforeItsMargin) {
  // Data 1 to 3 with a shade from 5 to 30: 1 to 30 before the margin of
  // 0.008 x 29.
  AxisRangeRequest request = dataRange(1, 3);
  request.objectLow = 5;
  request.objectHigh = 30;
  const MarginedRange m = marginedAxisRange(request);
  EXPECT_DOUBLE_EQ(m.high, 30 + 0.008 * 29);
  EXPECT_DOUBLE_EQ(m.low, 1 - 0.008 * 29);
  // Without data the empty range of 0.9 to 1.1 takes the object in.
  AxisRangeRequest lineOnly;
  lineOnly.objectLow = 5;
  lineOnly.objectHigh = 5;
  const MarginedRange only = marginedAxisRange(lineOnly);
  EXPECT_DOUBLE_EQ(only.low, 0.9 - 0.008 * 4.1);
  EXPECT_DOUBLE_EQ(only.high, 5 + 0.008 * 4.1);
}

TEST(AxisRange, BarValueMargins) {
  // A bar graph's value axis takes 1% of the range above 0 to 10, or 10%
  // with the wide margin; the low end would cross zero and stays at 0.
  AxisRangeRequest request = dataRange(0, 10);
  request.barValueAxis = true;
  EXPECT_DOUBLE_EQ(marginedAxisRange(request).high, 10.1);
  request.wideBarMargin = true;
  const MarginedRange wide = marginedAxisRange(request);
  EXPECT_DOUBLE_EQ(wide.high, 11);
  EXPECT_DOUBLE_EQ(wide.low, 0);
}

TEST(AxisRange, FixedXYRangesKeepTheirEndsAndAddATwentiethOfAnInch) {
  // 0 to 10 on 5 inches, not rounded: 10.0001 after the user-size margin,
  // steps of 1 from 0; then 0.05 / 5 of the width on both sides. With the
  // data range (mode 1, no margin) 0.08 / 5 of 10.
  struct Case {
    int32_t mode;
    double low, high;
  } cases[] = {{0, -0.01 * 10.0001, 10.0001 * 1.01}, {1, -0.16, 10.16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    AxisRangeRequest request = dataRange(0, 10);
    request.fixedXY = true;
    request.rangeMode = c.mode;
    const AxisRange r = computeAxisRange(request);
    EXPECT_NEAR(r.low, c.low, 1e-12);
    EXPECT_NEAR(r.high, c.high, 1e-12);
    EXPECT_DOUBLE_EQ(r.firstTick, 0);
    EXPECT_DOUBLE_EQ(r.step, 1);
  }
  // A user range is not widened.
  AxisRangeRequest user = dataRange(0, 10);
  user.fixedXY = true;
  user.rangeMode = 2;
  user.userMin = 0;
  user.userMax = 20;
  const AxisRange u = computeAxisRange(user);
  EXPECT_DOUBLE_EQ(u.low, 0);
  EXPECT_DOUBLE_EQ(u.high, 20);
  // Logarithmic: both ends move by a hundredth of the range in log space.
  AxisRangeRequest log = dataRange(1, 1000);
  log.fixedXY = true;
  log.logarithmic = true;
  const AxisRange l = computeAxisRange(log);
  const double span = std::log(1000 + 0.00001 * 999);
  EXPECT_NEAR(std::log(l.low), -0.01 * span, 1e-12);
  EXPECT_NEAR(std::log(l.high), 1.01 * span, 1e-12);
}

TEST(AxisRange, LogarithmicTickMultiplierShortSpansAndLabelRoom) {
  // The multiplier is 100 when (high - low) / low passes 10^(L / 0.45 + 1).
  // Short: fewer than six steps of the root of the multiplier pass the
  // high end (1 to 200 by roots of 10 needs five, 1 to 500 six; 1 to 5000
  // by tens four). Long labels along the axis count a shorter axis: with
  // 7 characters ("6000000") L / 1.2, with 8 L / 1.6.
  struct Case {
    const char* what;
    double low, high, length;
    int32_t angle;
    double multiplier;
    bool shortSpan;
  } cases[] = {
      {"1 to 200", 1, 200, 5, 0, 10, true},
      {"1 to 500", 1, 500, 5, 0, 10, false},
      {"a 0.45 inch axis", 1, 5000, 0.45, 0, 100, true},
      {"across: 599 under 1000", 1e4, 6e6, 0.9, 0, 10, false},
      // By hundreds from 1e4 three decades pass 6e6: short as well.
      {"7 characters along", 1e4, 6e6, 0.9, 13, 100, true},
      {"8 characters along", 1e5, 6e7, 0.9, 13, 100, true},
      {"5 characters along", 100, 60000, 0.9, 13, 100, true},
      {"4 characters along", 10, 6000, 0.9, 13, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxisRangeRequest request;
    request.axisLengthInches = c.length;
    request.angleCode = c.angle;
    AxisRange out;
    double low = c.low;
    double high = c.high;
    chooseLogTicks(low, high, request, true, out);
    EXPECT_EQ(out.logMultiplier, c.multiplier);
    EXPECT_EQ(out.shortSpan, c.shortSpan);
    EXPECT_DOUBLE_EQ(out.minorReference, c.low);
  }
}

TEST(AxisLabelFormat, WideLogarithmicLabels) {
  // Between 1e-7 and 1e7 the plain choice with the first tick as the step.
  // Beyond, the width of 1e10 (12 characters, no decimals) unless a first
  // tick far below 1 would read 0: then the power-of-ten form with the
  // decimals the ends need (2.5 one, 1 none).
  struct Case {
    double top, first;
    double format;
    const char* firstLabel;
  } cases[] = {
      {2000, 1, 5.0, "1"},
      {200, 0.01, 7.2, "0.01"},
      {1e8, 1, 12.0, "1"},
      {1, 1e-9, 1e-30, "1E-09"},
      {1, 2.5e-9, 1 / 99.9999999999999 + 1e-30, "2.5E-09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    const LabelFormat f = chooseLabelFormatWide(c.top, c.first, 0, 1, 0);
    EXPECT_NEAR(f.format, c.format, 1e-12);
    std::string label = formatNumber(c.first, static_cast<float>(f.format), 0);
    label.erase(0, label.find_first_not_of(' '));
    EXPECT_EQ(label, c.firstLabel);
  }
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
