// The numbers of the multiple breakpoint tests: the committed critical
// values against a rerun of their generator under another seed (every
// entry) and against the published tables (Bai and Perron 2003, Table 1
// for sup F(m|0), UDmax and WDmax and Table 2 for sup F(l+1|l), one
// breaking regressor, 15 per cent trimming), which appear here only, and
// the global partitions against an exhaustive search with the closed-form
// sums of squares of a regression on a constant and one variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "estimation/eqtests/multiple_breaks.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

namespace rerun {
#include "estimation/tests/eqtests/data/multiple_break_tables_rerun.inc"
}

constexpr int32_t kPercents[] = {5, 10, 15, 20, 25};
constexpr double kSizes[] = {0.10, 0.05, 0.025, 0.01};

TEST(MultipleBreakTables, AgreeWithThePublishedTables) {
  struct Case {
    BreakStatistic statistic;
    int32_t index;
    double size;
    double published;
  };
  // q = 1, trimming 0.15, five breaks at most for UDmax and WDmax.
  const Case cases[] = {
      {BreakStatistic::kSupF, 0, 0.10, 7.04},        {BreakStatistic::kSupF, 0, 0.05, 8.58},
      {BreakStatistic::kSupF, 0, 0.025, 10.18},      {BreakStatistic::kSupF, 0, 0.01, 12.29},
      {BreakStatistic::kSupF, 1, 0.10, 6.28},        {BreakStatistic::kSupF, 1, 0.05, 7.22},
      {BreakStatistic::kSupF, 1, 0.025, 8.14},       {BreakStatistic::kSupF, 1, 0.01, 9.36},
      {BreakStatistic::kSupF, 2, 0.10, 5.21},        {BreakStatistic::kSupF, 2, 0.05, 5.96},
      {BreakStatistic::kSupF, 2, 0.025, 6.72},       {BreakStatistic::kSupF, 2, 0.01, 7.60},
      {BreakStatistic::kSupF, 3, 0.10, 4.41},        {BreakStatistic::kSupF, 3, 0.05, 4.99},
      {BreakStatistic::kSupF, 3, 0.025, 5.51},       {BreakStatistic::kSupF, 3, 0.01, 6.19},
      {BreakStatistic::kSupF, 4, 0.10, 3.47},        {BreakStatistic::kSupF, 4, 0.05, 3.91},
      {BreakStatistic::kSupF, 4, 0.025, 4.34},       {BreakStatistic::kSupF, 4, 0.01, 4.91},
      {BreakStatistic::kSequential, 0, 0.05, 8.58},  {BreakStatistic::kSequential, 1, 0.05, 10.13},
      {BreakStatistic::kSequential, 2, 0.05, 11.14}, {BreakStatistic::kSequential, 3, 0.05, 11.83},
      {BreakStatistic::kSequential, 4, 0.05, 12.25}, {BreakStatistic::kUDmax, 4, 0.05, 8.88},
      {BreakStatistic::kWDmax, 4, 0.05, 9.91},
  };
  // The published values have 10000 replications (about 1.5 per cent at
  // these sizes, more far out): 3 per cent.
  for (const Case& c : cases)
    EXPECT_NEAR(multipleBreakCritical(c.statistic, 15, 1, c.index, c.size), c.published, 0.03 * c.published)
        << static_cast<int>(c.statistic) << " index " << c.index << " size " << c.size;
}

