/*
 * Converts, moves, compares, reads and writes database dates. A calendar date holds year * 1000 +
 * day of year in its code, and its frequency word holds the second of the day times 100 plus a
 * class in the last two digits; a numbered date keeps an observation number as its code. Most
 * operations branch on the class: common classes are computed here on codes or day counts, while
 * multi-year, intraday and a few other classes go through FrequencyCalendar. Parsing and display
 * share one day-or-month-first setting, which should be set before either is used.
 */
#include "dbengine/query/db_date.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {
namespace {

// Shared by all callers. It decides how "1/2/2024" is read and how full dates are written; until
// it is set, the month comes first.
bool dayFirstOrder = false;

// Database codes of the program's frequency codes 1 to 39 (index = program
// code); 0 where a program code has no database code.
constexpr int32_t kDbCodeOfProgramCode[40] = {0,  11, 12, 13, 14, 15, 16, 17, 18, 19,  // 1-9 multi-year
                                              20, 30, 40, 50, 53, 55, 57, 60, 70, 80,  // annual .. daily
                                              81, 82, 83, 84, 85, 86, 87,              // hours
                                              88, 89, 90, 91, 92, 93, 94,              // minutes
                                              95, 96, 97, 98, 99,                      // seconds
                                              10};                                     // observation-numbered

// Code 2024032 splits into year 2024 and day 32, which is 1 February.
int32_t yearOfCode(int32_t code) { return code / 1000; }
int32_t dayOfYearOfCode(int32_t code) { return code % 1000; }
// Noon is second 43200 and is stored as 4320000 plus the class, so dividing by 100 drops the
// class.
int32_t secondsOf(const db_date& date) { return date.frequency / 100; }

// Weekday with 0 Sunday .. 6 Saturday.
int32_t sundayWeekday(int32_t day) { return weekdayOfDay(day) % 7; }

// C++ division rounds toward zero, giving -1 / 12 = 0; this gives -1. Period arithmetic needs
// that, so that the remainder stays between 0 and the periods per year less one.
int32_t floorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The code of a day of a year; 0, no date, for a year or day past what a
// code can hold.
int32_t codeOf(int64_t year, int64_t dayOfYear) {
  // Computed in 64 bits so that a large year is noticed and not wrapped. The largest code that
  // fits is year 2147483 with day 647.
  const int64_t code = year * 1000 + dayOfYear;
  if (code < std::numeric_limits<int32_t>::min() || code > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(code);
}

// Takes a 64-bit month because callers multiply a period that has not been checked. Out-of-range
// months are pulled to 1 or 12: quarter 9 asks for month 25 and gets December.
int32_t monthStart(int32_t year, int64_t month) {
  return firstDayOfYearOfMonth(year, static_cast<int32_t>(std::clamp<int64_t>(month, 1, 12)));
}

// The calendar of a database frequency that the date module keeps.
FrequencyCalendar calendarOf(int32_t dbClass) {
  int32_t count = 1;
  const int32_t unit = splitFrequencyCode(frequency_from_db_code(dbClass), count);
  return FrequencyCalendar(unit, count, 0);
}

// The multi-year classes 11 to 19, the classes 53, 55 and 57, and everything above 80, which are
// hours, minutes and seconds. The remaining classes have their own arithmetic here.
bool usesCalendar(int32_t dbClass) {
  return (dbClass >= 11 && dbClass <= 19) || dbClass == 53 || dbClass == 55 || dbClass == 57 || dbClass > 80;
}

// The remainder keeps the seconds within one day, so the milliseconds stay at or below 86399000
// and fit 32 bits. A code that names no day gives the missing date.
DatePair pairOf(const db_date& date) {
  const int32_t day = date_code_to_day_count(date.code);
  if (day < 0) return kNADate;
  return DatePair{day, secondsOf(date) % 86400 * 1000};
}

// A value of the class from a date pair: the day's code and its second of
// the day.
db_date valueOfPair(DatePair pair, int32_t dbClass) {
  // Without a day the code becomes 0 but the class is kept. Milliseconds are cut to whole seconds,
  // so 1999 ms becomes 1, and a negative time counts as midnight.
  if (!pair.hasDay()) return db_date{0, dbClass};
  const int32_t seconds = std::max(pair.ms, 0) / 1000;
  return db_date{day_count_to_date_code(pair.day), seconds * 100 + dbClass};
}

// Weekday-based values: the year's first weekday as the builders use it.
int32_t firstWeekdayOfYear(int32_t year) {
  // Falls back to 0, the number for Sunday, when the year cannot be turned into a day.
  int32_t day = 0;
  if (!dayFromYearAndDayOfYear(year, 1, day)) return 0;
  return sundayWeekday(day);
}

// The builders without the two-digit year rule.
db_date fromYearPeriod(int32_t frequency, int32_t year, int32_t period, int32_t subPeriod) {
  // Builds the code and keeps the caller's frequency word, seconds included, in the classes
  // computed here. Years are taken as given, so db_date_add_periods can use it for years below 100
  // without a shift to the 1900s.
  const int32_t dbClass = frequency % 100;
  db_date out{0, frequency};
  switch (dbClass) {
    case dbfreq::kUndated: return db_date{};
    case dbfreq::kNumbered: out.code = year; return out;
    case dbfreq::kAnnual: out.code = codeOf(year, 1); return out;
    case dbfreq::kSemiAnnual:
      // Half-year 2 becomes month 7. The product is formed in 64 bits, since the period may be any
      // value.
      out.code = codeOf(year, monthStart(year, (int64_t{period} - 1) * 6 + 1));
      return out;
    case dbfreq::kQuarterly:
      out.code = codeOf(year, monthStart(year, (int64_t{period} - 1) * 3 + 1));
      return out;
    case dbfreq::kMonthly: out.code = codeOf(year, monthStart(year, period)); return out;
    case dbfreq::kDaily: out.code = codeOf(year, period); return out;
    case dbfreq::kWeekly: {
      const int32_t w = firstWeekdayOfYear(year);
      const int64_t d = subPeriod;
      // Week p covers days 7p - 6 to 7p of the year, and the result is the day there that falls on
      // weekday subPeriod. If 1 January is a Wednesday (w = 3), week 1 gives day 3 for Friday (7 +
      // 5 - 3 - 6) and day 6 for Monday (7 + 1 - 3 + 1).
      out.code = codeOf(year, d < w ? int64_t{period} * 7 + d - w + 1 : int64_t{period} * 7 + d - w - 6);
      return out;
    }
    case dbfreq::kBusinessDaily: {
      int32_t w = firstWeekdayOfYear(year);
      // A Saturday is counted as -1, two days before Monday, so the formula for years starting on
      // Saturday, Sunday or Monday can be shared.
      if (w == 6) w = -1;
      const int64_t b = period;
      // Adds two days for each weekend passed. With a Wednesday start (w = 3), business day 3 is
      // day 3, the Friday, and business day 4 is 4 + (5 / 5) * 2 = 6, the Monday. With a Saturday
      // start, business day 1 is 1 + 0 + 1 + 1 = 3, also a Monday.
      out.code = codeOf(year, w >= 2 ? b + ((w + b - 2) / 5) * 2 : b + ((b - 1) / 5) * 2 - w + 1);
      return out;
    }
    default: break;
  }
  // Classes finer than a day are not built from a year and period here; they come back with code
  // 0, as does a period that the calendar refuses.
  if (dbClass > dbfreq::kDaily || !usesCalendar(dbClass)) return out;
  DatePair start;
  if (calendarOf(dbClass).dateOfYearAndPeriod(start, year, period, false, false, false)) {
    out = valueOfPair(start, dbClass);
  }
  return out;
}

// Business days moved forward as the stored rule does it: a weekend start
// first goes to the next business day (a Sunday moved by 0 stays).
int32_t businessDaysForward(int32_t day, int32_t n) {
  // A Friday (5) moved by 1 gives (5 / 5) * 2 + 1 = 3 days, the Monday. A Sunday moved by 0 stays
  // because -1 / 5 rounds to 0.
  return day + ((sundayWeekday(day) + n - 1) / 5) * 2 + n;
}

// Business days moved back: the exact inverse of the forward move from every
// business day; a weekend day counts back from the Friday before.
int32_t businessDaysBack(int32_t day, int32_t k) {
  const int32_t weekday = sundayWeekday(day);
  const int32_t place = (weekday == 0 || weekday == 6) ? 5 : weekday - 1;  // Monday 0 .. Friday 4
  const int32_t shift = weekday == 0 ? 1 : 0;  // a Sunday stands one day after a Saturday
  // From a Monday, one day back is 1 + 2 * (5 / 5) = 3 days, the Friday. From a Saturday it is one
  // day and from a Sunday two, both ending on the Friday before.
  return day - shift - k - 2 * floorDiv(k - place + 4, 5);
}

// Business days from c to d for d >= c, two days for every weekend passed.
int32_t businessDaysBetween(int32_t c, int32_t d) {
  // The expression in brackets is the Monday of c's week minus d, so dividing by 7 gives the
  // weekends passed as a negative number. Friday to the next Monday is 3 + (-7 / 7) * 2 = 1. The
  // order c <= d must hold, so callers swap the arguments and negate.
  return (d - c) + ((c - sundayWeekday(c) - d + 1) / 7) * 2;
}

int32_t readDigits(std::string_view text, size_t& pos, int32_t& value, bool& overflow) {
  const size_t start = pos;
  int64_t v = 0;
  overflow = false;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Once the value has passed the 32-bit limit it is no longer extended, so v cannot overflow
    // either. The remaining digits are still consumed, and the returned count includes them.
    if (!overflow) v = v * 10 + (text[pos] - '0');
    if (v > std::numeric_limits<int32_t>::max()) overflow = true;
    ++pos;
  }
  value = overflow ? 0 : static_cast<int32_t>(v);
  return static_cast<int32_t>(pos - start);
}

// Years 1 to 99 pass here and are moved to the 1900s later by the builders.
bool validYear(int32_t year) { return year >= 1 && year <= 9999; }

// Writes `text` when at least `needed` bytes of room are there.
int32_t putText(std::string_view text, char* buffer, int32_t capacity, int32_t needed, int32_t& failed) {
  const int32_t n = static_cast<int32_t>(text.size());
  // The required room can be larger than the text, so a layout demands the same capacity for short
  // and long values. On failure a buffer with any room is left as an empty string.
  if (buffer == nullptr || capacity < needed || capacity < n) {
    failed = 1;
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, text.data(), text.size());
  // A text that fills the buffer exactly gets no terminator, so the caller has to use the returned
  // length.
  if (n < capacity) buffer[n] = '\0';
  failed = 0;
  return n;
}

// Needs 12 bytes of room at out; the longest 32-bit value takes 11 with its sign. No terminator is
// written.
int32_t appendNumber(char* out, int32_t value) {
  const auto result = std::to_chars(out, out + 12, value);
  return static_cast<int32_t>(result.ptr - out);
}

// Month, day and year with "/", in the host's order.
int32_t putFullDate(int32_t code, char* buffer, int32_t capacity, int32_t& failed) {
  const int32_t year = yearOfCode(code);
  int32_t month = 0;
  int32_t dayOfMonth = 0;
  monthAndDayFromDayOfYear(year, dayOfYearOfCode(code), month, dayOfMonth);
  char text[40];
  int32_t n = appendNumber(text, dayFirstOrder ? dayOfMonth : month);
  text[n++] = '/';
  n += appendNumber(text + n, dayFirstOrder ? month : dayOfMonth);
  text[n++] = '/';
  n += appendNumber(text + n, year);
  // Numbers are not padded, yet 10 bytes are required, the length of two-digit parts with a
  // four-digit year. Code 2024032 gives "2/1/2024" with the month first and still needs all 10.
  return putText(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, 10, failed);
}

int32_t putPicture(DatePair pair, const char* picture, const FrequencyCalendar* calendar, char* buffer,
                   int32_t capacity, int32_t& failed) {
  char text[64];
  int32_t n = 0;
  // Formats into a local buffer first, so the length is known before the caller's capacity is
  // judged and no partial text reaches the caller. The calendar may be null, as it is for the
  // standard form.
  if (!pair.hasDay() || !formatDateByPicture(pair, picture, text, sizeof text, &n, calendar)) {
    failed = 1;
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return 0;
  }
  return putText(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, n, failed);
}

}  // namespace

