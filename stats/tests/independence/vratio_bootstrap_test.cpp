// The variance ratio bootstraps: the multipliers' moments, reproducible
// replications from equal seeds, probabilities by strict comparison, NA
// statistics that keep NA probabilities, what robust errors leave out, the
// lag window of the permutations and the unknown methods.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/error_codes.h"
#include "runtime/random/random_generator.h"
#include "runtime/thread_error.h"
#include "stats/independence/vratio_bootstrap.h"
#include "stats/independence/vratio_result.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

// A random walk: each element is the running level after one more normal step, so x[0] is already
// 10 plus a draw. It has its own generator, separate from the RndGen under test.
std::vector<double> walk(int32_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  std::vector<double> x(static_cast<size_t>(n));
  double level = 10;
  for (double& v : x) v = (level += normal(rng));
  return x;
}

// The positions 0..n-1. Passed as observations they put the whole series in the sample; the
// shuffle test uses them as the starting order and as the sorted result.
std::vector<int32_t> allOf(size_t n) {
  std::vector<int32_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(VratioMultipliers, HaveMeanZeroAndVarianceOne) {
  // The two-point law by its closed form, then a million draws of each law.
  EXPECT_NEAR(-0.6180339887498949 * 0.7236067977499789 + 1.618033988749895 * (1 - 0.7236067977499789), 0,
              1e-15);
  for (const int32_t law : {vrdist::kTwoPoint, vrdist::kRademacher, vrdist::kNormal}) {
    SCOPED_TRACE(law);
    std::unique_ptr<RndGen> g = createRndGen(1);
    g->seed(99);
    std::vector<double> m(1000000);
    drawMultipliers(m, law, *g);
    double sum = 0, squares = 0;
    for (const double v : m) {
      sum += v;
      squares += v * v;
    }
    const double mean = sum / m.size();
    // The mean of a million draws with variance 1 has a standard error of 0.001, so the bound is
    // five standard errors wide. With the fixed seed the outcome is the same on each run.
    EXPECT_NEAR(mean, 0, 0.005);
    EXPECT_NEAR(squares / m.size() - mean * mean, 1, 0.01);
  }
  std::vector<double> m(3);
  std::unique_ptr<RndGen> g = createRndGen(1);
  // Code 3 is none of the three laws and must raise an error instead of drawing.
  drawMultipliers(m, 3, *g);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
  // The pending error belongs to the thread, not to this test, and would otherwise make later
  // checks of threadErrorPending fail.
  threadErrorClear();
}

struct WildRun {
  VratioResult result;
  std::vector<double> matrix;
};

// Runs one wild bootstrap of 199 replications over the full series for the periods 2, 4 and 8. The
// generator is created and seeded anew on each call, so a result depends only on the arguments. It
// is lent as a raw pointer, and g keeps it alive until the run has ended.
WildRun wild(const std::vector<double>& x, int32_t flags, int32_t seed, int32_t distribution) {
  WildRun r;
  std::unique_ptr<RndGen> g = createRndGen(4);
  g->seed(seed);
  const std::vector<int32_t> periods = {2, 4, 8};
  const std::vector<int32_t> obs = allOf(x.size());
  computeVratio(r.result, vrdata::kOriginal, vrprob::kWildBootstrap, periods, x, obs, obs, 0, nullptr, flags,
                199, g.get(), &r.matrix, false, nullptr, distribution, vrties::kAverage);
  return r;
}

TEST(VratioBootstrap, EqualSeedsGiveEqualReplicationsAndProbabilities) {
  const std::vector<double> x = walk(150, 5);
  const int32_t flags = vrflag::kLevel | vrflag::kDemean | vrflag::kUnbiased;
  for (const int32_t law : {vrdist::kTwoPoint, vrdist::kRademacher, vrdist::kNormal}) {
    SCOPED_TRACE(law);
    const WildRun a = wild(x, flags, 7, law);
    const WildRun b = wild(x, flags, 7, law);
    const WildRun c = wild(x, flags, 8, law);
    ASSERT_FALSE(threadErrorPending());
    // Each replication stores five values: one for each of the three periods and two joint ones.
    ASSERT_EQ(a.matrix.size(), 199u * 5);
    EXPECT_EQ(a.matrix, b.matrix);
    // A different seed has to change the replications; otherwise the equality above would also
    // hold for a generator that ignores its seed.
    EXPECT_NE(a.matrix, c.matrix);
    for (int32_t i = 0; i < 3; ++i) {
      const double p = a.result.at(i, vrcol::kProbability);
      EXPECT_EQ(p, b.result.at(i, vrcol::kProbability));
      // NA is ruled out first, as the range checks below make sense only for a real number.
      ASSERT_FALSE(isNA(p));
      EXPECT_GE(p, 0);
      EXPECT_LE(p, 1);
      // A probability is a count of replications divided by 199, so multiplying back must give a
      // whole number: 20 replications beyond the statistic give 20 / 199, about 0.1005.
      EXPECT_NEAR(p * 199, std::round(p * 199), 1e-9);
    }
    EXPECT_FALSE(isNA(a.result.joint[0]));
    EXPECT_FALSE(isNA(a.result.joint[1]));
    EXPECT_FALSE(isNA(a.result.joint[2]));
  }
}

TEST(VratioBootstrap, RobustErrorsReplicateOnlyTheMaximum) {
  const std::vector<double> x = walk(120, 6);
  const WildRun r =
      wild(x, vrflag::kLevel | vrflag::kDemean | vrflag::kUnbiased | vrflag::kRobust, 3, vrdist::kTwoPoint);
  ASSERT_FALSE(threadErrorPending());
  // Four values instead of five: the three periods and the maximum. The second joint statistic is
  // not computed with robust errors, so it has no column and its two result entries stay NA.
  EXPECT_EQ(r.matrix.size(), 199u * 4);
  EXPECT_FALSE(isNA(r.result.joint[0]));
  EXPECT_TRUE(isNA(r.result.joint[1]));
  EXPECT_TRUE(isNA(r.result.joint[2]));
}

TEST(VratioBootstrap, PermutationsCompareStrictly) {
  // Every sign of a rising series is +1: each permutation repeats the
  // observed statistics exactly, and none lies strictly beyond them.
  std::vector<double> x(40);
  std::iota(x.begin(), x.end(), 1.0);
  std::unique_ptr<RndGen> g = createRndGen(2);
  g->seed(11);
  const std::vector<int32_t> periods = {2, 4};
  const std::vector<int32_t> obs = allOf(x.size());
  VratioResult r;
  std::vector<double> matrix;
  computeVratio(r, vrdata::kSigns, vrprob::kPermutation, periods, x, obs, obs, 0, nullptr, vrflag::kLevel, 50,
                g.get(), &matrix, false, nullptr, vrdist::kTwoPoint, vrties::kAverage);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_EQ(r.runFlags, vrflag::kLevel);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(isNA(r.at(i, vrcol::kZ)));
    // None of the 50 permutations counts, so the result is 0 / 50. Counting ties as well would
    // turn it into 1. The check on z comes first because an NA statistic would leave no
    // probability to compare.
    EXPECT_EQ(r.at(i, vrcol::kProbability), 0.0);
  }
  EXPECT_EQ(r.joint[0], 0.0);
  EXPECT_EQ(r.joint[2], 0.0);
}

