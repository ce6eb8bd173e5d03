/*
 * Checks the gamma, log-gamma, digamma, trigamma, factorial, binomial coefficient and beta
 * functions at known points and at the ends of the double range. Overflow is not reported alike:
 * gammaFunction and logGamma return NA with no code, while betaFunction also raises 60. Where a
 * test provokes more than one code, it calls threadErrorClear() in between, so that the later
 * check cannot read the earlier code.
 */
#include "stats/distributions/gamma_family.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kEulerGamma = 0.57721566490153286061;

class GammaFamily : public testing::ThreadErrorFixture {};

TEST_F(GammaFamily, LogGammaExactPointsAndLimits) {
  EXPECT_EQ(logGamma(1), 0.0);
  EXPECT_EQ(logGamma(2), 0.0);
  EXPECT_NEAR(logGamma(0.5), 0.5 * std::log(M_PI), 1e-15);
  // Close to 0 Gamma(x) is 1/x, which overflows for this x, so the logarithm has to be taken
  // without forming Gamma first.
  EXPECT_EQ(logGamma(1e-310), -std::log(1e-310));
  // x (log x - 1) is about 2.1e308 here, above the largest double of 1.8e308.
  EXPECT_TRUE(isNA(logGamma(3e305)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(logGamma(0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST_F(GammaFamily, GammaOverflowIsNAWithoutAnError) {
  EXPECT_NEAR(gammaFunction(5), 24.0, 24e-14);
  EXPECT_TRUE(isNA(gammaFunction(200)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(gammaFunction(-1.5)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST_F(GammaFamily, DigammaAndTrigammaKnownValuesAndRecurrences) {
  EXPECT_NEAR(digamma(1), -kEulerGamma, 1e-15);
  EXPECT_NEAR(digamma(0.5), -kEulerGamma - 2 * std::log(2.0), 1e-15);
  EXPECT_NEAR(trigamma(1), M_PI * M_PI / 6, 1e-15);
  EXPECT_NEAR(trigamma(0.5), M_PI * M_PI / 2, 1e-15);
  for (double x : {1e-6, 0.3, 2.7, 9.5, 40.0}) {
    SCOPED_TRACE(x);
    // The bound follows the terms and not their sum. At x = 1e-6 they are about -1e6 and 1e6 and
    // cancel to about -0.58, so their rounding dominates the result.
    EXPECT_NEAR(digamma(x + 1), digamma(x) + 1 / x, 2e-15 * (std::fabs(digamma(x)) + 1 / x));
    EXPECT_NEAR(trigamma(x + 1), trigamma(x) - 1 / (x * x), 2e-15 * trigamma(x));
  }
  EXPECT_NEAR(gammaDerivative(1), -kEulerGamma, 1e-14);
  EXPECT_TRUE(isNA(digamma(0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST_F(GammaFamily, FactorialsByProductAndThroughLogGamma) {
  EXPECT_EQ(factorial(0), 1.0);
  EXPECT_EQ(factorial(5), 120.0);
  EXPECT_NEAR(factorial(30), 265252859812191058636308480000000.0, 1e-15 * 2.6525285981219107e32);
  // The bound is 100 times wider than at 30, room for a result taken as the exponential of a
  // logarithm: log 31! is about 78, and its rounding becomes a relative error near 1e-14.
  EXPECT_NEAR(factorial(31), 8.2228386541779224e+33, 1e-13 * 8.2228386541779224e+33);
  EXPECT_NEAR(logFactorial(10), std::log(3628800.0), 1e-14);
  EXPECT_TRUE(isNA(factorial(171)));
  EXPECT_TRUE(isNA(factorial(2.5)));
  EXPECT_EQ(currentThreadErrorCode(), 606);
  threadErrorClear();
  EXPECT_TRUE(isNA(logFactorial(-1)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST_F(GammaFamily, BinomialCoefficients) {
  EXPECT_EQ(binomialCoefficient(5, 2), 10.0);
  EXPECT_EQ(binomialCoefficient(7, 0), 1.0);
  EXPECT_EQ(binomialCoefficient(7, 6), 7.0);
  EXPECT_NEAR(binomialCoefficient(50, 25), 126410606437752.0, 20.0);
  EXPECT_TRUE(isNA(logBinomialCoefficient(2, 5)));
  EXPECT_EQ(currentThreadErrorCode(), 61);
}

TEST_F(GammaFamily, BetaFunctionOverflowAndUnderflow) {
  EXPECT_NEAR(betaFunction(2, 3), 1.0 / 12, 1e-16);
  EXPECT_NEAR(logBeta(0.5, 0.5), std::log(M_PI), 1e-15);
  // For tiny arguments the beta function is about 1/a + 1/b, here 2e300, which still fits. With
  // 1e-310 below, the same sum overflows.
  const double huge = betaFunction(1e-300, 1e-300);
  EXPECT_NEAR(huge, 2e300, 1e-13 * 2e300);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The value is near 4^-1000, so underflow gives a plain 0 and not NA.
  EXPECT_EQ(betaFunction(1000, 1000), 0.0);
  EXPECT_TRUE(isNA(betaFunction(1e-310, 1e-310)));
  EXPECT_EQ(currentThreadErrorCode(), 60);
  threadErrorClear();
  EXPECT_TRUE(isNA(logBeta(-1, 2)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

}  // namespace
}  // namespace tamrix
