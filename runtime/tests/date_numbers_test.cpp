/*
 * Checks the conversions between the runtime's dates and their numeric codes, in both directions.
 * A date is a day number, with day 0 at 0001-01-01, plus a millisecond of the day; one pair of
 * functions builds it from integers or reals, and another turns it back into them. One test walks
 * centuries of days against the standard library's calendar, while the others pin edge values,
 * time-only codes, local time through the C library and the words that name a code. The year
 * pivot, the time zone and the pending error are shared state, so tests that depend on them set or
 * clear them themselves.
 */
#include "runtime/dates/date_numbers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/testing/test_support.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/tests/date_test_support.h"

namespace tamrix {
namespace {

namespace chr = std::chrono;
using datecode::kCTime;
using datecode::kDayNumber;
using datecode::kDaysAfterYearStart;
using datecode::kDaysSince18991230;
using datecode::kDaysSince1900;
using datecode::kDaysSince1960;
using datecode::kDaysSince2001;
using datecode::kHourMinuteSecond;
using datecode::kInvalid;
using datecode::kIsoYearWeekWeekday;
using datecode::kJulianDay;
using datecode::kMillisecondOfDay;
using datecode::kMillisecondsOfSecond;
using datecode::kModifiedJulianDay;
using datecode::kNow;
using datecode::kPackedDDMMYYYY;
using datecode::kPackedHHMMSS;
using datecode::kPackedHourMinuteSecond;
using datecode::kPackedIsoYearWeekDigitWeekday;
using datecode::kPackedMMDDYYYY;
using datecode::kPackedYearDayOfYear;
using datecode::kPackedYearQuarter;
using datecode::kPackedYearWeekDigitWeekday;
using datecode::kPackedYYYYMMDD;
using datecode::kRealYearDayOfYear;
using datecode::kRealYearMonth;
using datecode::kRealYearQuarter;
using datecode::kRealYearSemester;
using datecode::kSecondOfDay;
using datecode::kSecondsAfterYearStart;
using datecode::kSecondsSince1960;
using datecode::kSecondsSince1970;
using datecode::kSecondsSinceDay0;
using datecode::kSpreadsheetSerial;
using datecode::kTimeWithoutDay;
using datecode::kToday;
using datecode::kYearDayOfYear;
using datecode::kYearMonthDay;
using datecode::kYearQuarterDay;
using datecode::kYearSemesterDay;
using datecode::kYearWeekWeekday;

using testing::dateOf;

// Both parts start at -1, the state without a date, so a code that only changes the time of an
// existing date has nothing to work on here. A failed call can leave the parts changed, which is
// why a failure is returned as kNADate. With expand set, a two-digit year is moved into the window
// given by twoDigitYearPivot.
DatePair fromCode(int32_t code, int32_t a, int32_t b = 0, int32_t c = 0, bool expand = true) {
  int32_t day = -1, ms = -1;
  if (!dateFromNumericCode(day, ms, code, a, b, c, expand)) return kNADate;
  return {day, ms};
}

// Goes through the entry point that takes reals, so it can pass what fromCode cannot: fractions
// such as 1990.045, NA, and values beyond int32_t such as 1e12.
DatePair fromReal(int32_t code, double x1, double x2 = 0, double x3 = 0) {
  DatePair d;
  if (!datePairFromComponentsMember(d, code, x1, x2, x3)) return kNADate;
  return d;
}

// Every day from 1600 to 2400 through each convention and back, against the
// standard library's civil calendar and epoch arithmetic.
TEST(DateNumbers, EveryDayRoundTripsThroughEachConvention) {
  // sys_days counts from 1970-01-01 as 0. Adding kDay19700101 turns such a count into the
  // runtime's own day number, and the loop subtracts it again to get the calendar date.
  const int32_t firstDay = chr::sys_days(chr::year(1600) / 1 / 1).time_since_epoch().count() + kDay19700101;
  const int32_t lastDay = chr::sys_days(chr::year(2400) / 12 / 31).time_since_epoch().count() + kDay19700101;
  // Two full Gregorian cycles of 146,097 days and the leap year 2400 make 292,560 days, so the
  // century rule is met both ways: 1600, 2000 and 2400 are leap years, 1700, 1800, 1900, 2100,
  // 2200 and 2300 are not.
  for (int32_t day = firstDay; day <= lastDay; ++day) {
    const chr::sys_days sys{chr::days{day - kDay19700101}};
    const chr::year_month_day ymd{sys};
    const int32_t y = static_cast<int>(ymd.year());
    const int32_t m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int32_t d = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const int32_t unixDays = static_cast<int32_t>(sys.time_since_epoch().count());
    // Independent values: 1970-01-01 is Julian day 2,440,588 (from noon) and MJD 40,587.
    const struct {
      int32_t code;
      // The offsets place 1970-01-01 in each convention: 25,567 days after 1900-01-01, 25,569
      // after 1899-12-30 and 11,323 before 2001-01-01. A packed value sets its parts side by side
      // in decimal digits: 2001-03-15 is 20010315, 15032001 or 3152001.
      int32_t expected;
    } single[] = {{kDayNumber, day},
                  {kModifiedJulianDay, unixDays + 40587},
                  {kDaysSince1900, unixDays + 25567},
                  {kDaysSince1960, unixDays + 3653},
                  {kDaysSince2001, unixDays - 11323},
                  {kDaysSince18991230, unixDays + 25569},
                  {kPackedYYYYMMDD, y * 10000 + m * 100 + d},
                  {kPackedDDMMYYYY, d * 1000000 + m * 10000 + y},
                  {kPackedMMDDYYYY, m * 1000000 + d * 10000 + y}};
    for (const auto& c : single) {
      int32_t o1 = 0, o2 = 0, o3 = 0;
      // For these codes the return value is the whole result; the three outputs are read only for
      // the codes that split a date into fields.
      ASSERT_EQ(dateToNumericCode(day, 0, c.code, o1, o2, o3), c.expected) << c.code << " day " << day;
      const DatePair back = fromCode(c.code, c.expected, 0, 0, false);
      ASSERT_EQ(back.day, day) << c.code;
    }
    int32_t o1 = 0, o2 = 0, o3 = 0;
    // The Julian day begins at noon.
    constexpr int32_t kNoon = 43200000;
    ASSERT_EQ(dateToNumericCode(day, kNoon, kJulianDay, o1, o2, o3), unixDays + 2440588);
    // One millisecond before noon still belongs to the previous Julian day. Reading a whole Julian
    // day gives noon back, and the real form puts midnight half a day lower: 1970-01-01 00:00 is
    // 2440587.5.
    ASSERT_EQ(dateToNumericCode(day, kNoon - 1, kJulianDay, o1, o2, o3), unixDays + 2440587);
    ASSERT_EQ(fromCode(kJulianDay, unixDays + 2440588), (DatePair{day, kNoon}));
    ASSERT_EQ(dateToNumericValue(day, 0, kJulianDay), unixDays + 2440587.5);
    // The splitting calls reuse o1 to o3, so the checks on one set of fields have to come before
    // the next such call.
    dateToNumericCode(day, 0, kYearMonthDay, o1, o2, o3);
    ASSERT_EQ(o1 * 10000 + o2 * 100 + o3, y * 10000 + m * 100 + d);
    dateToNumericCode(day, 0, kYearDayOfYear, o1, o2, o3);
    ASSERT_EQ(fromCode(kYearDayOfYear, o1, o2, 0, false).day, day);
    // The packed form is year * 1000 + day of the year: 2001-03-15, day 74, is 2001074.
    ASSERT_EQ(fromCode(kPackedYearDayOfYear, o1 * 1000 + o2, 0, 0, false).day, day);
    dateToNumericCode(day, 0, kYearWeekWeekday, o1, o2, o3);
    ASSERT_EQ(fromCode(kYearWeekWeekday, o1, o2, o3, false).day, day);
    ASSERT_EQ(fromCode(kPackedYearWeekDigitWeekday,
                       dateToNumericCode(day, 0, kPackedYearWeekDigitWeekday, o1, o2, o3), 0, 0, false)
                  .day,
              day);
    dateToNumericCode(day, 0, kIsoYearWeekWeekday, o1, o2, o3);
    ASSERT_EQ(o3, static_cast<int32_t>(chr::weekday(sys).iso_encoding()));
    ASSERT_EQ(fromCode(kIsoYearWeekWeekday, o1, o2, o3, false).day, day);
    // The week takes two digits and the weekday one: Thursday 2001-03-15, in ISO week 11, packs to
    // 2001114. o1 is the ISO year, which can differ from the calendar year around January 1.
    ASSERT_EQ(fromCode(kPackedIsoYearWeekDigitWeekday, o1 * 1000 + o2 * 10 + o3, 0, 0, false).day, day);
    ASSERT_EQ(dateToNumericCode(day, 0, kPackedIsoYearWeekDigitWeekday, o1, o2, o3) % 10,
              static_cast<int32_t>(chr::weekday(sys).iso_encoding()));
    // Seconds since 0001-01-01 and since 1960, with a time of day.
    const double sinceDay0 = dateToNumericValue(day, 45296789, kSecondsSinceDay0);
    ASSERT_EQ(sinceDay0, static_cast<double>(day) * 86400 + 45296);
    ASSERT_EQ(fromReal(kSecondsSinceDay0, sinceDay0 + 0.789), (DatePair{day, 45296789}));
    ASSERT_EQ(dateToNumericValue(day, 0, kSecondsSince1960), (unixDays + 3653.0) * 86400);
    // Seconds since 1970 against the standard clock's epoch.
    const double seconds = dateToNumericValue(day, 0, kSecondsSince1970);
    ASSERT_EQ(seconds, static_cast<double>(chr::duration_cast<chr::seconds>(sys.time_since_epoch()).count()));
    ASSERT_EQ(fromReal(kSecondsSince1970, seconds).day, day);
    // Spreadsheet serials from 1900-03-01 on count days since 1899-12-30.
    if (day >= dateOf(1900, 3, 1).day) {
      ASSERT_EQ(dateToNumericValue(day, 0, kSpreadsheetSerial), unixDays + 25569.0);
      ASSERT_EQ(fromCode(kSpreadsheetSerial, unixDays + 25569).day, day);
    }
  }
}

TEST(DateNumbers, EdgeValuesOfTheConventions) {
  EXPECT_EQ(fromCode(kJulianDay, 2451545), dateOf(2000, 1, 1, 12));
  int32_t o1 = 0, o2 = 0, o3 = 0;
  EXPECT_EQ(dateToNumericCode(dateOf(2000, 1, 1, 11, 59).day, dateOf(2000, 1, 1, 11, 59).ms, kJulianDay, o1,
                              o2, o3),
            2451544);
  EXPECT_EQ(dateToNumericCode(dateOf(2000, 1, 1, 12).day, dateOf(2000, 1, 1, 12).ms, kJulianDay, o1, o2, o3),
            2451545);

  const struct {
    int32_t serial;
    DatePair date;
  } serials[] = {{1, dateOf(1900, 1, 1)},
                 {59, dateOf(1900, 2, 28)},
                 {60, dateOf(1900, 2, 28)},
                 {61, dateOf(1900, 3, 1)},
                 {36892, dateOf(2001, 1, 1)}};
  // Serial 60 is the non-existent leap day. It reads as February 28, just like 59, so the two
  // can't be told apart afterwards.
  for (const auto& c : serials) EXPECT_EQ(fromCode(kSpreadsheetSerial, c.serial), c.date) << c.serial;
  // A serial below 1 names no date, only a time: half a day is 43,200,000 ms, placed on day 0.
  EXPECT_EQ(fromReal(kSpreadsheetSerial, 0.5), (DatePair{0, 43200000}));
  EXPECT_EQ(dateToNumericCode(dateOf(1900, 3, 1).day, 0, kSpreadsheetSerial, o1, o2, o3), 61);
  // By day count this date would be 0, which is no date serial, so the result is NA. The plain
  // count of kDaysSince18991230 has no such limit.
  EXPECT_TRUE(isNA(dateToNumericValue(dateOf(1899, 12, 30).day, 0, kSpreadsheetSerial)));
  EXPECT_EQ(fromCode(kDaysSince18991230, 36892), dateOf(2001, 1, 1));

  EXPECT_EQ(fromReal(kSecondsSince1970, 0), dateOf(1970, 1, 1));
  EXPECT_EQ(fromReal(kSecondsSince1970, 978307200), dateOf(2001, 1, 1));
  EXPECT_EQ(fromReal(kSecondsSince1970, 1.5), (DatePair{kDay19700101, 1500}));
  // The years 1 to 9999 hold 3,652,059 days, and 3,652,059 * 86,400 = 315,537,897,600. The last
  // valid second is one less; the product itself falls in year 10000 and is refused.
  EXPECT_EQ(fromReal(kSecondsSinceDay0, 315537897599.0), dateOf(9999, 12, 31, 23, 59, 59));
  EXPECT_EQ(fromReal(kSecondsSinceDay0, 315537897600.0), kNADate);
  EXPECT_EQ(fromReal(kSecondsSinceDay0, -1), kNADate);
  // Counts from the start of a year are zero-based: 90,000 seconds are one day and one hour, so
  // 01:00 on January 2. kDaysAfterYearStart counts alike, with 31 giving February 1.
  EXPECT_EQ(fromReal(kSecondsAfterYearStart, 86400 + 3600, 2001), dateOf(2001, 1, 2, 1));

  SettingsScope scope;
  globalSettings().twoDigitYearPivot = 30;
  EXPECT_EQ(fromCode(kPackedYYYYMMDD, 20010315), dateOf(2001, 3, 15));
  EXPECT_EQ(fromCode(kPackedDDMMYYYY, 15032001), dateOf(2001, 3, 15));
  // Five digits mean a two-digit year, split as 3, 15 and 01. Split like an eight-digit value it
  // would be month 0, day 3 of 1501.
  EXPECT_EQ(fromCode(kPackedMMDDYYYY, 31501), dateOf(2001, 3, 15));
  EXPECT_EQ(fromCode(kPackedYearQuarter, 19902), dateOf(1990, 4, 1));
  EXPECT_EQ(fromCode(kYearMonthDay, 90, 2, 1), dateOf(1990, 2, 1));
  EXPECT_EQ(fromCode(kYearMonthDay, 90, 2, 1, false), dateOf(90, 2, 1));  // without the window
  EXPECT_EQ(fromCode(kYearMonthDay, 2001, 2, 30), kNADate);
  EXPECT_EQ(fromCode(kDaysAfterYearStart, 31, 2001), dateOf(2001, 2, 1));
  EXPECT_EQ(fromCode(kYearQuarterDay, 2001, 3, 5), dateOf(2001, 7, 5));
  EXPECT_EQ(fromCode(kYearSemesterDay, 2001, 2, 5), dateOf(2001, 7, 5));
  // The digits after the point hold the period at a fixed width: one for a quarter or semester,
  // two for a month, three for a day of the year. So .045 is day 45, which is 31 + 14, February
  // 14.
  EXPECT_EQ(fromReal(kRealYearQuarter, 1990.2), dateOf(1990, 4, 1));
  EXPECT_EQ(fromReal(kRealYearDayOfYear, 1990.045), dateOf(1990, 2, 14));
  EXPECT_EQ(fromReal(kRealYearMonth, 1990.03, 15), dateOf(1990, 3, 15));
  EXPECT_EQ(fromReal(kRealYearSemester, 1990.2), dateOf(1990, 7, 1));
  EXPECT_EQ(fromCode(kInvalid, 1), kNADate);
  EXPECT_EQ(fromCode(kTimeWithoutDay, 5), (DatePair{-1, 5}));
  EXPECT_EQ(fromCode(kDayNumber, kLastValidDay + 1), kNADate);
  EXPECT_EQ(fromReal(kDayNumber, NA), kNADate);
  // 1e12 fits no int32_t, and converting an out-of-range double to an integer is undefined, so it
  // must be refused before it is narrowed.
  EXPECT_EQ(fromReal(kYearMonthDay, 1e12, 1, 1), kNADate);
}

// The steps build on each other: day and ms go in and come out, so a call starts from what the one
// before left. Moving a step changes the values expected after it.
TEST(DateNumbers, TimeCodesChangeTheTimeOfTheDate) {
  int32_t day = dateOf(2001, 1, 1).day, ms = 0;
  EXPECT_TRUE(dateFromNumericCode(day, ms, kPackedHHMMSS, 103015, 0, 0, false));
  // 10:30:15 is 10 * 3,600 + 30 * 60 + 15 = 37,815 seconds.
  EXPECT_EQ(ms, 37815000);
  EXPECT_TRUE(dateFromNumericCode(day, ms, kMillisecondsOfSecond, 250, 0, 0, false));
  // Only the part below the second is replaced; 10:30:15 stays.
  EXPECT_EQ(ms, 37815250);
  EXPECT_TRUE(dateFromNumericCode(day, ms, kSecondOfDay, 60, 0, 0, false));
  // This code sets the whole time of day, so the earlier 10:30:15.250 is gone and 00:01:00
  // remains.
  EXPECT_EQ(ms, 60000);
  EXPECT_EQ(day, dateOf(2001, 1, 1).day);
  // A failing time code keeps the day and clears the time.
  EXPECT_FALSE(dateFromNumericCode(day, ms, kHourMinuteSecond, 25, 0, 0, false));
  EXPECT_EQ(day, dateOf(2001, 1, 1).day);
  EXPECT_EQ(ms, 0);
  // Codes that need a date fail without one; hour-minute-second gives day 0.
  day = -1;
  ms = -1;
  EXPECT_FALSE(dateFromNumericCode(day, ms, kMillisecondOfDay, 5, 0, 0, false));
  day = -1;
  // 1030 packs the hour and minute, and the seconds come as the second value.
  EXPECT_TRUE(dateFromNumericCode(day, ms, kPackedHourMinuteSecond, 1030, 15, 0, false));
  EXPECT_EQ(day, 0);
  EXPECT_EQ(ms, 37815000);
  int32_t o1 = 0, o2 = 0, o3 = 0;
  EXPECT_EQ(dateToNumericCode(day, ms, kPackedHHMMSS, o1, o2, o3), 103015);
  dateToNumericCode(day, ms, kHourMinuteSecond, o1, o2, o3);
  EXPECT_EQ(o1 * 10000 + o2 * 100 + o3, 103015);
  EXPECT_EQ(dateToNumericCode(-1, 42, kTimeWithoutDay, o1, o2, o3), 42);
  EXPECT_EQ(dateToNumericCode(-1, -1, kYearMonthDay, o1, o2, o3), 0);
  EXPECT_TRUE(isNA(dateToNumericValue(-1, 42, kDayNumber)));
  EXPECT_EQ(dateToNumericValue(-1, 42, kTimeWithoutDay), 42);
}

TEST(DateNumbers, LocalTimeThroughTheCLibrary) {
  // A POSIX zone rule: five hours behind UTC, with daylight time from the second Sunday in March
  // to the first Sunday in November. It makes the expected values independent of the machine's own
  // zone.
  testing::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // 2001-01-01 00:00 UTC is 2000-12-31 19:00 in New York winter time.
  EXPECT_EQ(fromReal(kCTime, 978307200), dateOf(2000, 12, 31, 19));
  // mktime returns -1 on failure, so the value counts as no time and not as the last second of
  // 1969.
  EXPECT_EQ(fromReal(kCTime, -1), kNADate);
  EXPECT_EQ(dateToNumericValue(dateOf(2000, 12, 31, 19).day, dateOf(2000, 12, 31, 19).ms, kCTime), 978307200);
  // Summer time is an hour less behind.
  EXPECT_EQ(dateToNumericValue(dateOf(2001, 7, 1).day, 0, kCTime), 993960000);
  const DatePair now = fromCode(kNow, 0);
  const DatePair today = fromCode(kToday, 0);
  ASSERT_FALSE(now.isNA());
  EXPECT_EQ(today.ms, 0);
  // The two clock readings can fall on either side of midnight, so the days may differ by one.
  EXPECT_LE(std::abs(now.day - today.day), 1);
  const int64_t clock = static_cast<int64_t>(std::time(nullptr));
  EXPECT_NEAR(dateToNumericValue(now.day, now.ms, kCTime), static_cast<double>(clock), 5);
}

// The one conversion of local calendar fields to a C time, against times
// worked out by hand for a zone with daylight saving: winter and summer
// offsets, fields that carry into the next, and the date form beside it.
TEST(DateNumbers, LocalCalendarFieldsGiveTheirCTime) {
  testing::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // An expected time is the UTC midnight plus the zone's offset: 2001-07-01 is 11,504 days after
  // 1970-01-01, and 11,504 * 86,400 + 4 * 3,600 = 993,960,000. Day 0, hour 24 and month 13 must be
  // carried over, not refused.
  const struct {
    int32_t year, month, day, hour, minute, second;
    int64_t time;
  } cases[] = {
      {2000, 12, 31, 19, 0, 0, 978307200},   // five hours behind in winter
      {2001, 7, 1, 0, 0, 0, 993960000},      // four in summer
      {2001, 3, 0, 0, 0, 0, 983336400},      // day 0: the last day of February
      {2000, 12, 31, 24, 0, 0, 978325200},   // hour 24: midnight of the next day
      {2001, 13, 1, 0, 0, 0, 1009861200},    // month 13: January of the next year
      {1970, 1, 1, 0, 0, 59, 18059},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(cTimeFromLocalFields(c.year, c.month, c.day, c.hour, c.minute, c.second), c.time);
  }
  EXPECT_EQ(cTimeFromLocalFields(2001, 7, 1), 993960000) << "the time of day defaults to midnight";
  EXPECT_EQ(cTimeFromLocalDate(dateOf(2000, 12, 31, 19)), 978307200);
  // A missing date becomes -1, the same value that kCTime reads as NA, so it stays missing in both
  // directions.
  EXPECT_EQ(cTimeFromLocalDate(kNADate), -1);
}

TEST(DateNumbers, FormatWords) {
  const struct {
    const char* word;
    // How many values the word has to describe. YYYY.MM fits one real such as 1990.03, while the
    // blank in YYYY MM asks for separate values, so that word has no code for one.
    int32_t context;
    int32_t code;
    bool isDate;
  } cases[] = {{"yyyy.q", 1, 28, true}, {"HH MI SS", 3, 36, false}, {" YYYYMMDD ", 1, 13, true},
               {"YYMMDD", 1, 13, true}, {"yyyy ddd", 2, 9, true},   {"MMDDYY", 1, 15, true},
               {"HHMI", 1, 37, false},  {"secs", 2, 34, true},      {"YYYY.MM", 1, 27, true},
               {"YYYYQ", 2, 24, true},  {"YYYY.S", 1, 29, true}};
  for (const auto& c : cases) {
    // Starts true, so the false expected for a time-only word such as HHMI has to be written by
    // the call.
    bool isDate = true;
    // Letter case and outer blanks make no difference, and a two-digit year shares the code of the
    // long form: YYMMDD and YYYYMMDD are both 13.
    EXPECT_EQ(parseDateComponentFormat(c.word, c.context, isDate), c.code) << c.word;
    EXPECT_EQ(isDate, c.isDate) << c.word;
    EXPECT_THAT(nullptr, HasPendingError(0)) << c.word;
  }
  bool isDate = true;
  EXPECT_EQ(parseDateComponentFormat("YYYYMMDDX", 1, isDate), kInvalid);
  EXPECT_THAT(nullptr, HasPendingError(1083));
  EXPECT_STREQ(threadErrorRecord().detail.text(), "'YYYYMMDDX'");
  // The error stays pending until it is cleared; without this the next check for 1083 could pass
  // on the old one.
  threadErrorClear();
  EXPECT_EQ(parseDateComponentFormat("YYYY MM", 1, isDate), kInvalid);  // no code for one value
  EXPECT_THAT(nullptr, HasPendingError(1083));
}

}  // namespace
}  // namespace tamrix
