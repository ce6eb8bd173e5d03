/*
 * Checks the engine's date values: parsing and formatting, moving by periods, comparing, and
 * converting to and from day counts. A db_date holds a code, year * 1000 + day of the year, and a
 * frequency word whose last two digits are the class and whose higher digits are the time of day
 * in seconds. Class 10 is an undated number kept directly in the code, and a zero code with a zero
 * class is no date. The "/" texts depend on a global day order, which the DayOrder guard sets and
 * restores.
 */
#include "dbengine/query/db_date.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "runtime/dates/civil_calendar.h"

namespace tamrix {
namespace {

// Day order of "/" texts for one test; the library keeps it globally.
class DayOrder {
 public:
  // The initializer list runs before the body, so the old order is saved before it is overwritten.
  explicit DayOrder(bool dayFirst) : saved_(db_date_day_first()) { db_date_set_day_first(dayFirst); }
  // Runs also when a failed ASSERT leaves the test early, so the order never leaks into the next
  // test.
  ~DayOrder() { db_date_set_day_first(saved_); }

 private:
  bool saved_;
};

// The text is passed with its length and no terminator is relied on. When the text is refused,
// error becomes 1 and the returned date stays empty.
db_date parsed(const std::string& text, int32_t& consumed, int32_t& error) {
  db_date date;
  consumed = db_date_parse(date, text.data(), static_cast<int32_t>(text.size()), error);
  return date;
}

// A capacity above 64 would let the formatter write past the buffer. The result is cut by the
// returned length, and a failure becomes a text that no date formats to, so callers can compare in
// a single step.
std::string formatted(const db_date& date, int32_t capacity = 64, bool standard = false) {
  char buffer[64] = {};
  int32_t failed = 0;
  const int32_t n = db_date_format(date, buffer, capacity, standard, failed);
  return failed != 0 ? "<failed>" : std::string(buffer, static_cast<size_t>(n));
}

TEST(EngineDates, FrequencyCodesMapBothWays) {
  const std::pair<int32_t, int32_t> pairs[] = {
      {10, 39}, {11, 1},  {19, 9},  {20, 10}, {30, 11}, {40, 12}, {50, 13}, {53, 14}, {55, 15}, {57, 16},
      {60, 17}, {70, 18}, {80, 19}, {81, 20}, {87, 26}, {88, 27}, {94, 33}, {95, 34}, {99, 38}};
  for (const auto& [db, program] : pairs) {
    EXPECT_EQ(frequency_from_db_code(db), program) << db;
    EXPECT_EQ(db_code_from_frequency(program), db) << program;
  }
  // Codes without a counterpart turn into 150, and 150 turns back into 0. An unknown code such as
  // 45 therefore does not survive the round trip.
  EXPECT_EQ(frequency_from_db_code(0), 150);
  EXPECT_EQ(frequency_from_db_code(45), 150);
  EXPECT_EQ(db_code_from_frequency(150), 0);
  EXPECT_EQ(db_code_from_frequency(0), 0);
}

TEST(EngineDates, TextsParseToTheirPeriodsAndFormatBack) {
  DayOrder order(false);
  struct Case {
    const char* text;
    db_date date;
    int32_t consumed;
    const char* written;
  };
  // The code names the first day of the period: 1990Q3 starts on 1 July, day 181 + 1 = 182, giving
  // 1990182. In leap year 2000, December starts on day 336 instead of 335. Two-digit years such as
  // 90 are read as 1990, and letters may be of either case but are written as capitals.
  const Case cases[] = {
      {"1990", {1990001, 20}, 4, "1990"},
      {"1990A", {1990001, 20}, 5, "1990"},
      {"1990Q3", {1990182, 40}, 6, "1990Q3"},
      {"1990q2", {1990091, 40}, 6, "1990Q2"},
      {"1990M2", {1990032, 50}, 6, "1990M2"},
      {"2000m12", {2000336, 50}, 7, "2000M12"},
      {"90S2", {1990182, 30}, 4, "1990S2"},
      {"1990s1", {1990001, 30}, 6, "1990S1"},
      {"U12", {12, 10}, 3, "U12"},
      {".", {0, 0}, 1, "."},
      {"1/2/1990", {1990002, 80}, 8, "1/2/1990"},
      {"3/1/2000", {2000061, 80}, 8, "3/1/2000"},  // leap year: 1 March is day 61
      {"3/1/1900", {1900060, 80}, 8, "3/1/1900"},  // 1900 is no leap year
      {"12/31/2004", {2004366, 80}, 10, "12/31/2004"},
      {"1990 and more", {1990001, 20}, 4, "1990"},  // only the digits are read
      {"1990Q3,", {1990182, 40}, 6, "1990Q3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t consumed = 0;
    int32_t error = 0;
    const db_date date = parsed(c.text, consumed, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(formatted(date), c.written);
    // What was written reads back as the same date.
    const std::string again = formatted(date);
    // The written text may be shorter than the one first read, as with "1990A" or "90S2", so the
    // dates are compared here, not the texts.
    EXPECT_EQ(parsed(again, consumed, error), date);
  }
}

TEST(EngineDates, TextsThatNameNoDateAreRefused) {
  // The order has to be fixed for this list: "13/1/1990" is refused as month 13, but would be 13
  // January with the day first.
  DayOrder order(false);
  for (const char* text : {"1990Q5", "1990Q0", "1990M13", "1990S3", "0", "10000", "U", "Ux", "", "Q3", "x",
                           "2/30/1990", "13/1/1990", "1/2", "1990M", "99999999999"}) {
    SCOPED_TRACE(text);
    int32_t consumed = 0;
    int32_t error = 0;
    const db_date date = parsed(text, consumed, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(date, db_date{});
  }
}

TEST(EngineDates, SlashDatesFollowTheHostsDayOrder) {
  int32_t consumed = 0;
  int32_t error = 0;
  {
    DayOrder order(false);
    EXPECT_EQ(parsed("1/2/1990", consumed, error), (db_date{1990002, 80}));
    // An annual value that does not lie on the first day of its year cannot be written as a bare
    // year, so it falls back to a full date. Day 32 is 1 February, written as the current order
    // demands.
    EXPECT_EQ(formatted(db_date{1990032, 20}), "2/1/1990");
  }
  {
    // The braces end the first guard before this one starts, so each restores the order it found.
    DayOrder order(true);
    EXPECT_EQ(parsed("1/2/1990", consumed, error), (db_date{1990032, 80}));
    EXPECT_EQ(formatted(db_date{1990032, 20}), "1/2/1990");
    EXPECT_EQ(parsed("30/1/1990", consumed, error), (db_date{1990030, 80}));
  }
}

TEST(EngineDates, IsoTextsGiveDailyValuesWithTheirTime) {
  int32_t consumed = 0;
  int32_t error = 0;
  const db_date date = parsed("2001-03-15 10:30", consumed, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(consumed, 16);
  // 31 + 28 + 15 = 74, the day of the year of 15 March 2001.
  EXPECT_EQ(date.code, 2001074);
  // 10:30 is 37800 seconds, so the word is 3780000 + 80: the time in front, the daily class in the
  // last two digits.
  EXPECT_EQ(date.frequency, (10 * 3600 + 30 * 60) * 100 + 80);
  EXPECT_EQ(formatted(date, 64, true), "2001-03-15T10:30:00");
  // The ordinary format leaves the time out; only the standard form above shows it.
  EXPECT_EQ(formatted(date), "3/15/2001");
  // The pair holds the day count and the milliseconds: 37800 seconds * 1000 = 37800000.
  EXPECT_EQ(db_datetime_to_date_pair(date), (DatePair{730558, 37800000}));
}

TEST(EngineDates, FormatsRespectTheirCapacities) {
  DayOrder order(false);
  // The room demanded depends on the frequency and not on the text at hand. "1990M2" has 6
  // characters but needs 7, as "1990M12" would; "2/1/1990" needs 10 and "U12" needs 11. Since 4 is
  // enough for "1990", no room for a terminator is counted.
  struct Case {
    db_date date;
    int32_t enough;
  };
  const Case cases[] = {{{1990001, 20}, 4}, {{1990182, 40}, 6},  {{1990182, 30}, 6},
                        {{1990032, 50}, 7}, {{1990032, 80}, 10}, {{12, 10}, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.code);
    EXPECT_NE(formatted(c.date, c.enough), "<failed>");
    EXPECT_EQ(formatted(c.date, c.enough - 1), "<failed>");
  }
  // Quarterly values that are no quarter start are written as full dates.
  EXPECT_EQ(formatted(db_date{1990032, 40}), "2/1/1990");
  // Undated values and plain numbers have no standard form and keep their ordinary text.
  EXPECT_EQ(formatted(db_date{}, 64, true), ".");
  EXPECT_EQ(formatted(db_date{7, 10}, 64, true), "U7");
}

TEST(EngineDates, PeriodsAddAcrossYearEnds) {
  struct Case {
    db_date date;
    int32_t n;
    db_date expected;
  };
  // The expected codes follow the leap years: the second half starts on day 183 in 1988 but on day
  // 182 in 1990. The weekly case crosses a year of 366 days: 365 + 7 - 366 = 6.
  const Case cases[] = {
      {{1990335, 50}, 1, {1991001, 50}},  {{1990001, 40}, -1, {1989274, 40}},
      {{1990182, 30}, 1, {1991001, 30}},  {{1990001, 30}, -3, {1988183, 30}},
      {{1990001, 20}, 11, {2001001, 20}}, {{12, 10}, -5, {7, 10}},
      {{2003365, 80}, 1, {2004001, 80}},  {{2004365, 80}, 1, {2004366, 80}},
      {{2004366, 80}, 1, {2005001, 80}},  {{2005001, 80}, -1, {2004366, 80}},
      {{2000365, 60}, 1, {2001006, 60}},  {{2004001, 50}, 25, {2006032, 50}},
      {{1990001, 0}, 3, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.code);
    const db_date moved = db_date_add_periods(c.date, c.n);
    EXPECT_EQ(moved, c.expected);
    // The difference must give back the number of periods moved. Class 0 has no periods: moving it
    // yields the empty date, and the difference is 0.
    EXPECT_EQ(db_date_difference(c.date, moved), db_date_class(c.date) == 0 ? 0 : c.n);
  }
}

TEST(EngineDates, ComparisonPutsUndatedFirstAndNumbersTogether) {
  const db_date undated{};
  const db_date numbered{5, 10};
  const db_date otherNumber{900, 10};
  const db_date annual{1990001, 20};
  const db_date later{1990002, 80};
  EXPECT_EQ(db_date_compare(undated, annual), -1);
  EXPECT_EQ(db_date_compare(undated, numbered), -1);
  // Two numbers compare as equal even when they differ, so a result of 0 does not mean that the
  // dates are the same.
  EXPECT_EQ(db_date_compare(numbered, otherNumber), 0);
  EXPECT_EQ(db_date_compare(numbered, annual), -1);
  // Annual and daily values compare by their codes, so 2 January comes after the annual value that
  // starts on 1 January.
  EXPECT_EQ(db_date_compare(later, annual), 1);
  // The time of day is not compared.
  EXPECT_EQ(db_date_compare(db_date{1990002, 3600 * 100 + 80}, later), 0);
}

TEST(EngineDates, YearsAndPeriodsRoundTripForEveryCountedFrequency) {
  struct Case {
    int32_t frequency;
    int32_t periods;
  };
  // The counts are periods that every listed year has: 365 days, 52 weeks and 260 business days,
  // although some years have more.
  for (const Case c :
       {Case{20, 1}, Case{30, 2}, Case{40, 4}, Case{50, 12}, Case{80, 365}, Case{60, 52}, Case{70, 260}}) {
    for (int32_t year : {1901, 1999, 2000, 2001, 2002, 2005, 2006, 2099}) {
      for (int32_t period = 1; period <= c.periods; ++period) {
        const int32_t sub = c.frequency == 60 ? 3 : 0;  // Wednesdays
        const db_date date = db_date_make(c.frequency, year, period, sub);
        int32_t y = 0, p = 0, s = 0;
        db_date_year_period(date, y, p, s);
        // An ASSERT, because one wrong year would otherwise be reported again for hundreds of
        // periods.
        ASSERT_EQ(y, year) << c.frequency << " " << period;
        ASSERT_EQ(p, period) << c.frequency << " " << year;
        if (c.frequency == 60) {
          EXPECT_EQ(s, 3);
        }
        if (c.frequency == 70) {
          int32_t day = 0;
          // The last three digits of the code are the day of the year; the day count made from
          // them gives the weekday, with Monday as 1.
          ASSERT_TRUE(dayFromYearAndDayOfYear(year, date.code % 1000, day));
          EXPECT_LE(weekdayOfDay(day), 5) << date.code;  // business days are Monday to Friday
        }
      }
    }
  }
  // An annual year of 90 is taken as 1990, while for class 10 the same argument is the number
  // itself and 42 stays 42.
  EXPECT_EQ(db_date_make(20, 90, 1, 0), (db_date{1990001, 20}));
  EXPECT_EQ(db_date_make(10, 42, 1, 0), (db_date{42, 10}));
  // 17 August falls in the third quarter, so the result is 1 July, day 182; 31 December 2000 goes
  // back to 1 July, day 183 in a leap year.
  EXPECT_EQ(db_date_period_start(40, 1990, 8, 17), (db_date{1990182, 40}));
  EXPECT_EQ(db_date_period_start(30, 2000, 12, 31), (db_date{2000183, 30}));
}

// A code is year * 1000 + day of the year in 32 bits: 2147483 is the last
// year it holds, and a year or period past that makes no date (code 0).
TEST(EngineDates, YearsAndPeriodsPastWhatACodeHoldsMakeNoDate) {
  struct Case {
    int32_t frequency;
    int32_t year;
    int32_t period;
    int32_t code;
  };
  // 2147483 * 1000 + 91 = 2147483091 still fits under the limit of 2147483647, while 2147484 *
  // 1000 + 1 does not.
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
  for (const Case c : {Case{20, 2147483, 1, 2147483001}, Case{40, 2147483, 2, 2147483091},
                       Case{20, 2147484, 1, 0}, Case{80, 2000, kMost, 0}, Case{60, 2000, kMost, 0},
                       Case{70, 2000, kMost, 0},
                       // A period past the year's months starts at the nearest
                       // month, as for monthly values: January, or December 1
                       // (day 336 of 2000, a leap year).
                       Case{40, 2000, kLeast, 2000001}, Case{30, 2000, kMost, 2000336}}) {
    SCOPED_TRACE(std::to_string(c.frequency) + " " + std::to_string(c.year) + " " + std::to_string(c.period));
    EXPECT_EQ(db_date_from_year_period(c.frequency, c.year, c.period, 0).code, c.code);
  }
  EXPECT_EQ(db_date_period_start(80, 2000, 1, kMost).code, 0);
}

TEST(EngineDates, CalendarFrequenciesGoThroughTheFrequencyCalendar) {
  // Twice-monthly: the second half of January 2001 starts on the 16th.
  const db_date half = db_date_make(53, 2001, 2, 0);
  EXPECT_EQ(half, (db_date{2001016, 53}));
  // The half after 16 January starts on 1 February, day 32. Two halves back pass 1 January and
  // reach 16 December 2000, day 336 + 15 = 351.
  EXPECT_EQ(db_date_add_periods(half, 1), (db_date{2001032, 53}));
  EXPECT_EQ(db_date_add_periods(half, -2), (db_date{2000336 + 15, 53}));
  // 16 January is the 2nd half of the year and 1 July the 13th, hence 11.
  EXPECT_EQ(db_date_difference(half, db_date{2001182, 53}), 11);
  // Hourly values carry their time in the frequency word.
  const db_date hour = db_datetime_from_date_pair(DatePair{730485, 23 * 3600000});
  // Exchanges the class 80 for 87 and keeps the time in the higher digits; setting the word to 87
  // outright would move the value to midnight.
  const db_date hourly{hour.code, hour.frequency - 80 + 87};
  const db_date next = db_date_add_periods(hourly, 1);
  // One hour after 23:00 is midnight of the next day, so the time part is zero and the word is
  // just the class.
  EXPECT_EQ(next, (db_date{2001002, 87}));
  EXPECT_EQ(db_date_difference(hourly, next), 1);
  EXPECT_EQ(db_date_difference(next, hourly), -1);
}

TEST(EngineDates, DatePairsAndDailyValuesConvert) {
  EXPECT_EQ(db_datetime_from_date_pair(kNADate), db_date{});
  // A day of -1 marks an undated pair, and its second part becomes the number, not a time.
  EXPECT_EQ(db_datetime_from_date_pair(DatePair{-1, 5000}), (db_date{5000, 10}));
  EXPECT_EQ(db_datetime_to_date_pair(db_date{}), kNADate);
  EXPECT_EQ(db_datetime_to_date_pair(db_date{5000, 10}), (DatePair{-1, 5000}));
  const DatePair noon{730485, 12 * 3600000};
  EXPECT_EQ(db_datetime_to_date_pair(db_datetime_from_date_pair(noon)), noon);
  // The 12 is the hour, as the result must equal noon of day 730485, which is 1 January 2001.
  EXPECT_EQ(db_date_from_calendar_time(2001, 1, 12, 0, 0), db_datetime_from_date_pair(noon));
  EXPECT_EQ(day_count_to_date_code(730485), 2001001);
  EXPECT_EQ(date_code_to_day_count(2001001), 730485);
}

TEST(EngineDates, ParseWithFrequencyReplacesTheClassAndWantsNothingBehind) {
  db_date date;
  const std::string text = "1990Q3  ";
  // The function returns true on failure, hence EXPECT_FALSE for the good text. The blanks behind
  // it are accepted, and the class 40 that the text implies gives way to the 50 passed in, while
  // the code stays that of 1 July.
  EXPECT_FALSE(db_date_parse_with_frequency(date, text.data(), static_cast<int32_t>(text.size()), 50));
  EXPECT_EQ(date, (db_date{1990182, 50}));
  const std::string trailing = "1990Q3x";
  EXPECT_TRUE(db_date_parse_with_frequency(date, trailing.data(), static_cast<int32_t>(trailing.size()), 40));
}

db_date businessDay(const std::string& iso) {
  int year = 0, month = 0, day = 0;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_EQ(std::sscanf(iso.c_str(), "%d-%d-%d", &year, &month, &day), 3) << iso;
  return db_date_period_start(70, year, month, day);
}

TEST(EngineDates, BusinessDaysMatchAnIndependentWeekdayCalendar) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/business_days.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  int32_t shifts = 0;
  int32_t counts = 0;
  // A "shift" line holds a start, a number of days and the day reached; any other line is read as
  // two days and the count between them.
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string kind, a, b, c;
    std::getline(fields, kind, ',');
    std::getline(fields, a, ',');
    std::getline(fields, b, ',');
    std::getline(fields, c, ',');
    SCOPED_TRACE(line);
    if (kind == "shift") {
      const db_date start = businessDay(a);
      const int32_t n = std::stoi(b);
      const db_date moved = db_date_add_periods(start, n);
      // An ASSERT stops at the first bad line, and the trace above shows which one it was.
      ASSERT_EQ(moved, businessDay(c));
      // Back by n is the exact inverse, and the difference counts the shift.
      ASSERT_EQ(db_date_add_periods(moved, -n), start);
      ASSERT_EQ(db_date_difference(start, moved), n);
      ASSERT_EQ(db_date_difference(moved, start), -n);
      ++shifts;
    } else {
      ASSERT_EQ(db_date_difference(businessDay(a), businessDay(b)), std::stoi(c));
      ++counts;
    }
  }
  // Without these two checks a file that lacks one kind of line, or is empty, would pass
  // unnoticed.
  EXPECT_GT(shifts, 0);
  EXPECT_GT(counts, 0);
}

TEST(EngineDates, WeekendStartsShiftForwardAsStoredAndBackFromFriday) {
  // 2001-01-06 is a Saturday, 2001-01-07 a Sunday.
  EXPECT_EQ(db_date_add_periods(db_date{2001006, 70}, 0), (db_date{2001008, 70}));
  // Saturday first moves to Monday the 8th and then counts, so one day on is Tuesday the 9th. For
  // Sunday the same step ends on Monday the 8th.
  EXPECT_EQ(db_date_add_periods(db_date{2001006, 70}, 1), (db_date{2001009, 70}));
  EXPECT_EQ(db_date_add_periods(db_date{2001007, 70}, 1), (db_date{2001008, 70}));
  // Going back, both weekend days count as if they started after Friday the 5th, so one step back
  // is that Friday.
  EXPECT_EQ(db_date_add_periods(db_date{2001006, 70}, -1), (db_date{2001005, 70}));
  EXPECT_EQ(db_date_add_periods(db_date{2001007, 70}, -1), (db_date{2001005, 70}));
  for (const db_date weekend : {db_date{2001006, 70}, db_date{2001007, 70}}) {
    for (const db_date other : {db_date{2000350, 70}, db_date{2001019, 70}, db_date{2001005, 70}}) {
      // Although shifts from a weekend differ by direction, the difference must change only its
      // sign when its arguments are swapped, for days before and after the weekend.
      EXPECT_EQ(db_date_difference(weekend, other), -db_date_difference(other, weekend));
    }
  }
}

}  // namespace
}  // namespace tamrix
