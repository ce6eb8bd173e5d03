/*
 * Checks the calendar that turns dates into whole-number positions and back, for plain
 * frequencies, shifted anchors and calendars folded to certain weekdays or hours. A calendar is
 * built from a unit, a count and an anchor, by constructor, configure or configureAt, and may then
 * be narrowed by a window. The central check is checkRoundTrip, which walks a range of positions
 * and requires both directions to agree. The other tests pin single dates, mostly around January
 * 2001, where position 0 of the default calendars lies.
 */
#include "runtime/dates/frequency_calendar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/settings/settings.h"
#include "runtime/tests/date_test_support.h"

namespace tamrix {
namespace {

using testing::dateOf;

// Steps to the start of the following period and back one millisecond, giving the last instant of
// the period. One quarter from 1990-04-01 ends on 1990-06-30 at 23:59:59.999. The start is a copy,
// so the caller's date is unchanged.
DatePair endOf(DatePair start, int32_t unit, int32_t n) {
  EXPECT_TRUE(addUnitsToDate(start, unit, n));
  EXPECT_TRUE(addUnitsToDate(start, dateunit::kTimeOfDayMs, -1));
  return start;
}

TEST(FrequencyCodes, SplitAndJoin) {
  int32_t count = 0;
  EXPECT_EQ(splitFrequencyCode(0, count), dateunit::kYear);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(splitFrequencyCode(25, count), dateunit::kHour);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(splitFrequencyCode(33, count), dateunit::kMinute);
  EXPECT_EQ(count, 1);
  // Codes above 39 give no unit but still set the count to 1.
  EXPECT_EQ(splitFrequencyCode(40, count), dateunit::kNone);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(splitFrequencyCode(150, count), dateunit::kNone);
  EXPECT_EQ(frequencyCodeFor(12, 5), kNoFrequency);
  // Joining must undo splitting for each code from 0 to 39; a unit and count without a code, such
  // as 12 and 5 above, give kNoFrequency.
  for (int32_t code = 0; code <= 39; ++code) {
    const int32_t unit = splitFrequencyCode(code, count);
    EXPECT_EQ(frequencyCodeFor(unit, count), code);
  }
  const struct {
    const char* text;
    // Letter case does not matter, and daily5 and B are the same unit 10 while Daily is 11.
    // Unknown text such as DAYS gives 0, as does an empty name.
    int32_t unit;
  } names[] = {{"daily5", 10}, {"B", 10}, {"Daily", 11}, {"mi", 13},   {"BM", 5}, {"TEN-DAY", 6},
               {"DAYS", 0},    {"q", 3},  {"U", 17},     {"msec", 15}, {"", 0}};
  for (const auto& c : names) EXPECT_EQ(frequencyUnitCode(c.text, -1), c.unit) << c.text;
  EXPECT_EQ(unitLetter(dateunit::kQuarter), 'Q');
  EXPECT_EQ(unitLetter(dateunit::kMinute), ':');
  EXPECT_STREQ(unitShortName(dateunit::kBusinessDay, false), "B");
  EXPECT_STREQ(unitShortName(dateunit::kBusinessDay, true), "D");
  // The exact quotient is -3.5. Plain integer division would cut it to -3 in both cases, so
  // rounding down needs its own handling for negative numbers.
  EXPECT_EQ(divideRounded(-7, 2, false), -4);
  EXPECT_EQ(divideRounded(-7, 2, true), -3);
}

// Position to date and back over a long range, for every frequency code and
// for folded calendars: each period's start and last instant map to it, and
// the period after it starts where it ends.
void checkRoundTrip(const FrequencyCalendar& calendar, int32_t from, int32_t to) {
  // The range includes its upper end, so it must stay below the largest int32_t or the loop
  // counter would overflow.
  for (int32_t p = from; p <= to; ++p) {
    const DatePair start = calendar.indexToDate(p, false);
    const DatePair end = calendar.indexToDate(p, true);
    ASSERT_FALSE(start.isNA()) << p;
    ASSERT_EQ(calendar.dateToIndex(start, false), p);
    // A start lies exactly on a boundary, so rounding up must not move it on, whereas the period's
    // last instant below rounds up to p + 1.
    ASSERT_EQ(calendar.dateToIndex(start, true), p);
    // Starts as true so that the call has to clear it.
    bool skipped = true;
    ASSERT_EQ(calendar.dateToIndex(end, false, &skipped), p) << p;
    ASSERT_FALSE(skipped);
    ASSERT_EQ(calendar.dateToIndex(end, true), p + 1) << p;
    // The end is only required to lie before the next start, not to touch it, because a folded
    // calendar leaves gaps such as weekends.
    ASSERT_LT(datePairToNumber(end), datePairToNumber(calendar.indexToDate(p + 1, false)));
  }
}

TEST(FrequencyCalendar, EveryCodeRoundTripsPositions) {
  for (int32_t code = 0; code <= 39; ++code) {
    SCOPED_TRACE(code);
    int32_t count = 0;
    const int32_t unit = splitFrequencyCode(code, count);
    const FrequencyCalendar calendar(unit, count, 0);
    if (unit == dateunit::kUndated) {
      // An observation number is stored as day -1 with the number in the second field. Positions
      // below 0 have no observation and give the missing date.
      EXPECT_EQ(calendar.indexToDate(-1, false), kNADate);
      for (int32_t p = 0; p < 5000; ++p) {
        const DatePair d = calendar.indexToDate(p, false);
        ASSERT_EQ(d, (DatePair{-1, p}));
        ASSERT_EQ(calendar.dateToIndex(d, false), p);
      }
      continue;
    }
    // From 1600 to 2400, at most 60,000 positions a calendar.
    const int32_t first = calendar.dateToIndex(dateOf(1600, 1, 1), true);
    const int32_t last = calendar.dateToIndex(dateOf(2400, 12, 1), false);
    checkRoundTrip(calendar, std::max(first, -30000), std::min(last, 30000));
  }
}

TEST(FrequencyCalendar, ShiftedPartsOfMonthRoundTripPositions) {
  // Sixths of a month, and half months and ten-day periods anchored mid-month.
  checkRoundTrip(FrequencyCalendar(dateunit::kSixthMonth, 1, 0), -20000, 20000);
  // February 1999 ends on the 28th, so periods counted from the 16th, or from the 21st below, meet
  // months of other lengths over the range.
  FrequencyCalendar halves;
  ASSERT_TRUE(halves.configureAt(dateunit::kHalfMonth, 1, nullptr, dateOf(1999, 2, 16), 1, false));
  checkRoundTrip(halves, -20000, 20000);
  FrequencyCalendar thirds;
  ASSERT_TRUE(thirds.configureAt(dateunit::kTenDays, 2, nullptr, dateOf(1999, 2, 21), 1, false));
  checkRoundTrip(thirds, -10000, 10000);
}

TEST(FrequencyCalendar, FoldedCalendarsRoundTripPositions) {
  WeekdayTimeWindow weekdays;
  ASSERT_TRUE(weekdays.set(1, 5, 0, 86399999));
  WeekdayTimeWindow hours;
  // Window ends are inclusive milliseconds, hence the - 1: the last kept instant is 16:59:59.999.
  ASSERT_TRUE(hours.set(1, 7, 9 * 3600000, 17 * 3600000 - 1));
  WeekdayTimeWindow both;
  ASSERT_TRUE(both.set(1, 5, 9 * 3600000 + 30 * 60000, 16 * 3600000 + 59999));
  WeekdayTimeWindow night;
  // Both ranges wrap: the weekdays run from Saturday over Sunday to Tuesday, and the hours from
  // 22:00 past midnight to 01:59:59.999.
  ASSERT_TRUE(night.set(6, 2, 22 * 3600000, 2 * 3600000 - 1));
  const struct {
    int32_t unit, count;
    const WeekdayTimeWindow* window;
  } cases[] = {{dateunit::kDay, 1, &weekdays}, {dateunit::kHour, 1, &hours}, {dateunit::kHour, 2, &both},
               {dateunit::kMinute, 15, &both}, {dateunit::kHour, 1, &night}, {dateunit::kSecond, 30, &both},
               {dateunit::kDay, 1, &night}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.unit) + "/" + std::to_string(c.count));
    FrequencyCalendar calendar;
    // The base is a Wednesday at 11:00, which the night window excludes, so configuring must also
    // work from a base outside the window.
    ASSERT_TRUE(calendar.configureAt(c.unit, c.count, c.window, dateOf(2001, 3, 14, 11), 2, false));
    // A cycle length of 0 would mean nothing is folded, and the round trip would then prove
    // nothing about windows.
    ASSERT_NE(calendar.cycleLength(), 0);
    checkRoundTrip(calendar, -20000, 20000);
  }
}

