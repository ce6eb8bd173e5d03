// Descriptive statistics of vectors, matrices and series: the record, the
// passes against numpy/scipy values, lags over a page, medians and
// quantiles of sorted runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/tests/matrix_test_support.h"
#include "matrix/views/lag_context.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "stats/descriptive/desc_stats.h"
#include "tabulation/multi_key_sort.h"

namespace tamrix {
namespace {

using testing::TestPage;
using testing::vectorOf;

// One input with its known results. The test reads expected by column: 0 is the count, 2 the mean,
// 3 the variance over n and 10 the Jarque-Bera value, so a row must supply 17 entries, 0 to 16.
struct Reference {
  const char* name;
  std::vector<double> values;
  std::vector<double> expected;
};

const Reference kReference[] = {
#include "data/tests/data/desc_stats_reference.inc"
};

// Sets bits 0 to 9 and 12 to 22; 0x400 and 0x800 stay clear.
constexpr int32_t kEverything = 0x7ff3ff;

void expectNear(double actual, double expected, const char* what) {
  SCOPED_TRACE(what);
  // An expected NA is met only by an NA, and the early return keeps it out of the tolerance below,
  // which cannot be formed from it.
  if (isNA(expected)) {
    EXPECT_TRUE(isNA(actual)) << actual;
    return;
  }
  // The tolerance is absolute near zero and relative for large values: an expected 0 allows 1e-12,
  // an expected 1000 about 1e-7.
  EXPECT_NEAR(actual, expected, 1e-12 + 1e-10 * std::fabs(expected));
}

// A sample over page positions, with or without gaps.
class ListedSample final : public SampleObservations {
 public:
  explicit ListedSample(std::vector<int32_t> obs) : obs_(std::move(obs)) {}
  // An empty sample reports 0 here and -1 as its last, so last - first + 1 comes to 0
  // observations.
  int32_t firstObservation() const override { return obs_.empty() ? 0 : obs_.front(); }
  int32_t lastObservation() const override { return obs_.empty() ? -1 : obs_.back(); }
  bool hasObservationIndex() const override {
    // Works only for ascending positions without duplicates: {0, 2, 4} spans 5 places but holds 3,
    // a gap, while {0, 1, 2, 3} spans 4 and holds 4.
    return !obs_.empty() && obs_.back() - obs_.front() + 1 != static_cast<int32_t>(obs_.size());
  }
  int32_t includedCount() const override { return static_cast<int32_t>(obs_.size()); }
  const int32_t* observationIndex() override { return obs_.data(); }