// Every entry of the four tables against a second run of the generator
// with its own draws (seed 20261230): each run is within 1 per cent at two
// standard errors, so the two agree within 1.5 per cent, or 0.02 for the
// smallest entries, which are printed to two decimals. The largest
// difference of the committed runs is 0.9 per cent (UDmax and WDmax).
TEST(MultipleBreakTables, AgreeWithARerunUnderAnotherSeedInEveryEntry) {
  int32_t compared = 0;
  for (int32_t k = 0; k < 5; ++k)
    for (int32_t q = 1; q <= 10; ++q)
      for (const BreakStatistic s :
           {BreakStatistic::kSupF, BreakStatistic::kSequential, BreakStatistic::kUDmax, BreakStatistic::kWDmax}) {
        const double(*table)[10][9][4] = s == BreakStatistic::kSupF         ? rerun::kMultipleBreakSupF
                                         : s == BreakStatistic::kSequential ? rerun::kMultipleBreakSequential
                                         : s == BreakStatistic::kUDmax      ? rerun::kMultipleBreakUDmax
                                                                            : rerun::kMultipleBreakWDmax;
        const int32_t last = s == BreakStatistic::kSequential ? 9 : multipleBreakTableBreaks(kPercents[k]);
        for (int32_t index = 0; index < last; ++index)
          for (int32_t i = 0; i < 4; ++i) {
            const double mine = multipleBreakCritical(s, kPercents[k], q, index, kSizes[i]);
            const double other = table[k][q - 1][index][i];
            EXPECT_NEAR(mine, other, std::max(0.015 * other, 0.02))
                << "trimming " << kPercents[k] << " q " << q << " statistic " << static_cast<int>(s) << " index "
                << index << " size " << kSizes[i];
            ++compared;
          }
      }
  // sup F(l+1|l) for l = 0..8 at every trimming; the others up to the
  // trimming's most breaks, 9 + 8 + 5 + 3 + 2.
  EXPECT_EQ(compared, 10 * 4 * (5 * 9 + 3 * 27)) << "every entry";
}

TEST(MultipleBreakTables, RiseAsTheSizeFallsAndAreNAOutsideTheTables) {
  const double sizes[] = {0.10, 0.05, 0.025, 0.01};
  for (const int32_t trim : {5, 10, 15, 20, 25})
    for (int32_t q = 1; q <= 10; ++q)
      for (const BreakStatistic s :
           {BreakStatistic::kSupF, BreakStatistic::kSequential, BreakStatistic::kUDmax, BreakStatistic::kWDmax}) {
        const int32_t last = s == BreakStatistic::kSequential ? 9 : multipleBreakTableBreaks(trim);
        for (int32_t index = 0; index < last; ++index)
          for (int i = 1; i < 4; ++i)
            EXPECT_GT(multipleBreakCritical(s, trim, q, index, sizes[i]),
                      multipleBreakCritical(s, trim, q, index, sizes[i - 1]))
                << trim << " " << q << " " << static_cast<int>(s) << " " << index;
        EXPECT_TRUE(isNA(multipleBreakCritical(s, trim, q, last, 0.05)));
      }
  EXPECT_TRUE(isNA(multipleBreakCritical(BreakStatistic::kSupF, 30, 1, 0, 0.05)));
  EXPECT_TRUE(isNA(multipleBreakCritical(BreakStatistic::kSupF, 15, 11, 0, 0.05)));
  EXPECT_TRUE(isNA(multipleBreakCritical(BreakStatistic::kSupF, 15, 0, 0, 0.05)));
  EXPECT_TRUE(isNA(multipleBreakCritical(BreakStatistic::kSupF, 15, 1, 0, 0.20)));
  EXPECT_EQ(multipleBreakTableBreaks(12), 0);
}

// The sum of squared residuals of y on a constant and x over rows
// [a, b], in closed form.
double lineSsr(const std::vector<double>& x, const std::vector<double>& y, int32_t a, int32_t b) {
  const double m = b - a + 1;
  double mx = 0, my = 0;
  for (int32_t t = a; t <= b; ++t) {
    mx += x[t] / m;
    my += y[t] / m;
  }
  double sxx = 0, sxy = 0, syy = 0;
  for (int32_t t = a; t <= b; ++t) {
    sxx += (x[t] - mx) * (x[t] - mx);
    sxy += (x[t] - mx) * (y[t] - my);
    syy += (y[t] - my) * (y[t] - my);
  }
  return syy - sxy * sxy / sxx;
}

