/*
 * Converts between day numbers and calendar fields, where day 0 is 1 January of year 1, a Monday,
 * and the time is kept as milliseconds within the day. The pair of year and day of the year is the
 * hub: the month, week and business-day functions work from it, in both directions. Functions that
 * report failure still write their outputs before returning false, so callers must test the result
 * first. The one piece of shared state is a name lookup table built on first use, and only the
 * two-digit year window depends on a setting.
 */
#include "runtime/dates/civil_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "runtime/dates/date_pair.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text_chars.h"

namespace tamrix {

namespace {

// Entry m - 1 is the day of the year on which month m starts. The 13th entry lets a month's length
// be the difference of two neighbours even for December: 366 - 335 = 31.
constexpr int32_t kFirstDayCommon[13] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int32_t kFirstDayLeap[13] = {1, 32, 61, 92, 122, 153, 183, 214, 245, 275, 306, 336, 367};

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char* kWeekdayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                          "Friday", "Saturday", "Sunday"};

const int32_t* firstDayTable(int32_t year) { return isLeapYear(year) ? kFirstDayLeap : kFirstDayCommon; }

// C++ division truncates toward zero, which would put day -1 in the same 400-year cycle as day 0.
// Rounding down gives cycle -1 instead, and so a remainder that is never negative.
int32_t floorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Gives 0 to 25 for letters only; other characters could give a negative table index, so callers
// check the letters first.
int32_t letterIndex(char c) { return textchars::asciiLower(c) - 'a'; }

// Slots of the English names by their second and third letters: for months
// the sum of the alphabet positions modulo 23, for weekdays their bitwise OR
// modulo 15; each name has a slot of its own.
struct NameSlots {
  int8_t month[23];
  int8_t weekday[15];
  NameSlots() {
    std::fill(std::begin(month), std::end(month), int8_t{-1});
    std::fill(std::begin(weekday), std::end(weekday), int8_t{-1});
    for (int i = 0; i < 12; ++i) {
      const char* n = kMonthNames[i];
      month[(letterIndex(n[1]) + letterIndex(n[2])) % 23] = static_cast<int8_t>(i + 1);
    }
    for (int i = 0; i < 7; ++i) {
      const char* n = kWeekdayNames[i];
      // Monday gives 14 | 13 = 15, slot 0; Tuesday gives 20 | 4 = 20, slot 5. A changed name or
      // modulus needs a new check that no two names share a slot.
      weekday[(letterIndex(n[1]) | letterIndex(n[2])) % 15] = static_cast<int8_t>(i + 1);
    }
  }
};

const NameSlots& nameSlots() {
  static const NameSlots slots;
  return slots;
}

// The word at `text` when it is a prefix (three letters at least) of `name`.
int32_t matchName(const char* text, int32_t length, const char* name) {
  int32_t n = 0;
  while (n < length && isAsciiLetter(text[n])) ++n;
  const int32_t nameLength = static_cast<int32_t>(std::strlen(name));
  // A run of letters longer than the name fails, so "Mayor" is not taken as May, while "Sept"
  // matches September with 4 letters.
  if (n < 3 || n > nameLength) return 0;
  for (int32_t i = 0; i < n; ++i) {
    if (textchars::asciiLower(text[i]) != textchars::asciiLower(name[i])) return 0;
  }
  return n;
}

bool hasThreeLetters(const char* text, int32_t length) {
  return text != nullptr && length >= 3 && isAsciiLetter(text[0]) && isAsciiLetter(text[1]) &&
         isAsciiLetter(text[2]);
}

}  // namespace

DatePair dateToDayAndMillis(double x) {
  // Numbers from -1 up to 0 are accepted and come out as day -1 with a time of day.
  if (isNA(x) || x < -1 || x >= kValidDayCount) return kNADate;
  const double day = std::floor(x);
  int32_t ms = static_cast<int32_t>(std::floor((x - day) * kMsPerDay + 0.5));
  int32_t d = static_cast<int32_t>(day);
  if (ms >= kMsPerDay) {
    // A fraction that rounds up to the next day belongs to it.
    ++d;
    ms -= kMsPerDay;
    // The carry can step past the last valid day, which the test on x could not see.
    if (d >= kValidDayCount) return kNADate;
  }
  return {d, ms};
}

double datePairToNumber(DatePair date) {
  if (date.isNA()) return NA;
  return date.day + static_cast<double>(date.ms) / kMsPerDay;
}