TEST(FrequencyCalendar, AnchoringAtABaseDate) {
  FrequencyCalendar calendar;
  ASSERT_TRUE(calendar.configure(dateunit::kQuarter, 1, nullptr, nullptr, 2, false));
  EXPECT_EQ(calendar.anchor(), kDefaultAnchor);
  // Text that is not a date makes configure fail and leaves the default anchor in place.
  EXPECT_FALSE(calendar.configure(dateunit::kQuarter, 1, nullptr, "not a date", 2, false));
  EXPECT_EQ(calendar.anchor(), kDefaultAnchor);

  SettingsScope settings;
  globalSettings().dayFirstDates = 0;
  // The fifth argument picks the anchor rule. With 2 the quarter starts in the base date's own
  // month, so position 0 runs from February to April 1990; with 3 below it is the calendar quarter
  // from January to March.
  ASSERT_TRUE(calendar.configure(dateunit::kQuarter, 1, nullptr, "1990-02-15", 2, false));
  EXPECT_EQ(calendar.indexToDate(0, false), dateOf(1990, 2, 1));
  EXPECT_EQ(calendar.indexToDate(0, true), endOf(dateOf(1990, 2, 1), dateunit::kQuarter, 1));
  EXPECT_EQ(calendar.dateToIndex(dateOf(1990, 2, 15), false), 0);
  ASSERT_TRUE(calendar.configure(dateunit::kQuarter, 1, nullptr, "1990-02-15", 3, false));
  EXPECT_EQ(calendar.indexToDate(0, false), dateOf(1990, 1, 1));
  EXPECT_EQ(calendar.indexToDate(0, true), endOf(dateOf(1990, 1, 1), dateunit::kQuarter, 1));
  // This rule gives years that start in July, so March 1990 belongs to the one begun on
  // 1989-07-01.
  ASSERT_TRUE(calendar.configureAt(dateunit::kYear, 1, nullptr, dateOf(1990, 3, 15), 106, false));
  EXPECT_EQ(calendar.indexToDate(0, false), dateOf(1989, 7, 1));
  // 2001-01-05 is a Friday, and the anchor falls back to Wednesday the 3rd. The 9th is the last
  // day of that week: position 0 rounding down, 1 rounding up.
  ASSERT_TRUE(calendar.configureAt(dateunit::kWeek, 1, nullptr, dateOf(2001, 1, 5), 202, false));
  EXPECT_EQ(calendar.anchor(), dateOf(2001, 1, 3));
  EXPECT_EQ(calendar.dateToIndex(dateOf(2001, 1, 9), false), 0);
  EXPECT_EQ(calendar.dateToIndex(dateOf(2001, 1, 9), true), 1);
  ASSERT_TRUE(calendar.configureAt(dateunit::kFortnight, 1, nullptr, dateOf(2001, 1, 20), 209, false));
  EXPECT_EQ(fortnightDayOfDay(calendar.anchor().day), 10);
  EXPECT_EQ(weekdayOfDay(calendar.anchor().day), 3);
  ASSERT_TRUE(calendar.configureAt(dateunit::kMinute, 15, nullptr, dateOf(2001, 3, 14, 11, 20), 2, false));
  // The anchor and position 0 are different instants here: the anchor is the start of the year,
  // while position 0 is the quarter hour holding 11:20.
  EXPECT_EQ(calendar.anchor(), dateOf(2001, 1, 1));
  EXPECT_EQ(calendar.indexToDate(0, false), dateOf(2001, 3, 14, 11, 15));
  // A dated calendar refuses an observation number and the reverse.
  EXPECT_FALSE(calendar.configureAt(dateunit::kDay, 1, nullptr, DatePair{-1, 3}, 2, false));
  // After a refusal the calendar holds no frequency and must be configured again before use.
  EXPECT_EQ(calendar.baseUnit(), dateunit::kNone);
  EXPECT_EQ(calendar.frequencyCode(), kNoFrequency);
  EXPECT_FALSE(calendar.configureAt(dateunit::kUndated, 1, nullptr, dateOf(2001, 1, 1), 2, false));
  // The final true lets three months be rewritten as one quarter; the next lines check the simpler
  // unit and count.
  ASSERT_TRUE(calendar.configureAt(dateunit::kMonth, 3, nullptr, dateOf(2001, 1, 1), 2, true));
  EXPECT_EQ(calendar.baseUnit(), dateunit::kQuarter);
  EXPECT_EQ(calendar.unitsPerObservation(), 1);
}

