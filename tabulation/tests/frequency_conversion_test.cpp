// Frequency conversion between pages: the low-to-high methods against
// closed forms and SciPy's natural cubic spline (data/make_between_pages_spline.py),
// contraction from high to low frequency, and the failures that must leave
// the destination as it was.

#include "runtime/error_codes.h"
#include "tabulation/frequency_conversion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/match_merge.h"
#include "tabulation/page_periods.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class FrequencyConversionTest : public testing::ThreadErrorFixture {};

// Pages of a regular calendar from 2001 on.
CalendarPagePeriods annualPage(int32_t count, int32_t first = 0) {
  return CalendarPagePeriods(FrequencyCalendar(dateunit::kYear, 1), first, count);
}
CalendarPagePeriods quarterlyPage(int32_t count, int32_t first = 0) {
  return CalendarPagePeriods(FrequencyCalendar(dateunit::kQuarter, 1), first, count);
}
CalendarPagePeriods monthlyPage(int32_t count, int32_t first = 0) {
  return CalendarPagePeriods(FrequencyCalendar(dateunit::kMonth, 1), first, count);
}

// A page of explicit day ranges, for periods no calendar makes.
class DayRangePage final : public PagePeriods {
 public:
  DayRangePage(int32_t code, std::vector<std::pair<int32_t, int32_t>> ranges)
      : code_(code), ranges_(std::move(ranges)) {}
  int32_t frequencyCode() const override { return code_; }
  int32_t obsCount() const override { return static_cast<int32_t>(ranges_.size()); }
  DatePair periodDate(int32_t i, bool end) const override {
    const auto n = static_cast<int32_t>(ranges_.size());
    // Outside the list the periods continue with the length of the nearest.
    if (i < 0) {
      const int32_t len = ranges_.front().second - ranges_.front().first + 1;
      return day(ranges_.front().first + i * len + (end ? len - 1 : 0), end);
    }
    if (i >= n) {
      const int32_t len = ranges_.back().second - ranges_.back().first + 1;
      return day(ranges_.back().first + (i - n + 1) * len + (end ? len - 1 : 0), end);
    }
    return day(end ? ranges_[i].second : ranges_[i].first, end);
  }

 private:
  static DatePair day(int32_t d, bool end) { return {kDay20010101 + d, end ? kMsPerDay - 1 : 0}; }
  int32_t code_;
  std::vector<std::pair<int32_t, int32_t>> ranges_;
};

struct Converted {
  bool ok = false;
  bool touched = false;
  std::vector<double> values;
};

Converted convert(const PagePeriods& from, const PagePeriods& to, std::vector<double> source,
                  int32_t expansion, int32_t contraction = 0, bool strict = false, bool keepOutside = false,
                  std::vector<double> start = {}) {
  Converted c;
  c.values = start.empty() ? std::vector<double>(to.obsCount(), NA) : start;
  SeriesData data;
  data.numbers = source;
  data.name = "X";
  c.ok = convertFrequency(SeriesTarget{c.values, nullptr}, from, to, data, contraction, strict, 0.0,
                          expansion, keepOutside, c.touched);
  return c;
}

void expectNearValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(actual[i])) << "position " << i << " is " << actual[i];
    } else {
      EXPECT_NEAR(actual[i], expected[i], 1e-12) << "position " << i;
    }
  }
}

TEST_F(FrequencyConversionTest, ConstantMethodsSpreadOrDivideEachYear) {
  const Converted avg = convert(annualPage(1), quarterlyPage(4), {10}, kExpandConstantAverage);
  ASSERT_TRUE(avg.ok);
  expectNearValues(avg.values, {10, 10, 10, 10});
  const Converted sum = convert(annualPage(1), quarterlyPage(4), {10}, kExpandConstantSum);
  ASSERT_TRUE(sum.ok);
  expectNearValues(sum.values, {2.5, 2.5, 2.5, 2.5});
  // Months of uneven quarters still divide by the count of the period's observations.
  const Converted months = convert(quarterlyPage(2), monthlyPage(6), {3, 9}, kExpandConstantSum);
  expectNearValues(months.values, {1, 1, 1, 3, 3, 3});
}

TEST_F(FrequencyConversionTest, LinearReachesEachValueAtThePeriodsLastObservation) {
  const Converted c = convert(annualPage(2), quarterlyPage(8), {4, 8}, kExpandLinearLast);
  ASSERT_TRUE(c.ok);
  expectNearValues(c.values, {NA, NA, NA, 4, 5, 6, 7, 8});
}