int32_t frequency_from_db_code(int32_t db_code) {
  if (db_code == dbfreq::kUndated) return kNoFrequency;
  // Searches the table backwards from value to index, so code 30 gives 11. Slot 0 is skipped
  // because it stands for no code, and an unknown code gives kNoFrequency.
  for (int32_t program = 1; program <= 39; ++program) {
    if (kDbCodeOfProgramCode[program] == db_code) return program;
  }
  return kNoFrequency;
}

int32_t db_code_from_frequency(int32_t program_code) {
  if (program_code < 1 || program_code > 39) return 0;
  return kDbCodeOfProgramCode[program_code];
}

void db_date_read_host_order() { dayFirstOrder = host_date_style() == 1; }

void db_date_set_day_first(bool day_first) { dayFirstOrder = day_first; }

bool db_date_day_first() { return dayFirstOrder; }

void word_pair_clear(db_date& date) { date = db_date{}; }

db_date db_date_period_start(int32_t frequency, int32_t year, int32_t month, int32_t day) {
  const int32_t dbClass = frequency % 100;
  if (dbClass == dbfreq::kUndated) return db_date{};
  // Also shifts year 0 and negative years; 24 becomes 1924.
  if (year < 100) year += 1900;
  month = std::clamp(month, 1, 12);
  switch (dbClass) {
    case dbfreq::kNumbered:
    case dbfreq::kAnnual:
      month = 1;
      day = 1;
      break;
    case dbfreq::kSemiAnnual:
      // Rounds down to the first month of the half-year: month 8 gives 7 / 6 * 6 + 1 = 7. The
      // quarterly case does the same in steps of three, so month 6 gives 4.
      month = (month - 1) / 6 * 6 + 1;
      day = 1;
      break;
    case dbfreq::kQuarterly:
      month = (month - 1) / 3 * 3 + 1;
      day = 1;
      break;
    case dbfreq::kMonthly: day = 1; break;
    default: break;
  }
  // The day is an offset from the month's start and is not checked, so 30 February 2024 would give
  // day 61, which is 1 March. A caller that must refuse such a date has to test the month's length
  // first.
  return db_date{codeOf(year, int64_t{monthStart(year, month)} + day - 1), frequency};
}

