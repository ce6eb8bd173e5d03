/*
 * Checks the conversions between day numbers and calendar fields, where day 0 is Monday, 1 January
 * of year 1. The first test walks through eight centuries and compares the results with
 * std::chrono, converting there and back for civil dates, days of the year, ISO weeks and business
 * days. The others pin down fixed dates, limits and refused input, then times, two-digit years,
 * names and padded numbers. Functions that can refuse report it by their return value, by the NA
 * pair or by a count of 0.
 */
#include "runtime/dates/civil_calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

namespace chr = std::chrono;

// Day numbers of the standard library's civil calendar: 1970-01-01 is day 719,162.
int32_t dayOf(chr::year_month_day ymd) {
  return chr::sys_days(ymd).time_since_epoch().count() + kDay19700101;
}

TEST(CivilCalendar, EveryDayAgreesWithTheStandardCalendar) {
  // 1600 to 2400 spans two full 400-year cycles of the Gregorian leap rule, with century years
  // that are leap years and others that are not.
  const int32_t firstDay = dayOf(chr::year(1600) / 1 / 1);
  const int32_t lastDay = dayOf(chr::year(2400) / 12 / 31);
  int32_t weekdaysSoFar = 0;  // weekdays of the year through the day
  for (int32_t day = firstDay; day <= lastDay; ++day) {
    const chr::year_month_day ymd{chr::sys_days{chr::days{day - kDay19700101}}};
    int32_t year = 0, month = 0, dayOfMonth = 0;
    yearMonthDayOfDay(day, year, month, dayOfMonth);
    // ASSERT ends the test at the first wrong day; EXPECT could report failures for some 292,000
    // days.
    ASSERT_EQ(year, static_cast<int>(ymd.year())) << day;
    ASSERT_EQ(month, static_cast<int>(static_cast<unsigned>(ymd.month())));
    ASSERT_EQ(dayOfMonth, static_cast<int>(static_cast<unsigned>(ymd.day())));
    int32_t back = 0;
    ASSERT_TRUE(dayFromYearMonthDay(year, month, dayOfMonth, false, back));
    ASSERT_EQ(back, day);
    // The ISO encoding numbers Monday 1 to Sunday 7, the numbering used by the functions here.
    ASSERT_EQ(weekdayOfDay(day), static_cast<int32_t>(chr::weekday(chr::sys_days(ymd)).iso_encoding()));

    int32_t dayOfYear = 0;
    dayToYearAndDayOfYear(day, year, dayOfYear);
    ASSERT_TRUE(dayFromYearAndDayOfYear(year, dayOfYear, back));
    ASSERT_EQ(back, day);

    // ISO week: the Thursday of the week is in the ISO year, and the week
    // number counts Thursdays from its first.
    int32_t isoYear = 0, week = 0, weekday = 0;
    isoWeekAndWeekdayOfDay(day, isoYear, week, weekday);
    // Going back weekday - 1 days gives the Monday, and 3 more the Thursday. For Sunday 3 January
    // 2021 that is -6 + 3 days, 31 December 2020, so the ISO year is 2020.
    const chr::year_month_day thursday{chr::sys_days{chr::days{day - kDay19700101 - (weekday - 1) + 3}}};
    ASSERT_EQ(isoYear, static_cast<int>(thursday.year()));
    ASSERT_TRUE(dayFromIsoWeekAndWeekday(isoYear, week, weekday, back));
    ASSERT_EQ(back, day);

    // Business day: the weekdays of the year up to the date, a weekend
    // counting as the following Monday.
    if (dayOfYear == 1) weekdaysSoFar = 0;
    if (weekday <= 5) ++weekdaysSoFar;
    const int32_t counted = weekday <= 5 ? weekdaysSoFar : weekdaysSoFar + 1;
    ASSERT_EQ(businessDayOfYear(dayOfYear, weekday), counted) << day;
    // A weekend day shares its number with the Monday after it, so only weekdays can be converted
    // back to the same day.
    if (weekday <= 5) {
      ASSERT_TRUE(dayFromBusinessDayOfYear(year, counted, back));
      ASSERT_EQ(back, day);
    }
  }
}

