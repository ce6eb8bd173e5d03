// Frequency words of online data services, their calendars and date moves.

#include <gtest/gtest.h>

#include "dbengine/server/frequency_words.h"
#include "runtime/dates/civil_calendar.h"

namespace tamrix {
namespace {

TEST(FrequencyWords, TheFirstLetterDecides) {
  struct Case {
    const char* word;
    int32_t code;
    bool known;
  };
  // Case and the rest of the word are ignored, so "Mth" equals "monthly". A leading blank counts
  // as the first letter and makes the word unknown.
  const Case cases[] = {
      {"monthly", 50, true},  {"Mth", 50, true}, {"MONTHLY", 50, true}, {"Yearly data", 20, true},
      {"annually", 20, true}, {"q", 40, true},   {"Weekly", 60, true},  {"DAILY", 70, true},
      {"Biweekly", 0, false}, {"", 0, false},    {" monthly", 0, false}};
  for (const Case& c : cases) {
    // Starts at -1, so a 0 shows that the function sets the code even when it returns false.
    int32_t code = -1;
    EXPECT_EQ(frequency_class_from_word(counted_string(c.word), code), c.known) << c.word;
    EXPECT_EQ(code, c.code) << c.word;
  }
}

TEST(FrequencyWords, CalendarsTakeTheUnitOfTheCode) {
  const int32_t codes[][2] = {{20, 1}, {40, 3}, {50, 4}, {60, 9}, {70, 10}, {30, 0}, {80, 0}};
  for (const auto& c : codes) {
    // Begins with odd settings, so any of them left behind by the conversion would show below.
    FrequencyCalendar calendar(11, 7, 3);
    // Returns 1 even for codes 30 and 80, whose unit becomes 0.
    EXPECT_EQ(frequency_class_calendar(calendar, c[0]), 1);
    EXPECT_EQ(calendar.baseUnit(), c[1]) << c[0];
    EXPECT_EQ(calendar.unitsPerObservation(), 1);
    EXPECT_EQ(calendar.startOffset(), 0);
    EXPECT_EQ(calendar.cycleLength(), 0);
    EXPECT_EQ(calendar.anchor(), FrequencyCalendar(c[1]).anchor());
  }
}

TEST(FrequencyWords, ShiftedDatesLeaveTheOriginal) {
  const DatePair start{kDay20000101, 0};  // Saturday 1 January 2000
  // Unit 4 is months: fourteen from January 2000 lead to March 2001.
  const DatePair months = shifted_date(start, 4, 14);
  int32_t year = 0, month = 0, day = 0;
  yearMonthDayOfDay(months.day, year, month, day);
  EXPECT_EQ(year, 2001);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 1);
  // Unit 9 is weeks, so -2 means 14 days back.
  EXPECT_EQ(shifted_date(start, 9, -2).day, kDay20000101 - 14);
  EXPECT_EQ(start.day, kDay20000101);
  // 9000 years ahead is past the calendar's range and gives NA.
  EXPECT_TRUE(shifted_date(start, 1, 9000).isNA());
}

}  // namespace
}  // namespace tamrix