TEST(VratioBootstrap, NAStatisticsKeepNAProbabilities) {
  const std::vector<double> x = walk(30, 9);
  std::unique_ptr<RndGen> g = createRndGen(1);
  g->seed(2);
  const std::vector<int32_t> periods = {2, 50};  // 50 is beyond the data
  const std::vector<int32_t> obs = allOf(x.size());
  VratioResult r;
  // The matrix pointer is null here: the probabilities must come out even when the caller doesn't
  // ask for the replications.
  computeVratio(r, vrdata::kOriginal, vrprob::kWildBootstrap, periods, x, obs, obs, 0, nullptr,
                vrflag::kLevel | vrflag::kDemean, 99, g.get(), nullptr, false, nullptr, vrdist::kRademacher,
                vrties::kAverage);
  ASSERT_FALSE(threadErrorPending());
  // The NA of the second period must not spread: period 2 fits into the 30 observations and keeps
  // its own probability.
  EXPECT_FALSE(isNA(r.at(0, vrcol::kProbability)));
  EXPECT_TRUE(isNA(r.at(1, vrcol::kZ)));
  EXPECT_TRUE(isNA(r.at(1, vrcol::kProbability)));
}

TEST(VratioBootstrap, UnknownMethodIsAnInternalError) {
  VratioResult r;
  VrBootstrapRun run;
  std::vector<double> matrix;
  // The result, run and matrix are all freshly constructed, so the method code 3 alone has to
  // decide the outcome.
  bootstrapProbabilities(r, vrcompute::kMaxAbsZ, 3, run, matrix);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInternal);
  threadErrorClear();
}

