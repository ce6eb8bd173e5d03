/*
 * Exercises the argument checks, log1p, the normal distribution, the complementary error function,
 * the bivariate density and the normal test probability, using closed forms, the C library and
 * fixed values as references. Results come back along two channels: the returned value, which is
 * NA when there is no answer, and an error code kept per thread. That code outlives a call and
 * even a test, so tests that assert on it clear it first and again at the end. Tolerances are
 * mostly a few roundings, scaled by the result where it can be tiny; exact comparisons mark values
 * that must come out without any rounding.
 */
#include "stats/distributions/normal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The expected return value and the expected error code are separate because they vary
// independently: a NA argument is invalid (1) yet leaves code 0, while 0 passed to the positive
// check is invalid with code 603.
struct CheckCase {
  const char* label;
  std::function<int32_t()> check;
  int32_t invalid;
  int32_t code;
};

// Infinity behaves like NA here: it is refused with 1 but sets no code, even where the integer
// test is switched on.
TEST(ArgumentChecks, RefuseWithTheirCodesAndPassNAThroughSilently) {
  const CheckCase cases[] = {
      {"positive(0)", [] { return checkArgPositive(0); }, 1, 603},
      {"positive(-2)", [] { return checkArgPositive(-2); }, 1, 603},
      {"positive(1e-300)", [] { return checkArgPositive(1e-300); }, 0, 0},
      {"positive(NA)", [] { return checkArgPositive(NA); }, 1, 0},
      {"nonNegative(0, integer)", [] { return checkArgNonNegative(0, 1); }, 0, 0},
      {"nonNegative(-1)", [] { return checkArgNonNegative(-1, 0); }, 1, 603},
      {"nonNegative(2.5, integer)", [] { return checkArgNonNegative(2.5, 1); }, 1, 606},
      {"nonNegative(2.5)", [] { return checkArgNonNegative(2.5, 0); }, 0, 0},
      {"nonNegative(inf)", [] { return checkArgNonNegative(INFINITY, 1); }, 1, 0},
      {"probability(1)", [] { return checkArgProbability(1); }, 0, 0},
      {"probability(0)", [] { return checkArgProbability(0); }, 0, 0},
      {"probability(1.5)", [] { return checkArgProbability(1.5); }, 1, 605},
      {"probability(-0.1)", [] { return checkArgProbability(-0.1); }, 1, 605},
      {"probability(NaN)", [] { return checkArgProbability(NAN); }, 1, 0},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Codes survive from row to row. Without this, the 603 left by positive(-2) would still be
    // pending when positive(1e-300) expects 0.
    threadErrorClear();
    EXPECT_EQ(c.check(), c.invalid);
    EXPECT_EQ(currentThreadErrorCode(), c.code);
  }
  threadErrorClear();
}

// The first error normally wins: with 603 pending, a probability of -1 is still reported invalid
// but its own 605 is not stored. The integer test is the exception and replaces 603 by 606.
TEST(ArgumentChecks, KeepAPendingErrorExceptForTheIntegerTest) {
  threadErrorClear();
  threadErrorSet(603);
  EXPECT_EQ(checkArgProbability(-1), 1);
  // The 0 only fills the matcher's value slot; what is compared is the thread's pending code.
  EXPECT_THAT(0, HasPendingError(603));
  EXPECT_EQ(checkArgNonNegative(2.5, 1), 1);
  EXPECT_THAT(0, HasPendingError(606));
  threadErrorClear();
}

TEST(ArgumentChecks, EitherNA) {
  // Either position counts, and an infinity counts as NA too.
  EXPECT_EQ(isEitherNA(1.0, NA), 1);
  EXPECT_EQ(isEitherNA(-INFINITY, 2.0), 1);
  EXPECT_EQ(isEitherNA(1.0, 2.0), 0);
}

TEST(Log1p, MatchesTheLibraryToFullPrecision) {
  // The points take in both signs and sizes down to 1e-300, where computing log(1 + x) directly
  // would give 0 because 1 + x rounds to 1. The unqualified log1p is under test; std::log1p is the
  // reference.
  for (double x : {-0.375, -0.2, -1e-5, 1e-10, 1e-300, 0.001, 0.1, 0.375, 0.5, 3.0, 1e10}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(log1p(x), std::log1p(x), 4e-16 * std::fabs(std::log1p(x)));
  }
  // These are the first two terms of the series, x - x^2/2; the next, x^3/3, is about 3e-31 and
  // far below the rounding of 1e-10.
  EXPECT_DOUBLE_EQ(log1p(1e-10), 1e-10 - 0.5e-20);
  EXPECT_DOUBLE_EQ(log1p(0.5), std::log(1.5));
  EXPECT_TRUE(isNA(log1p(-1.0)));
  EXPECT_TRUE(isNA(log1p(NA)));
}

