// Inferring the calendar of a series of dates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "import/merge/date_inference.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {
namespace {

// The day number of a civil date, as a double because the inference takes its dates that way. A
// date that does not convert fails the test through EXPECT; ASSERT cannot stand in a function that
// returns a value.
double dayOf(int32_t y, int32_t m, int32_t d) {
  int32_t day = 0;
  EXPECT_TRUE(dayFromYearMonthDay(y, m, d, false, day));
  return day;
}

// The first days of `count` months in a row from January of `year`. For i = 13 and 2001, i / 12
// carries one year and i % 12 gives month 2: 1 February 2002.
std::vector<double> monthStarts(int32_t year, int32_t count) {
  std::vector<double> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(dayOf(year + i / 12, 1 + i % 12, 1));
  return out;
}

TEST(InferDateCalendar, FrequenciesOfOrderedDates) {
  FrequencyCalendar c;
  std::vector<double> months = monthStarts(2001, 12);
  ASSERT_TRUE(inferDateCalendar(c, months, {}, {}));
  EXPECT_EQ(c.baseUnit(), dateunit::kMonth);

  std::reverse(months.begin(), months.end());
  ASSERT_TRUE(inferDateCalendar(c, months, {}, {})) << "decreasing dates are sorted first";
  EXPECT_EQ(c.baseUnit(), dateunit::kMonth);

  // A panel: two countries, each with the years 1990 to 1995 in order.
  std::vector<double> panel;
  // Read as one series, the twelve dates would fall back from 1995 to 1990 and repeat each year;
  // the group lengths 6 and 6 split them into two rising runs.
  for (int country = 0; country < 2; ++country)
    for (int32_t y = 1990; y <= 1995; ++y) panel.push_back(dayOf(y, 1, 1));
  const std::vector<int32_t> groups{6, 6};
  ASSERT_TRUE(inferDateCalendar(c, panel, {}, groups));
  EXPECT_EQ(c.baseUnit(), dateunit::kYear);
  EXPECT_EQ(c.unitsPerObservation(), 1);
  // Through a list of every other year: two years per observation.
  const std::vector<int32_t> everyOther{0, 2, 4};
  // The list picks positions 0, 2 and 4, that is 1990, 1992 and 1994, all within the first
  // country, so no groups are needed.
  ASSERT_TRUE(inferDateCalendar(c, panel, everyOther, {}));
  EXPECT_EQ(c.baseUnit(), dateunit::kYear);
  EXPECT_EQ(c.unitsPerObservation(), 2);
}

TEST(InferDateCalendar, RefusesWhatIsNoDateSequence) {
  struct Case {
    const char* what;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"no values", {}},
      {"a missing value", {dayOf(2001, 1, 1), NAN, dayOf(2001, 3, 1)}},
      {"a tie", {dayOf(2001, 1, 1), dayOf(2001, 1, 1), dayOf(2001, 2, 1)}},
      {"up and down", {dayOf(2001, 1, 1), dayOf(2001, 3, 1), dayOf(2001, 2, 1)}},
      {"small numbers are no plausible days", {1, 2, 3, 4}},
      {"a day and a time of day", {-0.5, dayOf(2001, 1, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as monthly, so that kNone afterwards shows the refusal cleared it.
    FrequencyCalendar calendar(dateunit::kMonth);
    EXPECT_FALSE(inferDateCalendar(calendar, c.values, {}, {}));
    EXPECT_EQ(calendar.baseUnit(), dateunit::kNone) << "the frequency is cleared";
  }
}

}  // namespace
}  // namespace tamrix
