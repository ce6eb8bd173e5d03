#pragma once
// The periods of a common calendar over one side of an import: observations
// whose dates fall into one period of the calendar in which both sides are
// compared share a key, so their groups are joined; a period that a side
// covers only in part at the start or end of a run is marked, as is a date
// that is invalid or falls into a skipped part of the calendar.

#include <cstdint>
#include <span>

#include "runtime/dates/date_pair.h"

namespace tamrix {

class FrequencyCalendar;
struct WeekdayTimeWindow;

// Group flags, one byte per entry of a sorted observation list. The low
// bits: 0 the next entry has the same key, 1 the last entry of a group, 2
// the last entry of the last group.
namespace groupflag {
inline constexpr uint8_t kSameKey = 0;
inline constexpr uint8_t kGroupEnd = 1;
inline constexpr uint8_t kLastGroupEnd = 2;
inline constexpr uint8_t kPartialEnd = 0x20;    // the last group covers its period only in part
inline constexpr uint8_t kPartialStart = 0x40;  // the group starts a run in the middle of its period
inline constexpr uint8_t kInvalidDate = 0x80;   // invalid or skipped date
inline constexpr uint8_t kLevelMask = 0x0F;
}  // namespace groupflag

// Joins the groups of entries (obs[i], sorted) whose dates share a period
// of `common` and marks partial and invalid periods. An entry's date is
// dates[obs[i]] when a date series is given (non-empty), else the date of
// observation obs[i] in `side`. Returns the number of joins.
int32_t markPeriodGroups(std::span<uint8_t> flags, const FrequencyCalendar& common,
                         const FrequencyCalendar& side, std::span<const double> dates,
                         std::span<const int32_t> obs);

// The calendar of a frequency code with a weekday and time window, its
// periods anchored so that one starts at `anchor`.
FrequencyCalendar calendarForFrequency(int32_t frequencyCode, const WeekdayTimeWindow* window,
                                       DatePair anchor);

}  // namespace tamrix