TEST(NormalDistribution, ExactValuesAtTheCentreAndBeyondTheTails) {
  // The second argument selects the tail: 0 gives the probability below x, 1 the probability above
  // it. So 40 with 1 and -40 with 0 are the same tiny tail, near 1e-349, which no double can hold.
  EXPECT_EQ(normalCdf(0, 0), 0.5);
  EXPECT_EQ(normalCdf(40, 1), 0.0);
  EXPECT_EQ(normalCdf(-40, 0), 0.0);
  EXPECT_EQ(normalCdf(-40, 1), 1.0);
  // The true density is about 1e-309, which a subnormal double could still represent; the function
  // is expected to give a plain 0 there.
  EXPECT_EQ(normalDensity(37.7), 0.0);
  EXPECT_EQ(normalQuantile(0.5), 0.0);
  EXPECT_NEAR(normalQuantile(0.975), 1.959963984540054, 1e-15);
  // Exact equality is intended: by symmetry the upper tail at 1.5 is the lower tail at -1.5.
  EXPECT_EQ(normalUpperTail(1.5), normalCdf(-1.5, 0));
  EXPECT_TRUE(isNA(normalCdf(NA, 0)));
}

// At 0 and 1 the quantile is infinite, which gives NA quietly; 1.2 is no probability at all and
// sets 605. The quiet cases run first, so the check for code 0 still means something.
TEST(NormalDistribution, QuantileRefusesTheEndsWithoutAnError) {
  threadErrorClear();
  EXPECT_TRUE(isNA(normalQuantile(0)));
  EXPECT_TRUE(isNA(normalQuantile(1)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(normalQuantile(1.2)));
  EXPECT_EQ(currentThreadErrorCode(), 605);
  threadErrorClear();
}

TEST(NormalDistribution, QuantileInvertsTheDistributionFunction) {
  for (double p : {1e-300, 1e-50, 1e-8, 0.001, 0.07, 0.3, 0.5001, 0.8, 0.99}) {
    SCOPED_TRACE(p);
    // A rounding of x moves Phi(x) by x^2 times as much relatively in the tail.
    const double x = normalQuantile(p);
    // For p = 1e-300, x is about -37 and x^2 about 1372, so the allowed relative error grows from
    // 1e-14 to about 1.4e-11.
    EXPECT_NEAR(normalCdf(x, 0), p, 1e-14 * p * std::fmax(1.0, x * x));
  }
}

TEST(NormalDistribution, DensityDerivativesMatchTheirClosedForms) {
  for (double x : {-3.0, -0.5, 0.0, 1.0, 2.5}) {
    SCOPED_TRACE(x);
    // With phi the density, the first derivative is -x phi and the second (x^2 - 1) phi. The
    // tolerances are absolute because the former vanishes at 0 and the latter at 1, both among the
    // points.
    const double phi = std::exp(-x * x / 2) / std::sqrt(2 * M_PI);
    EXPECT_NEAR(normalDensity(x), phi, 1e-16);
    EXPECT_NEAR(normalDensityDerivative(x), -x * phi, 1e-16);
    EXPECT_NEAR(normalDensitySecondDerivative(x), (x * x - 1) * phi, 1e-16);
  }
}

TEST(NormalDistribution, ErrorFunctionComplementsAcrossZero) {
  // erfc(x) + erfc(-x) = 2 holds for any x. The points lie on both sides of 0.46875 and of 4,
  // where the approximation changes form.
  for (double x : {0.1, 0.46875, 0.47, 1.0, 3.9, 4.1, 10.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(complementaryErrorFunction(x) + complementaryErrorFunction(-x), 2.0, 4e-16);
  }
  EXPECT_EQ(complementaryErrorFunction(31.0), 0.0);
  EXPECT_EQ(complementaryErrorFunction(-31.0), 2.0);
}

// The C library's erfc is a second, independent method: on a fine grid
// across all three of the approximation's ranges, out to the last normal
// doubles of the tail, ours agrees with it to a few roundings relative (x^2
// of them in the tail, where one rounding of the argument moves the result
// that much).
TEST(NormalDistribution, ErrorFunctionAgreesWithTheCLibraryToRounding) {
  // About 3900 points. At the ends, 2 x^2 is about 1400, which widens the relative tolerance to
  // some 8e-13. ASSERT stops at the first miss instead of reporting thousands.
  for (double x = -26.5; x <= 26.5; x += 0.0137) {
    const double ours = complementaryErrorFunction(x);
    const double reference = std::erfc(x);
    ASSERT_NEAR(ours, reference, 6e-16 * reference * std::fmax(1.0, 2 * x * x)) << x;
  }
}

// Every form of the approximation is evaluated whichever applies; the
// unused one overflows or turns NaN for huge arguments and must never leak
// into the result. Around each switch between forms the value still agrees
// with the C library.
TEST(NormalDistribution, ErrorFunctionKeepsItsLimitsAndItsRangeSwitches) {
  // Infinities count as NA; the largest finite arguments stand for them.
  for (double x : {30.5, 1e10, 1e200, 1.7e308}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(complementaryErrorFunction(x), 0.0);
    EXPECT_EQ(complementaryErrorFunction(-x), 2.0);
  }
  // As Phi(x) = erfc(-x / sqrt(2)) / 2, 43 corresponds to an erfc argument of about 30.4, just
  // past the last switch at 30.
  for (double x : {43.0, 1e10, 1e200, 1.7e308}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(normalCdf(x, 0), 1.0);
    EXPECT_EQ(normalCdf(-x, 0), 0.0);
    EXPECT_EQ(normalCdf(x, 1), 0.0);
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (double edge : {0.46875, 4.0, 30.0}) {
    // The double just below the switch, the switch itself and the double just above it, so that
    // both forms are used right where they meet.
    for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, inf)}) {
      for (double signedX : {x, -x}) {
        SCOPED_TRACE(signedX);
        // At 30 the reference underflows to 0, which makes the tolerance 0 as well: the result
        // must then be exactly 0.
        const double reference = std::erfc(signedX);
        EXPECT_NEAR(complementaryErrorFunction(signedX), reference,
                    6e-16 * reference * std::fmax(1.0, 2 * x * x));
      }
    }
  }
}