TEST(MultipleBreaks, GlobalPartitionsAreTheExhaustiveMinima) {
  std::mt19937_64 rng(20261229);
  std::normal_distribution<double> normal;
  const int32_t n = 30;
  const int32_t h = 5;
  std::vector<double> x(n), y(n);
  for (int32_t t = 0; t < n; ++t) {
    x[t] = normal(rng);
    y[t] = (t < 12 ? 1.0 : -0.5) + (t < 21 ? 0.3 : 1.5) * x[t] + 0.5 * normal(rng);
  }
  const SegmentSsr ssr({std::vector<double>(n, 1.0), x}, y, h);
  EXPECT_TRUE(isNA(ssr(3, 6)));
  EXPECT_NEAR(ssr(4, 17), lineSsr(x, y, 4, 17), 1e-10);
  const GlobalBreaks global = globalBreaks(ssr, 3);
  ASSERT_EQ(global.ssr.size(), 4u);
  EXPECT_NEAR(global.ssr[0], lineSsr(x, y, 0, n - 1), 1e-10);
  // Every partition into 2, 3 and 4 segments of at least h rows.
  double best[4] = {0, 1e300, 1e300, 1e300};
  std::vector<int32_t> at[4];
  for (int32_t a = h; a + h <= n; ++a) {
    const double one = lineSsr(x, y, 0, a - 1) + lineSsr(x, y, a, n - 1);
    if (one < best[1]) best[1] = one, at[1] = {a};
    for (int32_t b = a + h; b + h <= n; ++b) {
      const double two = lineSsr(x, y, 0, a - 1) + lineSsr(x, y, a, b - 1) + lineSsr(x, y, b, n - 1);
      if (two < best[2]) best[2] = two, at[2] = {a, b};
      for (int32_t c = b + h; c + h <= n; ++c) {
        const double three = lineSsr(x, y, 0, a - 1) + lineSsr(x, y, a, b - 1) + lineSsr(x, y, b, c - 1) +
                             lineSsr(x, y, c, n - 1);
        if (three < best[3]) best[3] = three, at[3] = {a, b, c};
      }
    }
  }
  for (int m = 1; m <= 3; ++m) {
    EXPECT_NEAR(global.ssr[m], best[m], 1e-9) << m;
    EXPECT_EQ(global.breaks[m], at[m]) << m;
  }
  // The best split of the whole sample is the one-break partition.
  SegmentSplit split;
  ASSERT_TRUE(bestSplit(ssr, 0, n - 1, split));
  EXPECT_EQ(split.at, at[1][0]);
  EXPECT_FALSE(bestSplit(ssr, 0, 2 * h - 2, split));
  // Six segments of five rows are the most that fit.
  EXPECT_EQ(globalBreaks(ssr, 9).ssr.size(), 6u);
}

// The single-break sums of squares from one factor updated date by date
// against the regression fitted afresh at every date, with a fixed column
// and without one, and the refusal of a date that leaves a column empty.
TEST(MultipleBreaks, SingleBreakSumsAreTheFitsAtEachDate) {
  std::mt19937_64 rng(20261230);
  std::normal_distribution<double> normal;
  const int32_t n = 60;
  std::vector<double> one(n, 1.0), x(n), z(n), y(n);
  for (int32_t t = 0; t < n; ++t) {
    x[t] = normal(rng);
    z[t] = 100.0 + normal(rng);
    y[t] = (t < 25 ? 1.0 : 2.0) + 0.5 * x[t] - 0.2 * z[t] + 0.3 * normal(rng);
  }
  struct Case {
    std::vector<std::vector<double>> fixed, varying;
  };
  const Case cases[] = {{{}, {one, x, z}}, {{z}, {one, x}}, {{one, z}, {x}}};
  for (const Case& c : cases) {
    const int32_t first = 9, last = n - 9;
    const std::vector<double> got = singleBreakSsr(c.fixed, c.varying, y, first, last);
    ASSERT_EQ(got.size(), static_cast<size_t>(last - first + 1));
    for (int32_t r = first; r <= last; ++r) {
      std::vector<std::vector<double>> columns = c.fixed;
      columns.insert(columns.end(), c.varying.begin(), c.varying.end());
      for (const std::vector<double>& v : c.varying) {
        std::vector<double> later(n, 0.0);
        for (int32_t t = r; t < n; ++t) later[t] = v[t];
        columns.push_back(later);
      }
      const double want = leastSquaresFit(columns, y, nullptr);
      EXPECT_NEAR(got[static_cast<size_t>(r - first)], want, 1e-9 * want) << "fixed " << c.fixed.size() << " date " << r;
    }
  }
  // A dummy that is zero from row 40 on leaves the later regime's copy
  // empty at the dates after it: the caller fits each date itself.
  std::vector<double> early(n, 0.0);
  for (int32_t t = 0; t < 40; ++t) early[t] = 1.0 + 0.1 * t;
  EXPECT_TRUE(singleBreakSsr({}, {one, early}, y, 9, 51).empty());
  EXPECT_FALSE(singleBreakSsr({}, {one, early}, y, 9, 39).empty());
}

}  // namespace
}  // namespace tamrix