db_date db_date_from_year_period(int32_t frequency, int32_t year, int32_t period, int32_t sub_period) {
  // An observation number is not a year.
  if (frequency % 100 != dbfreq::kNumbered && year < 100) year += 1900;
  return fromYearPeriod(frequency, year, period, sub_period);
}

// Reverses the builders. For a numbered date the whole code is returned as the year, with period
// 1.
void db_date_year_period(const db_date& date, int32_t& year, int32_t& period, int32_t& sub_period) {
  const int32_t dbClass = db_date_class(date);
  year = yearOfCode(date.code);
  const int32_t dayOfYear = dayOfYearOfCode(date.code);
  period = 1;
  sub_period = 0;
  switch (dbClass) {
    case dbfreq::kUndated: year = 0; return;
    case dbfreq::kNumbered: year = date.code; return;
    case dbfreq::kAnnual: return;
    // This division and the two below rely on the code standing at the start of its period, where
    // the builders put it. The divisors are small enough to suit both common and leap years: 1
    // March is day 60 or 61, and 59 / 29 + 1 and 60 / 29 + 1 are both 3.
    case dbfreq::kSemiAnnual: period = (dayOfYear - 1) / 180 + 1; return;
    case dbfreq::kQuarterly: period = (dayOfYear - 1) / 90 + 1; return;
    case dbfreq::kMonthly: period = (dayOfYear - 1) / 29 + 1; return;
    case dbfreq::kDaily: period = dayOfYear; return;
    case dbfreq::kWeekly: {
      period = (dayOfYear - 1) / 7 + 1;
      const int32_t day = date_code_to_day_count(date.code);
      sub_period = day < 0 ? 0 : sundayWeekday(day);
      return;
    }
    case dbfreq::kBusinessDaily: {
      int32_t w = firstWeekdayOfYear(year);
      if (w == 6) w = -1;
      // Counts days on from the Sunday of the week holding 1 January, so each full 7 adds a
      // weekend to take off. With a Wednesday start, day 6 gives b = 8 and k = 2, hence business
      // day 4, which matches the builder.
      const int32_t b = w + dayOfYear - 1;
      const int32_t k = ((b - 1) / 7) * 2;
      period = w >= 2 ? dayOfYear - k : b - k;
      return;
    }
    default: break;
  }
  if (!usesCalendar(dbClass)) return;
  calendarOf(dbClass).periodOfYear(year, period, pairOf(date), false);
}

