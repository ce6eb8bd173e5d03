/*
 * Converts between (day, ms) pairs and numeric date codes, reads the local clock and maps format
 * words to codes. dateFromComponents takes doubles, handles fractions and wide second counts
 * itself and hands the rest, rounded down, to dateFromNumericCode. On the way back
 * dateToNumericCode and dateToNumericValue lean on each other, for second counts and for codes
 * without a fraction. Failing date codes set both fields to -1, but most time codes refine the
 * pair passed in, keep its day on failure and set the time to 0, so day and ms must be initialized
 * before the call.
 */
#include "runtime/dates/date_numbers.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_format_error.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/whole_number.h"

namespace tamrix {

namespace {

// The Julian day that begins at noon of day 0; midnight of day 0 is therefore 1721425.5, as
// dateToNumericValue has it.
constexpr int32_t kJulianOffset = 1721426;
constexpr int32_t kModifiedJulianOffset = 678575;
// Seconds from day 0 to the start of 1960, 715509 days of 86400 seconds; the next constant does
// the same for 1970.
constexpr int64_t kSeconds1960 = 61819977600LL;
constexpr int64_t kSeconds1970 = 62135596800LL;
constexpr int64_t kLastSecond = 315537897599LL;  // 9999-12-31 23:59:59
constexpr int32_t kNoon = 43200000;

// Day and time both at -1 is the missing date, the state that the functions converting back test
// for.
bool failDate(int32_t& day, int32_t& ms) {
  day = -1;
  ms = -1;
  return false;
}

// Time codes keep the day and set ms 0 when they fail.
bool failTime(int32_t& ms) {
  ms = 0;
  return false;
}

// Takes 64 bits so that callers can add an offset to a large input without overflow; the range
// test comes before the narrowing.
bool setDay(int32_t& day, int32_t& ms, int64_t d, int32_t timeMs = 0) {
  if (d < 0 || d > kLastValidDay) return failDate(day, ms);
  day = static_cast<int32_t>(d);
  ms = timeMs;
  return true;
}

int32_t yearOf(int32_t year, bool expand) { return (expand && year < 100) ? expandTwoDigitYear(year) : year; }

bool fromYearMonthDay(int32_t& day, int32_t& ms, int32_t year, int32_t month, int32_t dayOfMonth) {
  int32_t d = 0;
  // A day past the month's end is a failure here and is not moved to the last day: 31 February
  // gives NA.
  if (!dayFromYearMonthDay(year, month, dayOfMonth, false, d)) return failDate(day, ms);
  return setDay(day, ms, d);
}

// The day of a year's half or quarter: period 1 to 12/monthsPerPeriod, and
// the day in the period's first month.
bool fromYearPeriodDay(int32_t& day, int32_t& ms, int32_t year, int32_t monthsPerPeriod, int32_t period,
                       int32_t dayOfMonth) {
  if (period < 1 || period > 12 / monthsPerPeriod) return failDate(day, ms);
  // Period 3 of three months each starts in month 3 * 2 + 1 = 7. The range test above keeps the
  // month within 1 to 12.
  return fromYearMonthDay(day, ms, year, monthsPerPeriod * (period - 1) + 1, dayOfMonth);
}

bool fromYearDayOfYear(int32_t& day, int32_t& ms, int32_t year, int32_t dayOfYear) {
  int32_t d = 0;
  if (!dayFromYearAndDayOfYear(year, dayOfYear, d)) return failDate(day, ms);
  return setDay(day, ms, d);
}

bool fromSecondsSinceDay0(int32_t& day, int32_t& ms, double seconds) {
  // Written as a negation so that NaN fails too.
  if (!(seconds >= 0) || seconds > static_cast<double>(kLastSecond)) return failDate(day, ms);
  const double d = std::floor(seconds / 86400);
  // 86401.5 seconds are day 1 and 1500 ms; fractions of a millisecond are dropped. The clamp below
  // keeps a floating-point slip at either end inside the day.
  const int32_t millis = static_cast<int32_t>(std::floor((seconds - 86400 * d) * 1000));
  return setDay(day, ms, static_cast<int64_t>(d), std::clamp(millis, 0, kMsPerDay - 1));
}

int64_t secondsOfYearStart(int32_t year) {
  int32_t d = 0;
  // -1 is free to mean failure, as a valid year starts at 0 seconds or later.
  if (!dayFromYearAndDayOfYear(year, 1, d)) return -1;
  return static_cast<int64_t>(d) * 86400;
}

bool fromCTime(int32_t& day, int32_t& ms, int64_t seconds) {
  DatePair date;
  if (!dateFromCTime(seconds, date)) return failDate(day, ms);
  day = date.day;
  ms = date.ms;
  return true;
}

}  // namespace

bool dateFromCTime(int64_t seconds, DatePair& date) {
  // Set first, so that the early returns leave NA behind.
  date = kNADate;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // Gives local time, so the result depends on the time zone of the process. The re-entrant form
  // does not share a static buffer between threads.
  if (localtime_r(&t, &local) == nullptr) return false;
  int32_t day = 0;
  int32_t ms = 0;
  // tm counts years from 1900 and months from 0. A leap second, reported as 60, is folded into
  // second 59.
  if (!dayFromYearMonthDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, false, day) ||
      !timeToMillis(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0, ms)) {
    return false;
  }
  date = {day, ms};
  return true;
}

