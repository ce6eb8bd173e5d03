#pragma once
// Moving dates by whole periods of a base unit and measuring the distance
// between dates in such periods, with the rounding kinds of differences, and
// the conversions between units used when calendars are compared.

#include <cstdint>

#include "runtime/dates/date_pair.h"

namespace tamrix {

// Base units of frequencies.
namespace dateunit {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kYear = 1;
inline constexpr int32_t kHalfYear = 2;
inline constexpr int32_t kQuarter = 3;
inline constexpr int32_t kMonth = 4;
inline constexpr int32_t kHalfMonth = 5;
inline constexpr int32_t kTenDays = 6;
inline constexpr int32_t kSixthMonth = 7;
inline constexpr int32_t kFortnight = 8;
inline constexpr int32_t kWeek = 9;
inline constexpr int32_t kBusinessDay = 10;
inline constexpr int32_t kDay = 11;
inline constexpr int32_t kHour = 12;
inline constexpr int32_t kMinute = 13;
inline constexpr int32_t kSecond = 14;
inline constexpr int32_t kMillisecond = 15;
inline constexpr int32_t kTimeOfDayMs = 16;
inline constexpr int32_t kUndated = 17;
}  // namespace dateunit

// Rounding kinds of differences.
inline constexpr int32_t kRoundTowardZero = 0;
inline constexpr int32_t kRoundAwayFromZero = 1;
inline constexpr int32_t kRoundDown = 2;
inline constexpr int32_t kRoundUp = 3;

constexpr bool isMonthBasedUnit(int32_t unit) { return unit >= 1 && unit <= 7; }
constexpr bool isIntradayUnit(int32_t unit) { return unit >= 12 && unit <= 16; }

// Milliseconds of one unit: -1 for month-based units and business days.
int64_t unitMillis(int32_t unit);
// Units in a day: -1 for units of a day and longer (days give 1).
int32_t unitsPerDay(int32_t unit);

// Adds n units. A month-based step onto a day past the month's end keeps the
// month's last day and reports false; leaving the valid range gives NA and false.
[[nodiscard]] bool addUnitsToDate(DatePair& date, int32_t unit, int32_t n);
[[nodiscard]] bool addAmountToDate(DatePair& date, int32_t unit, double x);
// result = a - b in whole units of `unit`, rounded by `rounding`; `weekend`
// tells whether a falls on a weekend (business days).
[[nodiscard]] bool unitsBetweenDates(int32_t& result, DatePair a, DatePair b, int32_t unit, int32_t rounding,
                                     bool* weekend = nullptr);
[[nodiscard]] bool unitsBetweenDatesReal(double& result, DatePair a, DatePair b, int32_t unit,
                                         int32_t rounding, bool* weekend = nullptr);
// a - b as months, days and milliseconds, with borrows so that the parts
// share a sign where they can.
void monthsDaysMillisBetween(DatePair a, DatePair b, int32_t& months, int32_t& days, int32_t& ms);

// The first instant of period `period` (1-based) of `year` in `unit`.
[[nodiscard]] bool dateFromYearAndPeriodOfUnit(DatePair& date, int32_t unit, int32_t year, int32_t period);
// The year of the date and the whole units from its 1 January (0-based).
void periodOfYearOfUnit(DatePair date, int32_t unit, int32_t& year, int32_t& period);
// Periods counted from an anchor: period 1 is the first starting on or after
// 1 January of the year.
[[nodiscard]] bool dateFromYearAndPeriodAnchored(DatePair& date, int32_t unit, int32_t year, int32_t period,
                                                 DatePair anchor);

// Quotient rounded down and the remainder in 0 .. b - 1 for positive b.
void floorDivMod(int64_t a, int64_t b, int64_t& quotient, int64_t& remainder);

// Month-based units to sixths of a month, the others to milliseconds.
void toCommonUnit(int32_t& unit, double& count);
// Back to the coarsest unit that divides the count.
void toCoarsestUnit(int32_t& unit, double& count);
// 3 months become a quarter, 7 days a week, 24 hours a day, ...
void normalizeUnitCount(int32_t& unit, int32_t& count);

}  // namespace tamrix
