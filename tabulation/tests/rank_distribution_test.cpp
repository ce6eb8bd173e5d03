// Ranks under the tie rules, run numbers and sizes, the empirical
// distribution, n-tiles, Siegel-Tukey ranks, probability transforms,
// order-statistic brackets and the shifted-histogram average.

#include "tabulation/rank_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

// Runs the rank and distribution calls on short hand-computed vectors. A test builds a
// MultiKeySort over its values, wraps an output vector in a DblVector, lets the sort write through
// it and compares the vector itself. Several tests provoke an error on purpose; they read its code
// and clear it before the next check, since it would otherwise carry over within the thread.
class RankDistribution : public ThreadErrorFixture {
 protected:
  // A sort of the values, ties kept in entry order.
  static MultiKeySort sortOf(std::vector<double>& values) {
    MultiKeySort s = MultiKeySort::fromCount(static_cast<int32_t>(values.size()), false);
    s.addKeyArray(values.data(), false, kTiesByEntry);
    return s;
  }
  static DblVector view(std::vector<double>& v) {
    // The view borrows the vector's storage: what a call writes through it shows up in the vector,
    // and a resize that moves the data would leave the view dangling.
    return DblVector::overData(v.data(), static_cast<int32_t>(v.size()));
  }
};

void expectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  // A failed ASSERT leaves only this helper; it keeps the loop below from reading past the shorter
  // vector, while the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (isNA(expected[i])) {
      EXPECT_TRUE(isNA(actual[i])) << "at " << i;
    } else {
      EXPECT_NEAR(actual[i], expected[i], 1e-12) << "at " << i;
    }
  }
}