TEST(FrequencyCalendar, WeekdayWindowSkipsWeekends) {
  FrequencyCalendar daily(dateunit::kDay, 1, 0);
  ASSERT_TRUE(daily.applyWindow(1, 5, 0, 86399999, false));
  EXPECT_EQ(daily.cycleLength(), 7);
  EXPECT_EQ(daily.cycleKept(), 5);
  const int32_t friday = daily.dateToIndex(dateOf(2001, 1, 5), false);
  for (int32_t day : {6, 7}) {
    for (bool up : {false, true}) {
      bool skipped = false;
      // Saturday and Sunday have no position of their own, so both give the following Monday
      // whichever way is rounded, and skipped reports it.
      EXPECT_EQ(daily.dateToIndex(dateOf(2001, 1, day), up, &skipped), friday + 1);
      EXPECT_TRUE(skipped);
    }
  }
  EXPECT_EQ(daily.indexToDate(friday + 1, false), dateOf(2001, 1, 8));
  // The window has no place in a code alone, so the call without somewhere to put it reports no
  // frequency. Given a window it returns 19 and fills in Monday to Friday.
  EXPECT_EQ(daily.frequencyCode(), kNoFrequency);
  WeekdayTimeWindow window;
  EXPECT_EQ(daily.frequencyCode(&window), 19);
  EXPECT_EQ(window.firstWeekday, 1);
  EXPECT_EQ(window.lastWeekday, 5);

  FrequencyCalendar business(dateunit::kDay, 1, 0);
  // With true as the last argument the Monday to Friday window becomes the business-day unit, with
  // a code of its own, instead of a fold over days.
  ASSERT_TRUE(business.applyWindow(1, 5, 0, 86399999, true));
  EXPECT_EQ(business.baseUnit(), dateunit::kBusinessDay);
  EXPECT_EQ(business.frequencyCode(), 18);
  bool skipped = false;
  EXPECT_EQ(business.dateToIndex(dateOf(2001, 1, 6), false, &skipped), 5);
  EXPECT_TRUE(skipped);
  EXPECT_EQ(business.indexToDate(4, true), (DatePair{dateOf(2001, 1, 5).day, 86399999}));

  FrequencyCalendar weekly(dateunit::kWeek, 1, 0);
  EXPECT_FALSE(weekly.applyWindow(1, 5, 0, 86399999, false));
}

