#include "graph/axis/tick_levels.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tamrix {
namespace {

// A calendar by minutes per period: enough for monthly and intraday
// samples (a month counted as 30 days).
double minutesIn(int32_t unit) {
  switch (unit) {
    case kUnitAnnual: return 12 * 30 * 1440.0;
    case kUnitQuarterly: return 3 * 30 * 1440.0;
    case kUnitMonthly: return 30 * 1440.0;
    case kUnitWeekly: return 7 * 1440.0;
    case kUnitDay: return 1440;
    case kUnitHour: return 60;
    case kUnitMinute: return 1;
    default: break;
  }
  return 1;
}

// A sample of the unit whose first and last observations are the given
// number of minutes apart.
SampleCalendar sampleOf(int32_t unit, double minutesSpanned) {
  SampleCalendar s;
  s.unit = unit;
  s.observationsPerPeriod = [unit](int32_t u, int32_t step) { return minutesIn(u) * step / minutesIn(unit); };
  s.periodsSpanned = [minutesSpanned](int32_t u) {
    return static_cast<int32_t>(minutesSpanned / minutesIn(u));
  };
  return s;
}

TEST(TickLevels, MonthlyLabelsCoarsenWithTheWidth) {
  // Labels need 30 units. A month 40 wide keeps months; 5 wide makes a
  // quarter 15 and a year 60; at 0.5 a year is 6 and five years 30; at
  // 0.2 the ladder 2, 5, 10 gives 4.8, 12, 24 and 25 years 60.
  const SampleCalendar monthly = sampleOf(kUnitMonthly, 20 * minutesIn(kUnitAnnual));
  struct Case {
    double spacing;
    int32_t unit, step;
  } cases[] = {{40, kUnitMonthly, 1},
               {12, kUnitQuarterly, 1},
               {5, kUnitAnnual, 1},
               {0.5, kUnitAnnual, 5},
               {0.2, kUnitAnnual, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    TickLevel labels;
    chooseLevelStep(labels, monthly, c.spacing, true, [](int32_t) { return 30.0; });
    EXPECT_EQ(labels.unit, c.unit);
    EXPECT_EQ(labels.step, c.step);
  }
}

TEST(TickLevels, CrowdedSamplesShareOutTheirSpacing) {
  struct Case {
    int32_t n, g, range;
    bool pads;
    double factor;
  } cases[] = {
      // (10 / 12 + 1) 12 / (4 + min(100, 32) + 12) = 22 / 48.
      {12, 4, 100, false, 11.0 / 24},
      // The boost stops at 2: 2 x 5 / (3 + min(10, 20) + 5).
      {5, 3, 10, false, 5.0 / 9},
      // (49 / 39) 39 / (4 + 59 + 39).
      {39, 4, 200, false, 49.0 / 102},
      {40, 4, 200, false, 0},  // ten a segment is not crowded
      {12, 2, 100, false, 0},  // too few segments
      {12, 4, 100, true, 0},   // padded
      {0, 4, 100, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " in " << c.g);
    EXPECT_NEAR(crowdedSpacingFactor(c.n, c.g, c.range, c.pads), c.factor, 1e-12);
  }
}

TEST(TickLevels, CrowdedSamplesCoarsenTheirLevels) {
  // Labels need 30 units on a monthly sample; crowded, a period counts
  // 11/24 of its observations' spacing once it holds several of them.
  struct Case {
    const char* what;
    double factor;
    double spacing;
    int32_t startUnit;
    int32_t unit, step;
  } cases[] = {
      {"months 40 wide", 0, 40, kUnitNone, kUnitMonthly, 1},
      {"a crowded month is still one observation", 11.0 / 24, 40, kUnitNone, kUnitMonthly, 1},
      {"quarters 60", 0, 20, kUnitNone, kUnitQuarterly, 1},
      {"crowded quarters 27.5, years 110", 11.0 / 24, 20, kUnitNone, kUnitAnnual, 1},
      {"from quarters", 0, 20, kUnitQuarterly, kUnitQuarterly, 1},
      {"from crowded quarters", 11.0 / 24, 20, kUnitQuarterly, kUnitAnnual, 1},
      {"years 24, two 48", 0, 2, kUnitNone, kUnitAnnual, 2},
      {"crowded years 11, two 22, five 55", 11.0 / 24, 2, kUnitNone, kUnitAnnual, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleCalendar monthly = sampleOf(kUnitMonthly, 20 * minutesIn(kUnitAnnual));
    monthly.crowdedFactor = c.factor;
    TickLevel labels;
    labels.unit = c.startUnit;
    chooseLevelStep(labels, monthly, c.spacing, true, [](int32_t) { return 30.0; });
    EXPECT_EQ(labels.unit, c.unit);
    EXPECT_EQ(labels.step, c.step);
  }
}

TEST(TickLevels, IntradayStepsGrowThenTakeTheCoarserUnit) {
  auto walk = [](int32_t unit, const SampleCalendar& s, int32_t count) {
    std::vector<std::pair<int32_t, int32_t>> seen;
    int32_t u = unit;
    int32_t step = 1;
    for (int32_t i = 0; i < count; ++i) {
      nextCoarserStep(u, step, s, false);
      seen.emplace_back(u, step);
    }
    return seen;
  };
  using Steps = std::vector<std::pair<int32_t, int32_t>>;
  // Minutes over two hours: 5, 10, 20, then the hour.
  EXPECT_EQ(walk(kUnitMinute, sampleOf(kUnitMinute, 120), 4),
            (Steps{{kUnitMinute, 5}, {kUnitMinute, 10}, {kUnitMinute, 20}, {kUnitHour, 1}}));
  // Within one hour the last step doubles to 40 instead.
  EXPECT_EQ(walk(kUnitMinute, sampleOf(kUnitMinute, 50), 4).back(), std::make_pair(+kUnitMinute, 40));
  // Hours of a day: 2, 4, 8, then the day; within one day 16.
  EXPECT_EQ(walk(kUnitHour, sampleOf(kUnitHour, 3 * 1440), 4),
            (Steps{{kUnitHour, 2}, {kUnitHour, 4}, {kUnitHour, 8}, {kUnitDay, 1}}));
  EXPECT_EQ(walk(kUnitHour, sampleOf(kUnitHour, 20 * 60), 4).back(), std::make_pair(+kUnitHour, 16));
  // Hourly over 8 days spans 6 or more days: straight to days.
  EXPECT_EQ(walk(kUnitHour, sampleOf(kUnitHour, 8 * 1440), 1).back(), std::make_pair(+kUnitDay, 1));
}

TEST(TickLevels, CoarserStepsOfTheCalendarUnits) {
  struct Case {
    int32_t unit, step;
    bool force;
    int32_t sampleUnit;
    int32_t nextUnit, nextStep;
  } cases[] = {
      {kUnitAnnual, 5, false, kUnitAnnual, kUnitNone, 1},
      {kUnitQuarterly, 1, false, kUnitQuarterly, kUnitAnnual, 1},
      {kUnitMonthly, 1, false, kUnitMonthly, kUnitQuarterly, 1},
      {kUnitWeekly, 1, false, kUnitWeekly, kUnitWeekly, 2},
      {kUnitWeekly, 1, false, kUnitDay, kUnitMonthly, 1},
      {kUnitWeekly, 1, true, kUnitWeekly, kUnitMonthly, 1},
      {kUnitFortnightly, 1, false, kUnitFortnightly, kUnitFortnightly, 2},
      {kUnitBusinessDay, 1, false, kUnitBusinessDay, kUnitBusinessDay, 2},
      {kUnitDay, 2, false, kUnitDay, kUnitWeekly, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit * 100 + c.step);
    SampleCalendar s = sampleOf(c.sampleUnit, 1e6);
    int32_t u = c.unit;
    int32_t step = c.step;
    nextCoarserStep(u, step, s, c.force);
    EXPECT_EQ(u, c.nextUnit);
    EXPECT_EQ(step, c.nextStep);
  }
  EXPECT_EQ(coarserLabelUnit(kUnitQuarterly), kUnitAnnual);
  EXPECT_EQ(coarserLabelUnit(kUnitWeekly), kUnitMonthly);
  EXPECT_EQ(coarserLabelUnit(kUnitMinute), kUnitHour);
  EXPECT_EQ(coarserLabelUnit(kUnitAnnual), kUnitNone);
}

TEST(TickLevels, DecadeLadder) {
  std::vector<int32_t> ones;
  for (int32_t k = 1; k <= 9; ++k) ones.push_back(decadeLadderStep(k, 1));
  EXPECT_EQ(ones, (std::vector<int32_t>{2, 5, 10, 25, 50, 100, 250, 500, 1000}));
  // From a step of 3 every rung stays a multiple of 3: 6, 15, 30, 75.
  EXPECT_EQ(decadeLadderStep(1, 3), 6);
  EXPECT_EQ(decadeLadderStep(4, 3), 75);
}

TEST(TickLevels, MinorTicksDivideTheLabels) {
  const SampleCalendar monthly = sampleOf(kUnitMonthly, 1e7);
  // Six-month labels with four-month minors: the smallest divisor of 6 at
  // least 4 is 6 itself, so the minors go.
  TickLevel minor{kUnitMonthly, 4, 2};
  fitMinorTicks(minor, TickLevel{kUnitMonthly, 6, 1}, monthly);
  EXPECT_EQ(minor.step, 6);
  EXPECT_EQ(minor.kind, 0);
  // Twelve-month labels with five-month minors: 6.
  TickLevel six{kUnitMonthly, 5, 2};
  fitMinorTicks(six, TickLevel{kUnitMonthly, 12, 1}, monthly);
  EXPECT_EQ(six.step, 6);
  EXPECT_EQ(six.kind, 2);
  // Weeks under months are dropped; months under quarters stay.
  TickLevel weeks{kUnitWeekly, 1, 2};
  fitMinorTicks(weeks, TickLevel{kUnitMonthly, 1, 1}, monthly);
  EXPECT_EQ(weeks.kind, 0);
  TickLevel months{kUnitMonthly, 1, 2};
  fitMinorTicks(months, TickLevel{kUnitQuarterly, 1, 1}, monthly);
  EXPECT_EQ(months.unit, kUnitMonthly);
  EXPECT_EQ(months.kind, 2);
}

TEST(TickLevels, ObservationStepsOfACustomStep) {
  // Labels every 60 observations with E = 10: ticks at 60 / 5, halved,
  // then / 3 while each still leaves 5 E, 2 E or 3 E of room.
  struct Case {
    double spacing;
    int32_t tick;
  } cases[] = {{0.1, 60}, {1, 12}, {2, 6}, {5, 3}, {20, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    const ObservationSteps s = chooseObservationSteps(c.spacing, 10, 60);
    EXPECT_EQ(s.label, 60);
    EXPECT_EQ(s.tick, c.tick);
  }
  // Automatic: the first ladder step whose span reaches E.
  EXPECT_EQ(chooseObservationSteps(12, 10, 0).label, 1);
  EXPECT_EQ(chooseObservationSteps(3, 10, 0).label, 5);
  EXPECT_EQ(chooseObservationSteps(0.3, 10, 0).label, 50);
}

TEST(TickLevels, MinimumTickSpacing) {
  // s = 1, 1 point: u = 0.467, c = 1.2: 1.2 + 1 + 3.12 = 5.32; s = 2,
  // 3 points: u = 0.8, c = 1.6: 2.4 + 1 + 4.16 = 7.56.
  EXPECT_EQ(minimumTickSpacing(1, 1, false), 5);
  EXPECT_EQ(minimumTickSpacing(1, 1, true), 6);
  EXPECT_EQ(minimumTickSpacing(2, 3, false), 7);
}

DateAxisRequest dateRequest(double tickSpacing, double labelSpacing, double labelWidth) {
  DateAxisRequest r;
  r.tickSpacing = tickSpacing;
  r.labelSpacing = [labelSpacing](int32_t, bool, bool) { return labelSpacing; };
  r.labelWidth = [labelWidth] { return labelWidth; };
  return r;
}

TEST(DateLevels, MonthlyOverTwentyYearsLabelsYearsCentredOnTheirMonths) {
  // Months 5 wide against ticks 4 apart keep monthly minor ticks. Labels
  // need 30: two rows give quarters 15 and years 60, and a year label in
  // two rows falls back to one row of years 60 wide; 3.2 x 10 < 60 writes
  // them in four digits, centred over their 12 months.
  DateAxisRequest r = dateRequest(4, 30, 10);
  r.twoRowPossible = true;
  const DateLevels d = chooseDateLevels(r, sampleOf(kUnitMonthly, 20 * minutesIn(kUnitAnnual)), 5);
  EXPECT_EQ(d.level[0].unit, kUnitMonthly);
  EXPECT_EQ(d.level[0].kind, 2);
  EXPECT_EQ(d.level[2].unit, kUnitAnnual);
  EXPECT_EQ(d.level[2].step, 1);
  EXPECT_EQ(d.level[2].kind, 1);
  EXPECT_EQ(d.level[1].kind, 0);
  EXPECT_FALSE(d.twoRow);
  EXPECT_TRUE(d.fourDigit);
  EXPECT_EQ(d.obsPerLabelPeriod, 12);
  EXPECT_DOUBLE_EQ(d.labelPeriodWidth, 60);
  // With gaps in the sample the years stay two-digit.
  r.segments = 3;
  EXPECT_FALSE(chooseDateLevels(r, sampleOf(kUnitMonthly, 20 * minutesIn(kUnitAnnual)), 5).fourDigit);
}

TEST(DateLevels, QuartersInTwoRowsOverYears) {
  // Quarters 40 wide take labels 30 wide: quarters above, years below;
  // minor ticks on the label periods go, the labels get short ticks.
  DateAxisRequest r = dateRequest(4, 30, 10);
  r.twoRowPossible = true;
  const SampleCalendar q = sampleOf(kUnitQuarterly, 3 * minutesIn(kUnitAnnual));
  const DateLevels d = chooseDateLevels(r, q, 40);
  EXPECT_TRUE(d.twoRow);
  EXPECT_EQ(d.level[2].unit, kUnitQuarterly);
  EXPECT_EQ(d.level[3].unit, kUnitAnnual);
  EXPECT_EQ(d.level[3].kind, 1);
  EXPECT_EQ(d.level[0].kind, 0);
  EXPECT_EQ(d.level[2].kind, 2);
  EXPECT_EQ(d.obsPerLabelPeriod, 0);
  // Not allowed: one row of quarters with medium ticks.
  r.twoRowPossible = false;
  const DateLevels one = chooseDateLevels(r, q, 40);
  EXPECT_FALSE(one.twoRow);
  EXPECT_EQ(one.level[2].unit, kUnitQuarterly);
  EXPECT_EQ(one.level[2].kind, 3);
}

TEST(DateLevels, LabelsWithoutTheGapKeepACharacterHeightApartPastTheFirstUnit) {
  // Labels 24 wide, characters 9 high, months 10.5 wide. In two rows
  // months need 24 + 18 / 3 = 30; past them quarters need 24 + 9 = 33,
  // more than their 31.5, so the choice runs on to years and two rows
  // give way to one row of quarters (31.5 against 24 with the gap).
  DateAxisRequest r = dateRequest(4, 24, 10);
  r.twoRowPossible = true;
  r.charHeight = 9;
  const SampleCalendar months = sampleOf(kUnitMonthly, 20 * minutesIn(kUnitAnnual));
  const DateLevels d = chooseDateLevels(r, months, 10.5);
  EXPECT_FALSE(d.twoRow);
  EXPECT_EQ(d.level[2].unit, kUnitQuarterly);
  EXPECT_DOUBLE_EQ(d.labelPeriodWidth, 31.5);
  // Quarters 12 wide (36) make room for the 33: two rows over years.
  const DateLevels wider = chooseDateLevels(r, months, 12);
  EXPECT_TRUE(wider.twoRow);
  EXPECT_EQ(wider.level[2].unit, kUnitQuarterly);
  EXPECT_EQ(wider.level[3].unit, kUnitAnnual);
}

TEST(DateLevels, CustomQuarterStepTakesTwoRowsOverAtMostFourYears) {
  DateAxisRequest r = dateRequest(4, 30, 10);
  r.twoRowPossible = true;
  r.mode = 5;
  r.labelSteps = 2;
  const DateLevels near = chooseDateLevels(r, sampleOf(kUnitQuarterly, 4 * minutesIn(kUnitAnnual)), 40);
  EXPECT_EQ(near.level[2].unit, kUnitQuarterly);
  EXPECT_EQ(near.level[2].step, 2);
  EXPECT_TRUE(near.twoRow);
  // Two-quarter labels over one-quarter minors: label-period ticks stay
  // off (same unit) and both levels get medium ticks (step below 4).
  EXPECT_EQ(near.level[1].kind, 0);
  EXPECT_FALSE(chooseDateLevels(r, sampleOf(kUnitQuarterly, 5 * minutesIn(kUnitAnnual)), 40).twoRow);
  // Yearly labels every 5 years over monthly data: period ticks every year.
  r.mode = 4;
  r.labelSteps = 5;
  const DateLevels years = chooseDateLevels(r, sampleOf(kUnitMonthly, 30 * minutesIn(kUnitAnnual)), 5);
  EXPECT_EQ(years.level[2].unit, kUnitAnnual);
  EXPECT_EQ(years.level[2].step, 5);
  EXPECT_EQ(years.level[1].unit, kUnitAnnual);
  EXPECT_EQ(years.level[1].step, 1);
  EXPECT_EQ(years.level[1].kind, 1);
}

TEST(DateLevels, MinorTicksSwitchedOff) {
  DateAxisRequest r = dateRequest(4, 30, 10);
  r.minorTicksOff = true;
  const DateLevels d = chooseDateLevels(r, sampleOf(kUnitMonthly, 20 * minutesIn(kUnitAnnual)), 5);
  EXPECT_EQ(d.level[0].kind, 0);
  EXPECT_EQ(d.level[2].kind, 3);
}

TEST(DateLevels, TwoRowLabelsPossible) {
  EXPECT_TRUE(twoRowLabelsPossible(true, 5, kUnitQuarterly, 0));
  EXPECT_FALSE(twoRowLabelsPossible(false, 5, kUnitQuarterly, 0));
  EXPECT_FALSE(twoRowLabelsPossible(true, 4, kUnitQuarterly, 0));
  EXPECT_FALSE(twoRowLabelsPossible(true, 50, kUnitAnnual, 0));
  EXPECT_FALSE(twoRowLabelsPossible(true, 50, kUnitUndated, 0));
  EXPECT_FALSE(twoRowLabelsPossible(true, 50, kUnitMonthly, 10));
}

TEST(DateLevels, GridLevels) {
  const SampleCalendar months = sampleOf(kUnitMonthly, 20 * minutesIn(kUnitAnnual));
  DateLevels d;
  d.level[2] = TickLevel{kUnitAnnual, 5, 1};
  // 20 years in 5-year labels: 4 labels, the grid stays on them.
  TickLevel g = chooseGridLevel(d, 1, 1, months, 1, 1, 240, false);
  EXPECT_EQ(g.unit, kUnitAnnual);
  EXPECT_EQ(g.step, 5);
  // Monthly labels over 240 months: every tenth label.
  d.level[2] = TickLevel{kUnitMonthly, 1, 1};
  EXPECT_EQ(chooseGridLevel(d, 1, 1, months, 1, 1, 240, false).step, 10);
  // A tenth of the range included: 24 months but 8 quarters, a grid line
  // every quarter.
  EXPECT_EQ(chooseGridLevel(d, 1, 1, months, 0.1, 1, 24, false).unit, kUnitQuarterly);
  // Two-day labels over four weeks: a grid line every week.
  const SampleCalendar days = sampleOf(kUnitDay, 28 * 1440);
  d.level[2] = TickLevel{kUnitDay, 2, 1};
  g = chooseGridLevel(d, 1, 1, days, 1, 1, 28, false);
  EXPECT_EQ(g.unit, kUnitWeekly);
  EXPECT_EQ(g.step, 1);
  // Two-row labels spanning years: the grid follows the second row.
  d.twoRow = true;
  d.level[3] = TickLevel{kUnitAnnual, 1, 1};
  EXPECT_EQ(chooseGridLevel(d, 1, 1, months, 1, 1, 240, false).unit, kUnitAnnual);
  // Chosen: every 3 observations of a two-month sample, every 2 years.
  g = chooseGridLevel(d, 2, 3, months, 1, 2, 240, false);
  EXPECT_EQ(g.unit, kUnitMonthly);
  EXPECT_EQ(g.step, 6);
  g = chooseGridLevel(d, 3, 2, months, 1, 1, 240, false);
  EXPECT_EQ(g.unit, kUnitAnnual);
  EXPECT_EQ(g.step, 2);
  EXPECT_EQ(chooseGridLevel(d, 6, 1, days, 1, 1, 28, false).unit, kUnitDay);
  EXPECT_EQ(chooseGridLevel(d, 7, 4, days, 1, 1, 28, false).unit, kUnitHour);
}

}  // namespace
}  // namespace tamrix
