/*
 * Checks the arithmetic between calendar dates, period numbers and frequency codes, mostly with
 * tables of worked cases. A frequency record is selected first; selectPeriod then turns a date
 * into a period and describePeriod turns a period back into a date. Two tests go beyond the
 * tables, one using the C library's calendar as a second opinion and one using counts read from a
 * file. The rest cover comparing frequencies, their letters, packed date stamps and allocated
 * records.
 */
#include "readers/dbvault32/frequency.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace tamrix::bank {
namespace {

FrequencyRecord fromCode(int32_t code) {
  FrequencyRecord f;
  // Kind 0 says that the number is itself a code. A refused code is only recorded as a failure,
  // and the caller goes on with the record as it was constructed.
  EXPECT_EQ(selectFrequency(f, 0, code, 0, 0), kFrequencyOk) << code;
  return f;
}

struct DateCase {
  int32_t code;
  int32_t year, month, day, direction;
  int32_t status;
  int32_t period;
};

// The direction matters when a date is not among the days of a daily frequency, and its sign is
// easily misread: 1 takes the nearest earlier day and -1 the nearest later one. For Saturday 5
// January 1901 with Monday to Friday, 1 gives Friday's period 3, -1 gives Monday's period 4, and 0
// is refused.
TEST(BankPeriods, DatesGiveThePeriodsOfTheirFrequency) {
  // Codes below 400 and from 600 count from 0 at the start of 1900. Monthly, March 1901 is 12 + 2
  // = 14. Code 800 has three periods a month, from days 1, 11 and 21, so 25 February 2000 is 100 *
  // 36 + 3 + 2 = 3605. Codes from 400 to 527 add a set of weekdays to 400, with Sunday as 64 down
  // to Saturday as 1: 462 is 32 + 16 + 8 + 4 + 2, Monday to Friday.
  const DateCase cases[] = {
      {300, 1901, 3, 15, 0, kFrequencyOk, 14},
      {800, 2000, 2, 25, 0, kFrequencyOk, 3605},
      {800, 2000, 2, 10, 0, kFrequencyOk, 3603},
      {800, 2000, 2, 11, 0, kFrequencyOk, 3604},
      {100, 1999, 12, 31, 0, kFrequencyOk, 99},
      {200, 1900, 4, 1, 0, kFrequencyOk, 1},
      {600, 2001, 7, 1, 0, kFrequencyOk, 203},
      {700, 2001, 6, 30, 0, kFrequencyOk, 608},
      // Weekly, weeks ending on Friday: the week of Friday 4 January 1901
      // is period 1, and so is Tuesday 1 January.
      {402, 1901, 1, 4, 0, kFrequencyOk, 1},
      {402, 1901, 1, 1, 0, kFrequencyOk, 1},
      {402, 1901, 1, 5, 0, kFrequencyOk, 2},
      // Daily, Monday to Friday.
      {462, 1901, 1, 1, 0, kFrequencyOk, 0},
      {462, 1901, 1, 7, 0, kFrequencyOk, 4},
      {462, 1901, 1, 5, 1, kFrequencyOk, 3},
      {462, 1901, 1, 5, -1, kFrequencyOk, 4},
      {462, 1901, 1, 5, 0, kFrequencyNotAmongDays, 0},
      // Saturday and Sunday only (no Tuesday): numbering starts at 1, and
      // 1 January 1901 itself is period 0.
      {465, 1901, 1, 5, 0, kFrequencyOk, 1},
      {465, 1901, 1, 6, 0, kFrequencyOk, 2},
      {465, 1901, 1, 1, 1, kFrequencyOk, 0},
      {465, 1901, 1, 1, -1, kFrequencyOk, 1},
      // Validation.
      {300, 1899, 12, 31, 0, kFrequencyBefore1900, 0},
      {300, 0, 1, 1, 0, kFrequencyInvalidDate, 0},
      {300, 1999, 2, 29, 0, kFrequencyInvalidDate, 0},
      {300, 2000, 13, 1, 0, kFrequencyInvalidDate, 0},
      {300, 2000, 2, 29, 0, kFrequencyOk, 1201},
      // Weekly and daily periods begin in 1901.
      {402, 1900, 12, 31, 0, kFrequencyBefore1900, 0},
      {462, 1900, 6, 1, 0, kFrequencyBefore1900, 0},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.year << "-" << c.month << "-" << c.day << " dir "
                                    << c.direction);
    const FrequencyRecord f = fromCode(c.code);
    int32_t period = 0;
    ASSERT_EQ(selectPeriod(f, 2, c.year, c.month, c.day, c.direction, period), c.status);
    if (c.status == kFrequencyOk) {
      EXPECT_EQ(period, c.period);
    }
  }
}

