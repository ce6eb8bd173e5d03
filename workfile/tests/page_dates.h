#pragma once
// Dates the page tests share: day numbers of the calendar days they build
// pages on, and the date value of a calendar day as a date series holds it.

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"

namespace tamrix::testing {

// Day numbers (0001-01-01 = 0) from Python's date.toordinal() - 1.
inline constexpr int32_t k19900101 = 726467;
inline constexpr int32_t k20010101 = 730485;

// The date value of year `y`, month `m`, day `d`; the test fails when the
// day is not a date.
inline double ymd(int32_t y, int32_t m, int32_t d) {
  DatePair p;
  EXPECT_TRUE(dateFromNumericCode(p.day, p.ms, datecode::kYearMonthDay, y, m, d, false));
  return datePairToNumber(p);
}

}  // namespace tamrix::testing