// Milliseconds are dropped, and a missing time counts as midnight.
int64_t cTimeFromLocalDate(DatePair date) {
  if (!date.hasDay()) return -1;
  int32_t year = 0, month = 0, dayOfMonth = 0, hour = 0, minute = 0, second = 0;
  yearMonthDayOfDay(date.day, year, month, dayOfMonth);
  (void)millisToTime(std::max(date.ms, 0), hour, minute, second);
  return cTimeFromLocalFields(year, month, dayOfMonth, hour, minute, second);
}

int64_t cTimeFromLocalFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // Lets mktime find out whether daylight saving time applies at that local time.
  local.tm_isdst = -1;
  // mktime answers -1 for a time it cannot represent, and that value is passed on.
  return static_cast<int64_t>(std::mktime(&local));
}

DatePair currentLocalDateTime() {
  DatePair now;
  // The clock is read in whole seconds, so ms comes out as a multiple of 1000.
  if (!dateFromCTime(static_cast<int64_t>(std::time(nullptr)), now)) return kNADate;
  return now;
}

bool dateFromNumericCode(int32_t& day, int32_t& ms, int32_t code, int32_t a, int32_t b, int32_t c,
                         bool expand) {
  using namespace datecode;
  switch (code) {
    case kDayNumber: return setDay(day, ms, a);
    // A Julian day begins at noon, so the time is set to 12:00: 2451545 less the offset is day
    // 730119, noon of 1 January 2000.
    case kJulianDay: return setDay(day, ms, static_cast<int64_t>(a) - kJulianOffset, kNoon);
    case kModifiedJulianDay: return setDay(day, ms, static_cast<int64_t>(a) + kModifiedJulianOffset);
    case kDaysSince1900: return setDay(day, ms, static_cast<int64_t>(a) + kDay19000101);
    case kDaysSince1960: return setDay(day, ms, static_cast<int64_t>(a) + kDay19600101);
    case kDaysSince2001: return setDay(day, ms, static_cast<int64_t>(a) + kDay20010101);
    case kSpreadsheetSerial:
      // The fictitious 1900-02-29 (serial 60) reads as 1900-02-28. Below 0
      // the days count back from 1899-12-30, as the spreadsheets that write
      // such serials count them (1850-06-15 is -18095).
      return setDay(day, ms, static_cast<int64_t>(a) + (a >= 0 && a <= 59 ? kDay18991231 : kDay18991230));
    case kDaysAfterYearStart: {
      int32_t first = 0;
      // b is the year and a the days after its 1 January, 0 for that day itself. a may run past
      // the end of the year.
      if (!dayFromYearAndDayOfYear(b, 1, first)) return failDate(day, ms);
      return setDay(day, ms, static_cast<int64_t>(first) + a);
    }
    case kDaysSince18991230: return setDay(day, ms, static_cast<int64_t>(a) + kDay18991230);
    case kYearDayOfYear:
    case kRealYearDayOfYear: return fromYearDayOfYear(day, ms, yearOf(a, expand), b);
    case kPackedYearDayOfYear: return fromYearDayOfYear(day, ms, yearOf(a / 1000, expand), a % 1000);
    case kYearMonthDay: return fromYearMonthDay(day, ms, yearOf(a, expand), b, c);
    // A missing day, passed as a value below 1, means the first of the month.
    case kRealYearMonth: return fromYearMonthDay(day, ms, yearOf(a, expand), b, c < 1 ? 1 : c);
    case kPackedYearMonthDay: return fromYearMonthDay(day, ms, yearOf(a / 100, expand), a % 100, b);
    case kPackedYYYYMMDD:
      return fromYearMonthDay(day, ms, yearOf(a / 10000, expand), (a / 100) % 100, a % 100);
    case kPackedDDMMYYYY:
    case kPackedMMDDYYYY: {
      int32_t first = 0, second = 0, year = 0;
      // Above six digits the year has four digits, and a lost leading zero does no harm: 5032021
      // splits into 5, 3 and 2021. Below that it has two: 50321 splits into 5, 3 and 21, and such
      // a year is expanded whatever expand says.
      if (a >= 1000000) {
        first = a / 1000000;
        second = (a / 10000) % 100;
        year = yearOf(a % 10000, expand);
      } else {
        first = a / 10000;
        second = (a / 100) % 100;
        year = expandTwoDigitYear(a % 100);
      }
      return code == kPackedDDMMYYYY ? fromYearMonthDay(day, ms, year, second, first)
                                     : fromYearMonthDay(day, ms, year, first, second);
    }
    case kYearWeekWeekday:
    case kPackedYearWeekWeekday:
    case kPackedYearWeekDigitWeekday:
    case kIsoYearWeekWeekday:
    case kPackedIsoYearWeekWeekday:
    case kPackedIsoYearWeekDigitWeekday: {
      const bool iso = code == kIsoYearWeekWeekday || code == kPackedIsoYearWeekWeekday ||
                       code == kPackedIsoYearWeekDigitWeekday;
      int32_t year = a, week = b, weekday = c;
      // Year and week share the first input and the weekday is the second: 202307 and 3 mean week
      // 7, weekday 3.
      if (code == kPackedYearWeekWeekday || code == kPackedIsoYearWeekWeekday) {
        year = a / 100;
        week = a % 100;
        weekday = b;
      } else if (code == kPackedYearWeekDigitWeekday || code == kPackedIsoYearWeekDigitWeekday) {
        year = a / 1000;
        week = (a / 10) % 100;
        weekday = a % 10;
      }
      year = yearOf(year, expand);
      int32_t d = 0;
      const bool valid = iso ? dayFromIsoWeekAndWeekday(year, week, weekday, d)
                             : dayFromYearWeekAndWeekday(year, week, weekday, d);
      if (!valid) return failDate(day, ms);
      return setDay(day, ms, d);
    }
    case kYearSemesterDay: return fromYearPeriodDay(day, ms, yearOf(a, expand), 6, b, c);
    case kYearQuarterDay: return fromYearPeriodDay(day, ms, yearOf(a, expand), 3, b, c);
    case kPackedYearSemester:
    case kPackedYearQuarter:
      // 20234 as a quarter is year 2023, period 4, which starts on 1 October.
      return fromYearPeriodDay(day, ms, yearOf(a / 10, expand), code == kPackedYearSemester ? 6 : 3, a % 10,
                               1);
    case kRealYearSemester:
    case kRealYearQuarter:
      return fromYearPeriodDay(day, ms, yearOf(a, expand), code == kRealYearSemester ? 6 : 3, b, 1);
    case kSecondsSinceDay0: return fromSecondsSinceDay0(day, ms, a);
    case kSecondsSince1960: return fromSecondsSinceDay0(day, ms, static_cast<double>(a + kSeconds1960));
    case kSecondsSince1970: return fromSecondsSinceDay0(day, ms, static_cast<double>(a + kSeconds1970));
    // Read as unsigned, so that times past the signed 32-bit limit, which arrive as negative
    // numbers, are still understood.
    case kCTime: return fromCTime(day, ms, static_cast<int64_t>(static_cast<uint32_t>(a)));
    case kSecondsAfterYearStart: {
      const int64_t start = secondsOfYearStart(b);
      if (start < 0) return failDate(day, ms);
      return fromSecondsSinceDay0(day, ms, static_cast<double>(start + a));
    }
    case kSecondOfDay:
      // Needs a valid day in the pair beforehand; a stays below 86400, so the product with 1000
      // fits.
      if (day < 0 || day > kLastValidDay || a < 0 || a >= 86400) return failTime(ms);
      ms = a * 1000;
      return true;
    case kHourMinuteSecond:
    case kPackedHourMinuteSecond:
    case kPackedHHMMSS: {
      int32_t hour = a, minute = b, second = c;
      if (code == kPackedHourMinuteSecond) {
        hour = a / 100;
        minute = a % 100;
        second = b;
      } else if (code == kPackedHHMMSS) {
        // 93005 splits into 9, 30 and 5.
        hour = a / 10000;
        minute = (a / 100) % 100;
        second = a % 100;
      }
      int32_t t = 0;
      if (!timeToMillis(hour, minute, second, 0, t)) return failTime(ms);
      // Unlike the second and millisecond codes, these accept a pair without a day and use day 0
      // for it.
      if (day == -1) day = 0;
      ms = t;
      return true;
    }
    case kMillisecondOfDay:
      if (day < 0 || day > kLastValidDay || a < 0 || a >= kMsPerDay) return failTime(ms);
      ms = a;
      return true;
    case kMillisecondsOfSecond:
      if (day < 0 || day > kLastValidDay || ms < 0 || a < 0 || a > 999) return failTime(ms);
      // Replaces the part below a second and keeps the rest: 1234 with a = 5 becomes 1005. That is
      // why a time must already be set.
      ms = ms - ms % 1000 + a;
      return true;
    case kTimeWithoutDay:
      // Fails like a date code, as this code does not keep the day but replaces it with -1, the
      // mark of a bare time.
      if (a < 0 || a >= kMsPerDay) return failDate(day, ms);
      day = -1;
      ms = a;
      return true;
    case kNow:
    case kToday: {
      // Day and time come from one reading of the clock, so they cannot straddle midnight.
      const DatePair now = currentLocalDateTime();
      if (now.isNA()) return failDate(day, ms);
      day = now.day;
      ms = code == kToday ? 0 : now.ms;
      return true;
    }
    default: return failDate(day, ms);
  }
}

