#include "stats/distributions/log_gamma_rational.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Closed forms: Gamma(n) = (n-1)!, Gamma(1/2) = sqrt(pi), Gamma(3/2) =
// sqrt(pi)/2, Gamma(5/2) = 3 sqrt(pi)/4, one point in each interval of the
// approximation and in the asymptotic form.
TEST(LogGammaRational, ClosedFormsInEveryInterval) {
  const double logSqrtPi = 0.5 * std::log(std::numbers::pi);
  struct Case {
    double x;
    double expected;
  };
  const Case cases[] = {
      {0.5, logSqrtPi},  // (0, 0.6796875): around 1 with -log x
      {1.0, 0.0},        // around 1
      {1.5, logSqrtPi - std::log(2.0)},
      {2.0, 0.0},  // around 2
      {2.5, logSqrtPi + std::log(0.75)},
      {3.0, std::log(2.0)},
      {4.0, std::log(6.0)},
      {7.0, std::log(720.0)},  // around 4
      {12.0, std::log(39916800.0)},
      {13.0, std::log(479001600.0)},  // the asymptotic form
      {21.0, std::log(2432902008176640000.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(logGammaRational(c.x), c.expected, 2e-16 * (1.0 + std::fabs(c.expected)));
  }
}

// A second method over a dense grid of every interval, the switch points at
// 0.5, 0.6796875, 1.5, 4 and 12 included: the C library's log-gamma.
TEST(LogGammaRational, AgreesWithTheLibraryAcrossTheIntervals) {
  const double points[] = {1e-15, 1e-10,  1e-3, 0.1,     0.3,  0.5,   0.55, 0.6,    0.6796875, 0.68,   0.9,
                           1.2,   1.4999, 1.5,  1.5001,  1.7,  2.9,   3.3,  3.9999, 4.0,       4.0001, 5.5,
                           8.25,  11.9,   12.0, 12.0001, 30.0, 171.5, 1e4,  1e10,   1e80,      1e300};
  for (double x : points) {
    SCOPED_TRACE(x);
    const double expected = std::lgamma(x);
    EXPECT_NEAR(logGammaRational(x), expected, 4e-15 * (1.0 + std::fabs(expected)));
  }
  for (double x = 0.01; x < 40.0; x *= 1.07) {
    const double expected = std::lgamma(x);
    EXPECT_NEAR(logGammaRational(x), expected, 4e-15 * (1.0 + std::fabs(expected))) << x;
  }
}

TEST(LogGammaRational, RefusalsAndTheEnds) {
  EXPECT_TRUE(isNA(logGammaRational(-0.5)));
  EXPECT_TRUE(isNA(logGammaRational(-3.0)));
  EXPECT_TRUE(isNA(logGammaRational(NA)));
  EXPECT_EQ(logGammaRational(0.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(logGammaRational(2.5599833278516387e305), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isfinite(logGammaRational(2.5e305)));
  // At and below machine epsilon log Gamma(x) is -log x.
  EXPECT_EQ(logGammaRational(1e-300), -std::log(1e-300));
  EXPECT_EQ(logGammaRational(2.220446049250313e-16), -std::log(2.220446049250313e-16));
}

}  // namespace
}  // namespace tamrix