TEST(FrequencyCalendar, IntradayWindows) {
  FrequencyCalendar night(dateunit::kHour, 1, 0);
  ASSERT_TRUE(night.applyWindow(1, 7, 22 * 3600000, 2 * 3600000 - 1, false));
  // The hours starting at 22, 23, 0 and 1 are kept out of 24.
  EXPECT_EQ(night.cycleKept(), 4);
  EXPECT_EQ(night.cycleLength(), 24);
  int32_t first = 0, last = 0, start = 0, end = 0;
  ASSERT_TRUE(night.windowOf(first, last, start, end, false));
  EXPECT_EQ(start, 22 * 3600000);
  EXPECT_EQ(end, 2 * 3600000 - 1);

  WeekdayTimeWindow window;
  // The end 16:00:00.000 is itself inside the window, so the quarter hour starting then counts: 26
  // from 9:30 to 16:00 plus that one make the 27 kept below.
  ASSERT_TRUE(window.set(1, 5, 9 * 3600000 + 30 * 60000, 16 * 3600000));
  FrequencyCalendar quarterHours;
  ASSERT_TRUE(quarterHours.configureAt(dateunit::kMinute, 15, &window, dateOf(2001, 1, 1, 9, 30), 2, false));
  EXPECT_EQ(quarterHours.cycleLength(), 96);
  EXPECT_EQ(quarterHours.cycleKept(), 27);
  // The outer cycle is a week counted in unfolded quarter hours: 7 * 96 = 672, of which five days,
  // 5 * 96 = 480, are kept.
  EXPECT_EQ(quarterHours.outerLength(), 672);
  EXPECT_EQ(quarterHours.outerKept(), 480);
  EXPECT_EQ(quarterHours.anchor(), dateOf(2001, 1, 1, 9, 30));
  bool skipped = true;
  // 16:10 lies in the day's last kept period, position 26. Rounding up crosses the closed hours to
  // 9:30 next morning, position 27, and so sets skipped.
  EXPECT_EQ(quarterHours.dateToIndex(dateOf(2001, 1, 1, 16, 10), false, &skipped), 26);
  EXPECT_FALSE(skipped);
  EXPECT_EQ(quarterHours.dateToIndex(dateOf(2001, 1, 1, 16, 10), true, &skipped), 27);
  EXPECT_TRUE(skipped);
  EXPECT_EQ(quarterHours.indexToDate(27, false), dateOf(2001, 1, 2, 9, 30));
  const int32_t nextMonday = quarterHours.dateToIndex(dateOf(2001, 1, 8, 9, 30), false);
  EXPECT_EQ(nextMonday, 5 * 27);
  EXPECT_EQ(quarterHours.dateToIndex(dateOf(2001, 1, 6, 12), false, &skipped), nextMonday);
  EXPECT_TRUE(skipped);
  // The window's end was given as 16:00 but matches 16:14, since the last period is kept whole.
  EXPECT_TRUE(quarterHours.matchesWindow(1, 5, 9 * 3600000 + 30 * 60000, 16 * 3600000 + 14 * 60000));
  EXPECT_FALSE(quarterHours.matchesWindow(1, 4, 9 * 3600000 + 30 * 60000, 16 * 3600000 + 14 * 60000));
  int32_t cycle = 0, place = 0;
  // Position 165 is the fourth period of the seventh day, as both results count from 0. At the
  // second level a week holds 5 * 27 = 135 positions, leaving place 30 in week 1.
  quarterHours.cyclePosition(27 * 6 + 3, 1, cycle, place);
  EXPECT_EQ(cycle, 6);
  EXPECT_EQ(place, 3);
  quarterHours.cyclePosition(27 * 6 + 3, 2, cycle, place);
  EXPECT_EQ(cycle, 1);
  EXPECT_EQ(place, 27 + 3);
}

