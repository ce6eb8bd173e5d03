#pragma once
// Frequencies, period numbers and date stamps of bank series. A series is
// dated by a frequency code and a range of period numbers; these functions
// build and describe frequencies in caller-held records, convert between
// period numbers and calendar dates, and pack the date stamps of banks and
// records. They touch no file. Each returns its own small status (below).
//
// Period numbers:
// - periodic, n per year: period i (1..n) of year y is n * (y - 1900) + i - 1;
// - weekly: day d (days from 1 January 1901, day 0, a Tuesday) lies in
//   period (d + k) div 7, with k fixed by the weekday that ends the weeks;
// - daily over a day set S of c days: the S-days are numbered in Tuesday-
//   based weeks, the j-th (from 0) S-day of the week from day 7w being
//   w * c + j, plus 1 when Tuesday is not in S; period 0 also stands for
//   1 January 1901 itself.
// Weekly and daily periods count from 1 January 1901: an earlier date, or a
// period that would fall before it, gives kFrequencyBefore1900 as a year
// before 1900 does.

#include <cstdint>

namespace tamrix::bank {

inline constexpr int32_t kFrequencyOk = 0;
inline constexpr int32_t kFrequencyNoMemory = 1;
inline constexpr int32_t kFrequencyUnknownKind = 2;
inline constexpr int32_t kFrequencyOutOfRange = 3;      // number or code
inline constexpr int32_t kFrequencyNeedsReference = 4;  // D or W without a reference of that kind
inline constexpr int32_t kFrequencyUnknownLetter = 5;
inline constexpr int32_t kFrequencyUnknownMode = 6;
inline constexpr int32_t kFrequencyNotDated = 7;     // periodicity above 12 other than 36, with dates
inline constexpr int32_t kFrequencyInvalidDate = 8;  // invalid year, period or date
inline constexpr int32_t kFrequencyBefore1900 = 9;
inline constexpr int32_t kFrequencyNotAmongDays = 10;  // date outside a daily day set, direction 0

inline constexpr int32_t kKindPeriodic = 1;
inline constexpr int32_t kKindWeekly = 2;
inline constexpr int32_t kKindDaily = 3;

// Weekday mask bits.
inline constexpr int32_t kMaskSunday = 64;
inline constexpr int32_t kMaskMonday = 32;
inline constexpr int32_t kMaskTuesday = 16;
inline constexpr int32_t kMaskWednesday = 8;
inline constexpr int32_t kMaskThursday = 4;
inline constexpr int32_t kMaskFriday = 2;
inline constexpr int32_t kMaskSaturday = 1;

// The record behind a frequency handle: seven int32 words in this order.
struct FrequencyRecord {
  int32_t kind = 0;             // kKindPeriodic, kKindWeekly or kKindDaily
  int32_t number = 0;           // periodic: periods per year; else the weekday mask
  int32_t parameter1 = 0;       // kept for the caller, never used
  int32_t parameter2 = 0;       // kept for the caller, never used
  int32_t code = 0;             // frequency code
  int32_t monthsPerPeriod = 0;  // periodic with n <= 12: 12 div n
  int32_t daysInMask = 0;       // weekly and daily: days in the mask
};
static_assert(sizeof(FrequencyRecord) == 7 * sizeof(int32_t), "seven words");

using FrequencyHandle = FrequencyRecord*;

// A new record from the library's allocator (contents undefined until
// selected); kFrequencyNoMemory and a null handle when none can be had.
[[nodiscard]] int32_t acquireFreqHandle(FrequencyHandle& handle);
void discardFreqHandle(FrequencyHandle handle);

// Kind 0 takes `number` as a frequency code (both parameters become 0);
// kinds 1 to 3 take a periodicity or a weekday mask. The record is changed
// only on success.
[[nodiscard]] int32_t selectFrequency(FrequencyRecord& frequency, int32_t kind, int32_t number,
                                      int32_t parameter1, int32_t parameter2);
void describeFrequency(const FrequencyRecord& frequency, int32_t& kind, int32_t& number, int32_t& parameter1,
                       int32_t& parameter2, int32_t& code);
// 0 for equal codes, else an order of the two frequencies.
int32_t compareFrequencies(const FrequencyRecord& first, const FrequencyRecord& second);
// A frequency letter (either case); D and W copy a daily or weekly
// reference, and the other letters copy a reference of their own code.
[[nodiscard]] int32_t decodeFrequency(char letter, const FrequencyRecord* reference,
                                      FrequencyRecord& frequency);
// The letter of a frequency; other frequencies leave `letter` as it is.
void encodeFrequency(const FrequencyRecord& frequency, char& letter);

// Mode 1: a year and a period within it (periodic), a week (weekly) or a day
// of the year (daily). Mode 2: a calendar date; for a daily frequency a date
// outside its days gives the next day's period for a negative direction, the
// previous day's for a positive one, and kFrequencyNotAmongDays for 0.
[[nodiscard]] int32_t selectPeriod(const FrequencyRecord& frequency, int32_t mode, int32_t year,
                                   int32_t periodOrMonth, int32_t day, int32_t direction, int32_t& period);
// The reverse: mode 2 gives the period's first day for a negative direction
// and its last day otherwise.
[[nodiscard]] int32_t describePeriod(const FrequencyRecord& frequency, int32_t mode, int32_t period,
                                     int32_t direction, int32_t& year, int32_t& periodOrMonth, int32_t& day);

// Stamps: (year - 1980) * 512 + month * 32 + day.
[[nodiscard]] int32_t selectStamp(int32_t year, int32_t month, int32_t day, int32_t& stamp);
void describeStamp(int32_t stamp, int32_t& year, int32_t& month, int32_t& day);
// Today's stamp by the local clock.
int32_t todayStamp();

}  // namespace tamrix::bank
