#pragma once
// The engine's date: one period of a database frequency in two words, the
// date code (year x 1000 + day of the year of the period's first day; the
// observation number for frequency 10; 0 when undated) and the frequency
// word (the database frequency code 0-99 + 100 x the seconds since midnight
// of daily values that carry a time).
//
// Years, months and quarters are counted here directly; weeks, business days
// and days go through the day numbers and weekdays of the civil calendar,
// and the other frequencies (multi-year, twice-monthly, fortnightly,
// ten-day, intraday) through the frequency calendar of the date module.
//
// Business days: shifting forward from a weekend day first moves to the next
// business day (a Sunday shifted by 0 stays); shifting back by n is the exact
// inverse of shifting forward by n from every business day, and from a
// weekend day counts from the Friday before. The difference of two dates is
// antisymmetric.

#include <cstdint>

#include "runtime/dates/date_pair.h"

namespace tamrix {

// The engine's date: one period of a database frequency.
struct db_date {
  int32_t code = 0;
  int32_t frequency = 0;

  friend bool operator==(const db_date&, const db_date&) = default;
};

// Database frequency codes the record model names directly.
namespace dbfreq {
inline constexpr int32_t kUndated = 0;
inline constexpr int32_t kNumbered = 10;
inline constexpr int32_t kAnnual = 20;
inline constexpr int32_t kSemiAnnual = 30;
inline constexpr int32_t kQuarterly = 40;
inline constexpr int32_t kMonthly = 50;
inline constexpr int32_t kWeekly = 60;
inline constexpr int32_t kBusinessDaily = 70;
inline constexpr int32_t kDaily = 80;
}  // namespace dbfreq

// The frequency class: the frequency word without its time part.
constexpr int32_t db_date_class(const db_date& date) { return date.frequency % 100; }

// Database frequency code to the program's frequency code (150 when none
// fits) and back (0 when none fits).
[[nodiscard]] int32_t frequency_from_db_code(int32_t db_code);
[[nodiscard]] int32_t db_code_from_frequency(int32_t program_code);

// The day order of "/" date texts: at each database open the library asks
// the host (the "DATESTYLE" option) and keeps the answer; 1 is day first.
void db_date_read_host_order();
void db_date_set_day_first(bool day_first);
[[nodiscard]] bool db_date_day_first();

// Both words 0: the undated value.
void word_pair_clear(db_date& date);

// The period of the frequency that holds the day; a year below 100 gets 1900
// added. Frequency 0 gives the undated value.
[[nodiscard]] db_date db_date_period_start(int32_t frequency, int32_t year, int32_t month, int32_t day);
// The date of period `period` (and weekday or sub-period `sub_period` for
// weekly values) of a year. A year below 100 gets 1900 added.
[[nodiscard]] db_date db_date_from_year_period(int32_t frequency, int32_t year, int32_t period,
                                               int32_t sub_period);
[[nodiscard]] inline db_date db_date_make(int32_t frequency, int32_t year, int32_t period,
                                          int32_t sub_period) {
  return db_date_from_year_period(frequency, year, period, sub_period);
}
// The year, period and sub-period of a date (the inverse of the above).
void db_date_year_period(const db_date& date, int32_t& year, int32_t& period, int32_t& sub_period);

// The date n periods on (n may be negative), in the same frequency.
[[nodiscard]] db_date db_date_add_periods(const db_date& date, int32_t n);
// Periods from `from` to `to` (of the same frequency): to - from.
[[nodiscard]] int32_t db_date_difference(const db_date& from, const db_date& to);
// -1, 0 or 1: undated first, then observation numbers (all equal), then the
// dated values by their codes; the time of day is not compared.
[[nodiscard]] int32_t db_date_compare(const db_date& a, const db_date& b);

// Day numbers of the civil calendar and date codes (year x 1000 + day of the
// year); the code of a day number that lies outside years 1-9999 is 0.
[[nodiscard]] int32_t day_count_to_date_code(int32_t day);
[[nodiscard]] int32_t date_code_to_day_count(int32_t code);

// Date pairs and daily values with time: a pair with a day gives a daily
// value, one with only a time gives frequency 10 with the milliseconds, the
// missing pair the undated value. Back: the start of the value's period with
// its time; (-1, -1) for undated values.
[[nodiscard]] db_date db_datetime_from_date_pair(DatePair pair);
[[nodiscard]] DatePair db_datetime_to_date_pair(const db_date& date);
[[nodiscard]] db_date db_date_from_calendar_time(int32_t year, int32_t day_of_year, int32_t hour,
                                                 int32_t minute, int32_t second);

// Reads a date text ("1990", "1990Q3", "90S2", "1990M2", "1990A", "U12",
// ".", "1/2/1990", "2001-03-15 10:30"); returns the characters read and sets
// `error` to 1 when the text is no date (the value is then undated).
[[nodiscard]] int32_t db_date_parse(db_date& date, const char* text, int32_t length, int32_t& error);
// db_date_parse, then the frequency class becomes `frequency` (the time part
// stays); true (an error) also when anything but blanks follows the date.
[[nodiscard]] bool db_date_parse_with_frequency(db_date& date, const char* text, int32_t length,
                                                int32_t frequency);
// Writes the date as text (a NUL when there is room) and returns its length;
// `failed` is 1, and the length 0, when the buffer is too small for the form
// or the date cannot be written. The standard form is "YYYY-MM-DDTHH:MI:SS".
[[nodiscard]] int32_t db_date_format(const db_date& date, char* buffer, int32_t capacity, bool standard,
                                     int32_t& failed);

// Forwards to the date module for other drivers: a date pair from a numeric
// convention of the date module, and a date pair written in the display form
// of a program frequency.
[[nodiscard]] DatePair date_pair_from_numeric(int32_t kind, double x1, double x2, double x3);
[[nodiscard]] int32_t format_date_pair_by_calendar(DatePair pair, int32_t program_frequency, char* buffer,
                                                   int32_t capacity);

}  // namespace tamrix
