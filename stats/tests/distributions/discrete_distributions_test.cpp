/*
 * Checks the binomial, Poisson and negative binomial functions on cases small enough to work by
 * hand, then their refusals, then the general quantile search. The search takes the distribution
 * function as an argument, so it is driven with a counting wrapper around poissonCdf and with a
 * flat function that never reaches its target. Results are read together with the thread's pending
 * error code, which must be cleared between a failing call and the next one judged.
 */
#include "stats/distributions/discrete_distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/incomplete_gamma.h"

namespace tamrix {
namespace {

class DiscreteDistributions : public testing::ThreadErrorFixture {};

TEST_F(DiscreteDistributions, KnownValues) {
  // The sum is (1 + 5 + 10) / 32 = 0.5 exactly. The quantile of 0.5 on the next line is therefore
  // 2, the smallest count whose distribution function reaches 0.5; a strict comparison would give
  // 3.
  EXPECT_DOUBLE_EQ(binomialCdf(2, 5, 0.5), 0.5);
  EXPECT_EQ(binomialQuantile(0.5, 5, 0.5), 2.0);
  EXPECT_EQ(binomialQuantile(1, 7, 0.3), 7.0);
  EXPECT_EQ(binomialQuantile(0.3, 7, 0), 0.0);
  EXPECT_EQ(binomialQuantile(0.3, 7, 1), 7.0);
  // A count that is fractional or above n simply has probability 0. A fractional n is refused with
  // 606 in the next test.
  EXPECT_EQ(binomialProbability(2.5, 5, 0.5), 0.0);
  EXPECT_EQ(binomialProbability(6, 5, 0.5), 0.0);
  EXPECT_DOUBLE_EQ(binomialProbability(2, 5, 0.5), 10.0 / 32.0);
  // All the mass at one end when p is 0 or 1.
  EXPECT_EQ(binomialProbability(0, 5, 0), 1.0);
  EXPECT_EQ(binomialProbability(5, 5, 1), 1.0);
  EXPECT_EQ(binomialProbability(3, 5, 1), 0.0);
  EXPECT_EQ(binomialCdf(3, 5, 1), 0.0);
  EXPECT_EQ(binomialCdf(0, 5, 0), 1.0);

  EXPECT_DOUBLE_EQ(poissonProbability(0, 3), std::exp(-3.0));
  EXPECT_DOUBLE_EQ(poissonProbability(4, 3), std::exp(-3.0) * 81.0 / 24.0);
  EXPECT_EQ(poissonProbability(1.5, 3), 0.0);
  EXPECT_EQ(poissonCdf(-1, 3), 0.0);
  // A fractional argument counts up to the whole number below it, here 2, and the terms for 0, 1
  // and 2 are 1, 3 and 9/2 times e^-3.
  EXPECT_DOUBLE_EQ(poissonCdf(2.7, 3), std::exp(-3.0) * (1 + 3 + 4.5));
  // F(2) is about 0.42 and F(3) about 0.65, so the median is 3.
  EXPECT_EQ(poissonQuantile(0.5, 3), 3.0);

  EXPECT_DOUBLE_EQ(negBinomialCdf(0, 1, 0.5), 0.5);
  // Two failures before the third success can fall in C(4, 2) = 6 orders, each with probability
  // 0.5^5.
  EXPECT_DOUBLE_EQ(negBinomialProbability(2, 3, 0.5), 6.0 / 32.0);
  EXPECT_EQ(negBinomialProbability(0, 3, 1), 1.0);
  EXPECT_EQ(negBinomialProbability(2, 3, 1), 0.0);
  EXPECT_EQ(negBinomialQuantile(0.5, 1, 1), 0.0);
  EXPECT_EQ(poissonQuantile(0, 3), 0.0);
  EXPECT_EQ(negBinomialQuantile(0, 2, 0.3), 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(DiscreteDistributions, InvalidArgumentsRaiseTheirErrors) {
  // A success probability of 0 has no single code: the negative binomial quantile raises 60, while
  // the probability and the distribution function raise 605.
  const struct {
    const char* what;
    std::function<double()> call;
    int32_t code;
  } cases[] = {
      // An infinite quantile is NA without an error.
      {"poissonQuantile(1, 3)", [] { return poissonQuantile(1, 3); }, 0},
      {"negBinomialQuantile(0.5, 2, 0)", [] { return negBinomialQuantile(0.5, 2, 0); }, 60},
      {"negBinomialQuantile(1, 2, 0.3)", [] { return negBinomialQuantile(1, 2, 0.3); }, 0},
      {"negBinomialProbability(1, 2, 0)", [] { return negBinomialProbability(1, 2, 0); }, 605},
      {"negBinomialCdf(1, 2, 0)", [] { return negBinomialCdf(1, 2, 0); }, 605},
      {"binomialCdf(1, 4.5, 0.3)", [] { return binomialCdf(1, 4.5, 0.3); }, 606},
      {"binomialProbability(1, 4, 1.2)", [] { return binomialProbability(1, 4, 1.2); }, 605},
      {"binomialRandom(-3, 0.5)", [] { return binomialRandom(-3, 0.5); }, 603},
      {"poissonCdf(1, 0)", [] { return poissonCdf(1, 0); }, 603},
      {"poissonRandom(-1)", [] { return poissonRandom(-1); }, 603},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    EXPECT_TRUE(isNA(c.call()));
    EXPECT_THAT(0, HasPendingError(c.code));
  }
}

int cdfCalls = 0;

// Adapts poissonCdf to the three-argument form the search calls. The search passes on two
// parameters and the Poisson needs only lambda.
double countedPoissonCdf(double k, double lambda, double) {
  ++cdfCalls;
  return poissonCdf(k, lambda);
}

TEST_F(DiscreteDistributions, QuantileSearchWidensAndBisectsTheBracket) {
  const double lambda = 7.5;
  // Targets just above F(k - 1) and at F(k) exactly, so the answer is k.
  for (double k : {0.0, 3.0, 8.0, 15.0, 20.0}) {
    for (bool atStep : {false, true}) {
      // For k = 3, a target just above F(2) must not stop at 2, and a target equal to F(3) must
      // not run on to 4. There is no step below k = 0, so any small positive target serves.
      const double q = atStep ? poissonCdf(k, lambda) : (k == 0 ? 1e-6 : poissonCdf(k - 1, lambda) + 1e-12);
      const struct {
        // The starts cover both ends at the answer, neighbours around it, a bracket that must
        // widen upwards (1, 0) or downwards (90, 80) for most k, and fractional ends that still
        // have to yield a whole count.
        double hi, lo;
      } starts[] = {{k, k}, {k + 1, k}, {1, 0}, {90, 80}, {3.5, 1}, {k + 0.5, k - 0.5}};
      for (const auto& s : starts) {
        SCOPED_TRACE(::testing::Message() << "k " << k << " q " << q << " starts " << s.hi << ", " << s.lo);
        EXPECT_EQ(discreteQuantileSearch(countedPoissonCdf, q, s.hi, s.lo, lambda, 0), k);
        EXPECT_EQ(currentThreadErrorCode(), 0);
      }
    }
  }
  // The loop above has already run the counter up.
  cdfCalls = 0;
  const double q = poissonCdf(8, lambda);
  EXPECT_EQ(discreteQuantileSearch(countedPoissonCdf, q, 8, 8, lambda, 0), 8.0);
  // Two evaluations are the fewest that can settle it: F(8) reaches q and F(7) does not.
  EXPECT_EQ(cdfCalls, 2) << "both starts at the answer";
}

TEST_F(DiscreteDistributions, QuantileSearchThatCannotSettleRaises63) {
  // No count brackets 0.5 when the function stays at 0.25, so the widening has to give up with an
  // error and not run for ever.
  const DiscreteCdf flat = [](double, double, double) { return 0.25; };
  EXPECT_TRUE(isNA(discreteQuantileSearch(flat, 0.5, 2, 1, 0, 0)));
  EXPECT_THAT(0, HasPendingError(63));
  threadErrorClear();
  EXPECT_TRUE(isNA(discreteQuantileSearch(flat, NA, 2, 1, 0, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
