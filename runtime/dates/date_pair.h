#pragma once
// The two forms of every date in the program. A DatePair is a day number
// (days since 0001-01-01 of the proleptic Gregorian calendar; day 0 is a
// Monday) and the millisecond of the day. (-1, -1) is no date; (-1, n) is a
// value without a day: an observation number of an undated calendar or a bare
// time. A date number, stored in series, is day + ms / 86,400,000.

#include <cstdint>

namespace tamrix {

inline constexpr int32_t kMsPerDay = 86400000;
inline constexpr int32_t kLastValidDay = 3652058;  // 9999-12-31
inline constexpr int32_t kValidDayCount = 3652059;

// Day numbers that recur in the date code.
inline constexpr int32_t kDay18991230 = 693593;
inline constexpr int32_t kDay18991231 = 693594;
inline constexpr int32_t kDay19000101 = 693595;
inline constexpr int32_t kDay19600101 = 715509;
inline constexpr int32_t kDay19700101 = 719162;
inline constexpr int32_t kDay20000101 = 730119;
inline constexpr int32_t kDay20010101 = 730485;
inline constexpr int32_t kDay21000101 = 766644;

struct DatePair {
  int32_t day = -1;
  int32_t ms = -1;

  constexpr bool isNA() const { return day == -1 && ms == -1; }
  // A value with a calendar day (not NA, not an observation number).
  constexpr bool hasDay() const { return day >= 0; }
  friend constexpr bool operator==(const DatePair&, const DatePair&) = default;
};

inline constexpr DatePair kNADate{-1, -1};

// Date number to pair: NA, values below -1 and values from 3,652,059 on give
// the NA pair.
DatePair dateToDayAndMillis(double x);
// Pair to date number; NA for the NA pair.
double datePairToNumber(DatePair date);

}  // namespace tamrix