namespace {

// How many of the three inputs a code reads.
int32_t inputsUsed(int32_t code) {
  using namespace datecode;
  // Inputs beyond this number are not looked at, so they may be NA. An unknown code counts as 1
  // and is refused later by dateFromNumericCode.
  switch (code) {
    case kDaysAfterYearStart:
    case kYearDayOfYear:
    case kPackedYearMonthDay:
    case kPackedYearWeekWeekday:
    case kPackedIsoYearWeekWeekday:
    case kRealYearMonth:
    case kSecondsAfterYearStart:
    case kPackedHourMinuteSecond: return 2;
    case kYearMonthDay:
    case kYearWeekWeekday:
    case kIsoYearWeekWeekday:
    case kYearSemesterDay:
    case kYearQuarterDay:
    case kHourMinuteSecond: return 3;
    case kNow:
    case kInvalid:
    case kToday: return 0;
    default: return 1;
  }
}

// Allows a fraction, but the value rounded down must fit, so callers test with this before they
// convert.
bool isInt32(double x) {
  return std::isfinite(x) && x >= std::numeric_limits<int32_t>::min() &&
         x <= std::numeric_limits<int32_t>::max();
}

// Day count with the time as a fraction of the day.
bool fromDayFraction(int32_t& day, int32_t& ms, int32_t code, double x) {
  // Rounding down keeps the time positive for counts below zero: -0.25 is day -1 at 18:00.
  double whole = std::floor(x);
  int32_t millis = static_cast<int32_t>(std::floor((x - whole) * kMsPerDay + 0.5));
  // Rounding to the nearest millisecond can reach 24:00, which is midnight of the next day.
  if (millis >= kMsPerDay) {
    whole += 1;
    millis -= kMsPerDay;
  }
  if (!isInt32(whole)) return failDate(day, ms);
  const bool isSerial = code == datecode::kSpreadsheetSerial || code == datecode::kDaysSince18991230;
  if (isSerial && whole == 0) {
    // Serial 0 is a bare time of day.
    day = 0;
    ms = millis;
    return true;
  }
  if (!dateFromNumericCode(day, ms, code, static_cast<int32_t>(whole), 0, 0, true)) return false;
  // Set after the call, which leaves the time at midnight.
  ms = millis;
  return true;
}

}  // namespace

bool dateFromComponents(int32_t& day, int32_t& ms, int32_t code, double x1, double x2, double x3) {
  using namespace datecode;
  switch (code) {
    case kDayNumber:
    case kDaysSince1900:
    case kDaysSince1960:
    case kDaysSince2001:
    case kSpreadsheetSerial:
    case kDaysSince18991230:
      if (!std::isfinite(x1)) return failDate(day, ms);
      return fromDayFraction(day, ms, code, x1);
    case kRealYearDayOfYear:
    case kRealYearMonth:
    case kRealYearQuarter:
    case kRealYearSemester: {
      if (!isInt32(x1)) return failDate(day, ms);
      // The decimals of these codes are digits, not a share of the year: 2023.045 is day 45 and
      // 2023.11 is November.
      const double year = std::floor(x1);
      const double fraction = x1 - year;
      const int32_t y = static_cast<int32_t>(year);
      switch (code) {
        case kRealYearDayOfYear:
          // Rounded because a decimal such as .045 has no exact binary form and may come out just
          // short, which truncation would turn into the day before.
          return dateFromNumericCode(day, ms, kYearDayOfYear, y,
                                     static_cast<int32_t>(std::round(fraction * 1000)), 0, true);
        case kRealYearMonth: {
          // The day is optional here: NA or a value below 1 means the first.
          const int32_t dayOfMonth = (isInt32(x2) && x2 >= 1) ? static_cast<int32_t>(std::floor(x2)) : 1;
          return dateFromNumericCode(day, ms, kYearMonthDay, y,
                                     static_cast<int32_t>(std::round(fraction * 100)), dayOfMonth, true);
        }
        case kRealYearQuarter:
          // Turns the quarter digit into its first month: 2023.3 gives 3 * 3 - 2 = 7, July. The
          // digit 0 gives month -2 and fails.
          return dateFromNumericCode(day, ms, kYearMonthDay, y,
                                     3 * static_cast<int32_t>(std::round(fraction * 10)) - 2, 1, true);
        default:
          // The half-year digit 2 gives 6 * 2 - 5 = 7, July.
          return dateFromNumericCode(day, ms, kYearMonthDay, y,
                                     6 * static_cast<int32_t>(std::round(fraction * 10)) - 5, 1, true);
      }
    }
    case kSecondsSinceDay0:
    case kSecondsSince1960:
    case kSecondsSince1970:
    case kSecondsAfterYearStart: {
      if (!std::isfinite(x1)) return failDate(day, ms);
      // Kept in double because second counts from day 0 are far beyond int32_t, which
      // dateFromNumericCode takes.
      double seconds = x1;
      if (code == kSecondsSince1960) seconds += static_cast<double>(kSeconds1960);
      if (code == kSecondsSince1970) seconds += static_cast<double>(kSeconds1970);
      if (code == kSecondsAfterYearStart) {
        // x2 is the year. Negative seconds are refused, as they would fall into the year before.
        if (!isInt32(x2) || x1 < 0) return failDate(day, ms);
        const int64_t start = secondsOfYearStart(static_cast<int32_t>(std::floor(x2)));
        if (start < 0) return failDate(day, ms);
        seconds += static_cast<double>(start);
      }
      return fromSecondsSinceDay0(day, ms, seconds);
    }
    case kCTime:
      // The limit is the largest unsigned 32-bit number, the range dateFromNumericCode covers as
      // well.
      if (!std::isfinite(x1) || x1 < 0 || x1 > 4294967295.0) return failDate(day, ms);
      return fromCTime(day, ms, static_cast<int64_t>(std::floor(x1)));
    default: {
      const double inputs[3] = {x1, x2, x3};
      int32_t values[3] = {0, 0, 0};
      const int32_t used = inputsUsed(code);
      for (int32_t i = 0; i < used; ++i) {
        if (!isInt32(inputs[i])) {
          // The time codes from kSecondOfDay to kMillisecondsOfSecond keep the day when an input
          // is missing, as they do when one is out of range. The test relies on their codes being
          // contiguous.
          if (code >= kSecondOfDay && code <= kMillisecondsOfSecond) return failTime(ms);
          return failDate(day, ms);
        }
        values[i] = static_cast<int32_t>(std::floor(inputs[i]));
      }
      return dateFromNumericCode(day, ms, code, values[0], values[1], values[2], true);
    }
  }
}

// The pair's own fields go in and come out, so a time code can be applied to a pair that already
// has its day.
bool datePairFromComponentsMember(DatePair& pair, int32_t code, double x1, double x2, double x3) {
  return dateFromComponents(pair.day, pair.ms, code, x1, x2, x3);
}

int32_t dateToNumericCode(int32_t day, int32_t ms, int32_t code, int32_t& o1, int32_t& o2, int32_t& o3) {
  using namespace datecode;
  if (day == -1 && ms == -1) {
    o1 = o2 = o3 = 0;
    return 0;
  }
  // Time codes work on a pair without a day; the others then give zeros. The outputs a code does
  // not use are left untouched, so callers should set them beforehand.
  const bool isTimeCode = code >= kSecondOfDay && code <= kTimeWithoutDay;
  if (day < 0 && !isTimeCode) {
    o1 = o2 = o3 = 0;
    return 0;
  }
  int32_t year = 0, month = 0, dayOfMonth = 0, dayOfYear = 0;
  if (day >= 0) {
    yearMonthDayOfDay(day, year, month, dayOfMonth);
    dayOfYear = firstDayOfYearOfMonth(year, month) + dayOfMonth - 1;
  }
  const int32_t t = std::max(ms, 0);
  switch (code) {
    case kDayNumber: o1 = day; break;
    // Before noon the Julian day that began the previous noon still runs: day 0 gives 1721425 in
    // the morning and 1721426 from noon.
    case kJulianDay: o1 = day + kJulianOffset - 1 + (t >= kNoon ? 1 : 0); break;
    case kModifiedJulianDay: o1 = day - kModifiedJulianOffset; break;
    case kDaysSince1900: o1 = day - kDay19000101; break;
    case kDaysSince1960: o1 = day - kDay19600101; break;
    case kDaysSince2001: o1 = day - kDay20010101; break;
    case kSpreadsheetSerial: {
      // No day maps to the fictitious serial 60.
      const int32_t serial = day - kDay18991231;
      // 1900-02-28 gives 59 and stays; for 1900-03-01 the first count is 60, so the other base is
      // used and gives 61.
      o1 = serial < 60 ? serial : day - kDay18991230;
      break;
    }
    case kDaysSince18991230: o1 = day - kDay18991230; break;
    case kYearDayOfYear:
      o1 = year;
      o2 = dayOfYear;
      break;
    case kPackedYearDayOfYear: o1 = year * 1000 + dayOfYear; break;
    case kYearMonthDay:
      o1 = year;
      o2 = month;
      o3 = dayOfMonth;
      break;
    case kPackedYYYYMMDD: o1 = year * 10000 + month * 100 + dayOfMonth; break;
    // The inverse of the split in dateFromNumericCode: 5 March 2021 gives 5032021.
    case kPackedDDMMYYYY: o1 = dayOfMonth * 1000000 + month * 10000 + year; break;
    case kPackedMMDDYYYY: o1 = month * 1000000 + dayOfMonth * 10000 + year; break;
    case kYearWeekWeekday:
      o1 = year;
      // Week 1 is the first seven days of the year whatever weekday it starts on, so day 45 is in
      // week 44 / 7 + 1 = 7.
      o2 = (dayOfYear - 1) / 7 + 1;
      o3 = weekdayOfDay(day);
      break;
    case kPackedYearWeekDigitWeekday:
      o1 = year * 1000 + ((dayOfYear - 1) / 7 + 1) * 10 + weekdayOfDay(day);
      break;
    case kIsoYearWeekWeekday: isoWeekAndWeekdayOfDay(day, o1, o2, o3); break;
    case kPackedIsoYearWeekDigitWeekday: {
      int32_t isoYear = 0, week = 0, weekday = 0;
      isoWeekAndWeekdayOfDay(day, isoYear, week, weekday);
      // Uses the ISO year, which around New Year can differ from the calendar year.
      o1 = isoYear * 1000 + week * 10 + weekday;
      break;
    }
    case kSecondsSinceDay0:
    case kSecondsSince1960:
    case kSecondsSince1970:
    case kCTime: {
      // Computed in double first, since seconds from day 0 pass the int32_t limit after about 68
      // years.
      const double v = dateToNumericValue(day, ms, code);
      o1 = truncatedInt32(v);
      break;
    }
    case kSecondOfDay: o1 = t / 1000; break;
    case kHourMinuteSecond: (void)millisToTime(t, o1, o2, o3); break;
    case kPackedHourMinuteSecond: {
      int32_t hour = 0, minute = 0, second = 0;
      (void)millisToTime(t, hour, minute, second);
      o1 = hour * 100 + minute;
      o2 = second;
      break;
    }
    case kPackedHHMMSS: {
      int32_t hour = 0, minute = 0, second = 0;
      (void)millisToTime(t, hour, minute, second);
      o1 = hour * 10000 + minute * 100 + second;
      break;
    }
    case kMillisecondOfDay: o1 = t; break;
    case kMillisecondsOfSecond: o1 = t % 1000; break;
    case kTimeWithoutDay: o1 = day == -1 ? ms : 0; break;
    default: return 0;
  }
  return o1;
}

