#pragma once
// The helper of the date and calendar tests that writes a date and time of
// day by its civil fields.

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_pair.h"

namespace tamrix::testing {

// The day and time of day the fields name; a test only names valid ones.
inline DatePair dateOf(int32_t y, int32_t m, int32_t d, int32_t hour = 0, int32_t minute = 0,
                       int32_t second = 0, int32_t milli = 0) {
  int32_t day = 0, ms = 0;
  EXPECT_TRUE(dayFromYearMonthDay(y, m, d, false, day));
  EXPECT_TRUE(timeToMillis(hour, minute, second, milli, ms));
  return {day, ms};
}

}  // namespace tamrix::testing
