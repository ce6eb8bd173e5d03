#pragma once
// The helpers of the date and calendar tests: a date and time of day written
// by its civil fields, and an hour in milliseconds.

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_pair.h"

namespace tamrix::testing {

inline constexpr int32_t kHour = 3600000;

// The day and time of day the fields name; a test only names valid ones.
inline DatePair dateOf(int32_t y, int32_t m, int32_t d, int32_t hour = 0, int32_t minute = 0,
                       int32_t second = 0, int32_t milli = 0) {
  int32_t day = 0, ms = 0;
  EXPECT_TRUE(dayFromYearMonthDay(y, m, d, false, day));
  EXPECT_TRUE(timeToMillis(hour, minute, second, milli, ms));
  return {day, ms};
}

}  // namespace tamrix::testing