void dayToYearAndDayOfYear(int32_t day, int32_t& year, int32_t& dayOfYear) {
  // Cycles of 400, 100, 4 and 1 years have 146097, 36524, 1461 and 365 days, the larger ones
  // holding extra leap days.
  const int32_t c400 = floorDiv(day, 146097);
  int32_t r = day - c400 * 146097;
  // The last day of a 400-year cycle would give century 4, so the quotient stops at 3, as the year
  // quotient does below. 31 December 2000 is day 730484: c400 = 4, r = 146096, c100 = 3, c4 = 24,
  // c1 = 3, which gives year 2000 and day 366.
  const int32_t c100 = std::min(r / 36524, 3);
  r -= 36524 * c100;
  const int32_t c4 = r / 1461;
  r -= 1461 * c4;
  const int32_t c1 = std::min(r / 365, 3);
  year = 400 * c400 + 100 * c100 + 4 * c4 + c1 + 1;
  dayOfYear = r - 365 * c1 + 1;
}

void monthAndDayFromDayOfYear(int32_t year, int32_t dayOfYear, int32_t& month, int32_t& dayOfMonth) {
  // first[m] is the start of the month after m, so the walk stops in the month that holds the day.
  // Day 60 is 1 March in 2023 but 29 February in 2024. The day of the year is not checked here.
  const int32_t* first = firstDayTable(year);
  int32_t m = 1;
  while (m < 12 && first[m] <= dayOfYear) ++m;
  month = m;
  dayOfMonth = dayOfYear - first[m - 1] + 1;
}

void yearMonthDayOfDay(int32_t day, int32_t& year, int32_t& month, int32_t& dayOfMonth) {
  int32_t dayOfYear = 0;
  dayToYearAndDayOfYear(day, year, dayOfYear);
  monthAndDayFromDayOfYear(year, dayOfYear, month, dayOfMonth);
}

bool dayFromYearAndDayOfYear(int32_t year, int32_t dayOfYear, int32_t& day) {
  if (year < 1 || year > 9999 || dayOfYear < 1 || dayOfYear > (isLeapYear(year) ? 366 : 365)) {
    day = -1;
    return false;
  }
  const int32_t y = year - 1;
  // Counts the days of the y complete years before this one, then adds the days within the year.
  // For day 61 of 2024, y is 2023: 5 * 146097 + 0 + 23 * 365 + 5 + 60 = 738945.
  day = (y / 400) * 146097 + ((y % 400) / 100) * 36524 + (y % 100) * 365 + (y % 100) / 4 + dayOfYear - 1;
  return true;
}

int32_t daysInMonth(int32_t year, int32_t month) {
  if (month < 1 || month > 12) return 0;
  const int32_t* first = firstDayTable(year);
  return first[month] - first[month - 1];
}

int32_t firstDayOfYearOfMonth(int32_t year, int32_t month) {
  if (month < 1 || month > 13) return -1;
  return firstDayTable(year)[month - 1];
}

bool dayOfYearFromMonthAndDay(int32_t year, int32_t month, int32_t dayOfMonth, int32_t& dayOfYear) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31) {
    dayOfYear = -1;
    return false;
  }
  const int32_t* first = firstDayTable(year);
  const int32_t length = first[month] - first[month - 1];
  if (dayOfMonth > length) {
    dayOfYear = first[month] - 1;
    return false;
  }
  dayOfYear = first[month - 1] + dayOfMonth - 1;
  return true;
}

bool dayFromYearMonthDay(int32_t year, int32_t month, int32_t dayOfMonth, bool expand, int32_t& day) {
  if (expand && year < 100) year = expandTwoDigitYear(year);
  int32_t dayOfYear = 0;
  const bool exact = dayOfYearFromMonthAndDay(year, month, dayOfMonth, dayOfYear);
  // Only a negative value means unusable fields. 30 February 2023 arrives as day 59 with exact
  // false, so the caller receives 28 February together with a false result.
  if (dayOfYear < 0) {
    day = -1;
    return false;
  }
  if (!dayFromYearAndDayOfYear(year, dayOfYear, day)) return false;
  return exact;
}

void weekOfYearAndWeekday(int32_t day, int32_t& year, int32_t& week, int32_t& weekday) {
  int32_t dayOfYear = 0;
  dayToYearAndDayOfYear(day, year, dayOfYear);
  // Days 365 and 366 form a short week 53.
  week = (dayOfYear - 1) / 7 + 1;
  weekday = weekdayOfDay(day);
}