TEST(FrequencyCalendar, PeriodsOfTheYear) {
  const FrequencyCalendar monthly(dateunit::kMonth, 1, 0);
  EXPECT_EQ(monthly.indexToDate(0, true), endOf(dateOf(2001, 1, 1), dateunit::kMonth, 1));
  const FrequencyCalendar quarterly(dateunit::kQuarter, 1, 0);
  int32_t year = 0, period = 0;
  quarterly.periodOfYear(year, period, dateOf(1990, 11, 20), false);
  EXPECT_EQ(year, 1990);
  EXPECT_EQ(period, 4);
  // Weekly: the weeks that start in the year.
  const FrequencyCalendar weekly(dateunit::kWeek, 1, 0);
  weekly.periodOfYear(year, period, dateOf(2004, 1, 2), false);  // in the week of Monday 2003-12-29
  EXPECT_EQ(year, 2003);
  // The Mondays of 2003 run from 6 January to 29 December, which makes 52, so 2 January 2004 still
  // belongs to the last of them.
  EXPECT_EQ(period, 52);
  weekly.periodOfYear(year, period, dateOf(2004, 1, 6), false);
  EXPECT_EQ(year, 2004);
  EXPECT_EQ(period, 1);
  DatePair date;
  EXPECT_TRUE(weekly.dateOfYearAndPeriod(date, 2004, 1, false, false, false));
  EXPECT_EQ(date, dateOf(2004, 1, 5));
  // With the last flag set, period 1 is the week containing 1 January, even though it starts in
  // the old year.
  EXPECT_TRUE(weekly.dateOfYearAndPeriod(date, 2004, 1, false, false, true));
  EXPECT_EQ(date, dateOf(2003, 12, 29));
  // The two flags together read 90 as 1990 and ask for the period's end.
  EXPECT_TRUE(quarterly.dateOfYearAndPeriod(date, 90, 2, true, true, false));
  EXPECT_EQ(date, endOf(dateOf(1990, 4, 1), dateunit::kQuarter, 1));
  EXPECT_FALSE(quarterly.dateOfYearAndPeriod(date, 1990, 5, false, false, false));
  EXPECT_FALSE(quarterly.dateOfYearAndPeriod(date, 1990, 0, false, false, false));
  const FrequencyCalendar undated(dateunit::kUndated, 1, 0);
  undated.periodOfYear(year, period, DatePair{-1, 7}, false);
  EXPECT_EQ(period, 7);
  // An observation number has no quarter, and -1 reports that.
  quarterly.periodOfYear(year, period, DatePair{-1, 7}, false);
  EXPECT_EQ(period, -1);

  // A position of one calendar in another.
  EXPECT_EQ(monthly.indexOfOtherIndex(quarterly, 1, false), 3);
  EXPECT_EQ(monthly.indexOfOtherIndex(quarterly, 1, true), 5);
  // Position 4 is May, inside the second quarter. Its start rounds up to the third quarter,
  // position 2, while its end falls in the second, position 1.
  EXPECT_EQ(quarterly.indexOfOtherIndex(monthly, 4, false), 2);
  EXPECT_EQ(quarterly.indexOfOtherIndex(monthly, 4, true), 1);
  EXPECT_EQ(quarterly.periodBoundary(dateOf(2001, 5, 17, 13), false, false), dateOf(2001, 4, 1));
  EXPECT_EQ(quarterly.periodBoundary(dateOf(2001, 5, 17, 13), true, false), dateOf(2001, 7, 1));
  EXPECT_EQ(quarterly.periodBoundary(kNADate, true, false), kNADate);
}

