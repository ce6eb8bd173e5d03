#pragma once
// The calendar of a series of dates, as the structure detection of an
// import infers it: the dates must run strictly one way within every group
// (a panel's cross-sections) and be all days or all times of day, and the
// runtime's calendar inference must find a regular frequency.

#include <cstdint>
#include <span>

namespace tamrix {

class FrequencyCalendar;

// Infers the calendar of the date numbers values[obs[i]] (values[i] without
// a list), split by the group lengths (empty: one group). False, with the
// calendar's frequency cleared, when there are no values, a group is not
// strictly increasing or decreasing without missing values, the earliest
// and latest dates are not both plausible days or both times of day, or no
// regular frequency fits.
[[nodiscard]] bool inferDateCalendar(FrequencyCalendar& calendar, std::span<const double> values,
                                     std::span<const int32_t> obs, std::span<const int32_t> groups);

}  // namespace tamrix
