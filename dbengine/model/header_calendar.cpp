#include "dbengine/model/header_calendar.h"

#include <algorithm>
#include <cstdint>

namespace tamrix {
namespace {

// The date module's unit and count of a database frequency; false when it
// has none.
bool unitOf(int32_t dbFrequency, int32_t& unit, int32_t& count) {
  const int32_t program = frequency_from_db_code(dbFrequency % 100);
  if (program == kNoFrequency) return false;
  count = 1;
  unit = splitFrequencyCode(program, count);
  return unit != 0;
}

}  // namespace

bool header_calendar_unanchored(FrequencyCalendar& calendar, int32_t db_frequency,
                                const intraday_window& window) {
  int32_t unit = 0;
  int32_t count = 1;
  if (!unitOf(db_frequency, unit, count)) {
    calendar.clear();
    return false;
  }
  const WeekdayTimeWindow w = window_from_intraday(window);
  (void)calendar.configure(unit, count, window.is_valid() ? &w : nullptr, nullptr, 2, false);
  return true;
}

bool header_calendar(FrequencyCalendar& calendar, int32_t db_frequency, const intraday_window& window,
                     const db_date& anchor) {
  int32_t unit = 0;
  int32_t count = 1;
  if (!unitOf(db_frequency, unit, count)) {
    calendar.clear();
    return false;
  }
  const WeekdayTimeWindow w = window_from_intraday(window);
  const WeekdayTimeWindow* applied = window.is_valid() ? &w : nullptr;
  const DatePair pair = db_date_to_pair(anchor);
  // Start code 1: position 0 is the anchor's own period, whatever day it falls on.
  if (!pair.isNA() && calendar.configureAt(unit, count, applied, pair, 1, false)) return true;
  (void)calendar.configure(unit, count, applied, nullptr, 2, false);
  return false;
}

db_date db_date_from_pair(DatePair pair, int32_t db_frequency) {
  const int32_t dbClass = db_frequency % 100;
  if (dbClass == dbfreq::kUndated || pair.isNA()) return db_date{};
  if (dbClass == dbfreq::kNumbered) return pair.hasDay() ? db_date{} : db_date{pair.ms, dbfreq::kNumbered};
  if (!pair.hasDay()) return db_date{};
  // Only daily and intraday values carry a time of day.
  const int32_t seconds = dbClass >= dbfreq::kDaily ? std::max(pair.ms, 0) / 1000 : 0;
  return db_date{day_count_to_date_code(pair.day), seconds * 100 + dbClass};
}

db_date calendar_period(const FrequencyCalendar& calendar, int32_t position, int32_t db_frequency) {
  return db_date_from_pair(calendar.indexToDate(position, false), db_frequency);
}

bool db_date_add_periods_checked(const db_date& date, int64_t n, db_date& out) {
  if (n < INT32_MIN || n > INT32_MAX) return false;
  // The classes counted directly stay inside 32 bits for dates of the years
  // 1-9999 moved by at most the periods of 10000 years; the others go
  // through the calendar, which checks its own range.
  int64_t limit = -1;
  switch (db_date_class(date)) {
    case dbfreq::kUndated: out = db_date{}; return true;
    case dbfreq::kNumbered: {
      const int64_t code = int64_t{date.code} + n;
      if (code < INT32_MIN || code > INT32_MAX) return false;
      out = db_date{static_cast<int32_t>(code), date.frequency};
      return true;
    }
    case dbfreq::kAnnual: limit = 10000; break;
    case dbfreq::kSemiAnnual: limit = 20000; break;
    case dbfreq::kQuarterly: limit = 40000; break;
    case dbfreq::kMonthly: limit = 120000; break;
    case dbfreq::kWeekly: limit = 530000; break;
    case dbfreq::kBusinessDaily:
    case dbfreq::kDaily: limit = 3700000; break;
    default: break;
  }
  if (limit >= 0 && (date.code < 1000 || date.code / 1000 > 9999 || n < -limit || n > limit)) return false;
  out = db_date_add_periods(date, static_cast<int32_t>(n));
  return true;
}

}  // namespace tamrix