TEST_F(FrequencyConversionTest, FirstAndLastOfPeriodTakeTheCalendarsFirstOrLastObservation) {
  // Annual 2001-2002 into the quarters 2001Q2 to 2002Q3: 2001's first quarter
  // and 2002's last lie off the page, so those years show nothing.
  const Converted first = convert(annualPage(2), quarterlyPage(6, 1), {1, 2}, kExpandFirstOfPeriod);
  ASSERT_TRUE(first.ok);
  expectNearValues(first.values, {NA, NA, NA, 2, NA, NA});
  const Converted last = convert(annualPage(2), quarterlyPage(6, 1), {1, 2}, kExpandLastOfPeriod);
  ASSERT_TRUE(last.ok);
  expectNearValues(last.values, {NA, NA, 1, NA, NA, NA});
  // Months whose quarters start or end between observations: the period's
  // first and last whatever their length.
  const DayRangePage uneven(9, {{0, 9}, {10, 12}, {13, 40}});
  const DayRangePage days(18, {{0, 0}, {3, 3}, {9, 9}, {10, 10}, {12, 12}, {20, 20}, {40, 40}});
  expectNearValues(convert(uneven, days, {1, 2, 3}, kExpandFirstOfPeriod).values, {1, NA, NA, 2, NA, 3, NA});
  expectNearValues(convert(uneven, days, {1, 2, 3}, kExpandLastOfPeriod).values, {NA, NA, 1, NA, 2, NA, 3});
}

TEST_F(FrequencyConversionTest, SourceBeforeTheDestinationLeavesEveryObservationNA) {
  // Annual 2001-2002 into the quarters of 2005.
  const Converted c = convert(annualPage(2), quarterlyPage(4, 16), {1, 2}, kExpandConstantAverage, 0, false,
                              false, {7, 7, 7, 7});
  ASSERT_TRUE(c.ok);
  expectNearValues(c.values, {NA, NA, NA, NA});
  const Converted kept = convert(annualPage(2), quarterlyPage(4, 16), {1, 2}, kExpandConstantAverage, 0,
                                 false, true, {7, 7, 7, 7});
  expectNearValues(kept.values, {7, 7, 7, 7});
}

TEST_F(FrequencyConversionTest, SourcePartlyOutsideWritesOnlyInsideTheDestination) {
  // Annual 2000-2002 into the quarters of 2001 and 2002 only.
  const Converted c = convert(annualPage(3, -1), quarterlyPage(8), {1, 2, 3}, kExpandConstantAverage);
  ASSERT_TRUE(c.ok);
  expectNearValues(c.values, {2, 2, 2, 2, 3, 3, 3, 3});
}

std::vector<std::pair<int32_t, double>> referenceRows(const std::string& method) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/between_pages_spline.tsv");
  std::vector<std::pair<int32_t, double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int32_t position = 0;
    double value = 0;
    fields >> name >> position >> value;
    if (name == method) rows.emplace_back(position, value);
  }
  return rows;
}

TEST_F(FrequencyConversionTest, CubicSplineMatchesTheNaturalSplineThroughTheYearEnds) {
  const Converted c = convert(annualPage(5), quarterlyPage(20), {3, 7, 4, 9, 5}, kExpandCubicSplineLast);
  ASSERT_TRUE(c.ok);
  const auto rows = referenceRows("spline");
  ASSERT_EQ(rows.size(), 17u);
  for (const auto& [position, value] : rows) EXPECT_NEAR(c.values[position], value, 1e-12) << position;
  // Before the first knot nothing is interpolated.
  for (int32_t j = 0; j < 3; ++j) EXPECT_TRUE(isNA(c.values[j]));
}

TEST_F(FrequencyConversionTest, SplineRunsStopAtMissingValues) {
  // 1, 2 | NA | 5: the first run is a straight line, the last a single
  // value that no run of two carries.
  const Converted c = convert(annualPage(4), quarterlyPage(16), {1, 2, NA, 5}, kExpandCubicSplineLast);
  ASSERT_TRUE(c.ok);
  expectNearValues(c.values, {NA, NA, NA, 1, 1.25, 1.5, 1.75, 2, NA, NA, NA, NA, NA, NA, NA, NA});
}