TEST_F(RankDistribution, RanksUnderEachTieRuleWithAndWithoutWeights) {
  std::vector<double> x{3, 1, 3, 2};
  MultiKeySort s = sortOf(x);
  // Sorted, the entries are 1, 3, 0, 2. Weight 2 gives entry 1 the ranks 1 and 2, mean 1.5; 1.9
  // counts as 1, so entry 3 takes rank 3; the tied pair shares 4 and 5, mean 4.5.
  std::vector<double> weights{1, 2, 1, 1.9};
  DblVector w = view(weights);
  struct Case {
    int32_t rule;
    bool weighted;
    std::vector<double> ranks;
  };
  const Case cases[] = {
      {0, false, {3, 1, 4, 2}},       {1, false, {3, 1, 3, 2}}, {2, false, {4, 1, 4, 2}},
      {3, false, {3.5, 1, 3.5, 2}},   {3, true, {4.5, 1.5, 4.5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // Ranks start at 1, so a slot still at -1 shows an entry the call skipped.
    std::vector<double> out(4, -1);
    DblVector o = view(out);
    s.assignRanks(o, c.rule, c.weighted ? &w : nullptr);
    EXPECT_FALSE(threadErrorPending());
    expectValues(out, c.ranks);
  }
  // Rule 4 gives the tied pair 3 and 4 in some order.
  std::vector<double> shuffled(4);
  DblVector so = view(shuffled);
  s.assignRanks(so, 4, nullptr);
  EXPECT_EQ(shuffled[1], 1);
  EXPECT_EQ(shuffled[3], 2);
  EXPECT_EQ(shuffled[0] + shuffled[2], 7);
  // Rules 0 and 4 number tied entries one by one and are refused with weights, error 500; clearing
  // it lets the second rule be judged alone.
  for (int32_t rule : {0, 4}) {
    s.assignRanks(so, rule, &w);
    EXPECT_EQ(currentThreadErrorCode(), 500);
    threadErrorClear();
  }
  std::vector<double> shortOut(3);
  DblVector sh = view(shortOut);
  s.assignRanks(sh, 3, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 16);
  threadErrorClear();
}

TEST_F(RankDistribution, RanksAgreeWithAnIndependentRanking) {
  // scipy.stats.rankdata of the values, methods average, min, max, dense.
  std::vector<double> x{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};
  MultiKeySort s = sortOf(x);
  std::vector<double> out(x.size());
  DblVector o = view(out);
  // The three 5s take sorted places 7, 8 and 9: rule 3 gives their mean 8, rule 1 the lowest 7,
  // rule 2 the highest 9.
  s.assignRanks(o, 3, nullptr);
  expectValues(out, {4.5, 1.5, 6.0, 1.5, 8.0, 11.0, 3.0, 10.0, 8.0, 4.5, 8.0});
  s.assignRanks(o, 1, nullptr);
  expectValues(out, {4, 1, 6, 1, 7, 11, 3, 10, 7, 4, 7});
  s.assignRanks(o, 2, nullptr);
  expectValues(out, {5, 2, 6, 2, 9, 11, 3, 10, 9, 5, 9});
  s.assignRunNumbers(o, true);
  expectValues(out, {3, 1, 4, 1, 5, 7, 2, 6, 5, 3, 5});
}

TEST_F(RankDistribution, RunNumbersSizesAndDistributions) {
  std::vector<double> x{3, 1, 3, 2};
  MultiKeySort s = sortOf(x);
  std::vector<double> out(4);
  DblVector o = view(out);
  s.assignRunNumbers(o, false);
  expectValues(out, {2, 0, 2, 1});
  std::vector<double> y{1, 2, 2, 3};
  MultiKeySort t = sortOf(y);
  std::vector<double> runs(3);
  DblVector r = view(runs);
  t.runSizes(r, 0, nullptr);
  expectValues(runs, {1, 2, 1});
  // With cumulative counts 1, 3, 4 of n = 4, method 1 gives count / n and method 2 count / (n +
  // 1), so 3 becomes 0.75 and then 0.6.
  t.runDistribution(r, 1, nullptr);
  expectValues(runs, {0.25, 0.75, 1});
  t.runDistribution(r, 2, nullptr);
  expectValues(runs, {0.2, 0.6, 0.8});
  // Method 0 gives (count - 0.5) / n, here 2.5 / 4 = 0.625, written for both entries of the tied
  // run.
  t.assignDistribution(o, 0, nullptr, NA);
  expectValues(out, {0.125, 0.625, 0.625, 0.875});
  // Method 1 transformed to the normal quantile: 0.25 and 0.75 are -/+
  // 0.6744897501960817 (scipy), 1 is NA.
  t.runDistributionTransformed(r, 1, 0, nullptr);
  expectValues(runs, {-0.6744897501960817, 0.6744897501960817, NA});
  // Method 5 (Gumbel) of one value divides by 0.
  std::vector<double> one{4};
  MultiKeySort single = sortOf(one);
  std::vector<double> d(1, 0);
  DblVector dv = view(d);
  single.runDistribution(dv, 5, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_TRUE(isNA(d[0]));
  threadErrorClear();
}

TEST_F(RankDistribution, NtilesAndSiegelTukeyRanks) {
  std::vector<double> x{8, 7, 6, 5, 4, 3, 2, 1};
  MultiKeySort s = sortOf(x);
  std::vector<double> out(8, -1);
  DblVector o = view(out);
  s.assignNtiles(o, 4, 1, 3, nullptr, NA);
  expectValues(out, {4, 4, 3, 3, 2, 2, 1, 1});
  std::vector<double> untouched(8, -1);
  DblVector u = view(untouched);
  // One tile, or more tiles than the 8 entries, is no error: the call returns with the output as
  // it was.
  s.assignNtiles(u, 1, 1, 3, nullptr, NA);
  s.assignNtiles(u, 9, 1, 3, nullptr, NA);
  EXPECT_FALSE(threadErrorPending());
  expectValues(untouched, std::vector<double>(8, -1));

  std::vector<double> plain{1, 2, 3, 4, 5};
  std::vector<double> st(5);
  DblVector sv = view(st);
  // Ranks are dealt from the ends inward: 1 to the lowest, 2 and 3 to the two highest, 4 and 5 to
  // the next from below.
  sortOf(plain).assignSiegelTukeyRanks(sv, nullptr);
  expectValues(st, {1, 4, 5, 3, 2});
  std::vector<double> tied{1, 2, 2, 4, 5};
  // The equal values would get 4 and 5 and share the mean 4.5.
  sortOf(tied).assignSiegelTukeyRanks(sv, nullptr);
  expectValues(st, {1, 4.5, 4.5, 3, 2});
  // The value 2 is a run by itself with total weight 0, so its mean rank has no divisor: error 29,
  // and NA replaces the 4.5 of the previous call.
  std::vector<double> zero{1, 0, 1, 1, 1};
  DblVector zw = view(zero);
  sortOf(plain).assignSiegelTukeyRanks(sv, &zw);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_TRUE(isNA(st[1]));
  threadErrorClear();
}

TEST_F(RankDistribution, ProbabilityTransforms) {
  struct Case {
    int32_t code;
    double p;
    double expected;
    int32_t error;
  };
  // The points of code 2 fit -ln(1 - p): 0.5 gives ln 2, and p = 1 would need ln 0, hence NA with
  // error 60. Code 0 at p = 0 also gives NA but raises nothing, and a missing p passes through
  // without an error.
  const Case cases[] = {
      {0, 0.2, -0.8416212335729142, 0},  // scipy norm.ppf
      {0, 0, NA, 0},
      {1, 0.3, 0.3, 0},
      {2, 0, 0, 0},
      {2, 0.5, std::log(2.0), 0},
      {2, 1, NA, 60},
      {3, 0, NA, 60},
      {3, 0.5, std::log(std::log(2.0)), 0},
      {4, 1, NA, 60},
      {5, 0.5, 0, 0},
      {5, 1.5, NA, 605},
      {6, 0.5, NA, 500},
      {1, NA, NA, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << " at " << c.p);
    const double v = probabilityTransform(c.code, c.p);
    if (isNA(c.expected)) {
      EXPECT_TRUE(isNA(v));
    } else {
      EXPECT_NEAR(v, c.expected, 1e-12);
    }
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
}

TEST_F(RankDistribution, OrderStatisticBrackets) {
  int32_t low = -5;
  int32_t high = -5;
  double frac = -1;
  // Positions count from 1 and the results from 0, with 9 as the highest index: 2.5 lies halfway
  // between the second and third statistics, indexes 1 and 2.
  EXPECT_EQ(orderStatisticBracket(2.5, 9, low, high, frac, nullptr), 0);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 2);
  EXPECT_EQ(frac, 0.5);
  EXPECT_EQ(orderStatisticBracket(0.5, 9, low, high, frac, nullptr), 0);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(frac, 0.5);
  EXPECT_EQ(orderStatisticBracket(NA, 9, low, high, frac, nullptr), -1);
  EXPECT_EQ(orderStatisticBracket(2, -1, low, high, frac, nullptr), -1);
  EXPECT_EQ(orderStatisticBracket(-1, 9, low, high, frac, nullptr), -1);
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();
  // Weights 2, 1, 3: cumulative 2, 3, 6. Position 2.5 lies between the
  // first statistic's last copy and the second's.
  std::vector<double> cum{2, 3, 6};
  DblVector q = view(cum);
  EXPECT_EQ(orderStatisticBracket(2.5, 2, low, high, frac, &q), 0);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
  // The first statistic has copies at positions 1 and 2, so 1.5 falls between two equal values; 7
  // lies past the total of 6 and is held at the last index.
  EXPECT_EQ(orderStatisticBracket(1.5, 2, low, high, frac, &q), 0);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(orderStatisticBracket(7, 2, low, high, frac, &q), 0);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 2);
}

TEST_F(RankDistribution, ShiftedHistogramAverage) {
  // m = 2, two output bins: two empty fine bins in front, then the data.
  std::vector<double> fine{0, 0, 1, 3, 2, 0};
  // In both calls the input has m * (bins + 1) counts: 6 for m = 2 and 3 for m = 1.
  std::vector<double> bins(2);
  DblVector out = view(bins);
  ashAverage(out, view(fine), 2);
  // Windows c[t] of two fine bins from t: 0, 1, 4, 5, 2; each output bin
  // averages the two windows that hold its first fine bin (t = 1, 2 and
  // t = 3, 4), so the six values are all counted.
  expectValues(bins, {2.5, 3.5});
  // One shift is the plain histogram of the bins behind the empty one.
  std::vector<double> plain(2);
  DblVector one = view(plain);
  std::vector<double> counts{0, 4, 2};
  ashAverage(one, view(counts), 1);
  expectValues(plain, {4, 2});
}

}  // namespace
}  // namespace tamrix
