#pragma once
// Frequencies and dates of data services reached through the object layer
// as a header holds them: a service's own frequency code as a calendar unit,
// a calendar unit as a header frequency, and a calendar date as the header
// date of its period.

#include <cstdint>

#include "dbengine/query/db_date.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix::online {

// An EcoWin frequency code (0-19) as a calendar unit and the units per
// observation; unit 0 for any other code. Code 7 is seven-day daily when
// bit 0 or 1 of the weekday mask is set (255 without a mask).
void frequency_from_ecowin_code(int32_t code, int32_t weekday_mask, int32_t& unit, int32_t& units_per_observation);

// The header frequency of a calendar unit; false, with 10, for a unit
// without one (hours and minutes among them).
[[nodiscard]] bool freq_from_calendar_unit(int32_t unit, int32_t& freq);

// The header date of a date of the calendar: the period of the unit's
// frequency that holds the day; for an undated calendar the observation
// number the date carries; for a calendar without a header frequency, or
// with more than one unit per observation, the undated date of the date's
// position in the calendar.
[[nodiscard]] db_date db_date_from_calendar_date(const FrequencyCalendar& calendar, DatePair date);

}  // namespace tamrix::online