TEST(CivilCalendar, FixedDaysAndLimits) {
  int32_t year = 0, month = 0, day = 0;
  EXPECT_EQ(weekdayOfDay(0), 1);
  yearMonthDayOfDay(0, year, month, day);
  // Packing the fields as yyyymmdd compares them in one number: year 1, month 1, day 1 gives
  // 10101.
  EXPECT_EQ(year * 10000 + month * 100 + day, 10101);
  EXPECT_EQ(weekdayOfDay(kDay20010101), 1);
  EXPECT_EQ(fortnightDayOfDay(kDay20010101), 1);
  yearMonthDayOfDay(kLastValidDay, year, month, day);
  EXPECT_EQ(year * 10000 + month * 100 + day, 99991231);
  int32_t d = 0;
  EXPECT_FALSE(dayFromYearAndDayOfYear(10000, 1, d));
  // A refused year or month sets the day to -1, unlike an overlong day of the month further down.
  EXPECT_EQ(d, -1);
  EXPECT_FALSE(dayFromYearAndDayOfYear(2001, 366, d));
  EXPECT_TRUE(dayFromYearAndDayOfYear(2000, 366, d));
  // An overlong day gives the month's last day and false.
  EXPECT_FALSE(dayFromYearMonthDay(2001, 2, 30, false, d));
  yearMonthDayOfDay(d, year, month, day);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20010228);
  EXPECT_FALSE(dayFromYearMonthDay(2001, 13, 1, false, d));
  EXPECT_EQ(d, -1);
  EXPECT_TRUE(isLeapYear(2000));
  EXPECT_FALSE(isLeapYear(1900));
  EXPECT_TRUE(isLeapYear(-4));
}

TEST(CivilCalendar, DateNumbersSplitIntoDayAndMilliseconds) {
  // The day is rounded down and the time counts forward from it: -0.5 is day -1 plus half of
  // 86,400,000 ms. Day -1 is therefore a valid value and not a mark for NA.
  EXPECT_EQ(dateToDayAndMillis(-0.5), (DatePair{-1, 43200000}));
  // One past 31 December 9999, which is day 3,652,058.
  EXPECT_EQ(dateToDayAndMillis(3652059), kNADate);
  EXPECT_EQ(dateToDayAndMillis(NA), kNADate);
  EXPECT_EQ(dateToDayAndMillis(-1.5), kNADate);
  EXPECT_EQ(dateToDayAndMillis(730485.75), (DatePair{kDay20010101, 64800000}));
  // A fraction a hair below the next day rounds onto it, not to ms 86,400,000.
  EXPECT_EQ(dateToDayAndMillis(730485.9999999999), (DatePair{kDay20010101 + 1, 0}));
  EXPECT_TRUE(isNA(datePairToNumber(kNADate)));
  EXPECT_EQ(datePairToNumber(DatePair{-1, 43200000}), -0.5);
}

TEST(CivilCalendar, IsoWeeksAroundNewYear) {
  // Days around New Year can belong to the neighbouring ISO year: Saturday 1 January 2000 is in
  // week 52 of 1999, and Monday 31 December 2001 already in week 1 of 2002.
  const struct {
    int32_t y, m, d, isoYear, week;
  } cases[] = {{2000, 1, 1, 1999, 52},
               {2001, 12, 31, 2002, 1},
               {2004, 12, 31, 2004, 53},
               {2020, 12, 31, 2020, 53},
               {2021, 1, 3, 2020, 53}};
  for (const auto& c : cases) {
    int32_t day = 0, isoYear = 0, week = 0;
    ASSERT_TRUE(dayFromYearMonthDay(c.y, c.m, c.d, false, day));
    isoWeekOfDay(day, isoYear, week);
    EXPECT_EQ(isoYear, c.isoYear) << c.y;
    EXPECT_EQ(week, c.week) << c.y;
  }
  int32_t day = 0;
  EXPECT_TRUE(dayFromIsoWeek(2004, 53, day));
  // Week 53 is accepted only in years that have one; 2001 ends with week 52.
  EXPECT_FALSE(dayFromIsoWeek(2001, 53, day));
}

TEST(CivilCalendar, BusinessDaysAndSimpleWeeks) {
  int32_t sat = 0, mon = 0;
  ASSERT_TRUE(dayFromYearMonthDay(2001, 1, 6, false, sat));
  ASSERT_TRUE(dayFromYearMonthDay(2001, 1, 8, false, mon));
  // Saturday 6 January follows five weekdays and counts as the sixth, the number of Monday the
  // 8th.
  EXPECT_EQ(businessDayOfYear(6, weekdayOfDay(sat)), 6);
  EXPECT_EQ(businessDayOfYear(8, weekdayOfDay(mon)), 6);
  int32_t day = 0;
  // 2001 starts on a Monday: 52 weeks of 5 weekdays plus Monday 31 December make 261.
  EXPECT_FALSE(dayFromBusinessDayOfYear(2001, 262, day));  // 2001 has 261
  EXPECT_TRUE(dayFromBusinessDayOfYear(2001, 261, day));
  // The second Wednesday of 2001 is 10 January.
  ASSERT_TRUE(dayFromYearWeekAndWeekday(2001, 2, 3, day));
  EXPECT_EQ(day, kDay20010101 + 9);
  // The week here is the count of that weekday within the year. 2001 has 52 Wednesdays, so a 53rd
  // would fall in 2002 and is refused.
  EXPECT_FALSE(dayFromYearWeekAndWeekday(2001, 53, 3, day));
}