TEST(FrequencyCalendar, Predicates) {
  FrequencyCalendar calendar(dateunit::kQuarter, 1, 0);
  EXPECT_TRUE(calendar.isStandardAnchor());
  EXPECT_TRUE(calendar.isPlainFrequency());
  // Under this rule the anchor is 1 February, which starts no calendar quarter; 15 April below
  // leads to 1 April, which does.
  ASSERT_TRUE(calendar.configureAt(dateunit::kQuarter, 1, nullptr, dateOf(1990, 2, 15), 2, false));
  EXPECT_FALSE(calendar.isStandardAnchor());
  ASSERT_TRUE(calendar.configureAt(dateunit::kQuarter, 1, nullptr, dateOf(1990, 4, 15), 2, false));
  EXPECT_TRUE(calendar.isStandardAnchor());
  ASSERT_TRUE(calendar.configureAt(dateunit::kHalfMonth, 1, nullptr, dateOf(1990, 4, 20), 1, false));
  EXPECT_FALSE(calendar.isStandardAnchor());
  EXPECT_FALSE(calendar.isPlainFrequency());
  calendar.setPlain(dateunit::kWeek, 1, dateOf(2001, 1, 3), 0, false);
  EXPECT_FALSE(calendar.isStandardAnchor());
  FrequencyCalendar undated(dateunit::kUndated, 1, 0);
  // Undated observations normally count from 1, so a calendar whose position 0 is observation 0 is
  // the shifted one.
  EXPECT_TRUE(undated.hasShiftedUndatedNumbering());
  ASSERT_TRUE(undated.configureAt(dateunit::kUndated, 1, nullptr, DatePair{-1, 1}, 2, false));
  EXPECT_FALSE(undated.hasShiftedUndatedNumbering());
  EXPECT_EQ(undated.indexToDate(0, false), (DatePair{-1, 1}));
  EXPECT_EQ(undated.periodBoundary(DatePair{-1, 9}, false, false), (DatePair{-1, 9}));
}

}  // namespace
}  // namespace tamrix