db_date db_date_add_periods(const db_date& date, int32_t n) {
  const int32_t dbClass = db_date_class(date);
  db_date out = date;
  switch (dbClass) {
    case dbfreq::kUndated: return db_date{};
    case dbfreq::kNumbered: out.code += n; return out;
    // One year is 1000 in the code; the day part stays the same.
    case dbfreq::kAnnual: out.code += n * 1000; return out;
    case dbfreq::kSemiAnnual:
    case dbfreq::kQuarterly:
    case dbfreq::kMonthly: {
      const int32_t perYear = dbClass == dbfreq::kSemiAnnual ? 2 : dbClass == dbfreq::kQuarterly ? 4 : 12;
      int32_t year = 0, period = 0, sub = 0;
      db_date_year_period(date, year, period, sub);
      // Numbers all periods in one row so that year ends need no special case. November 2023 plus
      // 3 months is 2023 * 12 + 10 + 3 = 24289, which is year 2024 with remainder 1, so February.
      // The floor keeps the remainder from going negative for years below zero.
      const int32_t total = year * perYear + period - 1 + n;
      const int32_t newYear = floorDiv(total, perYear);
      out.code = fromYearPeriod(dbClass, newYear, total - newYear * perYear + 1, 0).code;
      return out;
    }
    default: break;
  }
  const int32_t c = date_code_to_day_count(date.code);
  // A code that names no day comes back unchanged. A move that leaves the valid day range gives
  // code 0 instead, through day_count_to_date_code.
  if (c < 0) return out;
  switch (dbClass) {
    case dbfreq::kWeekly: out.code = day_count_to_date_code(c + 7 * n); return out;
    case dbfreq::kDaily: out.code = day_count_to_date_code(c + n); return out;
    case dbfreq::kBusinessDaily:
      out.code = day_count_to_date_code(n >= 0 ? businessDaysForward(c, n) : businessDaysBack(c, -n));
      return out;
    default: break;
  }
  if (!usesCalendar(dbClass)) return out;
  const FrequencyCalendar calendar = calendarOf(dbClass);
  // Added in 64 bits so that an index past the 32-bit range is noticed; the date is then returned
  // as it came.
  const int64_t position = static_cast<int64_t>(calendar.dateToIndex(pairOf(date), false)) + n;
  if (position < std::numeric_limits<int32_t>::min() || position > std::numeric_limits<int32_t>::max()) {
    return out;
  }
  const DatePair moved = calendar.indexToDate(static_cast<int32_t>(position), false);
  if (moved.hasDay()) out = valueOfPair(moved, dbClass);
  return out;
}