bool dayFromYearWeekAndWeekday(int32_t year, int32_t week, int32_t weekday, int32_t& day) {
  int32_t first = 0;
  if (weekday < 1 || weekday > 7 || week < 1 || week > 53 || !dayFromYearAndDayOfYear(year, 1, first)) {
    day = -1;
    return false;
  }
  // Days from 1 January to the first such weekday. In 2024, which starts on a Monday, weekday 3 of
  // week 2 gives 2 + 7 days, so 10 January.
  const int32_t offset = (weekday - weekdayOfDay(first) + 7) % 7;
  day = first + offset + 7 * (week - 1);
  int32_t y = 0;
  int32_t dayOfYear = 0;
  dayToYearAndDayOfYear(day, y, dayOfYear);
  // Week 53 has only one or two days, so most weekdays asked of it land in the next year.
  if (y != year) {
    day = -1;
    return false;
  }
  return true;
}

void isoWeekAndWeekdayOfDay(int32_t day, int32_t& isoYear, int32_t& week, int32_t& weekday) {
  weekday = weekdayOfDay(day);
  // The Thursday of the week decides its year.
  const int32_t thursday = day - (weekday - 1) + 3;
  int32_t dayOfYear = 0;
  dayToYearAndDayOfYear(thursday, isoYear, dayOfYear);
  // 1 January 2021 is a Friday; its Thursday is day 366 of 2020, so it belongs to week 53 of 2020.
  week = (dayOfYear - 1) / 7 + 1;
}

void isoWeekOfDay(int32_t day, int32_t& isoYear, int32_t& week) {
  int32_t weekday = 0;
  isoWeekAndWeekdayOfDay(day, isoYear, week, weekday);
}

bool dayFromIsoWeekAndWeekday(int32_t isoYear, int32_t week, int32_t weekday, int32_t& day) {
  int32_t jan4 = 0;
  if (week < 1 || week > 53 || weekday < 1 || weekday > 7 || !dayFromYearAndDayOfYear(isoYear, 4, jan4)) {
    day = -1;
    return false;
  }
  // 4 January always lies in ISO week 1, so the Monday on or before it starts the ISO year,
  // possibly in the previous December.
  const int32_t monday = jan4 - (weekdayOfDay(jan4) - 1);
  const int32_t candidate = monday + 7 * (week - 1) + weekday - 1;
  int32_t y = 0;
  int32_t w = 0;
  if (candidate < 0 || candidate > kLastValidDay) {
    day = -1;
    return false;
  }
  isoWeekOfDay(candidate, y, w);
  // In a year of 52 weeks, week 53 is already week 1 of the next ISO year.
  if (y != isoYear) {
    day = -1;
    return false;
  }
  day = candidate;
  return true;
}

bool dayFromIsoWeek(int32_t isoYear, int32_t week, int32_t& day) {
  return dayFromIsoWeekAndWeekday(isoYear, week, 1, day);
}

int32_t businessDayOfYear(int32_t dayOfYear, int32_t weekday) {
  const int32_t q = (dayOfYear - 1) / 7;
  const int32_t r = (dayOfYear - 1) % 7;
  // Each full week removes two weekend days; the branches remove those among the r days left over
  // before the date. A weekday below r has both Saturday and Sunday among them, one equal to r
  // only the Sunday. Monday 8 January 2024 has q = 1 and r = 0, so it is business day 6.
  int32_t n = dayOfYear - 2 * q;
  if (weekday <= 5) {
    if (weekday < r) {
      n -= 2;
    } else if (weekday == r) {
      n -= 1;
    }
  } else if (weekday == 6) {
    if (r == 6) n -= 1;
  } else if (r > 0) {
    n -= 1;
  }
  return n;
}

bool dayFromBusinessDayOfYear(int32_t year, int32_t businessDay, int32_t& day) {
  int32_t start = 0;
  if (!dayFromYearAndDayOfYear(year, 1, start)) {
    day = -1;
    return false;
  }
  int32_t startDayOfYear = 1;
  int32_t d = weekdayOfDay(start);
  if (d >= 6) {
    // A year that starts on a weekend has its first business day on the Monday: 2 days on from a
    // Saturday, 1 from a Sunday.
    const int32_t shift = 8 - d;
    start += shift;
    startDayOfYear += shift;
    d = 1;
  }
  // Adds two days for each weekend crossed. From a Monday start, business day 6 gives 6 + 2 * 1 -
  // 1 = 7, the next Monday. Rounding down sends business days below 1 before the start, where the
  // range test refuses them.
  const int32_t offset = businessDay + 2 * floorDiv(d + businessDay - 2, 5) - 1;
  const int32_t dayOfYear = startDayOfYear + offset;
  if (dayOfYear < 1 || dayOfYear > (isLeapYear(year) ? 366 : 365)) {
    day = -1;
    return false;
  }
  day = start + offset;
  return true;
}