// Mode 2 answers with year, month and day; mode 1 with the year and the period's number within it,
// which is why one column serves as period or month.
struct DescribeCase {
  int32_t code;
  int32_t mode, period, direction;
  int32_t status;
  int32_t year, periodOrMonth, day;
};

TEST(BankPeriods, PeriodsDescribeAsTheirFirstOrLastDay) {
  // Direction -1 asks for the first day and 1 for the last; 0 gives the last as well. Quarterly
  // period 401 is 100 years and one quarter, so it runs from 1 April to 30 June 2000, and mode 1
  // calls it quarter 2. Numbers within the year start at 1 even where periods start at 0: period 4
  // of code 462 is number 5 of 1901.
  const DescribeCase cases[] = {
      {300, 2, 14, -1, kFrequencyOk, 1901, 3, 1},
      {300, 2, 14, 1, kFrequencyOk, 1901, 3, 31},
      {300, 1, 14, 0, kFrequencyOk, 1901, 3, 0},
      {800, 2, 3605, 1, kFrequencyOk, 2000, 2, 29},
      {800, 2, 3605, -1, kFrequencyOk, 2000, 2, 21},
      {800, 2, 3604, 1, kFrequencyOk, 2000, 2, 20},
      {200, 2, 401, 1, kFrequencyOk, 2000, 6, 30},
      {200, 2, 401, -1, kFrequencyOk, 2000, 4, 1},
      {200, 1, 401, 0, kFrequencyOk, 2000, 2, 0},
      {600, 2, 201, 0, kFrequencyOk, 2000, 12, 31},
      // Weekly ending Friday: period 1 ends on Friday 4 January 1901; its
      // first day would fall in 1900, so it starts on 1 January.
      {402, 2, 1, 0, kFrequencyOk, 1901, 1, 4},
      {402, 2, 1, -1, kFrequencyOk, 1901, 1, 1},
      {402, 2, 2, -1, kFrequencyOk, 1901, 1, 5},
      {402, 1, 1, 0, kFrequencyOk, 1901, 1, 0},
      {402, 2, 0, 0, kFrequencyBefore1900, 0, 0, 0},
      {462, 2, 0, 0, kFrequencyOk, 1901, 1, 1},
      {462, 2, 4, 0, kFrequencyOk, 1901, 1, 7},
      {462, 1, 4, 0, kFrequencyOk, 1901, 5, 0},
      {465, 2, 0, 0, kFrequencyOk, 1901, 1, 1},
      {465, 2, 1, 0, kFrequencyOk, 1901, 1, 5},
      {465, 2, 2, 0, kFrequencyOk, 1901, 1, 6},
      {300, 3, 14, 0, kFrequencyUnknownMode, 0, 0, 0},
      {300, 2, -1, 0, kFrequencyBefore1900, 0, 0, 0},
  };
  for (const DescribeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " mode " << c.mode << " period " << c.period << " dir "
                                    << c.direction);
    const FrequencyRecord f = fromCode(c.code);
    int32_t year = 0;
    int32_t periodOrMonth = 0;
    int32_t day = 0;
    ASSERT_EQ(describePeriod(f, c.mode, c.period, c.direction, year, periodOrMonth, day), c.status);
    if (c.status != kFrequencyOk) continue;
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(periodOrMonth, c.periodOrMonth);
    // Mode 1 has no day to give, so the zeros in that column of the table are not compared.
    if (c.mode == 2) {
      EXPECT_EQ(day, c.day);
    }
  }
}