 private:
  std::vector<int32_t> obs_;
};

// Holds at most one page at a time. A test that needs two series together must make the second
// directly on the page that seriesOf left, because another seriesOf call ends that page.
class DescriptiveStats : public testing::ThreadErrorFixture {
 protected:
  // X on a new annual page from 1990 of as many years as values.
  series* seriesOf(const std::vector<double>& values) {
    page_.reset();  // first, so that the old page's end leaves the new one active
    page_.emplace(testing::annualFrom1990(static_cast<int32_t>(values.size())));
    series* s = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    std::copy(values.begin(), values.end(), s->elements());
    return s;
  }
  std::optional<TestPage> page_;
};

TEST_F(DescriptiveStats, EveryStatisticMatchesTheReferenceTable) {
  for (const Reference& r : kReference) {
    SCOPED_TRACE(r.name);
    auto v = vectorOf(r.values);
    DescStats s;
    v->computeStats(kEverything, s, nullptr, 0, -1, false);
    ASSERT_FALSE(threadErrorPending());
    const auto& e = r.expected;
    expectNear(s.count, e[0], "count");
    expectNear(s.naCount, static_cast<double>(r.values.size()) - e[0], "naCount");
    // flags and column run in parallel: flags[k] is compared with e[column[k]], for example 0x10
    // with e[2]. Columns 0 and 10 are left out because they are checked through record fields
    // instead of get.
    const int32_t flags[] = {0x2,    0x10,   0x20,   0x40,    0x200,    0x4,      0x80,    0x1000,
                             0x2000, 0x4000, 0x8000, 0x10000, 0x100000, 0x400000, 0x200000};
    const int32_t column[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
    for (size_t k = 0; k < std::size(flags); ++k) {
      SCOPED_TRACE(::testing::Message() << "flag 0x" << std::hex << flags[k]);
      expectNear(s.get(flags[k]), e[static_cast<size_t>(column[k])], "field");
    }
    expectNear(s.jarqueBera, e[10], "jarqueBera");
    // The table has no column of its own for this value, so it is derived as the root of column 3.
    expectNear(s.stdDevN, isNA(e[3]) ? NA : std::sqrt(e[3]), "stdDevN");
    // The fast path gives the same mean as the full passes.
    DescStats fast;
    // 0x11 asks for the count and the mean alone, so the variance must still be NA in the fresh
    // record.
    v->computeStats(0x11, fast, nullptr, 0, -1, false);
    expectNear(fast.mean, e[2], "fast mean");
    EXPECT_TRUE(isNA(fast.varianceN));
  }
}

TEST_F(DescriptiveStats, RecordStartsEmptyAndGetRefusesUnknownBitsAndPendingErrors) {
  DescStats s;
  EXPECT_EQ(s.count, 0);
  EXPECT_TRUE(isNA(s.naCount));
  EXPECT_TRUE(isNA(s.mean));
  auto v = vectorOf({1, 2, 3});
  v->computeStats(kEverything, s, nullptr, 0, -1, false);
  // 0x400 and 0x800 were not requested, 0x20000 to 0x80000 were and still give NA, and 0x3 joins
  // two bits where get answers for one.
  for (int32_t bit : {0x400, 0x800, 0x20000, 0x40000, 0x80000, 0x3}) EXPECT_TRUE(isNA(s.get(bit))) << bit;
  EXPECT_DOUBLE_EQ(s.get(0x20), 2.0 / 3.0);
  // The record still holds the variance just read, yet get returns NA for as long as an error is
  // pending.
  threadErrorSet(33);
  EXPECT_TRUE(isNA(s.get(0x20)));
  threadErrorClear();
}

TEST_F(DescriptiveStats, StatisticsThatCannotBeFormedAreNAWithoutAnError) {
  struct Case {
    std::vector<double> values;
    int32_t flag;
    double expected;
  };
  // The geometric mean (0x200000) is NA with a negative value but 0 with a zero, and the harmonic
  // mean (0x400000) is 0 there too. A single value has variance 0 over n, but NA over n - 1, which
  // would divide by zero.
  const Case cases[] = {
      {{2, -1, 4}, 0x200000, NA}, {{2, 0, 4}, 0x200000, 0}, {{2, 0, 4}, 0x400000, 0},
      {{NA, NA}, 0x10, NA},       {{NA, NA}, 0x1, 0},       {{NA, NA}, 0x8, 2},
      {{}, 0x10000, NA},          {{3}, 0x40, NA},          {{3}, 0x20, 0},
  };
  for (const Case& c : cases) {
    auto v = vectorOf(c.values);
    DescStats s;
    v->computeStats(c.flag | 0x1 | 0x8, s, nullptr, 0, -1, false);
    EXPECT_FALSE(threadErrorPending());
    expectNear(s.get(c.flag), c.expected, "statistic");
  }
}

TEST_F(DescriptiveStats, MatrixColumnsAndTheNoNAFlag) {
  Matrix m(2, 3, true);  // 2 columns, 3 rows
  // Elements lie column by column: 1, 2, 3 fill column 0 and 10, NA, 30 fill column 1.
  const double cells[] = {1, 2, 3, 10, NA, 30};
  std::copy(std::begin(cells), std::end(cells), m.elements());
  DescStats s;
  m.computeStats(0x1 | 0x8 | 0x10 | 0x10000, s, nullptr, 0, 1, false);
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.naCount, 1);
  EXPECT_EQ(s.mean, 20);
  EXPECT_EQ(s.median, 20);
  DescStats all;
  // Column -1 takes the whole matrix: 1 + 2 + 3 + 10 + 30 = 46 over five values, with the NA left
  // out.
  m.computeStats(0x1 | 0x10, all, nullptr, 0, -1, false);
  EXPECT_EQ(all.count, 5);
  EXPECT_DOUBLE_EQ(all.mean, 46.0 / 5);
  // With the no-NA flag every element counts, the NA too.
  DescStats trusting;
  m.computeStats(0x1, trusting, nullptr, 0, 0, true);
  EXPECT_EQ(trusting.count, 3);
  DescStats bad;
  // The valid columns are 0 and 1, with -1 for all, so 2 and -2 are the nearest bad values on
  // either side. Clearing the error in between makes the second check prove its own error.
  m.computeStats(0x1, bad, nullptr, 0, 2, false);
  EXPECT_EQ(currentThreadErrorCode(), 33);
  threadErrorClear();
  m.computeStats(0x1, bad, nullptr, 0, -2, false);
  EXPECT_EQ(currentThreadErrorCode(), 33);
  threadErrorClear();
}

TEST_F(DescriptiveStats, SymmetricMatrixCountsItsExpandedElements) {
  Matrix full(2, 2, true);
  const double cells[] = {1, 2, 2, 5};
  std::copy(std::begin(cells), std::end(cells), full.elements());
  std::unique_ptr<TriangularMatrix> t = TriangularMatrix::constructFrom(full);
  ASSERT_NE(t, nullptr);
  DescStats s;
  t->computeStats(0x1 | 0x2 | 0x4000 | 0x8000, s, nullptr, 0, -1, false);
  // The off-diagonal 2 counts twice: 1 + 2 + 2 + 5 = 10 over 4 elements. One triangle alone would
  // give 8 over 3.
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.sum, 10);
  EXPECT_EQ(s.maximum, 5);
}

TEST_F(DescriptiveStats, SeriesOverASampleWithLags) {
  series* x = seriesOf({1, 2, 3, 4, 5});
  DescStats s;
  // For a series the fourth argument is the lag, negative for earlier values: -1 reads 1, 2, 3, 4,
  // whose mean and median are both 2.5.
  x->computeStats(0x1 | 0x8 | 0x10 | 0x10000, s, nullptr, -1, 0, false);
  // Each observation takes its predecessor's value; the first has none.
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.naCount, 1);
  EXPECT_DOUBLE_EQ(s.mean, 2.5);
  EXPECT_DOUBLE_EQ(s.median, 2.5);
  DescStats lead;
  // A lead of 2 reads 3, 4 and 5, which sum to 12; the last two observations have nothing to read.
  x->computeStats(0x1 | 0x2, lead, nullptr, 2, 0, false);
  EXPECT_EQ(lead.count, 3);
  EXPECT_EQ(lead.sum, 12);
  // A sample with a gap reads the listed observations only.
  ListedSample gaps({0, 2, 4});
  DescStats listed;
  // Positions 0, 2 and 4 hold 1, 3 and 5. The unlisted observations are skipped, not counted as
  // missing, so naCount is 0.
  x->computeStats(0x1 | 0x8 | 0x10 | 0x4000, listed, &gaps, 0, 0, false);
  EXPECT_EQ(listed.count, 3);
  EXPECT_EQ(listed.naCount, 0);
  EXPECT_DOUBLE_EQ(listed.mean, 3);
  // The fast path stores the mean for series even without its bit.
  DescStats fast;
  x->computeStats(0x1, fast, &gaps, 0, 0, false);
  EXPECT_DOUBLE_EQ(fast.mean, 3);
  // A lag that leaves nothing: count 0 and the NA count untouched.
  ListedSample first({0});
  DescStats none;
  x->computeStats(0x1 | 0x8 | 0x10, none, &first, -1, 0, false);
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(isNA(none.naCount));
  EXPECT_FALSE(threadErrorPending());
}

