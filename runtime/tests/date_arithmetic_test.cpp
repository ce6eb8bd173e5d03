#include "runtime/dates/date_arithmetic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "runtime/dates/civil_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/tests/date_test_support.h"

namespace tamrix {
namespace {

namespace chr = std::chrono;

using testing::dateOf;

struct AddCase {
  const char* name;
  DatePair start;
  int32_t unit;
  int32_t n;
  DatePair expected;
  bool exact;
};

TEST(DateArithmetic, AddingWholeUnits) {
  using namespace dateunit;
  const AddCase cases[] = {
      {"month past the end clamps", dateOf(2001, 1, 31), kMonth, 1, dateOf(2001, 2, 28), false},
      {"quarter", dateOf(2001, 1, 1), kQuarter, 1, dateOf(2001, 4, 1), true},
      {"year back across leap day", dateOf(2004, 2, 29), kYear, -1, dateOf(2003, 2, 28), false},
      {"half month", dateOf(2001, 1, 1), kHalfMonth, 1, dateOf(2001, 1, 16), true},
      {"two half months", dateOf(2001, 1, 1), kHalfMonth, 2, dateOf(2001, 2, 1), true},
      {"half month back", dateOf(2001, 1, 1), kHalfMonth, -1, dateOf(2000, 12, 16), true},
      {"ten days", dateOf(2001, 1, 1), kTenDays, 5, dateOf(2001, 2, 21), true},
      {"sixths", dateOf(2001, 1, 1), kSixthMonth, 7, dateOf(2001, 2, 6), true},
      {"business Friday to Monday", dateOf(2001, 1, 5), kBusinessDay, 1, dateOf(2001, 1, 8), true},
      {"business zero moves a Saturday", dateOf(2001, 1, 6), kBusinessDay, 0, dateOf(2001, 1, 8), true},
      {"business back from Monday", dateOf(2001, 1, 8), kBusinessDay, -1, dateOf(2001, 1, 5), true},
      {"business Thursday plus seven", dateOf(2001, 1, 4), kBusinessDay, 7, dateOf(2001, 1, 15), true},
      {"fortnight", dateOf(2001, 1, 1), kFortnight, -1, dateOf(2000, 12, 18), true},
      {"millisecond back over midnight", dateOf(2001, 1, 1), kMillisecond, -1,
       dateOf(2000, 12, 31, 23, 59, 59, 999), true},
      {"a day of milliseconds back", dateOf(2001, 1, 1), kMillisecond, -86400000, dateOf(2000, 12, 31), true},
      {"hours forward over days", dateOf(2001, 1, 1, 22), dateunit::kHour, 50, dateOf(2001, 1, 4), true},
      {"minutes back", dateOf(2001, 1, 1, 0, 10), kMinute, -20, dateOf(2000, 12, 31, 23, 50), true},
      {"time of day ms normalises", dateOf(2001, 1, 1, 23), kTimeOfDayMs, 7200000, dateOf(2001, 1, 2, 1),
       true},
      {"past the last day", dateOf(9999, 12, 31), kDay, 1, kNADate, false},
      {"no unit", dateOf(2001, 1, 1), kNone, 1, kNADate, false},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.name);
    DatePair d = c.start;
    EXPECT_EQ(addUnitsToDate(d, c.unit, c.n), c.exact);
    EXPECT_EQ(d, c.expected);
  }
  // Undated values move by observation numbers; leaving the day gives NA, still true.
  DatePair undated{-1, 5};
  EXPECT_TRUE(addUnitsToDate(undated, kUndated, 3));
  EXPECT_EQ(undated, (DatePair{-1, 8}));
  EXPECT_TRUE(addUnitsToDate(undated, kUndated, -9));
  EXPECT_EQ(undated, kNADate);
  DatePair dated = dateOf(2001, 1, 1);
  EXPECT_FALSE(addUnitsToDate(dated, kUndated, 1));
  DatePair none = kNADate;
  EXPECT_FALSE(addUnitsToDate(none, kDay, 1));
}

TEST(DateArithmetic, BusinessDaysAgainstStepping) {
  // n business days from every day of a few years match stepping one weekday at a time.
  for (int32_t start = dateOf(1999, 12, 20).day; start < dateOf(2001, 1, 10).day; ++start) {
    for (int32_t n : {-11, -5, -4, -1, 0, 1, 3, 4, 5, 6, 12}) {
      int32_t day = start;
      while (weekdayOfDay(day) >= 6) ++day;
      int32_t steps = n < 0 ? -n : n;
      while (steps > 0) {
        day += n > 0 ? 1 : -1;
        if (weekdayOfDay(day) <= 5) --steps;
      }
      DatePair d{start, 1234};
      ASSERT_TRUE(addUnitsToDate(d, dateunit::kBusinessDay, n));
      ASSERT_EQ(d.day, day) << start << " " << n;
      ASSERT_EQ(d.ms, 1234);
      int32_t back = 0;
      bool weekend = false;
      ASSERT_TRUE(unitsBetweenDates(back, d, DatePair{start, 1234}, dateunit::kBusinessDay, kRoundTowardZero,
                                    &weekend));
      if (weekdayOfDay(start) <= 5) {
        ASSERT_EQ(back, n) << start << " " << n;
      }
    }
  }
}

TEST(DateArithmetic, MonthsAgainstTheStandardCalendar) {
  for (int32_t day = dateOf(1990, 1, 1).day; day < dateOf(1992, 1, 1).day; ++day) {
    const chr::year_month_day ymd{chr::sys_days{chr::days{day - 719162}}};
    for (int32_t n : {-25, -1, 1, 13}) {
      const chr::year_month_day moved = ymd + chr::months{n};
      const chr::year_month_day expected =
          moved.ok() ? moved : chr::year_month_day{moved.year() / moved.month() / chr::last};
      DatePair d{day, 0};
      EXPECT_EQ(addUnitsToDate(d, dateunit::kMonth, n), moved.ok());
      ASSERT_EQ(d.day, chr::sys_days(expected).time_since_epoch().count() + 719162);
    }
  }
}

TEST(DateArithmetic, DifferencesAndRoundingKinds) {
  const DatePair late = dateOf(2001, 1, 15, 12);
  const DatePair early = dateOf(2001, 1, 1);
  const int32_t weeksForward[] = {2, 3, 2, 3};
  const int32_t weeksBack[] = {-2, -3, -3, -2};
  for (int32_t kind = 0; kind < 4; ++kind) {
    int32_t n = 0;
    ASSERT_TRUE(unitsBetweenDates(n, late, early, dateunit::kWeek, kind));
    EXPECT_EQ(n, weeksForward[kind]) << kind;
    ASSERT_TRUE(unitsBetweenDates(n, early, late, dateunit::kWeek, kind));
    EXPECT_EQ(n, weeksBack[kind]) << kind;
  }
  int32_t n = 0;
  bool weekend = true;
  EXPECT_TRUE(
      unitsBetweenDates(n, dateOf(2001, 1, 8), dateOf(2001, 1, 5), dateunit::kBusinessDay, 0, &weekend));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(weekend);
  EXPECT_TRUE(
      unitsBetweenDates(n, dateOf(2001, 1, 6), dateOf(2001, 1, 5), dateunit::kBusinessDay, 0, &weekend));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(weekend);

  int32_t months = 0, days = 0, ms = 0;
  monthsDaysMillisBetween(dateOf(2001, 3, 15), dateOf(2001, 1, 20), months, days, ms);
  EXPECT_EQ(months, 1);
  EXPECT_EQ(days, 23);
  monthsDaysMillisBetween(dateOf(2001, 3, 1), dateOf(2001, 1, 31), months, days, ms);
  EXPECT_EQ(months, 1);
  EXPECT_EQ(days, -2);
  EXPECT_TRUE(unitsBetweenDates(n, dateOf(2001, 3, 1), dateOf(2001, 1, 31), dateunit::kMonth, kRoundDown));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(
      unitsBetweenDates(n, dateOf(2001, 3, 1), dateOf(2001, 1, 31), dateunit::kMonth, kRoundTowardZero));
  EXPECT_EQ(n, 1);

  // Periods within a month.
  EXPECT_TRUE(unitsBetweenDates(n, dateOf(2001, 2, 16), dateOf(2001, 1, 1), dateunit::kHalfMonth, 0));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(unitsBetweenDates(n, dateOf(2001, 1, 21), dateOf(2001, 1, 1), dateunit::kTenDays, 0));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(unitsBetweenDates(n, dateOf(2000, 12, 16), dateOf(2001, 1, 1), dateunit::kHalfMonth, 0));
  EXPECT_EQ(n, -1);
  EXPECT_TRUE(unitsBetweenDates(n, dateOf(2001, 1, 1), dateOf(2000, 12, 1), dateunit::kYear, kRoundUp));
  EXPECT_EQ(n, 1);

  // Intraday.
  EXPECT_TRUE(unitsBetweenDates(n, dateOf(2001, 1, 2, 1, 30), dateOf(2001, 1, 1, 23), dateunit::kHour, 0));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(
      unitsBetweenDates(n, dateOf(2001, 1, 2, 1, 30), dateOf(2001, 1, 1, 23), dateunit::kHour, kRoundUp));
  EXPECT_EQ(n, 3);
  double real = 0;
  EXPECT_TRUE(unitsBetweenDatesReal(real, dateOf(2001, 1, 1), dateOf(1901, 1, 1), dateunit::kMillisecond, 0));
  EXPECT_EQ(real, 36525.0 * 86400000.0);  // beyond the 32-bit range
  EXPECT_TRUE(unitsBetweenDates(n, dateOf(2001, 1, 1), dateOf(1901, 1, 1), dateunit::kMillisecond, 0));
  EXPECT_EQ(n, INT32_MAX);

  // Undated against undated; mixes fail.
  EXPECT_TRUE(unitsBetweenDates(n, DatePair{-1, 9}, DatePair{-1, 4}, dateunit::kUndated, 0));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(unitsBetweenDates(n, DatePair{-1, 9}, dateOf(2001, 1, 1), dateunit::kDay, 0));
  EXPECT_FALSE(unitsBetweenDates(n, dateOf(2001, 1, 1), dateOf(2001, 1, 1), dateunit::kNone, 0));
  EXPECT_FALSE(unitsBetweenDatesReal(real, dateOf(2001, 1, 1), dateOf(2001, 1, 1), dateunit::kNone, 0));
  EXPECT_TRUE(isNA(real));
}

TEST(DateArithmetic, DayDifferencesAgainstAddition) {
  // Adding n units and measuring back gives n, for units of fixed length.
  for (int32_t unit : {dateunit::kDay, dateunit::kWeek, dateunit::kFortnight, dateunit::kHour,
                       dateunit::kMinute, dateunit::kSecond}) {
    for (int32_t n = -40; n <= 40; n += 7) {
      DatePair d = dateOf(2001, 3, 15, 13, 7, 5);
      const DatePair start = d;
      ASSERT_TRUE(addUnitsToDate(d, unit, n));
      int32_t back = 0;
      for (int32_t kind = 0; kind < 4; ++kind) {
        ASSERT_TRUE(unitsBetweenDates(back, d, start, unit, kind));
        ASSERT_EQ(back, n) << unit << " " << n << " " << kind;
      }
    }
  }
}

TEST(DateArithmetic, RealAmounts) {
  DatePair d = dateOf(2001, 1, 1);
  EXPECT_TRUE(addAmountToDate(d, dateunit::kHour, 1.5));
  EXPECT_EQ(d, dateOf(2001, 1, 1, 1, 30));
  EXPECT_TRUE(addAmountToDate(d, dateunit::kDay, 2.9));  // whole units only
  EXPECT_EQ(d, dateOf(2001, 1, 3, 1, 30));
  EXPECT_TRUE(addAmountToDate(d, dateunit::kHour, -49.5));
  EXPECT_EQ(d, dateOf(2001, 1, 1));
  EXPECT_TRUE(addAmountToDate(d, dateunit::kMinute, -0.5));
  EXPECT_EQ(d, dateOf(2000, 12, 31, 23, 59, 30));
  EXPECT_FALSE(addAmountToDate(d, dateunit::kDay, NA));
  EXPECT_EQ(d, kNADate);
  d = dateOf(2001, 1, 1);
  EXPECT_FALSE(addAmountToDate(d, dateunit::kMonth, 1e12));
}

TEST(DateArithmetic, PeriodsOfAYear) {
  DatePair d;
  EXPECT_TRUE(dateFromYearAndPeriodOfUnit(d, dateunit::kQuarter, 1990, 4));
  EXPECT_EQ(d, dateOf(1990, 10, 1));
  EXPECT_FALSE(dateFromYearAndPeriodOfUnit(d, dateunit::kMonth, 1990, 13));
  EXPECT_TRUE(dateFromYearAndPeriodOfUnit(d, dateunit::kUndated, 0, 17));
  EXPECT_EQ(d, (DatePair{-1, 17}));
  int32_t year = 0, period = 0;
  periodOfYearOfUnit(dateOf(1990, 11, 20), dateunit::kQuarter, year, period);
  EXPECT_EQ(year, 1990);
  EXPECT_EQ(period, 3);
  // Weeks anchored on a Wednesday: the first starting on or after 1 January.
  EXPECT_TRUE(dateFromYearAndPeriodAnchored(d, dateunit::kWeek, 2001, 1, dateOf(2000, 12, 27)));
  EXPECT_EQ(d, dateOf(2001, 1, 3));
  EXPECT_FALSE(dateFromYearAndPeriodAnchored(d, dateunit::kWeek, 2001, 53, dateOf(2000, 12, 27)));
}

TEST(DateArithmetic, UnitConversions) {
  const struct {
    int32_t unit, count, unitAfter, countAfter;
  } cases[] = {
      {dateunit::kMonth, 3, dateunit::kQuarter, 1},  {dateunit::kMonth, 12, dateunit::kYear, 1},
      {dateunit::kDay, 14, dateunit::kFortnight, 1}, {dateunit::kHour, 24, dateunit::kDay, 1},
      {dateunit::kSecond, 60, dateunit::kMinute, 1}, {dateunit::kMonth, 2, dateunit::kMonth, 2},
      {dateunit::kDay, 7, dateunit::kWeek, 1},       {dateunit::kBusinessDay, 5, dateunit::kBusinessDay, 5},
      {dateunit::kMinute, 90, dateunit::kMinute, 90}};
  for (const auto& c : cases) {
    int32_t unit = c.unit, count = c.count;
    normalizeUnitCount(unit, count);
    EXPECT_EQ(unit, c.unitAfter) << c.unit << " " << c.count;
    EXPECT_EQ(count, c.countAfter) << c.unit << " " << c.count;
  }
  int64_t q = 0, r = 0;
  floorDivMod(-1, 7, q, r);
  EXPECT_EQ(q, -1);
  EXPECT_EQ(r, 6);
}

}  // namespace
}  // namespace tamrix