TEST_F(FrequencyConversionTest, QuadraticMatchesTheAveragesOfItsThreeYears) {
  const Converted c = convert(annualPage(3), quarterlyPage(12), {2, 5, 3}, kExpandQuadraticAverage);
  ASSERT_TRUE(c.ok);
  for (const auto& [position, value] : referenceRows("quadratic")) {
    EXPECT_NEAR(c.values[position], value, 1e-12) << position;
  }
  // A line is reproduced: yearly means 1, 2, 3 give quarters 0.625 + 0.25 j.
  const Converted line = convert(annualPage(3), quarterlyPage(12), {1, 2, 3}, kExpandQuadraticAverage);
  for (int32_t j = 0; j < 12; ++j) EXPECT_NEAR(line.values[j], 0.625 + 0.25 * j, 1e-12);
  // Sum matched: each year's quarters add up to its value.
  const double kSums[] = {10, 20, 16};
  const Converted sums = convert(annualPage(3), quarterlyPage(12), {10, 20, 16}, kExpandQuadraticSum);
  for (int32_t y = 0; y < 3; ++y) {
    double total = 0;
    for (int32_t q = 0; q < 4; ++q) total += sums.values[4 * y + q];
    EXPECT_NEAR(total, kSums[y], 1e-10);
  }
}

TEST_F(FrequencyConversionTest, QuadraticWithFewerThanThreeValuesGivesNA) {
  const Converted c = convert(annualPage(2), quarterlyPage(8), {4, 8}, kExpandQuadraticAverage, 0, false,
                              false, std::vector<double>(8, 1.0));
  ASSERT_TRUE(c.ok);
  expectNearValues(c.values, std::vector<double>(8, NA));
  // Periods next to an NA take their three periods from the other side:
  // years 3 and 5 (values 3 and 5) follow the lines through 1, 2, 3 and
  // 5, 6, 7; the NA year itself stays NA.
  const Converted gap =
      convert(annualPage(7), quarterlyPage(28), {1, 2, 3, NA, 5, 6, 7}, kExpandQuadraticAverage);
  ASSERT_TRUE(gap.ok);
  for (int32_t q = 0; q < 4; ++q) {
    EXPECT_NEAR(gap.values[8 + q], 0.625 + 0.25 * (8 + q), 1e-12);
    EXPECT_TRUE(isNA(gap.values[12 + q]));
    EXPECT_NEAR(gap.values[16 + q], 4.625 + 0.25 * q, 1e-12);
  }
}

TEST_F(FrequencyConversionTest, FailedConversionKeepsOldValues) {
  // The middle source period (days 12-13) holds no destination start.
  const DayRangePage source(10, {{0, 11}, {12, 13}, {14, 29}});
  const DayRangePage destination(19, {{0, 4}, {5, 9}, {10, 14}, {15, 19}, {20, 24}, {25, 29}});
  const std::vector<double> old{7, 7, 7, 7, 7, 7};
  const Converted c = convert(source, destination, {1, 2, 3}, kExpandConstantAverage, 0, false, false, old);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(currentThreadErrorCode(), kInterpolationPeriodError);
  expectNearValues(c.values, old);
  threadErrorClear();

  const Converted refused = convert(annualPage(1), quarterlyPage(4), {1}, kExpandConversionNotAllowed, 0,
                                    false, false, {5, 6, 7, 8});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(currentThreadErrorCode(), kConversionNotAllowedError);
  expectNearValues(refused.values, {5, 6, 7, 8});
}

TEST_F(FrequencyConversionTest, TextSourceCannotBeInterpolated) {
  std::vector<char> cells{'a', 0, 'b', 0};
  SeriesData data;
  data.texts = StrnVector::overData(cells.data(), 2, 2);
  std::vector<double> out(8, 1.0);
  bool touched = false;
  EXPECT_FALSE(interpolateToHigherFrequency(out, annualPage(2), quarterlyPage(8), data,
                                            kExpandConstantAverage, false, touched));
  EXPECT_EQ(currentThreadErrorCode(), kInterpolateAlphaError);
  EXPECT_EQ(out, std::vector<double>(8, 1.0));
}

TEST_F(FrequencyConversionTest, CalendarAndIntegerPagesDoNotInterpolate) {
  const CalendarPagePeriods undated(FrequencyCalendar(dateunit::kUndated, 1), 0, 4);
  const Converted c =
      convert(annualPage(1), undated, {3}, kExpandConstantAverage, 0, false, false, {1, 2, 3, 4});
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(currentThreadErrorCode(), kMergeDateKindsError);
  expectNearValues(c.values, {1, 2, 3, 4});
}

