/*
 * Checks the incomplete gamma ratio P(a, x), its complement, its derivatives and its inverse,
 * along with the error functions built on them. References come from closed forms at shape 1,
 * tabulated quadrature, and differences of the ratio and of gammaDensity. The difference test
 * therefore relies on the ratio itself, which the closed forms and boundary values check
 * separately. Several tests discard or loop over many results and read the thread's error code
 * once at the end, which works because nothing clears it in between.
 */
#include "stats/distributions/incomplete_gamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

class IncompleteGamma : public testing::ThreadErrorFixture {};

TEST_F(IncompleteGamma, ExponentialCaseInBothTails) {
  for (double x : {1e-10, 0.3, 1.0, 2.0, 30.0, 700.0}) {
    SCOPED_TRACE(x);
    // At shape 1 the ratio is 1 - e^-x. The reference uses expm1 because at x = 1e-10 the plain
    // subtraction would keep only about six digits.
    EXPECT_NEAR(incompleteGammaRatio(1, x), -std::expm1(-x), 1e-14 * -std::expm1(-x));
    // At x = 700 the complement is about 1e-304, so it has to be computed directly; 1 - P would
    // give 0.
    EXPECT_NEAR(incompleteGammaComplement(1, x), std::exp(-x), 1e-14 * std::exp(-x));
  }
}