TEST(BankPeriods, YearAndPeriodWithinTheYear) {
  // In mode 1 the month argument carries the period's number within the year, the reverse of
  // describePeriod in mode 1: number 3 of 1901 is monthly period 14. The refused numbers 13, 54
  // and 367 lie beyond what a year can hold.
  struct Case {
    int32_t code, year, period, status, result;
  } cases[] = {
      {300, 1901, 3, kFrequencyOk, 14},
      {300, 1901, 13, kFrequencyInvalidDate, 0},
      {300, 1850, 1, kFrequencyBefore1900, 0},
      {300, -3, 1, kFrequencyInvalidDate, 0},
      {402, 1901, 1, kFrequencyOk, 1},
      {402, 1901, 54, kFrequencyInvalidDate, 0},
      {402, 1900, 1, kFrequencyBefore1900, 0},
      {462, 1901, 5, kFrequencyOk, 4},
      {462, 1901, 367, kFrequencyInvalidDate, 0},
      {462, 1900, 5, kFrequencyBefore1900, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.year << "/" << c.period);
    int32_t period = 0;
    ASSERT_EQ(selectPeriod(fromCode(c.code), 1, c.year, c.period, 0, 0, period), c.status);
    if (c.status == kFrequencyOk) {
      EXPECT_EQ(period, c.result);
    }
  }
  int32_t period = 0;
  EXPECT_EQ(selectPeriod(fromCode(300), 7, 2000, 1, 1, 0, period), kFrequencyUnknownMode);
}

// Every day from 1901 to 2040 through each weekly and several daily
// frequencies: days of the set come back as themselves, and consecutive
// days of the set have consecutive periods; every day lies in the week whose
// last day describes its period.
TEST(BankPeriods, DaysRoundTripThroughTheirPeriods) {
  // Monday to Friday, all days, the weekend, Sunday with Monday, Thursday to Saturday, and Tuesday
  // with Saturday, so the gaps between days of a set vary in length.
  const int32_t masks[] = {62, 127, 65, 96, 7, 16 | 1};
  for (const int32_t mask : masks) {
    SCOPED_TRACE(mask);
    const FrequencyRecord f = fromCode(400 + mask);
    ASSERT_EQ(f.kind, kKindDaily);
    std::tm day{};
    day.tm_year = 1;
    day.tm_mon = 0;
    day.tm_mday = 1;
    day.tm_hour = 12;
    int32_t previous = -1;
    // 140 * 366 is more than the days from 1901 to 2040; the test of the year below ends the loop.
    for (int32_t n = 0; n < 140 * 366; ++n) {
      std::tm at = day;
      // The day may run far past the end of January: timegm brings the date into range, so that 32
      // January becomes 1 February, and fills in the weekday.
      at.tm_mday += n;
      (void)timegm(&at);
      if (at.tm_year + 1900 > 2040) break;
      const int32_t bit = at.tm_wday == 0 ? 64 : 64 >> at.tm_wday;
      int32_t period = 0;
      const int32_t status = selectPeriod(f, 2, at.tm_year + 1900, at.tm_mon + 1, at.tm_mday, 0, period);
      if ((mask & bit) == 0) {
        ASSERT_EQ(status, kFrequencyNotAmongDays);
        // The previous period is kept across days outside the set, so Monday must follow Friday by
        // exactly one.
        continue;
      }
      ASSERT_EQ(status, kFrequencyOk);
      if (previous >= 0) {
        ASSERT_EQ(period, previous + 1) << at.tm_year + 1900 << "-" << at.tm_mon + 1 << "-" << at.tm_mday;
      }
      previous = period;
      int32_t y = 0, m = 0, d = 0;
      ASSERT_EQ(describePeriod(f, 2, period, 0, y, m, d), kFrequencyOk);
      ASSERT_EQ(y * 10000 + m * 100 + d, (at.tm_year + 1900) * 10000 + (at.tm_mon + 1) * 100 + at.tm_mday);
    }
  }
  for (int32_t bit = 1; bit <= 64; bit <<= 1) {
    SCOPED_TRACE(bit);
    const FrequencyRecord f = fromCode(400 + bit);
    ASSERT_EQ(f.kind, kKindWeekly);
    // Steps of 3 share no factor with 7, so all weekdays come up.
    for (int32_t n = 0; n < 3000; n += 3) {
      std::tm at{};
      at.tm_year = 1;
      at.tm_mday = 1 + n;
      at.tm_hour = 12;
      (void)timegm(&at);
      int32_t period = 0;
      ASSERT_EQ(selectPeriod(f, 2, at.tm_year + 1900, at.tm_mon + 1, at.tm_mday, 0, period), kFrequencyOk);
      int32_t y = 0, m = 0, d = 0;
      ASSERT_EQ(describePeriod(f, 2, period, 0, y, m, d), kFrequencyOk);
      std::tm last{};
      last.tm_year = y - 1900;
      last.tm_mon = m - 1;
      last.tm_mday = d;
      last.tm_hour = 12;
      (void)timegm(&last);
      // Both times are noon, so the difference is a whole number of days: 0 if the day itself ends
      // the week, 6 if it begins it.
      const int64_t ahead = (timegm(&last) - timegm(&at)) / 86400;
      ASSERT_GE(ahead, 0);
      ASSERT_LE(ahead, 6);
      ASSERT_EQ(last.tm_wday == 0 ? 64 : 64 >> last.tm_wday, bit);
    }
  }
}