bool timeToMillis(int32_t hour, int32_t minute, int32_t second, int32_t extraMs, int32_t& ms) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    ms = -1;
    return false;
  }
  // extraMs is added unchecked, so the caller must keep it within the second.
  ms = (second + 60 * minute + 3600 * hour) * 1000 + extraMs;
  return true;
}

bool millisToTime(int32_t ms, int32_t& hour, int32_t& minute, int32_t& second) {
  if (ms < 0 || ms >= kMsPerDay) {
    hour = minute = second = 0;
    return false;
  }
  const int32_t s = ms / 1000;
  hour = s / 3600;
  minute = (s / 60) % 60;
  second = s % 60;
  return true;
}

int32_t expandTwoDigitYear(int32_t year) {
  if (year >= 100) return year;
  // With a pivot of 50, year 49 becomes 2049 and year 50 becomes 1950.
  return year < globalSettings().twoDigitYearPivot ? year + 2000 : year + 1900;
}

int32_t monthFromName(const char* text, int32_t length, int32_t& consumed) {
  consumed = 0;
  if (!hasThreeLetters(text, length)) return -1;
  const int32_t month = nameSlots().month[(letterIndex(text[1]) + letterIndex(text[2])) % 23];
  if (month < 0) return -1;
  // The slot only proposes a month; the letters decide. "Mai" falls in July's slot (0 + 8) and is
  // refused here.
  const int32_t n = matchName(text, length, kMonthNames[month - 1]);
  if (n == 0) return -1;
  consumed = n;
  return month;
}

int32_t weekdayFromName(const char* text, int32_t length, int32_t& consumed) {
  consumed = 0;
  if (!hasThreeLetters(text, length)) return -1;
  const int32_t weekday = nameSlots().weekday[(letterIndex(text[1]) | letterIndex(text[2])) % 15];
  if (weekday < 0) return -1;
  const int32_t n = matchName(text, length, kWeekdayNames[weekday - 1]);
  if (n == 0) return -1;
  consumed = n;
  return weekday;
}

const char* monthName(int32_t month) { return (month >= 1 && month <= 12) ? kMonthNames[month - 1] : ""; }

const char* weekdayName(int32_t weekday) {
  return (weekday >= 1 && weekday <= 7) ? kWeekdayNames[weekday - 1] : "";
}

const char* dayOrdinalSuffix(int32_t n) {
  if (n < 0) n = -n;
  if ((n / 10) % 10 == 1) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

int32_t copyNameWithCase(char* buffer, int32_t capacity, const char* name, int32_t length, int32_t mode) {
  if (name == nullptr || length < 0 || length > capacity) return 0;
  for (int32_t i = 0; i < length; ++i) {
    char c = name[i];
    if (mode == 1 || (mode == 4 && i == 0)) {
      c = textchars::asciiUpper(c);
    } else if (mode == 2 || mode == 4) {
      c = textchars::asciiLower(c);
    }
    buffer[i] = c;
  }
  // A name that fills the buffer exactly gets no terminator, so callers must rely on the returned
  // length.
  if (length < capacity) buffer[length] = '\0';
  return length;
}

int32_t readUnsignedDigits(int32_t& value, const char* text, int32_t length) {
  value = 0;
  int32_t n = 0;
  int64_t v = 0;
  while (n < length && text[n] >= '0' && text[n] <= '9') {
    // The value stops at INT32_MAX while the digits go on being counted, so a long run is consumed
    // whole.
    v = std::min<int64_t>(v * 10 + (text[n] - '0'), INT32_MAX);
    ++n;
  }
  value = static_cast<int32_t>(v);
  return n;
}

int32_t writePaddedNumber(char* buffer, int32_t capacity, int32_t value, int32_t minWidth, bool zeroPad) {
  if (value < 0) return 0;
  // Keeps the last four digits, as many as the array below holds: 12024 is written as 2024.
  value %= 10000;
  char digits[4];
  int32_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  const int32_t width = std::max(n, minWidth);
  if (width > capacity) return 0;
  std::fill(buffer, buffer + (width - n), zeroPad ? '0' : ' ');
  for (int32_t i = 0; i < n; ++i) buffer[width - n + i] = digits[n - 1 - i];
  if (width < capacity) buffer[width] = '\0';
  return width;
}

}  // namespace tamrix
