#include "stats/distributions/incomplete_beta.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"

namespace tamrix {
namespace {

class IncompleteBeta : public testing::ThreadErrorFixture {};

TEST_F(IncompleteBeta, BoundaryAndSymmetricValues) {
  EXPECT_NEAR(incompleteBetaRatio(0.5, 2, 2, 0), 0.5, 1e-15);
  EXPECT_NEAR(incompleteBetaRatio(0.5, 2, 2, 1), 0.5, 1e-15);
  EXPECT_EQ(incompleteBetaRatio(0, 3, 4, 1), 1.0);
  EXPECT_EQ(incompleteBetaRatio(1, 3, 4, 1), 0.0);
  EXPECT_EQ(incompleteBetaRatio(0, 3, 4, 0), 0.0);
  EXPECT_EQ(incompleteBetaRatio(1, 3, 4, 0), 1.0);
}

// I_x(a, 1) = x^a and 1 - I_x(1, b) = (1 - x)^b, the latter far into its
// tail. The points are binary fractions, so that 1 - x is exact too.
TEST_F(IncompleteBeta, ClosedFormsWhereOneShapeIsOne) {
  for (double x : {0x1p-17, 0.25, 0.5, 0.875, 1 - 0x1p-9}) {
    for (double s : {0.3, 2.0, 50.0, 3000.0}) {
      SCOPED_TRACE(::testing::Message() << "x=" << x << " s=" << s);
      const double power = std::pow(x, s);
      if (power > 1e-300) {
        EXPECT_NEAR(incompleteBetaRatio(x, s, 1, 0), power, 1e-13 * power);
      }
      const double tail = std::pow(1 - x, s);
      if (tail > 1e-300) {
        EXPECT_NEAR(incompleteBetaRatio(x, 1, s, 1), tail, 1e-13 * tail);
      }
    }
  }
}

TEST_F(IncompleteBeta, ReflectionSwapsTheShapes) {
  for (double x : {0.01, 0.3, 0.75}) {
    for (double a : {0.05, 1.5, 40.0}) {
      const double b = 2.5;
      SCOPED_TRACE(::testing::Message() << "x=" << x << " a=" << a);
      const double upper = incompleteBetaRatio(x, a, b, 1);
      EXPECT_NEAR(incompleteBetaRatio(1 - x, b, a, 0), upper, 1e-14 * upper);
    }
  }
}

TEST_F(IncompleteBeta, ContinuedFractionCarriesTheRatio) {
  const double x = 0.2, a = 3, b = 5;
  const double prefactor = std::pow(x, a) * std::pow(1 - x, b) / (a * betaFunction(a, b));
  EXPECT_NEAR(prefactor * betaContinuedFraction(x, a, b), incompleteBetaRatio(x, a, b, 0), 1e-15);
}

TEST_F(IncompleteBeta, ArgumentErrors) {
  EXPECT_TRUE(isNA(incompleteBetaRatio(0.5, 0, 2, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();
  EXPECT_TRUE(isNA(incompleteBetaRatio(1.5, 1, 2, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 605);
  threadErrorClear();
  EXPECT_TRUE(isNA(incompleteBetaRatio(NA, 1, 2, 0)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(IncompleteBeta, InverseAndItsMirroredForm) {
  EXPECT_NEAR(inverseIncompleteBeta(0.5, 2, 2), 0.5, 1e-15);
  EXPECT_EQ(inverseIncompleteBeta(0, 2, 3), 0.0);
  EXPECT_EQ(inverseIncompleteBeta(1, 2, 3), 1.0);
  EXPECT_NEAR(inverseIncompleteBeta(0.9, 2, 3), 1 - inverseIncompleteBeta(0.1, 3, 2), 1e-15);
  int32_t mirrored = -1;
  const double solution = inverseIncompleteBeta(0.9, 2, 3, &mirrored);
  EXPECT_EQ(mirrored, 1);
  EXPECT_NEAR(solution, 1 - inverseIncompleteBeta(0.9, 2, 3), 1e-15);
  EXPECT_NEAR(incompleteBetaRatio(solution, 3, 2, 0), 0.1, 1e-15);
  inverseIncompleteBeta(0.2, 2, 3, &mirrored);
  EXPECT_EQ(mirrored, 0);
}

// With a = b = 0.001, I_x is near x^0.001 / 2 for small x, so the solution's
// distance from its end, about (2 p')^1000 with p' the smaller tail, lies
// below the doubles for p' = 0.01 or 0.1: x is 0 or 1 as a double. The
// mirrored form must still say which end: 1 - x = 0 with the flag set.
TEST_F(IncompleteBeta, SolutionsBeyondTheDoublesKeepTheirEnd) {
  const struct {
    double p;
    double x;              // the plain solution
    int32_t mirrored;      // the flag of the mirrored form
    double mirroredValue;  // and its value
  } cases[] = {{0.99, 1.0, 1, 0.0}, {0.9, 1.0, 1, 0.0}, {0.01, 0.0, 0, 0.0}, {0.1, 0.0, 0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(inverseIncompleteBeta(c.p, 0.001, 0.001), c.x);
    int32_t mirrored = -1;
    EXPECT_EQ(inverseIncompleteBeta(c.p, 0.001, 0.001, &mirrored), c.mirroredValue);
    EXPECT_EQ(mirrored, c.mirrored);
    EXPECT_EQ(betaQuantile(c.p, 0.001, 0.001), c.x);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(IncompleteBeta, InverseRecoversXAcrossShapesAndTails) {
  const double shapes[][2] = {{0.5, 0.5}, {0.02, 3}, {3, 0.02}, {2, 3}, {40, 60}, {1e4, 2.5}, {1e5, 1e5}};
  for (const auto& ab : shapes) {
    for (double p : {1e-200, 1e-12, 0.01, 0.3, 0.6, 0.99, 1 - 1e-12}) {
      SCOPED_TRACE(::testing::Message() << "a=" << ab[0] << " b=" << ab[1] << " p=" << p);
      int32_t mirrored = 0;
      const double x = inverseIncompleteBeta(p, ab[0], ab[1], &mirrored);
      if (x <= 1e-300) continue;  // below the doubles
      // The mirrored solution solves I_x(b, a) = 1 - p. A solution is held to
      // the rounding of x, which moves I by x times its density.
      const double a = mirrored ? ab[1] : ab[0];
      const double b = mirrored ? ab[0] : ab[1];
      const double target = mirrored ? 1 - p : p;
      const double rounding = 1.2e-16 * x * betaDensity(x, a, b);
      EXPECT_NEAR(incompleteBetaRatio(x, a, b, 0), target, 1e-12 * target + rounding);
    }
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(IncompleteBeta, BetaDistribution) {
  EXPECT_EQ(betaDensity(0, 2, 2), 0.0);
  EXPECT_EQ(betaDensity(1, 2, 2), 0.0);
  EXPECT_NEAR(betaDensity(0.3, 2, 2), 6 * 0.3 * 0.7, 1e-15);
  EXPECT_NEAR(betaCdf(0.3, 2, 2), 0.3 * 0.3 * (3 - 2 * 0.3), 1e-15);
  EXPECT_NEAR(betaQuantile(0.216, 2, 2), 0.3, 1e-14);
  EXPECT_TRUE(isNA(betaDensity(0.5, -1, 2)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

}  // namespace
}  // namespace tamrix