// A panel page of two cross-sections of three observations each.
class TwoCrossSections final : public ILagContext {
 public:
  // The check for to >= 0 cannot be dropped: integer division rounds toward zero, so observation 0
  // with offset -1 gives -1 / 3 = 0 and would pass as the same cross-section. Observation 3 with
  // offset -1 lands on 2, where 2 / 3 = 0 differs from 1.
  int32_t isValidLag(int32_t obs, int32_t offset) const override {
    const int32_t to = obs + offset;
    return to >= 0 && to < 6 && to / 3 == obs / 3 ? 1 : 0;
  }
};

TEST_F(DescriptiveStats, PanelLagsStayInsideTheirCrossSection) {
  series* x = seriesOf({1, 2, 3, 10, 20, 30});
  TwoCrossSections panel;
  // The context is set outside this test's scope while panel is a local object, so the previous
  // one is kept here and put back before the test ends.
  const ILagContext* before = activePageLagContext();
  setActivePageLagContext(&panel);
  // Lag -1: the first observation of each cross-section has no predecessor,
  // so 1, 2, 10 and 20 count and two observations are missing.
  DescStats lagged;
  // The sum is 1 + 2 + 10 + 20 = 33 and the median (2 + 10) / 2 = 6. A lag that crossed the border
  // would also read 3 for observation 3.
  x->computeStats(0x1 | 0x2 | 0x8 | 0x10 | 0x10000, lagged, nullptr, -1, 0, false);
  // A lead of one: the last of each cross-section has none.
  DescStats lead;
  x->computeStats(0x1 | 0x2 | 0x4000 | 0x8000, lead, nullptr, 1, 0, false);
  setActivePageLagContext(before);
  EXPECT_EQ(lagged.count, 4);
  EXPECT_EQ(lagged.naCount, 2);
  EXPECT_DOUBLE_EQ(lagged.sum, 33);
  EXPECT_DOUBLE_EQ(lagged.mean, 8.25);
  EXPECT_DOUBLE_EQ(lagged.median, 6);
  EXPECT_EQ(lead.count, 4);
  EXPECT_DOUBLE_EQ(lead.sum, 55);
  EXPECT_DOUBLE_EQ(lead.minimum, 2);
  EXPECT_DOUBLE_EQ(lead.maximum, 30);
}

