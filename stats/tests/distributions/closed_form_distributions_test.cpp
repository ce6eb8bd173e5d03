/*
 * Checks the closed-form densities, distribution functions, tails and quantiles by four routes:
 * exact values, finite differences, refused arguments and quantile round trips. NA alone does not
 * tell an infinite result from a refused argument, so the tests also read the thread's error code,
 * which is 0 for the first and nonzero for the second. That code is shared state that outlives a
 * call, so the refusal table clears it before evaluating each row. Tests that expect no error at
 * all read it once at the end, which covers every call before it.
 */
#include "stats/distributions/closed_form_distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

// KnownValues expects code 0 without clearing first, so these tests depend on starting with no
// pending error.
class ClosedFormDistributions : public testing::ThreadErrorFixture {};

// One evaluated case. The value in got is computed while the table is being built, so an error
// raised by a row shows only in the check after the loop, which cannot name the row.
struct Exact {
  const char* what;
  double got;
  double expected;
  // It is multiplied by the size of the expected value, so a row that expects 0 must be hit
  // exactly. For an expected 1.0 the default admits the next double above, 2.2e-16 away, but not
  // the second.
  double tolerance = 4e-16;  // relative
};

// Values the closed forms give exactly or to the last digits.
TEST_F(ClosedFormDistributions, KnownValues) {
  // Two rows use 710 because e^710 overflows a double: a plain e^x / (1 + e^x) would be inf / inf
  // there. Others are traced easily. For the Weibull quantile, -log(1 - p) is 1, its cube root is
  // 1, and scale 2 gives 2. For the Pareto quantile, 1 / 0.25^(1/2) is 2. For the Cauchy quantile,
  // 1 + 2 tan(pi/4) is 3. With r = 2 the ged functions must agree with the normal ones.
  const Exact cases[] = {
      {"invLogit(710)", invLogit(710), 1.0},
      {"invLogit(0)", invLogit(0), 0.5},
      {"invLogitOfNegative(2)", invLogitOfNegative(2), 1 / (1 + std::exp(2.0))},
      {"logisticDensity(0)", logisticDensity(0), 0.25},
      {"extremeValueCdf(0)", extremeValueCdf(0), 1 - std::exp(-1.0)},
      {"extremeValueSurvival(0)", extremeValueSurvival(0), std::exp(-1.0)},
      {"extremeValueDensity(710)", extremeValueDensity(710), 0.0},
      {"laplaceQuantile(0.25)", laplaceQuantile(0.25), std::log(0.5)},
      {"laplaceCdf(0)", laplaceCdf(0), 0.5},
      {"laplaceCdf(2)", laplaceCdf(2), 1 - 0.5 * std::exp(-2.0)},
      {"laplaceDensity(-1)", laplaceDensity(-1), 0.5 * std::exp(-1.0)},
      {"exponentialDensity(-1, 2)", exponentialDensity(-1, 2), 0.0},
      {"exponentialDensity(1, 2)", exponentialDensity(1, 2), 0.5 * std::exp(-0.5)},
      {"exponentialSurvival(1500, 2)", exponentialSurvival(1500, 2), 0.0},
      {"exponentialQuantile(0, 2)", exponentialQuantile(0, 2), 0.0},
      {"weibullQuantile(1 - 1/e, 2, 3)", weibullQuantile(1 - std::exp(-1.0), 2, 3), 2.0},
      {"weibullCdf(-1, 2, 3)", weibullCdf(-1, 2, 3), 0.0},
      {"lognormalDensity(1, 0, 1)", lognormalDensity(1, 0, 1), 0.3989422804014327},
      {"lognormalCdf(0, 0, 1)", lognormalCdf(0, 0, 1), 0.0},
      {"cauchyQuantile(0.75, 1, 2)", cauchyQuantile(0.75, 1, 2), 3.0},
      {"uniformCdf(2, 0, 1)", uniformCdf(2, 0, 1), 1.0},
      {"uniformCdf(0.25, 0, 1)", uniformCdf(0.25, 0, 1), 0.25},
      {"uniformDensity(0.5, 0, 4)", uniformDensity(0.5, 0, 4), 0.25},
      {"uniformQuantile(0.5, -1, 3)", uniformQuantile(0.5, -1, 3), 1.0},
      {"paretoCdf(0.5, 1, 2)", paretoCdf(0.5, 1, 2), 0.0},
      {"paretoQuantile(0.75, 1, 2)", paretoQuantile(0.75, 1, 2), 2.0},
      {"paretoDensity(2, 1, 2)", paretoDensity(2, 1, 2), 0.25},
      {"gedDensity(0, 2)", gedDensity(0, 2), 0.3989422804014327},
      {"gedDensity(1.5, 2)", gedDensity(1.5, 2), normalDensity(1.5), 4e-15},
      {"gedLogDensity(1.5, 2)", gedLogDensity(1.5, 2), std::log(normalDensity(1.5)), 4e-15},
      {"gedCdf(-1.2, 2)", gedCdf(-1.2, 2), normalCdf(-1.2, 0), 4e-15},
      // r = 1 is the Laplace with unit variance.
      {"gedCdf(1, 1)", gedCdf(1, 1), laplaceCdf(std::sqrt(2.0)), 4e-15},
      {"gedUpperTail(0, 3)", gedUpperTail(0, 3), 0.5},
      {"gedCdf(0, 0.7)", gedCdf(0, 0.7), 0.5},
      {"gedQuantile(0.5, 1.7)", gedQuantile(0.5, 1.7), 0.0},
  };
  for (const Exact& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.got, c.expected, c.tolerance * std::fabs(c.expected));
  }
  // Underflow, overflow and arguments below the support are ordinary input here and must leave no
  // code behind.
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The logistic and extreme-value density derivatives against central
// differences of the densities and of their first derivatives, and the far
// tails where e^x overflows.
TEST_F(ClosedFormDistributions, DensityDerivativesMatchDifferencesAndVanishFarOut) {
  // A central difference is off by about h^2, or 1e-10, from truncation and about 1e-16 / h, or
  // 1e-11, from rounding. Both stay below the 1e-9 allowed; a much smaller step would let the
  // rounding take over.
  const double h = 1e-5;
  for (double x : {-30.0, -4.0, -0.7, 0.0, 0.3, 2.5, 9.0}) {
    SCOPED_TRACE(x);
    const double d1 = (logisticDensity(x + h) - logisticDensity(x - h)) / (2 * h);
    // The bound is scaled by the density and not by the derivative, because the derivative is 0 at
    // x = 0 and would leave no room there. At x = -30 the density is about 1e-13, so an absolute
    // bound would accept anything.
    EXPECT_NEAR(logisticDensityDerivative(x), d1, 1e-9 * logisticDensity(x));
    const double d2 = (logisticDensityDerivative(x + h) - logisticDensityDerivative(x - h)) / (2 * h);
    EXPECT_NEAR(logisticDensitySecondDerivative(x), d2, 1e-9 * logisticDensity(x));
    // Outside this range the absolute bound would prove nothing for the extreme value density. At
    // x = 9 it is exp(9 - e^9), with e^9 about 8100, which is 0 as a double, and at x = -30 it is
    // far below 1e-9.
    if (x > -20 && x < 3) {
      const double e1 = (extremeValueDensity(x + h) - extremeValueDensity(x - h)) / (2 * h);
      EXPECT_NEAR(extremeValueDensityDerivative(x), e1, 1e-9);
      const double e2 =
          (extremeValueDensityDerivative(x + h) - extremeValueDensityDerivative(x - h)) / (2 * h);
      EXPECT_NEAR(extremeValueDensitySecondDerivative(x), e2, 1e-9);
    }
  }
  // At 800 e^x is infinite and exp(-e^x) is 0, so multiplying them directly would give NaN, which
  // fails an equality check. At -800 e^x itself underflows to 0.
  for (double x : {-800.0, 800.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(logisticDensity(x), 0.0);
    EXPECT_EQ(logisticDensityDerivative(x), 0.0);
    EXPECT_EQ(logisticDensitySecondDerivative(x), 0.0);
    EXPECT_EQ(extremeValueDensityDerivative(x), 0.0);
    EXPECT_EQ(extremeValueDensitySecondDerivative(x), 0.0);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ClosedFormDistributions, LogitOfZeroAndOneCountsAsNAWithoutAnError) {
  // The logit is infinite at both ends of the unit interval. That counts as a missing result and
  // not as a bad argument, unlike logit(1.5) in the refusal table, which raises 605.
  EXPECT_TRUE(isNA(logit(0)));
  EXPECT_TRUE(isNA(logit(1)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(gedUpperTail(-1, 2))) << "callers apply the symmetry";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The call is stored unevaluated, because the error state has to be cleared just before it runs
// and read just after.
struct Refusal {
  const char* what;
  std::function<double()> call;
  int32_t code;
};

TEST_F(ClosedFormDistributions, InvalidArgumentsRaiseTheirErrors) {
  // Rows with code 0 have an infinite result, which is NA without an error. In the others, 632
  // goes with uniform bounds that do not increase, 603 with a scale or shape that is zero or
  // negative, and 605 with a probability outside 0 to 1.
  const Refusal cases[] = {
      {"cloglog(0)", [] { return cloglog(0); }, 0},
      {"cloglog(1)", [] { return cloglog(1); }, 0},
      {"exponentialQuantile(1, 2)", [] { return exponentialQuantile(1, 2); }, 0},
      {"weibullQuantile(1, 2, 3)", [] { return weibullQuantile(1, 2, 3); }, 0},
      {"uniformDensity(0.5, 1, 1)", [] { return uniformDensity(0.5, 1, 1); }, 632},
      {"uniformCdf(0.5, 2, 1)", [] { return uniformCdf(0.5, 2, 1); }, 632},
      {"uniformQuantile(0.5, 2, 1)", [] { return uniformQuantile(0.5, 2, 1); }, 632},
      {"exponentialDensity(1, 0)", [] { return exponentialDensity(1, 0); }, 603},
      {"weibullCdf(1, -2, 3)", [] { return weibullCdf(1, -2, 3); }, 603},
      {"lognormalCdf(1, 0, 0)", [] { return lognormalCdf(1, 0, 0); }, 603},
      {"paretoDensity(2, 1, -1)", [] { return paretoDensity(2, 1, -1); }, 603},
      {"cauchyQuantile(0.5, 0, -1)", [] { return cauchyQuantile(0.5, 0, -1); }, 603},
      {"gedDensity(1, 0)", [] { return gedDensity(1, 0); }, 603},
      {"logit(1.5)", [] { return logit(1.5); }, 605},
      {"laplaceQuantile(-0.1)", [] { return laplaceQuantile(-0.1); }, 605},
      {"paretoQuantile(2, 1, 1)", [] { return paretoQuantile(2, 1, 1); }, 605},
      {"gedQuantile(1.1, 2)", [] { return gedQuantile(1.1, 2); }, 605},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row is judged on its own call, so a code from the row before must not linger.
    threadErrorClear();
    EXPECT_TRUE(isNA(c.call()));
    EXPECT_THAT(0, HasPendingError(c.code));
  }
  threadErrorClear();
  // A missing value passes through without an error.
  EXPECT_TRUE(isNA(uniformDensity(NA, 0, 1)));
  EXPECT_TRUE(isNA(exponentialCdf(NA, 2)));
  EXPECT_TRUE(isNA(gedCdf(NA, 2)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ClosedFormDistributions, QuantilesInvertTheDistributionFunctions) {
  for (double p : {1e-9, 0.02, 0.4, 0.5, 0.93, 0.999999}) {
    SCOPED_TRACE(p);
    // A bound proportional to p is demanding in the lower tail. At p = 1e-9, forming 1 - p rounds
    // by about 1e-16, a relative error of 1e-7, so both directions have to work from the small
    // quantity itself to stay within 1e-14.
    EXPECT_NEAR(extremeValueCdf(cloglog(p)), p, 1e-14 * p);
    EXPECT_NEAR(laplaceCdf(laplaceQuantile(p)), p, 1e-15);
    EXPECT_NEAR(exponentialCdf(exponentialQuantile(p, 3), 3), p, 1e-14 * p);
    EXPECT_NEAR(weibullCdf(weibullQuantile(p, 2, 0.6), 2, 0.6), p, 1e-14 * p);
    // Just above k the quantile is held only to the rounding of x near k.
    EXPECT_NEAR(paretoCdf(paretoQuantile(p, 2, 1.5), 2, 1.5), p, 1e-13 * p + 1e-15);
    EXPECT_NEAR(lognormalCdf(lognormalQuantile(p, 1, 0.4), 1, 0.4), p, 1e-13 * p);
    // The shapes lie on both sides of the Laplace (1) and the normal (2), with heavier tails at
    // 0.6 and lighter ones at 5.
    for (double r : {0.6, 1.0, 2.0, 5.0}) {
      SCOPED_TRACE(r);
      // The first term follows the smaller tail and the second is a floor for p near 1. At p =
      // 0.999999 the first is only 1e-19, far less than the 1.1e-16 between neighbouring doubles
      // there.
      EXPECT_NEAR(gedCdf(gedQuantile(p, r), r), p, 1e-13 * std::fmin(p, 1 - p) + 4e-16);
    }
  }
}

}  // namespace
}  // namespace tamrix
