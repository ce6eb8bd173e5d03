// Periods of the common calendar over one side of an import, and the kinds
// of date values.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "import/merge/date_kinds.h"
#include "import/merge/period_groups.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"

namespace tamrix {
namespace {

// A date that cannot be converted records a failure but does not stop the test. The caller goes on
// with whatever day then holds, so look for this failure first when later counts are off too.
int32_t dayNumberOf(int32_t y, int32_t m, int32_t d) {
  int32_t day = 0;
  EXPECT_TRUE(dayFromYearMonthDay(y, m, d, false, day));
  return day;
}

// Each entry a group of its own, the last one closing the list.
std::vector<uint8_t> ownGroups(size_t n) {
  // An entry that stays alone keeps its end mark. Joining entries clears marks, so the tests start
  // from this state and see just what markPeriodGroups changed.
  std::vector<uint8_t> flags(n, groupflag::kGroupEnd);
  // back() needs an entry, so an empty list is returned without a closing mark.
  if (n > 0) flags.back() = groupflag::kLastGroupEnd;
  return flags;
}

// Counts from 0, so with a date list of the same length entry i of the result selects date i.
std::vector<int32_t> positions(int32_t n) {
  std::vector<int32_t> obs(static_cast<size_t>(n));
  std::iota(obs.begin(), obs.end(), 0);
  return obs;
}

TEST(MarkPeriodGroups, DailyDatesJoinIntoMonthsWithPartialEnds) {
  // 2001-01-15 .. 2001-03-10: 17 January days, 28 in February, 10 in March.
  std::vector<double> dates;
  // Both end days are included: 17 + 28 + 10 gives the 55 dates asserted below.
  for (int32_t d = dayNumberOf(2001, 1, 15); d <= dayNumberOf(2001, 3, 10); ++d) dates.push_back(d);
  ASSERT_EQ(dates.size(), 55u);
  std::vector<uint8_t> flags = ownGroups(dates.size());
  const FrequencyCalendar monthly(dateunit::kMonth), daily(dateunit::kDay);
  // The result counts entries joined to the one after them. A month of n days gives n - 1 joins,
  // so 55 days in three months give 52.
  EXPECT_EQ(markPeriodGroups(flags, monthly, daily, dates, positions(55)), 16 + 27 + 9);
  for (size_t i = 0; i < flags.size(); ++i) {
    SCOPED_TRACE(i);
    uint8_t expected = groupflag::kSameKey;
    // Marks sit on the last entry of a group, even the one saying that its start is cut off. Index
    // 16 is 31 January, 44 is 28 February (17 + 28 - 1) and 54 is 10 March.
    if (i == 16) expected = groupflag::kGroupEnd | groupflag::kPartialStart;
    if (i == 44) expected = groupflag::kGroupEnd;
    if (i == 54) expected = groupflag::kLastGroupEnd | groupflag::kPartialEnd;
    EXPECT_EQ(flags[i], expected);
  }
}

TEST(MarkPeriodGroups, PositionsOfTheSideCalendar) {
  struct Case {
    const char* what;
    FrequencyCalendar common, side;
    // Position 0 begins both a quarter and a year. A first position of 1 therefore leaves two
    // months in the first quarter, and 2 leaves ten months in the first year.
    int32_t first, count;  // side positions
    // Entries less groups: 16 months touching two years give 14 joins.
    int32_t joins;
    std::vector<uint8_t> flags;
  };
  const FrequencyCalendar monthly(dateunit::kMonth), quarterly(dateunit::kQuarter), annual(dateunit::kYear);
  // The flags are written as numbers: 0 joins the next entry, 1 ends a group and 2 ends the last
  // one. 0x40 is added where the first group lacks its beginning, 0x20 where the last group lacks
  // its end.
  const Case cases[] = {
      {"months 2001M01-M06 in quarters", quarterly, monthly, 0, 6, 4, {0, 0, 1, 0, 0, 2}},
      {"months from February: the first quarter starts late",
       quarterly,
       monthly,
       1,
       5,
       3,
       {0, 1 | 0x40, 0, 0, 2}},
      {"months to May: the last quarter ends early", quarterly, monthly, 0, 5, 3, {0, 0, 1, 0, 2 | 0x20}},
      {"two whole years of months", annual, monthly, 0, 24, 22, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
      {"2001M03 to 2002M06 in years",
       annual,
       monthly,
       2,
       16,
       14,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1 | 0x40, 0, 0, 0, 0, 0, 2 | 0x20}},
      {"quarters in quarters join nothing", quarterly, quarterly, 0, 3, 0, {1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> obs(static_cast<size_t>(c.count));
    std::iota(obs.begin(), obs.end(), c.first);
    std::vector<uint8_t> flags = ownGroups(obs.size());
    // With no dates passed, the positions themselves are the periods of the side calendar. That is
    // why they start at c.first here and not at 0.
    EXPECT_EQ(markPeriodGroups(flags, c.common, c.side, {}, obs), c.joins);
    EXPECT_EQ(flags, c.flags);
  }
}

TEST(MarkPeriodGroups, InvalidDatesEndARun) {
  // The missing date stands alone and takes 0x80 beside its end mark. The two January dates join,
  // which is the one join counted. Their group neither starts on the 1st nor ends on the 31st, so
  // it carries both partial marks.
  const std::vector<double> dates{NAN, static_cast<double>(dayNumberOf(2001, 1, 5)),
                                  static_cast<double>(dayNumberOf(2001, 1, 20))};
  std::vector<uint8_t> flags = ownGroups(3);
  EXPECT_EQ(markPeriodGroups(flags, FrequencyCalendar(dateunit::kMonth), FrequencyCalendar(dateunit::kDay),
                             dates, positions(3)),
            1);
  EXPECT_THAT(flags, ::testing::ElementsAre(1 | 0x80, 0, 2 | 0x40 | 0x20));
}

TEST(CalendarForFrequency, AnchorsTheFrequencyAtTheDate) {
  // The date given fixes where a year begins. Anchored at 1 July 1990, index 0 runs to 30 June
  // 1991 and 1 July 1991 is index 1; calendar years would have changed index in January.
  const DatePair july1990{dayNumberOf(1990, 7, 1), 0};
  const FrequencyCalendar c = calendarForFrequency(frequencyCodeFor(dateunit::kYear, 1), nullptr, july1990);
  EXPECT_EQ(c.baseUnit(), dateunit::kYear);
  EXPECT_EQ(c.dateToIndex(july1990, false), 0);
  EXPECT_EQ(c.dateToIndex(DatePair{dayNumberOf(1991, 6, 30), 0}, false), 0);
  EXPECT_EQ(c.dateToIndex(DatePair{dayNumberOf(1991, 7, 1), 0}, false), 1);
}

TEST(DateKinds, ClassifyAndFitCalendars) {
  const double may2001 = dayNumberOf(2001, 5, 1), year1700 = dayNumberOf(1700, 1, 1);
  // This is -0.5, half a day past -1. Such a value counts as a time of day, which fits an undated
  // calendar but not a monthly one.
  const double noon = -1 + 0.5;
  struct Case {
    std::vector<double> values;
    int32_t kinds;
    bool fitsMonthly, fitsUndated, fitsNone;
  };
  // Kinds are bits, so a date and a missing value give both. Missing values alone fit even the
  // empty calendar, as nothing contradicts it. The plausible range is half open: the day before
  // kEndOfPlausibleDays is a date, that day itself is not.
  const Case cases[] = {
      {{may2001, may2001 + 31}, datekind::kPlausibleDate, true, false, false},
      {{may2001, NAN}, datekind::kPlausibleDate | datekind::kMissing, true, false, false},
      {{noon}, datekind::kTimeOfDay, false, true, false},
      {{year1700, 5}, datekind::kOther, false, false, false},
      {{NAN}, datekind::kMissing, true, true, true},
      {{kFirstPlausibleDay, kEndOfPlausibleDays - 1}, datekind::kPlausibleDate, true, false, false},
      {{kEndOfPlausibleDays}, datekind::kOther, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    // Passing 0 names no kind to stop at, so the result gathers the kinds of all the values.
    EXPECT_EQ(classifyDateValues(c.values, 0), c.kinds);
    EXPECT_EQ(dateValuesFitCalendar(c.values, FrequencyCalendar(dateunit::kMonth)), c.fitsMonthly);
    EXPECT_EQ(dateValuesFitCalendar(c.values, FrequencyCalendar(dateunit::kUndated)), c.fitsUndated);
    EXPECT_EQ(dateValuesFitCalendar(c.values, FrequencyCalendar()), c.fitsNone);
  }
  // The scan stops at the first kind asked for.
  EXPECT_EQ(classifyDateValues(std::vector<double>{5, NAN}, datekind::kOther), datekind::kOther);
  EXPECT_TRUE(isPlausibleDateNumber(may2001 + 0.25));
  EXPECT_FALSE(isPlausibleDateNumber(NAN));
}

TEST(DateKinds, WholeNumbersLookLikeIds) {
  // Up to this size a double holds every whole number exactly. Both signs of the limit are
  // accepted and twice the limit is refused although it is whole. The empty selection in these
  // calls means all values, since the NAN in second place is noticed.
  const double twoTo53 = 9007199254740992.0;
  EXPECT_TRUE(numbersLookLikeIds(std::vector<double>{1, -4, 0, twoTo53, -twoTo53}, {}));
  EXPECT_FALSE(numbersLookLikeIds(std::vector<double>{1, 2.5}, {}));
  EXPECT_FALSE(numbersLookLikeIds(std::vector<double>{1, NAN}, {}));
  EXPECT_FALSE(numbersLookLikeIds(std::vector<double>{2 * twoTo53}, {}));
  EXPECT_FALSE(numbersLookLikeIds(std::vector<double>{INFINITY}, {}));
  // Only the selected values count.
  const std::vector<int32_t> first{0};
  // The selection holds index 0 only, so the NAN behind the 3 is not looked at.
  EXPECT_TRUE(numbersLookLikeIds(std::vector<double>{3, NAN}, first));
}

}  // namespace
}  // namespace tamrix
