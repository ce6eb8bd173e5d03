/*
 * Checks integerPower for exact positive powers of ten, near-exact reciprocals, negative bases, a
 * zero exponent and overflow to infinity.
 */
#include "runtime/integer_power.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamrix {
namespace {

TEST(IntegerPower, PowersOfTenAndReciprocals) {
  double expected = 1.0;
  for (int n = 0; n <= 22; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(integerPower(10.0, n), expected);  // exact up to 10^22
    // The tolerance shrinks with the result, so it stays relative.
    EXPECT_NEAR(integerPower(10.0, -n), 1.0 / expected, 1e-16 / expected);
    expected *= 10.0;
  }
  EXPECT_EQ(integerPower(-2.0, 3), -8.0);
  EXPECT_EQ(integerPower(0.5, -4), 16.0);
  EXPECT_EQ(integerPower(3.0, 0), 1.0);
  EXPECT_EQ(integerPower(10.0, 400), INFINITY);
}

}  // namespace
}  // namespace tamrix
