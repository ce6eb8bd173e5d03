#pragma once
// The bridge between the engine's dates and the frequency calendars of the
// date module: the calendar of a header's frequency and intraday window, and
// the engine date of a calendar's date pair. Headers keep their first and
// last observation as engine dates; building a range from texts, storing the
// calendar of a series and aligning two series go through the calendar.

#include <cstdint>

#include "dbengine/model/record_header.h"
#include "dbengine/query/db_date.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {

// The calendar of a database frequency with the window applied, position 0
// at `anchor`. An anchor that names no date of the frequency leaves the
// calendar at its default anchor and answers false; a frequency without a
// calendar (0, or a code the date module lacks) leaves it cleared and
// answers false.
[[nodiscard]] bool header_calendar(FrequencyCalendar& calendar, int32_t db_frequency,
                                   const intraday_window& window, const db_date& anchor);
// The same without an anchor: the frequency's default periods.
[[nodiscard]] bool header_calendar_unanchored(FrequencyCalendar& calendar, int32_t db_frequency,
                                              const intraday_window& window);

// A calendar's date as a value of a database frequency: the observation
// number of undated calendars for frequency 10, else the day's code, with the
// second of the day in the frequency word for daily and intraday values. The
// missing pair, and frequency 0, give the undated value.
[[nodiscard]] db_date db_date_from_pair(DatePair pair, int32_t db_frequency);
// The date pair of an engine date (the start of its period with its time).
[[nodiscard]] inline DatePair db_date_to_pair(const db_date& date) { return db_datetime_to_date_pair(date); }

// The value of a position of a calendar in a database frequency.
[[nodiscard]] db_date calendar_period(const FrequencyCalendar& calendar, int32_t position,
                                      int32_t db_frequency);

// db_date_add_periods for counts that may come from outside: false, leaving
// `out` alone, when the date would leave the years 1-9999 (or, for
// observation numbers, the 32-bit range) on the way.
[[nodiscard]] bool db_date_add_periods_checked(const db_date& date, int64_t n, db_date& out);

[[nodiscard]] inline intraday_window intraday_from_window(const WeekdayTimeWindow& w) {
  return intraday_window{w.firstWeekday, w.lastWeekday, w.startMs, w.endMs};
}
[[nodiscard]] inline WeekdayTimeWindow window_from_intraday(const intraday_window& w) {
  WeekdayTimeWindow window;
  window.firstWeekday = w.first_weekday;
  window.lastWeekday = w.last_weekday;
  window.startMs = w.day_start_ms;
  window.endMs = w.day_end_ms;
  return window;
}

}  // namespace tamrix