TEST_F(IncompleteGamma, BoundaryValues) {
  EXPECT_EQ(incompleteGammaRatio(2, 0), 0.0);
  EXPECT_EQ(incompleteGammaRatio(3, 2e8), 1.0);
  // With x equal to a large shape the ratio is near 0.5 + 1 / (3 sqrt(2 pi a)). For 5000 that adds
  // about 0.00188, in line with the reference.
  EXPECT_NEAR(incompleteGammaRatio(5000, 5000), 0.50188063403381744, 1e-14);
  EXPECT_TRUE(isNA(incompleteGammaRatio(0, 1)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();
  EXPECT_TRUE(isNA(incompleteGammaRatio(2, -1)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();
  EXPECT_TRUE(isNA(incompleteGammaRatio(NA, 1)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// The error function is odd: erf(-x) = -erf(x) and erfc(-x) = 2 - erfc(x).
TEST_F(IncompleteGamma, ErrorFunctionIsOdd) {
  EXPECT_NEAR(errorFunctionByGamma(1), 0.84270079294971478, 1e-15);
  for (double x : {1e-8, 0.3, 1.0, 2.5, 6.0, 40.0}) {
    SCOPED_TRACE(x);
    // Equality is exact, so the negative side must mirror the positive result and not be computed
    // with rounding of its own.
    EXPECT_EQ(errorFunctionByGamma(-x), -errorFunctionByGamma(x));
    EXPECT_NEAR(complementaryErrorFunctionByGamma(-x), 2.0 - complementaryErrorFunctionByGamma(x), 4e-16);
    // The bound is relative to the library-style value, so it stays strict at x = 6, where erfc is
    // about 2e-17. At x = 40 erfc underflows, the bound becomes 0, and both functions must return
    // exactly 0.
    EXPECT_NEAR(complementaryErrorFunctionByGamma(x), complementaryErrorFunction(x),
                1e-14 * complementaryErrorFunction(x));
  }
  EXPECT_EQ(errorFunctionByGamma(0), 0.0);
  EXPECT_EQ(complementaryErrorFunctionByGamma(0), 1.0);
}

// The shape derivatives against quadrature of their integrals
// (incomplete_gamma_shape_references.py), at shape 1 (the extreme value
// moments' case) out to where they are below 1e-16, and off it in both
// regions.
TEST_F(IncompleteGamma, ShapeDerivativesAgreeWithQuadrature) {
  // The columns first and second are the first and second derivatives of P in the shape a, matched
  // with kinds 2 and 5 below.
  struct Point {
    double a, x, first, second;
  } points[] = {
      {1.0, 0.5, -0.48945757610237844, 0.40279151836059734},
      {1.0, 4.39, -0.027866741371243092, -0.04255896658214757},
      {1.0, 10.0, -0.00013489972106809511, -0.00032648121667354775},
      {1.0, 25.0, -5.3254795491723705e-11, -1.8138558860343549e-10},
      {1.0, 40.0, -1.8227560678493152e-17, -7.12194873456051e-17},
      {0.6, 0.4, -0.67063826005588068, 0.42445702100823368},
      {3.0, 1.5, -0.18363042561309492, 0.13254796271460212},
      {2.5, 30.0, -3.3204679676860853e-11, -8.4763727588802385e-11},
      {12.0, 20.0, -0.013692884699254781, -0.0070356336252896667},
  };
  for (const Point& pt : points) {
    SCOPED_TRACE(::testing::Message() << "a=" << pt.a << " x=" << pt.x);
    EXPECT_NEAR(incompleteGammaDerivative(pt.a, pt.x, 2), pt.first, 1e-11 * std::fabs(pt.first));
    EXPECT_NEAR(incompleteGammaDerivative(pt.a, pt.x, 5), pt.second, 1e-10 * std::fabs(pt.second));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // A failed expectation does not stop the loop, so clearing here keeps one point's error from
    // being blamed on the next.
    threadErrorClear();
  }
  // Near x = 4.39 at shape 1 the sums once never settled: a fine sweep.
  for (double x = 4.30; x < 4.50; x += 0.001) {
    (void)incompleteGammaDerivative(1.0, x, 2);
    (void)incompleteGammaDerivative(1.0, x, 5);
  }
  // The sweeps throw their values away and are judged by the error code alone, read once after all
  // three.
  for (double x = 1.0; x < 60.0; x += 0.25) (void)incompleteGammaDerivative(1.0, x, 5);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// Each derivative kind against central differences of P (or of the density
// for the mixed and second derivatives in x), in the series and the continued
// fraction regions.
TEST_F(IncompleteGamma, DerivativeKindsAgreeWithDifferences) {
  struct Point {
    double a, x;
  } points[] = {{0.6, 0.4}, {3.0, 1.5}, {2.5, 7.0}, {12.0, 20.0}, {40.0, 38.0}};
  for (const Point& pt : points) {
    SCOPED_TRACE(::testing::Message() << "a=" << pt.a << " x=" << pt.x);
    const double a = pt.a, x = pt.x;
    // Steps that balance the differences' truncation against rounding.
    const double h = 1e-5 * a;
    // Rounding in a second difference grows as 1 / h^2: about 1e-8 with this step for a near 1,
    // but 1e-6 with the step above. That is why it gets a wider step, and its check the loosest
    // bound.
    const double h2 = 1e-4 * a;
    const double p = incompleteGammaRatio(a, x);
    const double dPda = (incompleteGammaRatio(a + h, x) - incompleteGammaRatio(a - h, x)) / (2 * h);
    const double d2Pda2 =
        (incompleteGammaRatio(a + h2, x) - 2 * p + incompleteGammaRatio(a - h2, x)) / (h2 * h2);
    // The density is the derivative of P in x, with 1 as the scale and a as the shape.
    // Differencing it once in x or in a gives the second and mixed derivatives with less rounding
    // than differencing P twice.
    const double density = gammaDensity(x, 1, a);
    const double hx = 1e-5 * x;
    const double d2Pdx2 = (gammaDensity(x + hx, 1, a) - gammaDensity(x - hx, 1, a)) / (2 * hx);
    const double d2Pdxda = (gammaDensity(x, 1, a + h) - gammaDensity(x, 1, a - h)) / (2 * h);
    // Kind 6 is P itself and kind 1 the density, both compared with directly computed values and
    // so held to 1e-13. Kinds 2 to 5 can be held no closer than the differences are accurate.
    EXPECT_NEAR(incompleteGammaDerivative(a, x, 6), p, 1e-13 * p);
    EXPECT_NEAR(incompleteGammaDerivative(a, x, 1), density, 1e-13 * density);
    EXPECT_NEAR(incompleteGammaDerivative(a, x, 2), dPda, 1e-7 * std::fabs(dPda));
    EXPECT_NEAR(incompleteGammaDerivative(a, x, 3), d2Pdx2, 1e-7 * std::fabs(d2Pdx2));
    EXPECT_NEAR(incompleteGammaDerivative(a, x, 4), d2Pdxda, 1e-7 * std::fabs(d2Pdxda));
    EXPECT_NEAR(incompleteGammaDerivative(a, x, 5), d2Pda2, 1e-5 * std::fabs(d2Pda2));
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // A kind outside 1 to 6 is the user's argument, refused as the beta
  // derivatives refuse theirs.
  EXPECT_TRUE(isNA(incompleteGammaDerivative(2, 1, 7)));
  EXPECT_EQ(currentThreadErrorCode(), 188);
  // The detail text names the refused argument and is part of what callers can rely on, so
  // rewording it breaks this check.
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "derivative type");
}

TEST_F(IncompleteGamma, InverseBoundariesAndErrors) {
  // At shape 1 solving 1 - e^-x = 0.5 gives log 2.
  EXPECT_NEAR(inverseIncompleteGamma(1, 0.5), std::log(2.0), 1e-16);
  EXPECT_EQ(inverseIncompleteGamma(3, 0), 0.0);
  // P reaches 1 only as x goes to infinity, so p = 1 is a valid probability without a finite
  // answer and raises 60, while 1.5 is no probability and raises 605.
  EXPECT_TRUE(isNA(inverseIncompleteGamma(3, 1)));
  EXPECT_EQ(currentThreadErrorCode(), 60);
  threadErrorClear();
  EXPECT_TRUE(isNA(inverseIncompleteGamma(3, 1.5)));
  EXPECT_EQ(currentThreadErrorCode(), 605);
}

TEST_F(IncompleteGamma, InverseRecoversXAcrossShapesAndTails) {
  for (double a : {0.01, 0.1, 0.5, 1.7, 10.0, 150.0, 1000.0, 1e6}) {
    for (double scale : {0.05, 0.5, 1.0, 1.3, 3.0}) {
      // For shapes below 1 the added term moves x away from 0: a = 0.01 with scale 0.5 gives 0.505
      // and not 0.005.
      const double x = a * scale + (a < 1 ? scale : 0.0);
      const double p = incompleteGammaRatio(a, x);
      // Once P has rounded to 0 or 1 it no longer determines x, so there is nothing to recover.
      // This happens for a = 1e6 at scales 0.05 and 3.
      if (p <= 0.0 || p >= 1.0) continue;
      SCOPED_TRACE(::testing::Message() << "a=" << a << " x=" << x << " p=" << p);
      EXPECT_NEAR(inverseIncompleteGamma(a, p), x, 1e-12 * x);
    }
  }
  // Far out in the lower tail P(2, x) is about x^2/2.
  EXPECT_NEAR(inverseIncompleteGamma(2, 1e-300), std::sqrt(2e-300), 1e-12 * std::sqrt(2e-300));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