// The class of the first date decides the unit for both, so the two should share a class. The sign
// is positive when the second date is later.
int32_t db_date_difference(const db_date& from, const db_date& to) {
  const int32_t dbClass = db_date_class(from);
  switch (dbClass) {
    case dbfreq::kUndated: return 0;
    case dbfreq::kNumbered: return to.code - from.code;
    case dbfreq::kAnnual: return yearOfCode(to.code) - yearOfCode(from.code);
    case dbfreq::kSemiAnnual:
    case dbfreq::kQuarterly:
    case dbfreq::kMonthly: {
      const int32_t perYear = dbClass == dbfreq::kSemiAnnual ? 2 : dbClass == dbfreq::kQuarterly ? 4 : 12;
      int32_t y1 = 0, p1 = 0, y2 = 0, p2 = 0, sub = 0;
      db_date_year_period(from, y1, p1, sub);
      db_date_year_period(to, y2, p2, sub);
      // From the third quarter of 2023 to the first of 2024 is 4 * 1 + (1 - 3) = 2.
      return perYear * (y2 - y1) + (p2 - p1);
    }
    default: break;
  }
  const int32_t c = date_code_to_day_count(from.code);
  const int32_t d = date_code_to_day_count(to.code);
  if (c < 0 || d < 0) return 0;
  switch (dbClass) {
    // Whole weeks; a rest of fewer than seven days is dropped, toward zero in both directions.
    case dbfreq::kWeekly: return (d - c) / 7;
    case dbfreq::kDaily: return d - c;
    case dbfreq::kBusinessDaily: return d >= c ? businessDaysBetween(c, d) : -businessDaysBetween(d, c);
    default: break;
  }
  if (!usesCalendar(dbClass)) return 0;
  const FrequencyCalendar calendar = calendarOf(dbClass);
  return calendar.dateToIndex(pairOf(to), false) - calendar.dateToIndex(pairOf(from), false);
}