TEST_F(FrequencyConversionTest, HighToLowContractsEachPeriod) {
  const std::vector<double> quarters{1, 2, 3, 4, 5, 6, 7, 8};
  const Converted mean = convert(quarterlyPage(8), annualPage(2), quarters, 0, kContractMean);
  ASSERT_TRUE(mean.ok);
  EXPECT_TRUE(mean.touched);
  expectNearValues(mean.values, {2.5, 6.5});
  const Converted sum = convert(quarterlyPage(8), annualPage(2), quarters, 0, kContractSum);
  expectNearValues(sum.values, {10, 26});
  const Converted last = convert(quarterlyPage(8), annualPage(2), quarters, 0, kContractLast);
  expectNearValues(last.values, {4, 8});
  // Strict leaves out years the quarters cover only in part: 2001Q2-2002Q4.
  const std::vector<double> part{2, 3, 4, 5, 6, 7, 8};
  const Converted loose = convert(quarterlyPage(7, 1), annualPage(2), part, 0, kContractMean);
  expectNearValues(loose.values, {3, 6.5});
  const Converted strict = convert(quarterlyPage(7, 1), annualPage(2), part, 0, kContractMean, true);
  expectNearValues(strict.values, {NA, 6.5});
}

TEST_F(FrequencyConversionTest, PendingErrorDoesNothing) {
  threadErrorSet(errorcode::kNearSingular);
  const Converted c =
      convert(annualPage(1), quarterlyPage(4), {10}, kExpandConstantAverage, 0, false, false, {1, 2, 3, 4});
  EXPECT_FALSE(c.ok);
  expectNearValues(c.values, {1, 2, 3, 4});
}


// Observation numbers `first` to `first` + n - 1.
class UndatedPage final : public PagePeriods {
 public:
  explicit UndatedPage(int32_t n, int32_t first = 1) : n_(n), first_(first) {}
  int32_t frequencyCode() const override { return kUndatedCode; }
  int32_t obsCount() const override { return n_; }
  DatePair periodDate(int32_t i, bool /*end*/) const override { return {-1, first_ + i}; }

 private:
  int32_t n_;
  int32_t first_;
};