TEST_F(DescriptiveStats, SeriesStatisticAndStatisticsSetShareTheComputation) {
  series* x = seriesOf({1, 2, 4, NA});
  ListedSample all({0, 1, 2, 3});
  // The harmonic mean of 1, 2 and 4 is 3 / (1 + 0.5 + 0.25); the NA takes no part.
  EXPECT_DOUBLE_EQ(x->statistic(0x400000, &all), 3 / 1.75);
  EXPECT_DOUBLE_EQ(x->statistic(0x20, &all), 14.0 / 9.0);
  EXPECT_TRUE(isNA(x->statistic(0x400, &all)));
  DescStats set;
  // No flags are passed: the call itself fixes which fields are filled. The squared deviations of
  // 1, 2, 4 sum to 14/3, and stdDevN1 is the root of that over 2.
  x->statisticsSet(set, &all);
  EXPECT_EQ(set.count, 3);
  EXPECT_EQ(set.naCount, 1);
  EXPECT_DOUBLE_EQ(set.mean, 7.0 / 3);
  EXPECT_NEAR(set.stdDevN1, 1.5275252316519465, 1e-12);
  EXPECT_NEAR(set.sumSqDev, 14.0 / 3, 1e-12);
  // Moments, extremes and the median lie outside the set.
  EXPECT_TRUE(isNA(set.skewness));
  EXPECT_TRUE(isNA(set.minimum));
  EXPECT_TRUE(isNA(set.median));
}