double dateToNumericValue(int32_t day, int32_t ms, int32_t code) {
  using namespace datecode;
  if (day == -1 && ms == -1) return NA;
  // Comes before the test for a day because a bare time has none. The remaining codes need a day
  // here, time codes included, unlike in dateToNumericCode.
  if (code == kTimeWithoutDay) return day == -1 ? ms : 0;
  if (day < 0) return NA;
  const double fraction = static_cast<double>(std::max(ms, 0)) / kMsPerDay;
  // Milliseconds are cut off, so the second counts come out whole.
  const int64_t wholeSeconds = static_cast<int64_t>(day) * 86400 + std::max(ms, 0) / 1000;
  switch (code) {
    case kDayNumber: return day + fraction;
    case kJulianDay: return day + fraction + 1721425.5;
    case kModifiedJulianDay: return day - kModifiedJulianOffset + fraction;
    case kDaysSince1900: return day - kDay19000101 + fraction;
    case kDaysSince1960: return day - kDay19600101 + fraction;
    case kDaysSince2001: return day - kDay20010101 + fraction;
    case kSpreadsheetSerial: {
      // Serials start at 0 on 1899-12-31, and earlier days have none in this direction.
      if (day < kDay18991231) return NA;
      const int32_t serial = day - kDay18991231;
      return (serial < 60 ? serial : day - kDay18991230) + fraction;
    }
    case kDaysSince18991230: return day - kDay18991230 + fraction;
    case kSecondsSinceDay0: return static_cast<double>(wholeSeconds);
    case kSecondsSince1960: return static_cast<double>(wholeSeconds - kSeconds1960);
    case kSecondsSince1970: return static_cast<double>(wholeSeconds - kSeconds1970);
    case kCTime: {
      const int64_t t = cTimeFromLocalDate({day, ms});
      // A negative result covers both a failed conversion and times before 1970.
      return t < 0 ? NA : static_cast<double>(t);
    }
    default: {
      int32_t o1 = 0, o2 = 0, o3 = 0;
      // The two functions cannot call each other endlessly: dateToNumericCode comes back here just
      // for the four second codes handled above.
      return dateToNumericCode(day, ms, code, o1, o2, o3);
    }
  }
}

