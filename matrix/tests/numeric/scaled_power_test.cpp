/*
 * Compares scaledPower(a, b, c) with c * a^b, for exponents that include whole and half steps of
 * either sign.
 */
#include "matrix/numeric/scaled_power.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamrix {
namespace {

TEST(ScaledPower, DirectExponentsAgreeWithThePowerFunction) {
  struct Case {
    double a;
    double b;
    double c;
  };
  const Case cases[] = {{4.0, 1.0, 3.0}, {4.0, -1.0, 3.0}, {4.0, 2.0, 3.0}, {4.0, -2.0, 3.0},
                        {4.0, 0.5, 3.0}, {4.0, -0.5, 3.0}, {4.0, 1.5, 3.0}, {2.5, -3.0, -2.0},
                        {9.0, 0.5, 1.0}, {0.25, -0.5, 1.0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.b);
    const double expected = k.c * std::pow(k.a, k.b);
    // The tolerance is relative, and fabs keeps it positive when c is negative.
    EXPECT_NEAR(scaledPower(k.a, k.b, k.c), expected, 1e-14 * std::fabs(expected));
  }
  // These results are exact, so no tolerance is allowed.
  EXPECT_EQ(scaledPower(4.0, 0.5, 1.0), 2.0);
  EXPECT_EQ(scaledPower(4.0, -0.5, 1.0), 0.5);
}

TEST(ScaledPower, ZeroBaseFollowsTheDirectFormulas) {
  // Negative exponents of 0 give infinity rather than an error, and positive ones give 0.
  EXPECT_TRUE(std::isinf(scaledPower(0.0, -1.0, 1.0)));
  EXPECT_TRUE(std::isinf(scaledPower(0.0, -0.5, 1.0)));
  EXPECT_EQ(scaledPower(0.0, 2.0, 5.0), 0.0);
}

}  // namespace
}  // namespace tamrix