int32_t db_date_compare(const db_date& a, const db_date& b) {
  // Puts undated values first, then numbered ones, then calendar dates, so that codes with
  // different meanings are not compared with each other.
  const auto rank = [](const db_date& x) {
    const int32_t dbClass = db_date_class(x);
    return dbClass == dbfreq::kUndated ? 0 : dbClass == dbfreq::kNumbered ? 1 : 2;
  };
  const int32_t ra = rank(a);
  const int32_t rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra < 2) return 0;
  // Year and day of year sort correctly as one number. The comparison is unsigned, so negative
  // codes come after positive ones, and the time of day plays no part.
  const auto ua = static_cast<uint32_t>(a.code);
  const auto ub = static_cast<uint32_t>(b.code);
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

int32_t day_count_to_date_code(int32_t day) {
  // A day outside the valid range becomes code 0, which date_code_to_day_count turns back into -1,
  // so a missing day survives both directions.
  if (day < 0 || day > kLastValidDay) return 0;
  int32_t year = 0;
  int32_t dayOfYear = 0;
  dayToYearAndDayOfYear(day, year, dayOfYear);
  return codeOf(year, dayOfYear);
}

int32_t date_code_to_day_count(int32_t code) {
  int32_t day = -1;
  if (code <= 0 || !dayFromYearAndDayOfYear(yearOfCode(code), dayOfYearOfCode(code), day)) return -1;
  return day;
}

db_date db_datetime_from_date_pair(DatePair pair) {
  if (pair.isNA()) return db_date{};
  // A pair without a day but with a value in ms carries an observation number there;
  // db_datetime_to_date_pair puts it back the same way. Dated pairs lose the fraction of a second.
  if (!pair.hasDay()) return db_date{pair.ms, dbfreq::kNumbered};
  const int32_t seconds = std::max(pair.ms, 0) / 1000;
  return db_date{day_count_to_date_code(pair.day), seconds * 100 + dbfreq::kDaily};
}

DatePair db_datetime_to_date_pair(const db_date& date) {
  switch (db_date_class(date)) {
    case dbfreq::kUndated: return kNADate;
    case dbfreq::kNumbered: return DatePair{-1, date.code};
    default: return pairOf(date);
  }
}

db_date db_date_from_calendar_time(int32_t year, int32_t day_of_year, int32_t hour, int32_t minute,
                                   int32_t second) {
  // 13:30:15 is second 48615, stored as 4861500 plus the daily class.
  return db_date{codeOf(year, day_of_year), (hour * 3600 + minute * 60 + second) * 100 + dbfreq::kDaily};
}