// Periods of daily frequencies counted day by day from 1 January 1901 by a
// separate script (tests/data/make_bank_periods.py).
TEST(BankPeriods, DailyPeriodsAgreeWithADayByDayCount) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/bank_daily_periods.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int32_t checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    // The status column holds the numbers of the kFrequency constants, so changing those values
    // means changing the data file too.
    int32_t code = 0, year = 0, month = 0, day = 0, direction = 0, status = 0, expected = 0;
    fields >> code >> year >> month >> day >> direction >> status >> expected;
    SCOPED_TRACE(line);
    int32_t period = 0;
    ASSERT_EQ(selectPeriod(fromCode(code), 2, year, month, day, direction, period), status);
    if (status == kFrequencyOk) {
      EXPECT_EQ(period, expected);
    }
    ++checked;
  }
  // Without this, a file that is empty or holds only # lines would pass.
  EXPECT_GT(checked, 100);
}

TEST(BankFrequencies, SelectingByKindAndByCode) {
  // What the number means depends on the kind: periods in a year for 1 (12 gives code 300), a
  // single weekday for 2, a set of at least two weekdays for 3, and a code for 0. A code within a
  // range is kept as given, so 150 stays 150 but counts as annual, with 12 months per period. Code
  // 400 is refused because its set of days is empty.
  struct Case {
    int32_t kind, number, status, code, resultKind, daysInMask, monthsPerPeriod;
  } cases[] = {
      {1, 12, kFrequencyOk, 300, 1, 0, 1},         {1, 36, kFrequencyOk, 800, 1, 0, 0},
      {1, 6, kFrequencyOk, 700, 1, 0, 2},          {1, 3, kFrequencyOutOfRange, 0, 0, 0, 0},
      {2, 2, kFrequencyOk, 402, 2, 1, 0},          {2, 3, kFrequencyOutOfRange, 0, 0, 0, 0},
      {3, 62, kFrequencyOk, 462, 3, 5, 0},         {3, 2, kFrequencyOutOfRange, 0, 0, 0, 0},
      {3, 128, kFrequencyOutOfRange, 0, 0, 0, 0},  {4, 1, kFrequencyUnknownKind, 0, 0, 0, 0},
      {0, 150, kFrequencyOk, 150, 1, 0, 12},       {0, 402, kFrequencyOk, 402, 2, 1, 0},
      {0, 527, kFrequencyOk, 527, 3, 7, 0},        {0, 400, kFrequencyOutOfRange, 0, 0, 0, 0},
      {0, 599, kFrequencyOutOfRange, 0, 0, 0, 0},  {0, 950, kFrequencyOutOfRange, 0, 0, 0, 0},
      {0, -100, kFrequencyOutOfRange, 0, 0, 0, 0}, {0, 899, kFrequencyOk, 899, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.number);
    FrequencyRecord f;
    f.code = -7;
    ASSERT_EQ(selectFrequency(f, c.kind, c.number, 11, 22), c.status);
    if (c.status != kFrequencyOk) {
      EXPECT_EQ(f.code, -7) << "a refused selection leaves the record";
      continue;
    }
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.kind, c.resultKind);
    EXPECT_EQ(f.daysInMask, c.daysInMask);
    EXPECT_EQ(f.monthsPerPeriod, c.monthsPerPeriod);
    // The parameters are kept for kinds 1 to 3, while selecting by code leaves them at zero.
    EXPECT_EQ(f.parameter1, c.kind == 0 ? 0 : 11);
  }
}

