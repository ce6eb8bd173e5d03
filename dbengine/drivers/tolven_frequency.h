#pragma once
// Bank frequencies and period numbers as the engine's frequencies and dates.
// A bank frequency is a kind (1 periods per year, 2 weekly, 3 daily) and a
// parameter: the periods per year, or a set of weekdays (Monday 32, Tuesday
// 16, Wednesday 8, Thursday 4, Friday 2, Saturday 1, Sunday 64). The bank's
// period numbers count from 1900 for periods of the year (period i of year y
// is n x (y - 1900) + i - 1) and from Tuesday 1 January 1901 for weeks and
// days, as the bank library numbers them.

#include <cstdint>

#include "dbengine/model/record_header.h"
#include "dbengine/query/db_date.h"

namespace tamrix {

namespace bankkind {
inline constexpr int32_t kPeriodic = 1;
inline constexpr int32_t kWeekly = 2;
inline constexpr int32_t kDaily = 3;
}  // namespace bankkind

// The engine's view of a bank frequency: a frequency code (10 when the
// engine has none for it) and, for daily data, the weekdays kept.
struct tolven_calendar {
  int32_t frequency = dbfreq::kNumbered;
  int32_t kind = 0;
  int32_t parameter = 0;
  intraday_window window;
};

// Reading: 1, 2, 4, 12 and 36 periods a year are annual, half-yearly,
// quarterly, monthly and ten-day; one weekday is weekly, ending on it;
// Monday to Friday is the five-day week; any one run of consecutive days
// (Sunday to Monday counts as consecutive), all seven days included, is
// daily with that window. Everything else is undated.
[[nodiscard]] tolven_calendar tolven_calendar_of(int32_t kind, int32_t parameter);

// Writing: the bank frequency of an engine frequency; false when it has
// none. Weekly data ends its weeks on the day before the start's weekday.
[[nodiscard]] bool tolven_bank_frequency(int32_t frequency, const intraday_window& window,
                                         const db_date& start, int32_t& kind, int32_t& parameter);

// The engine date of a bank period of a dated calendar; false when the
// period names no date the engine holds.
[[nodiscard]] bool tolven_period_date(const tolven_calendar& calendar, int32_t period, db_date& date);
// The bank period of an engine date; false when the date is no period of
// the calendar.
[[nodiscard]] bool tolven_date_period(const tolven_calendar& calendar, const db_date& date, int32_t& period);

}  // namespace tamrix