TEST(BivariateNormal, DensityAndItsLimits) {
  // With a correlation of 1 or -1 the mass collapses onto a line and no density exists, hence NA.
  EXPECT_TRUE(isNA(bivariateNormalDensity(0, 0, 1)));
  EXPECT_TRUE(isNA(bivariateNormalDensity(0, 0, -1)));
  EXPECT_NEAR(bivariateNormalDensity(0, 0, 0), 1 / (2 * M_PI), 1e-16);
  // Without correlation the joint density is the product of the two single ones.
  EXPECT_NEAR(bivariateNormalDensity(1.0, -0.5, 0), normalDensity(1.0) * normalDensity(-0.5), 1e-16);
  // rho = 0.5: exp(-(x^2 + y^2 - xy)/(2 * 0.75)) / (2 pi sqrt(0.75)).
  EXPECT_NEAR(bivariateNormalDensity(1.0, 2.0, 0.5), std::exp(-3.0 / 1.5) / (2 * M_PI * std::sqrt(0.75)),
              1e-16);
}

// The estimate is divided by its scale and the ratio handed back through z: 3 and 2 give 1.5. The
// last argument picks the probability: 0 for both tails, 1 for the upper, 2 for the lower.
TEST(NormalTestProbability, TailsKindsAndDegenerateScale) {
  threadErrorClear();
  double z = 0;
  EXPECT_NEAR(normalTestProbability(1.96, 1, z, 0), 0.04999579029644087, 1e-15);
  EXPECT_EQ(z, 1.96);
  EXPECT_NEAR(normalTestProbability(3, 2, z, 1), normalCdf(-1.5, 0), 1e-16);
  EXPECT_EQ(z, 1.5);
  EXPECT_NEAR(normalTestProbability(3, 2, z, 2), normalCdf(1.5, 0), 1e-16);
  // With scale 0 there is no ratio, so z becomes NA and the probability is decided by the estimate
  // alone: 1 if it is 0, otherwise 0.
  EXPECT_EQ(normalTestProbability(0, 0, z, 0), 1.0);
  EXPECT_TRUE(isNA(z));
  EXPECT_EQ(normalTestProbability(2, 0, z, 0), 0.0);
  EXPECT_TRUE(isNA(normalTestProbability(1, -1, z, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
  // The 603 has to go before the next call, since a pending error could keep the 500 for an
  // unknown kind from being recorded.
  threadErrorClear();
  EXPECT_TRUE(isNA(normalTestProbability(1, 1, z, 3)));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
