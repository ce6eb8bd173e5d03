#pragma once
// Dates arriving as numbers in many conventions (Julian days, spreadsheet
// serials, days or seconds since other epochs, C time values, numbers whose
// digits pack a year, month and day) convert to and from date pairs through
// one table of numbered conventions.

#include <cstdint>

#include "runtime/dates/date_pair.h"

namespace tamrix {

// Conversion codes.
namespace datecode {
inline constexpr int32_t kDayNumber = 0;
inline constexpr int32_t kJulianDay = 1;
inline constexpr int32_t kModifiedJulianDay = 2;
inline constexpr int32_t kDaysSince1900 = 3;
inline constexpr int32_t kDaysSince1960 = 4;
inline constexpr int32_t kDaysSince2001 = 5;
inline constexpr int32_t kSpreadsheetSerial = 6;
inline constexpr int32_t kDaysAfterYearStart = 7;
inline constexpr int32_t kDaysSince18991230 = 8;
inline constexpr int32_t kYearDayOfYear = 9;
inline constexpr int32_t kPackedYearDayOfYear = 10;
inline constexpr int32_t kYearMonthDay = 11;
inline constexpr int32_t kPackedYearMonthDay = 12;
inline constexpr int32_t kPackedYYYYMMDD = 13;
inline constexpr int32_t kPackedDDMMYYYY = 14;
inline constexpr int32_t kPackedMMDDYYYY = 15;
inline constexpr int32_t kYearWeekWeekday = 16;
inline constexpr int32_t kPackedYearWeekWeekday = 17;
inline constexpr int32_t kPackedYearWeekDigitWeekday = 18;
inline constexpr int32_t kIsoYearWeekWeekday = 19;
inline constexpr int32_t kPackedIsoYearWeekWeekday = 20;
inline constexpr int32_t kPackedIsoYearWeekDigitWeekday = 21;
inline constexpr int32_t kYearSemesterDay = 22;
inline constexpr int32_t kPackedYearSemester = 23;
inline constexpr int32_t kYearQuarterDay = 24;
inline constexpr int32_t kPackedYearQuarter = 25;
inline constexpr int32_t kRealYearDayOfYear = 26;
inline constexpr int32_t kRealYearMonth = 27;
inline constexpr int32_t kRealYearQuarter = 28;
inline constexpr int32_t kRealYearSemester = 29;
inline constexpr int32_t kSecondsSinceDay0 = 30;
inline constexpr int32_t kSecondsSince1960 = 31;
inline constexpr int32_t kSecondsSince1970 = 32;
inline constexpr int32_t kCTime = 33;
inline constexpr int32_t kSecondsAfterYearStart = 34;
inline constexpr int32_t kSecondOfDay = 35;
inline constexpr int32_t kHourMinuteSecond = 36;
inline constexpr int32_t kPackedHourMinuteSecond = 37;
inline constexpr int32_t kPackedHHMMSS = 38;
inline constexpr int32_t kMillisecondOfDay = 39;
inline constexpr int32_t kMillisecondsOfSecond = 40;
inline constexpr int32_t kTimeWithoutDay = 41;
inline constexpr int32_t kNow = 42;
inline constexpr int32_t kInvalid = 43;
inline constexpr int32_t kToday = 44;
}  // namespace datecode

// The date of three integer inputs by a conversion code. On false the pair is
// NA, except that a failing time code keeps the day and sets ms 0. The time
// codes 35, 39 and 40 change the time of the date already in the pair.
[[nodiscard]] bool dateFromNumericCode(int32_t& day, int32_t& ms, int32_t code, int32_t a, int32_t b,
                                       int32_t c, bool expandTwoDigitYear);
// The same from real inputs (fractions of days, seconds, year.fraction forms).
[[nodiscard]] bool dateFromComponents(int32_t& day, int32_t& ms, int32_t code, double x1, double x2,
                                      double x3);
[[nodiscard]] bool datePairFromComponentsMember(DatePair& pair, int32_t code, double x1, double x2,
                                                double x3);
// The integer fields of a date in a convention; returns the first. The NA pair
// gives zeros; conventions without an inverse write nothing and return 0.
int32_t dateToNumericCode(int32_t day, int32_t ms, int32_t code, int32_t& o1, int32_t& o2, int32_t& o3);
// The date as a real number in a convention; NA for the NA pair and, except
// for code 41, for a value without a day.
double dateToNumericValue(int32_t day, int32_t ms, int32_t code);
// The code of a format word such as YYYYMMDD, YYYY.Q or HH MI SS for a caller
// holding `context` (1 to 3) values; time words clear isDate. A word that
// yields no code raises error 1083 and gives 43.
int32_t parseDateComponentFormat(const char* text, int32_t context, bool& isDate);

// The current local date and time of the C library's clock, whole seconds.
DatePair currentLocalDateTime();
// A C time value (seconds since 1970 UTC) as a local date and time.
[[nodiscard]] bool dateFromCTime(int64_t seconds, DatePair& date);
// The C time value of a local date and time (-1 when it has none).
int64_t cTimeFromLocalDate(DatePair date);
// The C time value (seconds since 1970 UTC) of a local calendar time: the
// year in full, the month 1 to 12, the day of the month, the time of day.
// Fields beyond their range carry into the next, as the C library's mktime
// carries them (day 0 is the last day of the month before), and whether
// daylight saving applies is the time zone's to say. -1 when the C library
// can give no such time. The one conversion of calendar fields to a C time.
int64_t cTimeFromLocalFields(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                             int32_t second = 0);

}  // namespace tamrix