// Recognises the form by the first character after the leading digits and returns how many
// characters it used; text after that is left to the caller. The error stays 1 and the date
// undated until a form has been accepted in full.
int32_t db_date_parse(db_date& date, const char* text, int32_t length, int32_t& error) {
  date = db_date{};
  error = 1;
  if (text == nullptr || length <= 0) return 0;
  const std::string_view s(text, static_cast<size_t>(length));
  // A single dot is the written form of a missing date, so it succeeds with an undated value.
  if (s[0] == '.') {
    error = 0;
    return 1;
  }
  size_t pos = 0;
  int32_t n = 0;
  bool overflow = false;
  if (s[0] == 'U') {
    pos = 1;
    if (readDigits(s, pos, n, overflow) == 0 || overflow) return 0;
    date = db_date{n, dbfreq::kNumbered};
    error = 0;
    return static_cast<int32_t>(pos);
  }
  if (s[0] < '0' || s[0] > '9') return 0;
  (void)readDigits(s, pos, n, overflow);
  if (overflow) return 0;
  // Shared by three endings: a bare year, a year followed by "A", and a year followed by a
  // character that starts no other form. In the last case that character is not consumed, so "2024
  // x" uses 4.
  const auto annual = [&](int32_t consumed) {
    if (!validYear(n)) return 0;
    date = db_date_from_year_period(dbfreq::kAnnual, n, 1, 0);
    error = 0;
    return consumed;
  };
  if (pos == s.size()) return annual(static_cast<int32_t>(pos));
  const char next = s[pos];
  if (next == '-') {
    int32_t day = -1, ms = -1, consumed = 0;
    // The reader starts again from the first character, as the digits already taken belong to its
    // date. A result without a day is refused, and a missing time becomes midnight.
    if (!parseDateText(day, ms, text, length, &consumed, true, false, nullptr, 0) || day < 0) return 0;
    date = db_datetime_from_date_pair(DatePair{day, std::max(ms, 0)});
    error = 0;
    return consumed;
  }
  if (next == '/') {
    int32_t second = 0, year = 0;
    ++pos;
    if (readDigits(s, pos, second, overflow) == 0 || overflow || pos >= s.size() || s[pos] != '/') return 0;
    ++pos;
    if (readDigits(s, pos, year, overflow) == 0 || overflow) return 0;
    // The first number is the month unless the day-first setting is on. "1/2/24" is then 2 January
    // or 1 February of 1924, as the builder moves two-digit years.
    const int32_t month = dayFirstOrder ? second : n;
    const int32_t dayOfMonth = dayFirstOrder ? n : second;
    if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31 || !validYear(year)) return 0;
    // A day past the month's end names no day at all.
    if (dayOfMonth > daysInMonth(year < 100 ? year + 1900 : year, month)) return 0;
    date = db_date_period_start(dbfreq::kDaily, year, month, dayOfMonth);
    error = 0;
    return static_cast<int32_t>(pos);
  }
  if (next == 'A') return annual(static_cast<int32_t>(pos) + 1);
  int32_t dbClass = 0, periods = 0;
  switch (next) {
    case 'M':
    case 'm':
      dbClass = dbfreq::kMonthly;
      periods = 12;
      break;
    case 'Q':
    case 'q':
      dbClass = dbfreq::kQuarterly;
      periods = 4;
      break;
    case 'S':
    case 's':
      dbClass = dbfreq::kSemiAnnual;
      periods = 2;
      break;
    default: return annual(static_cast<int32_t>(pos));
  }
  ++pos;
  int32_t period = 0;
  if (readDigits(s, pos, period, overflow) == 0 || overflow) return 0;
  // The period must exist in its class, so "2024Q5" fails here before the builder could pull it
  // into December. "2024Q3" becomes code 2024183, 1 July.
  if (period < 1 || period > periods || !validYear(n)) return 0;
  date = db_date_from_year_period(dbClass, n, period, 0);
  error = 0;
  return static_cast<int32_t>(pos);
}

bool db_date_parse_with_frequency(db_date& date, const char* text, int32_t length, int32_t frequency) {
  int32_t error = 0;
  const int32_t consumed = db_date_parse(date, text, length, error);
  // Replaces the last two digits, the class, and keeps the seconds above them. The code is not
  // moved to the start of a period of the new class.
  date.frequency = date.frequency - date.frequency % 100 + frequency % 100;
  if (error != 0) return true;
  // The result is true for failure. Blanks, tabs and line ends may follow the date; any other
  // character makes the whole text invalid.
  for (int32_t i = consumed; i < length; ++i) {
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return true;
  }
  return false;
}