// Between pages of the same periods the values are copied across where the
// contraction keeps a single value: every contraction, strict or not,
// keeping the values outside or not, over NA and other starting values,
// gives what the match merge it replaces gives, value for value; pages of
// the same frequency but other periods take the match merge as before.
// Pages of one calendar from one position are known to share their periods
// without comparing them; the same periods from two calendars are found by
// comparing; pages of one calendar from two positions (shorter, longer,
// shifted either way, overlapping in part or not at all, the source's values
// fewer than its observations), or of calendars of one unit anchored at two
// period starts, are copied at the offset between them; two anchors whose
// periods start apart share no periods.
TEST_F(FrequencyConversionTest, PagesOfTheSamePeriodsGiveWhatTheMatchMergeGives) {
  const UndatedPage undated(5);
  const UndatedPage undatedLonger(6);
  const UndatedPage undatedLater(5, 3);
  const CalendarPagePeriods months = monthlyPage(5);
  const CalendarPagePeriods laterMonths = monthlyPage(5, 2);
  // The months of laterMonths, from position 0 of a calendar moved on by two.
  const CalendarPagePeriods movedMonths(FrequencyCalendar(dateunit::kMonth, 1, 2), 0, 5);
  FrequencyCalendar fromWednesday(dateunit::kWeek, 1);
  fromWednesday.setPlain(dateunit::kWeek, 1, DatePair{kDay20010101 + 2, 0}, 0, false);
  const CalendarPagePeriods weeks(FrequencyCalendar(dateunit::kWeek, 1), 0, 5);
  const CalendarPagePeriods wednesdayWeeks(fromWednesday, 0, 5);
  const DayRangePage ranges(months.frequencyCode(), {{0, 2}, {3, 3}, {4, 9}, {10, 11}, {12, 20}});
  const CalendarPagePeriods years = annualPage(20);
  const CalendarPagePeriods longerYears = annualPage(31, -11);
  const CalendarPagePeriods fewYears = annualPage(3, 2);
  const CalendarPagePeriods laterYears = annualPage(20, 4);
  const CalendarPagePeriods earlierYears = annualPage(8, -5);
  const CalendarPagePeriods yearsAfter = annualPage(5, 40);
  const CalendarPagePeriods yearsBefore = annualPage(5, -30);
  const CalendarPagePeriods adjoiningYears = annualPage(4, 20);
  // From position 6 of a calendar whose position 0 is four years before 2001.
  const CalendarPagePeriods movedYears(FrequencyCalendar(dateunit::kYear, 1, -4), 6, 8);
  // Years of a calendar anchored at 1990 (as a page's own calendar is at
  // its first date), and years and quarters whose periods start elsewhere.
  FrequencyCalendar from1990(dateunit::kYear, 1);
  from1990.setPlain(dateunit::kYear, 1, DatePair{kDay20010101 - 4018, 0}, 0, false);
  const CalendarPagePeriods anchoredYears(from1990, 0, 31);
  FrequencyCalendar fromJuly(dateunit::kYear, 1);
  fromJuly.setPlain(dateunit::kYear, 1, DatePair{kDay20010101 + 181, 0}, 0, false);
  const CalendarPagePeriods julyYears(fromJuly, -3, 8);
  FrequencyCalendar fromFebruary(dateunit::kQuarter, 1);
  fromFebruary.setPlain(dateunit::kQuarter, 1, DatePair{kDay20010101 + 31, 0}, 0, false);
  const CalendarPagePeriods februaryQuarters(fromFebruary, 1, 6);
  const CalendarPagePeriods quarters = quarterlyPage(6);
  const CalendarPagePeriods laterQuarters = quarterlyPage(7, 3);
  const struct {
    const char* name;
    const PagePeriods* from;
    const PagePeriods* to;
  } pairs[] = {{"undated", &undated, &undated},
               {"monthly", &months, &months},
               {"day ranges", &ranges, &ranges},
               {"later months", &months, &laterMonths},
               {"longer page", &undated, &undatedLonger},
               {"later observations", &undated, &undatedLater},
               {"the same months of two calendars", &movedMonths, &laterMonths},
               {"months of a moved calendar", &months, &movedMonths},
               {"weeks of two anchors", &weeks, &wednesdayWeeks},
               {"from a longer page", &longerYears, &years},
               {"into a longer page", &years, &longerYears},
               {"from a page of a few years", &fewYears, &years},
               {"into a page of a few years", &years, &fewYears},
               {"from later years", &laterYears, &years},
               {"from earlier years", &earlierYears, &years},
               {"into earlier years", &years, &earlierYears},
               {"from years after", &yearsAfter, &years},
               {"from years before", &yearsBefore, &years},
               {"from the adjoining years", &adjoiningYears, &years},
               {"from years of a moved calendar", &movedYears, &years},
               {"into years of a moved calendar", &years, &movedYears},
               {"from years anchored at 1990", &anchoredYears, &years},
               {"into years anchored at 1990", &years, &anchoredYears},
               {"from years that start in July", &julyYears, &years},
               {"into years that start in July", &years, &julyYears},
               {"from quarters that start in February", &februaryQuarters, &quarters},
               {"from later quarters", &laterQuarters, &quarters},
               {"into later quarters", &quarters, &laterQuarters}};
  // A value of its own at each of 31 observations, one of them NA: an offset
  // copied wrong puts another value there.
  std::vector<double> distinct;
  for (int32_t i = 0; i < 31; ++i) distinct.push_back(i == 7 ? NA : 100.0 + i);
  const std::vector<std::vector<double>> sources{
      {1.5, NA, -3, 0, 7}, {NA, NA, NA, NA, NA}, {4, 4, 4, 4, 4, 4}, distinct};
  for (const auto& pair : pairs) {
    for (int32_t contraction = kContractMean; contraction <= kContractDefault; ++contraction) {
      for (const bool strict : {false, true}) {
        for (const bool keepOutside : {false, true}) {
          for (const std::vector<double>& source : sources) {
            for (const double first : {NA, 9.0}) {
              const std::vector<double> start(static_cast<size_t>(pair.to->obsCount()), first);
              const Converted fast = convert(*pair.from, *pair.to, source, 0, contraction, strict, keepOutside, start);
              threadErrorClear();
              Converted merged;
              merged.values = start;
              SeriesData data;
              data.numbers = source;
              data.name = "X";
              MatchOptions options;
              options.contraction = contraction;
              options.strict = strict;
              options.probability = 0.0;
              options.keepOutside = keepOutside;
              merged.ok = matchMerge(SeriesTarget{merged.values, nullptr}, MatchSide{pair.from, {}, true},
                                     MatchSide{pair.to, {}, true}, data, options, merged.touched);
              threadErrorClear();
              const std::string context = std::string(pair.name) + ", contraction " + std::to_string(contraction) +
                                          (strict ? ", strict" : "") + (keepOutside ? ", keeping outside" : "") +
                                          ", starting at " + std::to_string(first);
              ASSERT_EQ(fast.ok, merged.ok) << context;
              EXPECT_EQ(fast.touched, merged.touched) << context;
              ASSERT_EQ(fast.values.size(), merged.values.size()) << context;
              for (size_t i = 0; i < fast.values.size(); ++i) {
                EXPECT_TRUE(isNA(merged.values[i]) ? isNA(fast.values[i]) : fast.values[i] == merged.values[i])
                    << context << ", observation " << i << ": " << fast.values[i] << " against " << merged.values[i];
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