TEST(VratioPermutations, LagWindowAndShuffle) {
  const std::vector<int32_t> samples = {5, 6, 12};
  // Each sample s marks s - 3 to s: 5 gives 2..5, 6 gives 3..6 and 12 gives 9..12. Overlaps appear
  // once and the output ascends.
  EXPECT_EQ(markLagWindowPositions(20, samples, 3), (std::vector<int32_t>{2, 3, 4, 5, 6, 9, 10, 11, 12}));
  // The window of 1 would start at -2 and is cut off at position 0.
  EXPECT_EQ(markLagWindowPositions(20, std::vector<int32_t>{1}, 3), (std::vector<int32_t>{0, 1}));

  std::unique_ptr<RndGen> g = createRndGen(4);
  g->seed(21);
  std::vector<int32_t> v = allOf(50);
  shuffleIntsRandom(v, *g);
  std::vector<int32_t> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  // Sorting back to 0..49 proves that the shuffle only moves values, losing and repeating none.
  EXPECT_EQ(sorted, allOf(50));
  EXPECT_NE(v, allOf(50));
  // Reseeding restarts the sequence. The second shuffle must also begin from the same order, since
  // equal draws applied to another order give another result.
  g->seed(21);
  std::vector<int32_t> again = allOf(50);
  shuffleIntsRandom(again, *g);
  EXPECT_EQ(again, v);
}

TEST(VratioInnovations, StartNoEarlierThanTheLowerBound) {
  const std::vector<double> x = {5, 6, 8, 7, 9, 12, 11, 13};
  const std::vector<int32_t> obs = {4, 5, 6, 7};
  const std::vector<int32_t> pairs = {104, 105, 106, 107};
  std::vector<double> innov;
  std::vector<int32_t> positions, pairing;
  // The period is 2 and the lower bound 3. Without the bound the innovations would start at
  // observation 2 and there would be six of them.
  prepareBootstrapInnovations(innov, positions, &pairing, 2, x, obs, pairs, 3, nullptr, vrflag::kLevel);
  // start = max(4 - 2, 3) = 3: the differences at observations 3 .. 7.
  EXPECT_EQ(innov, (std::vector<double>{-1, 2, 3, -1, 2}));
  // Positions are observations counted from the start, 4 - 3 = 1 up to 7 - 3 = 4. The innovation
  // at index 0 belongs to observation 3, before the sample, and serves only as a lag.
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3, 4}));
  // The pair observations are shifted by the same start, 104 - 3 = 101, so both index lists stay
  // aligned element by element.
  EXPECT_EQ(pairing, (std::vector<int32_t>{101, 102, 103, 104}));
}

}  // namespace
}  // namespace tamrix