TEST(BankFrequencies, ComparingAndDescribing) {
  const FrequencyRecord annual150 = fromCode(150);
  int32_t kind = 0, number = 0, p1 = 0, p2 = 0, code = 0;
  describeFrequency(annual150, kind, number, p1, p2, code);
  EXPECT_EQ(code, 150);
  EXPECT_EQ(kind, kKindPeriodic);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(compareFrequencies(annual150, fromCode(100)), 1);
  EXPECT_EQ(compareFrequencies(fromCode(100), fromCode(100)), 0);
  // The sign gives the order and the size shows what decided it: 12 - 4 periods a year here, then
  // the kinds 2 - 1, the weekday numbers 2 - 8, and 5 - 7 days in the set. The last pair has five
  // days each, so the sets themselves are subtracted.
  EXPECT_EQ(compareFrequencies(fromCode(300), fromCode(200)), 8);
  EXPECT_EQ(compareFrequencies(fromCode(402), fromCode(300)), 1);
  EXPECT_EQ(compareFrequencies(fromCode(402), fromCode(408)), -6);
  EXPECT_EQ(compareFrequencies(fromCode(462), fromCode(527)), -2);
  EXPECT_EQ(compareFrequencies(fromCode(462), fromCode(431)), 62 - 31);
}

TEST(BankFrequencies, LettersBothWays) {
  const FrequencyRecord weekly = fromCode(408);
  FrequencyRecord daily;
  ASSERT_EQ(selectFrequency(daily, 3, 62, 5, 6), kFrequencyOk);
  FrequencyRecord monthly;
  ASSERT_EQ(selectFrequency(monthly, 1, 12, 9, 9), kFrequencyOk);
  // A letter does not say which weekdays are meant, so D and W need a reference of their own kind
  // to take them from; a weekly reference does not serve for d. The other letters work without
  // one, and take over its parameters only when the kinds agree.
  struct Case {
    char letter;
    const FrequencyRecord* reference;
    int32_t status, code, parameter1;
  } cases[] = {
      {'q', nullptr, kFrequencyOk, 200, 0},          {'M', &monthly, kFrequencyOk, 300, 9},
      {'m', &weekly, kFrequencyOk, 300, 0},          {'t', nullptr, kFrequencyOk, 800, 0},
      {'D', &daily, kFrequencyOk, 462, 5},           {'d', &weekly, kFrequencyNeedsReference, 0, 0},
      {'W', &weekly, kFrequencyOk, 408, 0},          {'w', nullptr, kFrequencyNeedsReference, 0, 0},
      {'X', nullptr, kFrequencyUnknownLetter, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    FrequencyRecord f;
    ASSERT_EQ(decodeFrequency(c.letter, c.reference, f), c.status);
    if (c.status != kFrequencyOk) continue;
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.parameter1, c.parameter1);
  }
  const std::pair<int32_t, char> letters[] = {{100, 'A'}, {600, 'S'}, {200, 'Q'}, {700, 'B'},
                                              {300, 'M'}, {800, 'T'}, {402, 'W'}, {462, 'D'}};
  for (const auto& [code, letter] : letters) {
    char encoded = '?';
    encodeFrequency(fromCode(code), encoded);
    EXPECT_EQ(encoded, letter) << code;
  }
}

TEST(BankStamps, PackAndUnpack) {
  int32_t stamp = 0;
  ASSERT_EQ(selectStamp(1980, 1, 1, stamp), kFrequencyOk);
  EXPECT_EQ(stamp, 33);
  int32_t y = 0, m = 0, d = 0;
  describeStamp(33, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 19800101);
  ASSERT_EQ(selectStamp(1950, 7, 31, stamp), kFrequencyOk);
  // A stamp is (year - 1980) * 512 + month * 32 + day, so it is negative before 1980. Here it is
  // -15360 + 255 = -15105, and unpacking must round the year down to -30 to leave 255, which is 7
  // * 32 + 31. Rounding towards zero would give 1951.
  EXPECT_EQ(stamp, -30 * 512 + 7 * 32 + 31);
  describeStamp(stamp, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 19500731);
  EXPECT_EQ(selectStamp(1899, 12, 31, stamp), kFrequencyBefore1900);
  EXPECT_EQ(selectStamp(2001, 2, 29, stamp), kFrequencyInvalidDate);
}

TEST(BankFrequencies, HandlesComeFromTheLibraryAllocator) {
  FrequencyHandle handle = nullptr;
  ASSERT_EQ(acquireFreqHandle(handle), kFrequencyOk);
  ASSERT_NE(handle, nullptr);
  // The record must be usable as soon as it is acquired, and it goes back through
  // discardFreqHandle, not delete.
  EXPECT_EQ(selectFrequency(*handle, 0, 300, 0, 0), kFrequencyOk);
  discardFreqHandle(handle);
}

}  // namespace
}  // namespace tamrix::bank
