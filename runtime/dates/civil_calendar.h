#pragma once
// The civil calendar under the date pair: years, months, days of the year,
// weekdays, simple and ISO weeks, business days, times of day, the two-digit
// year window, English month and weekday names and the small writers and
// readers of date fields. Integer arithmetic only; nothing allocates. A
// failed conversion gives day -1 (and false where a result is reported).

#include <cstdint>

namespace tamrix {

// 1 Monday .. 7 Sunday.
constexpr int32_t weekdayOfDay(int32_t day) {
  const int32_t r = day % 7;
  return (r < 0 ? r + 7 : r) + 1;
}
// 1 .. 14; 2001-01-01 is fortnight day 1.
constexpr int32_t fortnightDayOfDay(int32_t day) {
  const int32_t r = (day + 7) % 14;
  return (r < 0 ? r + 14 : r) + 1;
}
constexpr bool isLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void dayToYearAndDayOfYear(int32_t day, int32_t& year, int32_t& dayOfYear);
void yearMonthDayOfDay(int32_t day, int32_t& year, int32_t& month, int32_t& dayOfMonth);
// Year 1-9999, day of the year 1-365 (366 in leap years).
[[nodiscard]] bool dayFromYearAndDayOfYear(int32_t year, int32_t dayOfYear, int32_t& day);
// A day past the month's end gives the month's last day of the year and false.
[[nodiscard]] bool dayOfYearFromMonthAndDay(int32_t year, int32_t month, int32_t dayOfMonth,
                                            int32_t& dayOfYear);
// As dayOfYearFromMonthAndDay, giving the day number; with expand a year
// below 100 goes through the two-digit window first.
[[nodiscard]] bool dayFromYearMonthDay(int32_t year, int32_t month, int32_t dayOfMonth, bool expand,
                                       int32_t& day);
void monthAndDayFromDayOfYear(int32_t year, int32_t dayOfYear, int32_t& month, int32_t& dayOfMonth);
int32_t daysInMonth(int32_t year, int32_t month);
// First day of the year (1-based) of each month; entry 13 is the day after the year.
int32_t firstDayOfYearOfMonth(int32_t year, int32_t month);

// Simple weeks: blocks of seven days from 1 January.
void weekOfYearAndWeekday(int32_t day, int32_t& year, int32_t& week, int32_t& weekday);
// The n-th weekday w of the year; false when it falls outside the year.
[[nodiscard]] bool dayFromYearWeekAndWeekday(int32_t year, int32_t week, int32_t weekday, int32_t& day);

// ISO 8601 weeks.
void isoWeekOfDay(int32_t day, int32_t& isoYear, int32_t& week);
void isoWeekAndWeekdayOfDay(int32_t day, int32_t& isoYear, int32_t& week, int32_t& weekday);
// Monday of the week; false for week 53 of a year of 52 weeks.
[[nodiscard]] bool dayFromIsoWeek(int32_t isoYear, int32_t week, int32_t& day);
[[nodiscard]] bool dayFromIsoWeekAndWeekday(int32_t isoYear, int32_t week, int32_t weekday, int32_t& day);

// Business day of the year; a Saturday or Sunday gets the following Monday's.
int32_t businessDayOfYear(int32_t dayOfYear, int32_t weekday);
[[nodiscard]] bool dayFromBusinessDayOfYear(int32_t year, int32_t businessDay, int32_t& day);

[[nodiscard]] bool timeToMillis(int32_t hour, int32_t minute, int32_t second, int32_t extraMs, int32_t& ms);
[[nodiscard]] bool millisToTime(int32_t ms, int32_t& hour, int32_t& minute, int32_t& second);

// A year below 100 through the window of the two-digit-year pivot setting.
int32_t expandTwoDigitYear(int32_t year);

// Names. The word must have at least three letters, all a prefix of the
// English name; `consumed` receives the letters read. -1 when none matches.
int32_t monthFromName(const char* text, int32_t length, int32_t& consumed);
int32_t weekdayFromName(const char* text, int32_t length, int32_t& consumed);
const char* monthName(int32_t month);      // "" outside 1-12
const char* weekdayName(int32_t weekday);  // "" outside 1-7
// Ordinal suffix of a day number: "th" when the tens digit is 1.
const char* dayOrdinalSuffix(int32_t n);

// Copies a name with case mode 1 upper, 2 lower, 4 capitalised, else as is;
// returns the length, or 0 (nothing written) when it does not fit.
int32_t copyNameWithCase(char* buffer, int32_t capacity, const char* name, int32_t length, int32_t mode);
// A run of ASCII digits; returns the digit count (0 when none).
int32_t readUnsignedDigits(int32_t& value, const char* text, int32_t length);
// The value right-aligned in max(digits, minWidth) characters; at most four
// digits. Returns the count, 0 when it does not fit.
int32_t writePaddedNumber(char* buffer, int32_t capacity, int32_t value, int32_t minWidth, bool zeroPad);

}  // namespace tamrix
