// Random draws of the distributions: the continuous ones invert their
// distribution functions at one uniform of the thread's generator; the
// discrete ones are checked by their moments over many draws from fixed
// seeds (five standard errors: far from chance, close enough to catch a
// wrong parameter or branch).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/discrete_distributions.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

// Gives each test a clean error state and one generator in a known position. The fixed seed makes
// the statistical tests repeatable: a given implementation passes or fails the same way on each
// run, even though the tolerances are stated in standard errors.
class RandomDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any draw, because draws return NA while an error is pending.
    threadErrorClear();
    createThreadGenerators(1);
    // Seeding acts on generators that already exist, so it follows their creation.
    seedThreadGenerators(20240611);
  }
  void TearDown() override {
    // The generators belong to the thread, not to the fixture object, so they would otherwise
    // outlive the test.
    destroyThreadGenerators();
    threadErrorClear();
  }
};

// Pairs a draw with the quantile function of the same distribution. The parameters are written out
// in both lambdas and have to match, or the comparison is meaningless.
struct Inversion {
  const char* name;
  std::function<double()> draw;
  std::function<double(double)> quantile;
};

// A draw is expected to be the quantile at one uniform u, so it can be predicted exactly by
// reading that u ahead of time from a copy of the generator.
TEST_F(RandomDraws, ContinuousDrawsAreQuantilesOfTheNextUniform) {
  const Inversion cases[] = {
      {"beta", [] { return betaRandom(2, 3.5); }, [](double u) { return betaQuantile(u, 2, 3.5); }},
      {"t", [] { return tRandom(4.5); }, [](double u) { return studentTQuantile(u, 4.5); }},
      {"chi-square", [] { return chiSquareRandom(3); }, [](double u) { return chiSquareQuantile(u, 3); }},
      {"F", [] { return fRandom(4, 9); }, [](double u) { return fQuantile(u, 4, 9); }},
      {"gamma", [] { return gammaRandom(2, 0.7); }, [](double u) { return gammaQuantile(u, 2, 0.7); }},
      {"logistic", [] { return logisticRandom(); }, [](double u) { return logit(u); }},
      {"extreme value", [] { return extremeValueRandom(); }, [](double u) { return cloglog(u); }},
      {"Laplace", [] { return laplaceRandom(); }, [](double u) { return laplaceQuantile(u); }},
      {"exponential", [] { return exponentialRandom(3); },
       [](double u) { return exponentialQuantile(u, 3); }},
      {"Weibull", [] { return weibullRandom(2, 1.5); }, [](double u) { return weibullQuantile(u, 2, 1.5); }},
      {"Cauchy", [] { return cauchyRandom(1, 2); }, [](double u) { return cauchyQuantile(u, 1, 2); }},
      {"Pareto", [] { return paretoRandom(1.5, 3); }, [](double u) { return paretoQuantile(u, 1.5, 3); }},
      {"uniform", [] { return uniformRandom(-2, 5); }, [](double u) { return uniformQuantile(u, -2, 5); }},
      {"GED", [] { return gedRandom(1.3); }, [](double u) { return gedQuantile(u, 1.3); }},
  };
  for (const Inversion& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 5; ++i) {
      // The clone has to be taken before the draw. Reading from it reveals the next uniform
      // without moving the thread's own generator.
      std::unique_ptr<RndGen> copy = threadGenerators(0)->clone();
      const double expected = c.quantile(copy->nextUniform());
      // Compared bit for bit: both sides should run the same computation on the same uniform.
      EXPECT_EQ(c.draw(), expected);
      // If the draw took one uniform, both generators now stand at the same place and their next
      // values agree. The comparison itself advances the thread's generator, so a pass of the loop
      // uses two uniforms.
      EXPECT_EQ(threadGenerators(0)->nextUniform(), copy->nextUniform()) << "one uniform per draw";
    }
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Normal deviates are produced in pairs. The copy reads both ahead; the first draw must use z1 and
// the second z2, so the other half of the pair may not be thrown away between calls.
TEST_F(RandomDraws, LognormalTakesOneNormalDeviate) {
  std::unique_ptr<RndGen> copy = threadGenerators(0)->clone();
  const double z1 = copy->nextNormal();
  const double z2 = copy->nextNormal();
  // The first parameter is the mean of the logarithm and the second its standard deviation, hence
  // exp(2 z1 + 0.5).
  EXPECT_DOUBLE_EQ(lognormalRandom(0.5, 2), std::exp(z1 * 2 + 0.5));
  EXPECT_DOUBLE_EQ(lognormalRandom(0, 1), std::exp(z2)) << "the second deviate of the pair";
}

// The arguments are valid, so the NA results come from the pending 605 alone.
TEST_F(RandomDraws, DrawsGiveNAWithoutDrawingWhileAnErrorIsPending) {
  std::unique_ptr<RndGen> copy = threadGenerators(0)->clone();
  threadErrorSet(605);
  EXPECT_TRUE(isNA(betaRandom(2, 3)));
  EXPECT_TRUE(isNA(gammaRandom(1, 1)));
  EXPECT_TRUE(isNA(lognormalRandom(0, 1)));
  EXPECT_TRUE(isNA(poissonRandom(3)));
  EXPECT_TRUE(isNA(randomIntegerUpTo(9)));
  EXPECT_EQ(currentThreadErrorCode(), 605);
  threadErrorClear();
  // Shows that the refused draws consumed nothing: the generator still yields the same uniform as
  // the copy taken beforehand.
  EXPECT_EQ(threadGenerators(0)->nextUniform(), copy->nextUniform());
}

// The expected moments are the theoretical ones. For binomial 20, 0.85 the mean is 20 * 0.85 = 17
// and the variance 17 * 0.15 = 2.55. The negative binomial counts failures before the third
// success: 3 * 0.6 / 0.4 = 4.5, and 4.5 / 0.4 = 11.25. Integers 0 to 9 have variance (10^2 - 1) /
// 12 = 8.25. An unbounded distribution has INFINITY as its largest value.
struct Moments {
  std::string name;
  std::function<double()> draw;
  double mean;
  double variance;
  double largest;  // draws lie in 0 .. largest
};

TEST_F(RandomDraws, DiscreteDrawsHaveTheirDistributionsMoments) {
  const Moments cases[] = {
      // Binomial: counting below 25 trials, the Poisson limit, rejection;
      // each with p above 1/2 too, which counts the failures.
      {"binomial 10, 0.3", [] { return binomialRandom(10, 0.3); }, 3, 2.1, 10},
      {"binomial 20, 0.85", [] { return binomialRandom(20, 0.85); }, 17, 2.55, 20},
      {"binomial 200, 0.002", [] { return binomialRandom(200, 0.002); }, 0.4, 0.3992, 200},
      {"binomial 300, 0.999", [] { return binomialRandom(300, 0.999); }, 299.7, 0.2997, 300},
      {"binomial 500, 0.3", [] { return binomialRandom(500, 0.3); }, 150, 105, 500},
      {"binomial 1e6, 0.7", [] { return binomialRandom(1e6, 0.7); }, 7e5, 2.1e5, 1e6},
      {"Poisson 0.8", [] { return poissonRandom(0.8); }, 0.8, 0.8, INFINITY},
      {"Poisson 11.5", [] { return poissonRandom(11.5); }, 11.5, 11.5, INFINITY},
      {"Poisson 12", [] { return poissonRandom(12); }, 12, 12, INFINITY},
      {"Poisson 3000", [] { return poissonRandom(3000); }, 3000, 3000, INFINITY},
      {"negative binomial 3, 0.4", [] { return negBinomialRandom(3, 0.4); }, 4.5, 11.25, INFINITY},
      {"negative binomial 1, 1", [] { return negBinomialRandom(1, 1); }, 0, 0, 0},
      {"integer up to 9", [] { return randomIntegerUpTo(9); }, 4.5, 8.25, 9},
  };
  const int n = 20000;
  for (const Moments& c : cases) {
    SCOPED_TRACE(c.name);
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < n; ++i) {
      const double k = c.draw();
      // Draws are returned as doubles but must be whole numbers. ASSERT leaves the test at the
      // first bad one, as a wrong branch would otherwise report thousands.
      ASSERT_EQ(k, std::floor(k));
      ASSERT_GE(k, 0.0);
      ASSERT_LE(k, c.largest);
      sum += k;
      squares += k * k;
    }
    const double mean = sum / n;
    // For binomial 1e6, 0.7 two numbers near 4.9e11 are subtracted to leave about 2.1e5. The
    // rounding lost there is tiny beside the allowed band, which is 8 * sqrt(2 / 20000), or 8
    // percent of the variance.
    const double variance = squares / n - mean * mean;
    // For Poisson 3000 the standard error is sqrt(3000 / 20000), about 0.39, so the mean may be
    // off by about 1.9. With variance 0, as for negative binomial 1, 1, only the 1e-12 remains.
    EXPECT_NEAR(mean, c.mean, 5.0 * std::sqrt(c.variance / n) + 1e-12);
    // The variance of the sample variance is about 2 var^2 / n for these
    // near-normal shapes; the skewed ones get a wider band.
    EXPECT_NEAR(variance, c.variance, 8.0 * c.variance * std::sqrt(2.0 / n) + 1e-9);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Two distributions can share mean and variance and still differ in shape, so here the frequency
// of each single value is compared.
TEST_F(RandomDraws, BinomialDrawsFollowTheProbabilities) {
  // Frequencies of the rejection branch against the probabilities.
  const double n = 60;
  const double p = 0.35;
  // One counter for each outcome 0 to 60. The draw is used directly as the index, which relies on
  // it being a whole number in that range.
  std::vector<int> counts(61, 0);
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) ++counts[static_cast<size_t>(binomialRandom(n, p))];
  // The mean is 21 and the standard deviation about 3.7, so 10 to 32 spans some three deviations
  // either side. Further out the expected counts become too small for a square-root error band.
  for (int k = 10; k <= 32; ++k) {
    SCOPED_TRACE(k);
    const double expected = draws * binomialProbability(k, n, p);
    // A count varies by roughly the square root of its expectation. At k = 21 about 3200 draws are
    // expected, so the band is near 285 either way.
    EXPECT_NEAR(counts[static_cast<size_t>(k)], expected, 5.0 * std::sqrt(expected) + 1);
  }
}

// With success probability 0 the third success never comes, so the number of failures has no
// distribution; the answer is NA with 605.
TEST_F(RandomDraws, NegativeBinomialWithNoChanceOfSuccessIsRefused) {
  EXPECT_TRUE(isNA(negBinomialRandom(3, 0)));
  EXPECT_THAT(0, HasPendingError(605));
}

TEST_F(RandomDraws, RandomIntegersCoverZeroToX) {
  std::vector<int> seen(6, 0);
  for (int i = 0; i < 3000; ++i) {
    const double r = randomIntegerUpTo(5);
    // Checked before the value serves as an index into the six counters.
    ASSERT_TRUE(r >= 0 && r <= 5 && r == std::floor(r)) << r;
    ++seen[static_cast<size_t>(r)];
  }
  // Each of the six values is expected 500 times with a standard deviation of about 20, so 400
  // lies nearly five deviations below. A generator that missed 0 or 5, or gave an end only half
  // its share, fails here.
  for (int k = 0; k <= 5; ++k) EXPECT_GT(seen[static_cast<size_t>(k)], 400) << k;
  // With an upper limit of 0 the only possible draw is 0.
  EXPECT_EQ(randomIntegerUpTo(0), 0.0);
  for (int i = 0; i < 200; ++i) ASSERT_LE(randomIntegerUpTo(2.5), 2.0) << "whole numbers up to x";
  // A NA limit passes through quietly, whereas a negative one is an error with 603. The quiet case
  // goes first so that code 0 can be checked.
  EXPECT_TRUE(isNA(randomIntegerUpTo(NA)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(randomIntegerUpTo(-1)));
  EXPECT_THAT(0, HasPendingError(603));
}

}  // namespace
}  // namespace tamrix