TEST_F(DescriptiveStats, MediansAndQuantilesOfSortedRuns) {
  auto v = vectorOf({9, 1, NA, 4, 7, 3});
  MultiKeySort sort = MultiKeySort::fromCount(6, false);
  // The run is half-open, from position 0 up to but not including 6, and its values need not be in
  // order: without the NA they are 1, 3, 4, 7, 9.
  EXPECT_EQ(v->medianOfRun(sort, 0, 6, 0), 4);
  EXPECT_EQ(v->medianOfRun(sort, 1, 2, 0), 1);
  EXPECT_TRUE(isNA(v->medianOfRun(sort, 0, 0, 0)));
  EXPECT_FALSE(threadErrorPending());
  // Method 1 (ordinary) at 0.25 of 1, 3, 4, 7, 9: position 1.25.
  EXPECT_DOUBLE_EQ(v->quantileOfRun(0.25, 1, sort, 0, 6, 0), 1 + 0.25 * 2);
  // A begin after the end is an error, unlike the empty run above, which gives NA quietly.
  EXPECT_TRUE(isNA(v->medianOfRun(sort, 4, 3, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 33);
  threadErrorClear();
  Matrix m(2, 3, true);
  const double cells[] = {1, 2, 3, 30, 10, 20};
  std::copy(std::begin(cells), std::end(cells), m.elements());
  MultiKeySort rows = MultiKeySort::fromCount(3, false);
  // The last argument is the column: column 1 holds 30, 10, 20, and column 2 does not exist.
  EXPECT_EQ(m.medianOfRun(rows, 0, 3, 1), 20);
  EXPECT_TRUE(isNA(m.medianOfRun(rows, 0, 3, 2)));
  EXPECT_EQ(currentThreadErrorCode(), 33);
  threadErrorClear();
}

TEST_F(DescriptiveStats, FillQuantilesAndMinMax) {
  auto source = vectorOf({5, 1, 4, 2, 3});
  MultiKeySort sort = MultiKeySort::fromCount(5, false);
  Vector out;
  // Four parts need three cut points, and the empty out is sized to hold them.
  ASSERT_EQ(out.fillQuantiles(*source, 4, 1, sort, 0, 5), 1);
  ASSERT_EQ(out.elementCount(), 3);
  // Ordinary positions 1.25, 2.5 and 3.75 of 1 .. 5.
  EXPECT_DOUBLE_EQ(out.elements()[0], 1.25);
  EXPECT_DOUBLE_EQ(out.elements()[1], 2.5);
  EXPECT_DOUBLE_EQ(out.elements()[2], 3.75);
  // A single part has no inner cut point, so the call returns 0 and sets an error.
  EXPECT_EQ(out.fillQuantiles(*source, 1, 1, sort, 0, 5), 0);
  EXPECT_EQ(currentThreadErrorCode(), 713);
  threadErrorClear();
  double lo = 0;
  double hi = 0;
  source->minMax(lo, hi, nullptr, 0, false);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 5);
}

TEST_F(DescriptiveStats, GroupMembersAndForecastAccuracy) {
  series* a = seriesOf({2, 4, 6, 8});
  // Made directly, since seriesOf would replace the page that a lives on.
  series* f = series::constructNamed(vstring("F"), true, true, serieskind::kNumeric);
  ASSERT_NE(f, nullptr);
  const double forecast[] = {1, 5, NA, 10};
  std::copy(std::begin(forecast), std::end(forecast), f->elements());
  series_list group(4);
  group.addMember(a, 0, true, -1, true, nullptr);
  group.addMember(f, 0, true, -1, true, nullptr);
  ASSERT_EQ(group.count(), 2);
  DescStats s;
  group.memberStats(0x1 | 0x10, s, nullptr, 0, 1, false);
  EXPECT_EQ(s.count, 3);
  EXPECT_DOUBLE_EQ(s.mean, 16.0 / 3);
  // Index 2, just past the last member, and index 3 give different errors, so the two cases must
  // stay apart.
  group.memberStats(0x1, s, nullptr, 0, 2, false);
  EXPECT_EQ(currentThreadErrorCode(), 132);
  threadErrorClear();
  group.memberStats(0x1, s, nullptr, 0, 3, false);
  EXPECT_EQ(currentThreadErrorCode(), 33);
  threadErrorClear();
  // Observations 0, 1 and 3: errors 1, -1, -2; actual 2, 4, 8; forecast 1, 5, 10.
  EXPECT_DOUBLE_EQ(forecastAccuracy(0, group, nullptr), std::sqrt(6.0 / 3));
  EXPECT_DOUBLE_EQ(forecastAccuracy(1, group, nullptr), 4.0 / 3);
  // Errors are taken relative to the forecast, the second member: 1/1, 1/5 and 2/10. That is why
  // setting a forecast to 0 further down turns this measure into NA.
  EXPECT_DOUBLE_EQ(forecastAccuracy(2, group, nullptr), 100 * (1 + 0.2 + 0.2) / 3);
  // The number of observations cancels, leaving the root of the squared errors' sum over the sum
  // of both series' roots.
  EXPECT_DOUBLE_EQ(forecastAccuracy(3, group, nullptr),
                   std::sqrt(6.0) / (std::sqrt(4.0 + 16 + 64) + std::sqrt(1.0 + 25 + 100)));
  EXPECT_TRUE(isNA(forecastAccuracy(4, group, nullptr)));
  f->elements()[0] = 0;
  EXPECT_TRUE(isNA(forecastAccuracy(2, group, nullptr)));
  // The measures need exactly an actual and a forecast; a third member gives NA without an error.
  series_list three(4);
  three.addMember(a, 0, true, -1, true, nullptr);
  three.addMember(f, 0, true, -1, true, nullptr);
  three.addMember(a, 0, true, -1, true, nullptr);
  EXPECT_TRUE(isNA(forecastAccuracy(0, three, nullptr)));
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix
