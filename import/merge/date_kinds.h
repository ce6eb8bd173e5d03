#pragma once
// The kinds of date values a series holds, which tell whether an identifier
// series can stand against the dates of a calendar.

#include <cstdint>
#include <span>

namespace tamrix {

class FrequencyCalendar;

// Bits of classifyDateValues.
namespace datekind {
inline constexpr int32_t kPlausibleDate = 1;  // a day of the years 1800 to 2099
inline constexpr int32_t kTimeOfDay = 2;      // a time without a day
inline constexpr int32_t kOther = 4;
inline constexpr int32_t kMissing = 8;
}  // namespace datekind

// Day numbers of 1800-01-01 and 2100-01-01.
inline constexpr int32_t kFirstPlausibleDay = 657071;
inline constexpr int32_t kEndOfPlausibleDays = 766644;

// A date number whose day lies in 1800 to 2099.
[[nodiscard]] bool isPlausibleDateNumber(double x);

// Whether numbers can identify observations without a date display format:
// every selected value (values[obs[i]], or all without a list) is a whole
// number of magnitude at most 2^53 and not missing.
[[nodiscard]] bool numbersLookLikeIds(std::span<const double> values, std::span<const int32_t> obs);

// The kinds met over the values, stopping once a kind of stopMask is seen.
int32_t classifyDateValues(std::span<const double> values, int32_t stopMask);

// True when the values hold none of the kinds that the calendar forbids:
// without a frequency any value that is not missing, undated calendars
// dates and other values, any other frequency times of day and other values.
[[nodiscard]] bool dateValuesFitCalendar(std::span<const double> values, const FrequencyCalendar& calendar);

}  // namespace tamrix
