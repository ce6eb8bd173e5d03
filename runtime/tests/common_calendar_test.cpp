/*
 * Checks how two FrequencyCalendar values are merged into the coarsest calendar whose period
 * starts cover both, and how observations are counted against other units. Calendars are plain
 * values built by the helpers below or by constructor, so the tests share no state.
 * setCommonCalendar overwrites the calendar it is called on, hence the copies taken before several
 * calls. The later tests pin down the arithmetic and window helpers, the counts per span, the base
 * date rules and the frequency comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/tests/date_test_support.h"

namespace tamrix {
namespace {

using testing::kHour;

using testing::dateOf;

// A refused configuration is reported by EXPECT_TRUE, not ASSERT_TRUE, because ASSERT macros need
// a function returning void. The calendar is therefore returned even after a failure.
FrequencyCalendar calendarAt(int32_t unit, DatePair base, int32_t startCode = 2) {
  FrequencyCalendar c;
  EXPECT_TRUE(c.configureAt(unit, 1, nullptr, base, startCode, false));
  return c;
}

// The end of a window is inclusive, hence the - 1: hourlyWindow(9, 17) ends one step before 17 *
// kHour and so holds 8 hourly observations a day, on all of days 1 to 7.
FrequencyCalendar hourlyWindow(int32_t fromHour, int32_t toHour) {
  WeekdayTimeWindow window;
  EXPECT_TRUE(window.set(1, 7, fromHour * kHour, toHour * kHour - 1));
  FrequencyCalendar c;
  EXPECT_TRUE(c.configureAt(dateunit::kHour, 1, &window, dateOf(2001, 1, 1, fromHour), 2, false));
  return c;
}

// A ratio tells how many common observations make up one of that side. It is -1 where the number
// varies, as with days in a month, while a week beside it still has the fixed ratio 7.
struct CommonCase {
  const char* name;
  FrequencyCalendar a;
  FrequencyCalendar b;
  bool result;
  int32_t unit;
  int32_t count;
  double ratioA;
  double ratioB;
};

// The common unit must be fine enough for both sets of period starts, not just both lengths.
// Quarters starting in January and in February never start together, so the result is months with
// 3 per quarter on each side. An hour against 15 minutes gives 60 / 15 = 4 and 1.
TEST(CommonCalendar, FinestCalendarOfTwoFrequencies) {
  const CommonCase cases[] = {
      {"monthly and quarterly", FrequencyCalendar(dateunit::kMonth), FrequencyCalendar(dateunit::kQuarter),
       true, dateunit::kMonth, 1, 1, 3},
      {"quarters shifted by a month", calendarAt(dateunit::kQuarter, dateOf(1990, 1, 1)),
       calendarAt(dateunit::kQuarter, dateOf(1990, 2, 1)), true, dateunit::kMonth, 1, 3, 3},
      {"monthly and weekly", FrequencyCalendar(dateunit::kMonth), FrequencyCalendar(dateunit::kWeek), true,
       dateunit::kDay, 1, -1, 7},
      {"weekly on different weekdays", FrequencyCalendar(dateunit::kWeek),
       calendarAt(dateunit::kWeek, dateOf(2001, 1, 3), 1), true, dateunit::kDay, 1, 7, 7},
      {"annual and 5-yearly", FrequencyCalendar(dateunit::kYear), FrequencyCalendar(dateunit::kYear, 5), true,
       dateunit::kYear, 1, 1, 5},
      {"quarterly and semiannual", FrequencyCalendar(dateunit::kQuarter),
       FrequencyCalendar(dateunit::kHalfYear), true, dateunit::kQuarter, 1, 1, 2},
      {"half months and ten days", FrequencyCalendar(dateunit::kHalfMonth),
       FrequencyCalendar(dateunit::kTenDays), true, dateunit::kDay, 1, -1, -1},
      {"hours and 15 minutes", FrequencyCalendar(dateunit::kHour), FrequencyCalendar(dateunit::kMinute, 15),
       true, dateunit::kMinute, 15, 4, 1},
      {"days and hours", FrequencyCalendar(dateunit::kDay), FrequencyCalendar(dateunit::kHour, 6), true,
       dateunit::kHour, 6, 4, 1},
  };
  for (const CommonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The merge works in place, so it runs on a copy; c.a is still needed below to produce its own
    // start dates.
    FrequencyCalendar common = c.a;
    double ratioA = 0, ratioB = 0;
    EXPECT_EQ(common.setCommonCalendar(c.b, &ratioA, &ratioB), c.result);
    EXPECT_EQ(common.baseUnit(), c.unit);
    EXPECT_EQ(common.unitsPerObservation(), c.count);
    EXPECT_EQ(ratioA, c.ratioA);
    EXPECT_EQ(ratioB, c.ratioB);
    // Cases with a varying ratio are left out of the boundary check and are held only to the unit,
    // count and ratios above.
    if (c.ratioA > 0 && c.ratioB > 0) {
      // Every observation of both starts on a common boundary.
      for (int32_t p = -20; p <= 20; ++p) {
        for (const FrequencyCalendar* side : {&c.a, &c.b}) {
          const DatePair start = side->indexToDate(p, false);
          // A date that is already a boundary comes back unchanged, so equality proves that the
          // start falls on a common period. The indices run to both sides of 0, which also covers
          // dates before the anchor.
          EXPECT_EQ(common.periodBoundary(start, false, false), start) << p;
        }
      }
    }
  }
}

TEST(CommonCalendar, WindowsAndFailures) {
  // Business days against plain days: the business window turns the result into business days.
  FrequencyCalendar common(dateunit::kBusinessDay);
  EXPECT_TRUE(common.setCommonCalendar(FrequencyCalendar(dateunit::kDay)));
  EXPECT_EQ(common.baseUnit(), dateunit::kBusinessDay);
  // The same pair with the sides swapped: the business window must win whichever calendar is
  // asked.
  common = FrequencyCalendar(dateunit::kDay);
  EXPECT_TRUE(common.setCommonCalendar(FrequencyCalendar(dateunit::kBusinessDay)));
  EXPECT_EQ(common.frequencyCode(), 18);

  // Two hourly windows combine.
  common = hourlyWindow(9, 17);
  EXPECT_TRUE(common.setCommonCalendar(hourlyWindow(13, 20)));
  EXPECT_EQ(common.baseUnit(), dateunit::kHour);
  int32_t first = 0, last = 0, start = 0, end = 0;
  ASSERT_TRUE(common.windowOf(first, last, start, end, false));
  // The windows overlap from 13 to 17, so their union runs from the earlier start to the later
  // end, not just over the shared hours.
  EXPECT_EQ(start, 9 * kHour);
  EXPECT_EQ(end, 20 * kHour - 1);

  // Undated against dated: false, this calendar unchanged; no unit: cleared.
  FrequencyCalendar undated(dateunit::kUndated);
  const FrequencyCalendar before = undated;
  EXPECT_FALSE(undated.setCommonCalendar(FrequencyCalendar(dateunit::kYear)));
  EXPECT_EQ(undated, before);
  FrequencyCalendar annual(dateunit::kYear);
  // False alone does not tell a caller whether the calendar survived: the undated case above keeps
  // its state, while this one loses its yearly unit.
  EXPECT_FALSE(annual.setCommonCalendar(FrequencyCalendar(dateunit::kNone)));
  EXPECT_EQ(annual.baseUnit(), dateunit::kNone);
}

TEST(CommonCalendar, HelpersGcdAndWindowUnion) {
  EXPECT_EQ(gcdOfReals(86400000, 3600000), 3600000);
  EXPECT_EQ(gcdOfReals(0, 18), 18);
  // These values exceed 32 bits but are exact as doubles. The remainders run 10, 6, 4, 2 (times
  // 1e12), so 2e12 is the result.
  EXPECT_EQ(gcdOfReals(1e13, 6e12), 2e12);
  // Day ranges may wrap past day 7: 6-7 joined with 1-2 is 6 to 2. A result is always one range,
  // so 2-2 with 4-4 becomes 2 to 4 and takes in day 3 as well.
  const struct {
    int32_t a1, a2, b1, b2, first, last;
  } days[] = {
      {1, 3, 2, 5, 1, 5}, {6, 7, 1, 2, 6, 2}, {1, 2, 6, 7, 6, 2}, {1, 4, 5, 7, 1, 7}, {2, 2, 4, 4, 2, 4}};
  for (const auto& c : days) {
    // The first four arguments are both input and result, so they are set afresh for each case.
    int32_t first = c.a1, last = c.a2, start = 0, end = 86399999;
    unionOfWindows(first, last, start, end, c.b1, c.b2, 0, 86399999);
    EXPECT_EQ(first, c.first) << c.a1 << "-" << c.a2 << " " << c.b1 << "-" << c.b2;
    EXPECT_EQ(last, c.last) << c.a1 << "-" << c.a2 << " " << c.b1 << "-" << c.b2;
  }
  // A start later than the end means a window across midnight. 22 to 2 joined with 1 to 4 keeps
  // the start at 22 and moves the end to 4.
  int32_t first = 1, last = 7, start = 22 * kHour, end = 2 * kHour - 1;
  unionOfWindows(first, last, start, end, 1, 7, 1 * kHour, 4 * kHour - 1);
  EXPECT_EQ(start, 22 * kHour);
  EXPECT_EQ(end, 4 * kHour - 1);
  start = 0;
  end = 12 * kHour;
  unionOfWindows(first, last, start, end, 1, 7, 12 * kHour, 86399999);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 86399999);
}

TEST(CommonCalendar, ObservationsInASpan) {
  EXPECT_EQ(FrequencyCalendar(dateunit::kMonth).observationsIn(dateunit::kYear, 2), 24);
  EXPECT_EQ(FrequencyCalendar(dateunit::kQuarter).observationsIn(dateunit::kMonth, 6), 2);
  EXPECT_EQ(FrequencyCalendar(dateunit::kDay).observationsIn(dateunit::kWeek, 2), 14);
  // Two weeks hold 5 * 2 business days, yet a span given in days is not thinned out for weekends:
  // 3 days count as 3 below.
  EXPECT_EQ(FrequencyCalendar(dateunit::kBusinessDay).observationsIn(dateunit::kWeek, 2), 10);
  EXPECT_EQ(FrequencyCalendar(dateunit::kBusinessDay).observationsIn(dateunit::kDay, 3), 3);
  EXPECT_NEAR(FrequencyCalendar(dateunit::kDay).observationsIn(dateunit::kYear, 1), 365.25, 1e-9);
  // An undated calendar has no length in time, so a dated span gives NA; only a span in undated
  // units can be counted, and comes back as it is.
  EXPECT_TRUE(isNA(FrequencyCalendar(dateunit::kUndated).observationsIn(dateunit::kYear, 1)));
  EXPECT_EQ(FrequencyCalendar(dateunit::kUndated).observationsIn(dateunit::kUndated, 40), 40);
  EXPECT_EQ(hourlyWindow(9, 17).observationsIn(dateunit::kDay, 2), 16);
  EXPECT_EQ(
      FrequencyCalendar(dateunit::kYear)
          .unitsBetweenAnchors(calendarAt(dateunit::kYear, dateOf(1990, 1, 1)), dateunit::kYear, kRoundDown),
      11);
  EXPECT_TRUE(
      isNA(FrequencyCalendar(dateunit::kUndated)
               .unitsBetweenAnchors(FrequencyCalendar(dateunit::kYear), dateunit::kYear, kRoundDown)));
}

TEST(CommonCalendar, ResetBaseDateByUnit) {
  FrequencyCalendar annual = calendarAt(dateunit::kYear, dateOf(1990, 1, 1));
  // Saved first, because resetBaseDate changes the calendar in place. The anchor must survive
  // while anchoredAtDate reads 0 afterwards.
  const DatePair annualAnchor = annual.anchor();
  annual.resetBaseDate();
  EXPECT_EQ(annual.anchor(), annualAnchor) << "one year per observation keeps its base date";
  EXPECT_EQ(annual.anchoredAtDate(), 0);

  FrequencyCalendar fiveYears(dateunit::kYear, 5);
  fiveYears.resetBaseDate();
  EXPECT_EQ(fiveYears.anchor(), dateOf(2000, 1, 1));

  FrequencyCalendar undated(dateunit::kUndated);
  undated.resetBaseDate();
  // The parentheses keep the comma inside the braces from splitting the macro's arguments. Undated
  // and unset calendars differ only in the second number of the anchor, 1 against -1.
  EXPECT_EQ(undated.anchor(), (DatePair{-1, 1}));

  FrequencyCalendar none;
  none.resetBaseDate();
  EXPECT_EQ(none.anchor(), (DatePair{-1, -1}));
}

// Both directions are asked because one ratio alone can mislead: against quarters, the monthly
// side has ratio 1 and only the quarterly side shows the 3.
TEST(CommonCalendar, SameFrequencyOnlyForOneToOneObservations) {
  const FrequencyCalendar monthly(dateunit::kMonth), quarterly(dateunit::kQuarter);
  EXPECT_TRUE(monthly.sameFrequencyAs(FrequencyCalendar(dateunit::kMonth)));
  EXPECT_FALSE(monthly.sameFrequencyAs(quarterly));
  EXPECT_FALSE(quarterly.sameFrequencyAs(monthly));
  EXPECT_FALSE(monthly.sameFrequencyAs(FrequencyCalendar()));
  EXPECT_EQ(monthly, FrequencyCalendar(dateunit::kMonth)) << "the calendar asked is not changed";
}

}  // namespace
}  // namespace tamrix
