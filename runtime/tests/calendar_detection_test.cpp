/*
 * Checks how a calendar is derived from a series of dates: its unit, the units per observation,
 * the anchor and any weekday or time window. Dates are doubles holding a day number plus a
 * fraction of the day, and a helper passes them to the detection and gathers the calendar with its
 * step statistics. The cases go from even series through windows, gaps, duplicates and panels to
 * irregular and unsorted data. Expected gaps are periods of the detected calendar without a value,
 * so they depend on the unit chosen.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/tests/date_test_support.h"

namespace tamrix {
namespace {

// Hours become a fraction of the day, so hour 12 adds 0.5. A refused date marks the test as failed
// but does not stop it.
double dateNumber(int32_t y, int32_t m, int32_t d, int32_t hour = 0) {
  int32_t day = 0;
  EXPECT_TRUE(dayFromYearMonthDay(y, m, d, false, day));
  return day + hour / 24.0;
}

using testing::dateOf;

// The counts start at -1, which no expectation here uses, so a count that was not written shows
// up.
struct Detection {
  FrequencyCalendar calendar;
  bool found = false;
  bool regular = false;
  int32_t duplicates = -1, gaps = -1, minStep = -1, maxStep = -1;
};

// Empty levels are passed as null, meaning one single series. A non-zero level marks the value
// that starts a new cross-section.
Detection detect(const std::vector<double>& dates, const std::vector<uint8_t>& levels = {}) {
  Detection d;
  d.found = d.calendar.detectFromDates(static_cast<int32_t>(dates.size()), dates.data(), nullptr,
                                       levels.empty() ? nullptr : levels.data(), d.regular, d.duplicates,
                                       d.gaps, d.minStep, d.maxStep);
  return d;
}

// The weekdays Monday to Friday (or Saturday) from 2001-01-01 for `weeks` weeks.
std::vector<double> weekdays(int32_t weeks, int32_t lastWeekday, int32_t fromHour = 0, int32_t toHour = 0) {
  std::vector<double> out;
  for (int32_t day = kDay20010101; day < kDay20010101 + 7 * weeks; ++day) {
    if (weekdayOfDay(day) > lastWeekday) continue;
    // Both hours are included: 9 to 16 gives eight values a day, and the default 0 to 0 gives one
    // at midnight.
    for (int32_t hour = fromHour; hour <= toHour; ++hour) out.push_back(day + hour / 24.0);
  }
  return out;
}

TEST(CalendarDetection, RegularSequences) {
  Detection d = detect({dateNumber(1990, 1, 1), dateNumber(1990, 4, 1), dateNumber(1990, 7, 1)});
  ASSERT_TRUE(d.found);
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kQuarter);
  EXPECT_EQ(d.calendar.unitsPerObservation(), 1);
  EXPECT_TRUE(d.regular);
  EXPECT_EQ(d.gaps, 0);
  EXPECT_EQ(d.duplicates, 0);
  EXPECT_EQ(d.minStep, 1);
  EXPECT_EQ(d.calendar.dateToIndex(dateOf(1990, 7, 1), false), 2);

  // Year ends count as yearly periods that begin on January 1, so the anchor is the start of 1990
  // and not the first date.
  d = detect({dateNumber(1990, 12, 31), dateNumber(1991, 12, 31), dateNumber(1992, 12, 31)});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kYear);
  EXPECT_EQ(d.calendar.anchor(), dateOf(1990, 1, 1));
  EXPECT_EQ(d.gaps, 0);

  d = detect({dateNumber(1990, 1, 1), dateNumber(1995, 1, 1), dateNumber(2000, 1, 1)});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kYear);
  // Equal steps of five years become one observation of five units, so they leave no gaps.
  EXPECT_EQ(d.calendar.unitsPerObservation(), 5);

  d = detect({dateNumber(2001, 1, 1), dateNumber(2001, 1, 15), dateNumber(2001, 1, 29)});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kFortnight);
  // Steps of 7 and 14 days share the week as their unit, and the longer one leaves one week out.
  // The anchor keeps the Wednesday of the first date.
  d = detect({dateNumber(2001, 1, 3), dateNumber(2001, 1, 10), dateNumber(2001, 1, 24)});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kWeek);
  EXPECT_EQ(d.calendar.anchor(), dateOf(2001, 1, 3));
  EXPECT_EQ(d.gaps, 1);

  // The steps in days are uneven (January 21 to February 1 is 11 days, February 21 to March 1 is
  // 8), so only a unit tied to the month fits without gaps. Twelve dates end at index 11.
  std::vector<double> tenDays;
  for (int32_t month = 1; month <= 4; ++month) {
    for (int32_t day : {1, 11, 21}) tenDays.push_back(dateNumber(2001, month, day));
  }
  d = detect(tenDays);
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kTenDays);
  EXPECT_EQ(d.gaps, 0);
  EXPECT_EQ(d.calendar.dateToIndex(dateOf(2001, 4, 21), false), 11);

  std::vector<double> halfMonths;
  for (int32_t month = 1; month <= 6; ++month) {
    for (int32_t day : {1, 16}) halfMonths.push_back(dateNumber(2001, month, day));
  }
  d = detect(halfMonths);
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kHalfMonth);
  EXPECT_EQ(d.gaps, 0);

  // Undated values are observation numbers.
  d = detect({-1 + 3 / 86400000.0, -1 + 4 / 86400000.0, -1 + 6 / 86400000.0});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kUndated);
  // The numbers are stored as milliseconds on day -1: 3, 4 and 6 leave out 5.
  EXPECT_EQ(d.gaps, 1);
}

TEST(CalendarDetection, DailyAndIntradayWindows) {
  Detection d = detect(weekdays(6, 5));
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kBusinessDay);
  EXPECT_EQ(d.gaps, 0);
  EXPECT_TRUE(d.regular);

  // A week of Monday to Saturday is not the business week, so it becomes daily data with a weekday
  // window. Sundays are outside the window and are not gaps.
  d = detect(weekdays(6, 6));
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kDay);
  WeekdayTimeWindow window;
  EXPECT_EQ(d.calendar.frequencyCode(&window), 19);
  EXPECT_EQ(window.firstWeekday, 1);
  EXPECT_EQ(window.lastWeekday, 6);
  EXPECT_EQ(d.gaps, 0);

  d = detect(weekdays(4, 5, 9, 16));
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kHour);
  ASSERT_EQ(d.calendar.frequencyCode(&window), 26);
  EXPECT_EQ(window.firstWeekday, 1);
  EXPECT_EQ(window.lastWeekday, 5);
  EXPECT_EQ(window.startMs, 9 * 3600000);
  // The last value is at 16:00 and stands for its whole hour, so the window ends one millisecond
  // before 17:00.
  EXPECT_EQ(window.endMs, 17 * 3600000 - 1);
  EXPECT_EQ(d.gaps, 0);
  // The step from 16:00 to 9:00 on the next day, or over a weekend, is also one unit, as the hours
  // between are folded away.
  EXPECT_EQ(d.maxStep, 1);

  // Sparse weekday data (Mondays and Fridays): business days without a window.
  std::vector<double> mondaysAndFridays;
  for (double day : weekdays(4, 5)) {
    // Weekdays 1 and 5 are the ones that leave 1 when divided by 4.
    if (weekdayOfDay(static_cast<int32_t>(day)) % 4 == 1) mondaysAndFridays.push_back(day);
  }
  d = detect(mondaysAndFridays);
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kBusinessDay);
  // Each of the four weeks lacks Tuesday, Wednesday and Thursday; Friday to Monday is a single
  // business-day step.
  EXPECT_EQ(d.gaps, 3 * 4);
  EXPECT_TRUE(d.regular);
  // Values within one week on spread days: the whole week.
  d = detect({dateNumber(2001, 1, 2), dateNumber(2001, 1, 4)});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kDay);
  EXPECT_FALSE(d.calendar.hasFolding());
}

TEST(CalendarDetection, GapsDuplicatesGroupsAndFailures) {
  std::vector<double> months;
  for (int32_t m = 1; m <= 6; ++m) {
    if (m != 4) months.push_back(dateNumber(2001, m, 1));
  }
  Detection d = detect(months);
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kMonth);
  EXPECT_EQ(d.gaps, 1);
  // March to May is a step of two months, with April as the gap.
  EXPECT_EQ(d.maxStep, 2);
  // Puts a second March 1 in front of the first. The repeated date is counted as a duplicate and
  // its zero step does not lower the smallest step.
  months.insert(months.begin() + 2, dateNumber(2001, 3, 1));
  d = detect(months);
  EXPECT_EQ(d.duplicates, 1);
  EXPECT_EQ(d.minStep, 1);

  // Two cross-sections: the second restarts the measuring.
  const std::vector<double> panel = {dateNumber(2001, 1, 1), dateNumber(2001, 2, 1), dateNumber(2001, 3, 1),
                                     dateNumber(2001, 1, 1), dateNumber(2001, 2, 1), dateNumber(2001, 3, 1)};
  // The 2 at the fourth value starts the second section. The step back from March to January is
  // not measured, and the same dates in both sections are not duplicates.
  d = detect(panel, {0, 0, 0, 2, 0, 0});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kMonth);
  EXPECT_EQ(d.gaps, 0);
  EXPECT_EQ(d.duplicates, 0);
  EXPECT_EQ(d.minStep, 1);

  // NA at the ends is skipped; in between it fails and keeps the calendar.
  d = detect({NA, dateNumber(2001, 1, 1), dateNumber(2002, 1, 1), NA});
  EXPECT_TRUE(d.found);
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kYear);
  FrequencyCalendar kept(dateunit::kWeek);
  const std::vector<double> holed = {dateNumber(2001, 1, 1), NA, dateNumber(2002, 1, 1)};
  bool regular = true;
  int32_t duplicates = 0, gaps = 0, minStep = 0, maxStep = 0;
  EXPECT_FALSE(
      kept.detectFromDates(3, holed.data(), nullptr, nullptr, regular, duplicates, gaps, minStep, maxStep));
  EXPECT_EQ(kept.baseUnit(), dateunit::kWeek);
  EXPECT_FALSE(detect({NA, NA}).found);
  EXPECT_FALSE(detect({}).found);
}

TEST(CalendarDetection, IrregularFallbackAndSortedVectors) {
  // Months a few years apart: the gaps in months are far above 2n, annual fits.
  Detection d = detect({dateNumber(1990, 1, 1), dateNumber(1993, 1, 1), dateNumber(1995, 2, 1)});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kYear);
  EXPECT_FALSE(d.regular);
  // In years the dates lie at 0, 3 and 5, which leaves 1991, 1992 and 1994 empty. In months they
  // lie at 0, 36 and 61, which would be 59 gaps for three values.
  EXPECT_EQ(d.gaps, 3);
  EXPECT_EQ(d.calendar.dateToIndex(dateOf(1990, 1, 1), false), 0);
  // Month ends read as days, with a jump of years: monthly fits better.
  d = detect(
      {dateNumber(1990, 1, 31), dateNumber(1990, 2, 28), dateNumber(1990, 3, 31), dateNumber(1996, 6, 30)});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kMonth);
  EXPECT_FALSE(d.regular);
  // January 1990 to June 1996 spans 78 months, of which four have a value.
  EXPECT_EQ(d.gaps, 74);

  // Unsorted values sorted by date first.
  const std::vector<double> shuffled = {dateNumber(1990, 7, 1), NA, dateNumber(1990, 1, 1),
                                        dateNumber(1990, 4, 1)};
  FrequencyCalendar calendar;
  bool regular = false;
  int32_t duplicates = 0, gaps = 0, minStep = 0, maxStep = 0;
  // Sorting moves the NA to an end, where it is skipped. Without sorting, as in the second call
  // below, it stands between dates and the detection fails.
  ASSERT_TRUE(calendar.detectFromVector(shuffled, true, regular, duplicates, gaps, minStep, maxStep));
  EXPECT_EQ(calendar.baseUnit(), dateunit::kQuarter);
  EXPECT_EQ(gaps, 0);
  EXPECT_EQ(calendar.dateToIndex(dateOf(1990, 1, 1), false), 0);
  EXPECT_FALSE(calendar.detectFromVector(shuffled, false, regular, duplicates, gaps, minStep, maxStep));
  // Infinities sort to the ends, beside the NA values, and are passed over.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> withInfinities = {inf,  dateNumber(1990, 7, 1), NA, dateNumber(1990, 1, 1),
                                              -inf, dateNumber(1990, 4, 1)};
  ASSERT_TRUE(calendar.detectFromVector(withInfinities, true, regular, duplicates, gaps, minStep, maxStep));
  EXPECT_EQ(calendar.baseUnit(), dateunit::kQuarter);
  EXPECT_EQ(duplicates, 0);

  // Unsorted times to the millisecond, days apart: a step back of more
  // milliseconds than 32 bits hold is kept at the end of their range, and
  // the steps' common divisor is found without overflowing.
  const double ms = 1.0 / 86400000.0;
  d = detect({dateNumber(1990, 3, 1) + 5 * ms, dateNumber(1990, 1, 1) + ms, dateNumber(1990, 1, 1) + 3 * ms});
  EXPECT_EQ(d.calendar.baseUnit(), dateunit::kMillisecond);
  EXPECT_TRUE(d.found);
  // The largest step comes from the last two values, 1 ms and 3 ms after midnight. The first step
  // goes back 59 days and 4 ms, or 5097600004 ms, and does not count here.
  EXPECT_EQ(d.maxStep, 2);
}

}  // namespace
}  // namespace tamrix