namespace {

// One accepted word. The same word can stand for different codes depending on the context, which
// selects codes[context - 1].
struct FormatWord {
  const char* word;  // canonical: YYYY for YY, "." and " " as written
  int32_t codes[3];  // by context 1, 2, 3; -1 for none
  bool timeOnly;
};

// A new word must be spelled the way canonicalFormatWord writes it, or the comparison will not
// find it.
constexpr FormatWord kFormatWords[] = {
    {"YYYY", {11, -1, -1}, false},       {"YYYYMM", {12, 11, -1}, false},
    {"YYYY MM", {-1, 11, -1}, false},    {"YYYY.MM", {27, 11, -1}, false},
    {"YYYYMMDD", {13, -1, 11}, false},   {"YYYYMM DD", {12, -1, 11}, false},
    {"YYYY MM DD", {-1, -1, 11}, false}, {"YYYY MMDD", {-1, -1, 11}, false},
    {"YYYY.MMDD", {-1, 27, -1}, false},  {"YYYY.MM DD", {-1, 27, -1}, false},
    {"YYYYDDD", {10, 9, -1}, false},     {"YYYY DDD", {10, 9, -1}, false},
    {"YYYY.DDD", {26, -1, -1}, false},   {"YYYYQ", {25, 24, -1}, false},
    {"YYYY Q", {25, 24, -1}, false},     {"YYYY.Q", {28, -1, -1}, false},
    {"YYYYS", {23, 22, -1}, false},      {"YYYY S", {23, 22, -1}, false},
    {"YYYY.S", {29, -1, -1}, false},     {"MMDDYYYY", {15, -1, -1}, false},
    {"DDMMYYYY", {14, -1, -1}, false},   {"HH", {36, -1, -1}, true},
    {"HHMI", {37, 36, -1}, true},        {"HH MI", {37, 36, -1}, true},
    {"HHMISS", {38, 37, 36}, true},      {"HH MI SS", {38, 37, 36}, true},
    {"HHMI SS", {38, 37, 36}, true},     {"HH MISS", {38, 37, 36}, true},
    {"SECS", {-1, 34, -1}, false},       {"DAYS", {-1, 7, -1}, false},
};

// The word in canonical form: upper case, runs of blanks as one blank, a
// two-digit year token as YYYY. Empty when a letter group is unknown.
std::string canonicalFormatWord(std::string_view word) {
  // Longer tokens stand before their own prefixes, because the first match is taken: with YY ahead
  // of YYYY, a four-digit year would be read as two years. The same holds for DDD and DD, and for
  // SS and S.
  static constexpr std::string_view kTokens[] = {"YYYY", "YY", "DDD", "MM", "DD",   "HH",
                                                 "MI",   "SS", "Q",   "S",  "SECS", "DAYS"};
  std::string upper = asciiUpperCopy(word);
  // Matched as whole words, since the loop would take the S of SECS for a token and then fail on
  // the E.
  if (upper == "SECS" || upper == "DAYS") return upper;
  std::string out;
  size_t i = 0;
  while (i < upper.size()) {
    const char c = upper[i];
    if (c == ' ' || c == '.') {
      if (c == '.') {
        out += '.';
      } else if (!out.empty() && out.back() != ' ' && out.back() != '.') {
        out += ' ';
      }
      ++i;
      continue;
    }
    bool matched = false;
    for (std::string_view token : kTokens) {
      if (token == "SECS" || token == "DAYS") continue;
      if (upper.compare(i, token.size(), token) == 0) {
        out += token == "YY" ? std::string_view("YYYY") : token;
        i += token.size();
        matched = true;
        break;
      }
    }
    if (!matched) return std::string();
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

// isDate is cleared for time words but not set otherwise, so the caller must start it as true. A
// null text counts as an empty word.
int32_t parseDateComponentFormat(const char* text, int32_t context, bool& isDate) {
  std::string_view word(text == nullptr ? "" : text);
  while (!word.empty() && static_cast<unsigned char>(word.front()) <= 32) word.remove_prefix(1);
  while (!word.empty() && static_cast<unsigned char>(word.back()) <= 32) word.remove_suffix(1);
  const std::string canonical = canonicalFormatWord(word);
  if (!canonical.empty() && context >= 1 && context <= 3) {
    for (const FormatWord& entry : kFormatWords) {
      if (canonical != entry.word) continue;
      const int32_t code = entry.codes[context - 1];
      // A known word that has no meaning in this context is an error like an unknown one.
      if (code < 0) break;
      if (entry.timeOnly) isDate = false;
      return code;
    }
  }
  // Reports the trimmed word as the user wrote it, not its canonical form.
  raiseBadDateFormat(word);
  return datecode::kInvalid;
}

}  // namespace tamrix