TEST(CivilCalendar, TimesAndTwoDigitYears) {
  int32_t ms = 0;
  EXPECT_TRUE(timeToMillis(23, 59, 59, 999, ms));
  EXPECT_EQ(ms, kMsPerDay - 1);
  EXPECT_FALSE(timeToMillis(24, 0, 0, 0, ms));
  EXPECT_FALSE(timeToMillis(1, 60, 0, 0, ms));
  int32_t h = 0, m = 0, s = 0;
  EXPECT_FALSE(millisToTime(kMsPerDay, h, m, s));
  EXPECT_TRUE(millisToTime(37815000, h, m, s));
  // 37,815,000 ms are 36,000 + 1,800 + 15 seconds, that is 10:30:15.
  EXPECT_EQ(h * 10000 + m * 100 + s, 103015);

  SettingsScope scope;
  // Years below the pivot go to the 2000s, the pivot and those above it to the 1900s. 100 has
  // three digits and stays as it is.
  globalSettings().twoDigitYearPivot = 30;
  EXPECT_EQ(expandTwoDigitYear(29), 2029);
  EXPECT_EQ(expandTwoDigitYear(30), 1930);
  EXPECT_EQ(expandTwoDigitYear(100), 100);
}

TEST(CivilCalendar, MonthAndWeekdayNames) {
  // A name has to end where the letters end: "MAR 15" stops at the blank after 3 characters, while
  // "Janx" and "Mayday" are refused with nothing consumed. Two letters are too few.
  const struct {
    const char* text;
    int32_t month, consumed;
  } months[] = {{"sept", 9, 4}, {"January", 1, 7}, {"MAR 15", 3, 3},     {"Janx", -1, 0},
                {"Ja", -1, 0},  {"Mayday", -1, 0}, {"december,", 12, 8}, {"1an", -1, 0}};
  for (const auto& c : months) {
    int32_t consumed = -1;
    EXPECT_EQ(monthFromName(c.text, static_cast<int32_t>(std::strlen(c.text)), consumed), c.month) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
  for (int32_t month = 1; month <= 12; ++month) {
    int32_t consumed = 0;
    // The length of 3 cuts the full name, so this checks that three letters identify each of the
    // twelve months.
    EXPECT_EQ(monthFromName(monthName(month), 3, consumed), month);
  }
  for (int32_t weekday = 1; weekday <= 7; ++weekday) {
    int32_t consumed = 0;
    const char* name = weekdayName(weekday);
    EXPECT_EQ(weekdayFromName(name, static_cast<int32_t>(std::strlen(name)), consumed), weekday);
  }
  int32_t consumed = 0;
  EXPECT_EQ(weekdayFromName("thu", 3, consumed), 4);
  EXPECT_STREQ(weekdayName(8), "");
  // 11 to 13 take "th" in spite of their last digit, also after hundreds as in 111.
  EXPECT_STREQ(dayOrdinalSuffix(12), "th");
  EXPECT_STREQ(dayOrdinalSuffix(22), "nd");
  EXPECT_STREQ(dayOrdinalSuffix(111), "th");

  char buffer[16];
  EXPECT_EQ(copyNameWithCase(buffer, 16, "March", 5, 1), 5);
  EXPECT_STREQ(buffer, "MARCH");
  copyNameWithCase(buffer, 16, "maRCH", 5, 4);
  EXPECT_STREQ(buffer, "March");
  // Five letters and a NUL do not fit into 4 bytes; the result is 0 rather than a shortened name.
  EXPECT_EQ(copyNameWithCase(buffer, 4, "March", 5, 2), 0);
  EXPECT_EQ(writePaddedNumber(buffer, 16, 7, 3, true), 3);
  EXPECT_STREQ(buffer, "007");
  writePaddedNumber(buffer, 16, 7, 3, false);
  EXPECT_STREQ(buffer, "  7");
  EXPECT_EQ(writePaddedNumber(buffer, 2, 123, 0, true), 0);
  int32_t value = 0;
  EXPECT_EQ(readUnsignedDigits(value, "2001x", 5), 4);
  EXPECT_EQ(value, 2001);
  // The length limits the reading even where more digits follow.
  EXPECT_EQ(readUnsignedDigits(value, "2001", 2), 2);
  EXPECT_EQ(readUnsignedDigits(value, "x1", 2), 0);
}

}  // namespace
}  // namespace tamrix