int32_t db_date_format(const db_date& date, char* buffer, int32_t capacity, bool standard, int32_t& failed) {
  const int32_t dbClass = db_date_class(date);
  char text[40];
  if (dbClass == dbfreq::kUndated) return putText(".", buffer, capacity, 1, failed);
  if (dbClass == dbfreq::kNumbered) {
    text[0] = 'U';
    const int32_t n = 1 + appendNumber(text + 1, date.code);
    // The standard form asks for just the length it writes, the other for a fixed 11 bytes.
    return putText(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, standard ? n : 11,
                   failed);
  }
  if (standard) return putPicture(pairOf(date), "YYYY-MM-DD[T]HH:MI:SS", nullptr, buffer, capacity, failed);

  const int32_t year = yearOfCode(date.code);
  int32_t month = 0;
  int32_t dayOfMonth = 0;
  monthAndDayFromDayOfYear(year, dayOfYearOfCode(date.code), month, dayOfMonth);
  // Writes year, letter and period without padding. The caller gives the room to demand, so
  // "2024M3" still needs 7 bytes, as "2024M12" does.
  const auto yearAnd = [&](char letter, int32_t period, int32_t needed) {
    int32_t n = appendNumber(text, year);
    text[n++] = letter;
    n += appendNumber(text + n, period);
    return putText(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, needed, failed);
  };
  // The short annual, half-year and quarter forms name the period's first day, so a date elsewhere
  // in the period is written in full and its day is not lost.
  const bool periodStart = dayOfMonth == 1;
  switch (dbClass) {
    case dbfreq::kAnnual:
      if (month == 1 && periodStart) {
        const int32_t n = appendNumber(text, year);
        return putText(std::string_view(text, static_cast<size_t>(n)), buffer, capacity, 4, failed);
      }
      return putFullDate(date.code, buffer, capacity, failed);
    case dbfreq::kSemiAnnual:
      // Month 1 gives 6 / 6 = 1 and month 7 gives 12 / 6 = 2. For quarters, month 7 gives 9 / 3 =
      // 3.
      if ((month == 1 || month == 7) && periodStart) return yearAnd('S', (month + 5) / 6, 6);
      return putFullDate(date.code, buffer, capacity, failed);
    case dbfreq::kQuarterly:
      if ((month - 1) % 3 == 0 && periodStart) return yearAnd('Q', (month + 2) / 3, 6);
      return putFullDate(date.code, buffer, capacity, failed);
    // Written as year and month whatever the day is.
    case dbfreq::kMonthly: return yearAnd('M', month, 7);
    case dbfreq::kWeekly:
    case dbfreq::kBusinessDaily:
    case dbfreq::kDaily: return putFullDate(date.code, buffer, capacity, failed);
    default: break;
  }
  if (!usesCalendar(dbClass)) {
    failed = 1;
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return 0;
  }
  const FrequencyCalendar calendar = calendarOf(dbClass);
  // The calendar supplies a picture suited to its class and is passed on, since the picture may
  // refer to its periods.
  return putPicture(pairOf(date), calendar.displayPicture(0, 0, dayFirstOrder), &calendar, buffer, capacity,
                    failed);
}

DatePair date_pair_from_numeric(int32_t kind, double x1, double x2, double x3) {
  DatePair pair;
  // Components that form no date give the missing pair, whatever was stored in pair before the
  // refusal.
  if (!dateFromComponents(pair.day, pair.ms, kind, x1, x2, x3)) return kNADate;
  return pair;
}

int32_t format_date_pair_by_calendar(DatePair pair, int32_t program_frequency, char* buffer,
                                     int32_t capacity) {
  int32_t count = 1;
  const int32_t unit = splitFrequencyCode(program_frequency, count);
  const FrequencyCalendar calendar(unit, count, 0);
  int32_t written = 0;
  // Writes straight into the caller's buffer, so its capacity is the limit; a failure is reported
  // as length 0.
  if (!formatDateByPicture(pair, calendar.displayPicture(0, 0, dayFirstOrder), buffer, capacity, &written,
                           &calendar)) {
    return 0;
  }
  return written;
}

}  // namespace tamrix
