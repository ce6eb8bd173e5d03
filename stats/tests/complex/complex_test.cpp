/*
 * Checks complex arithmetic on pairs of doubles, and an array that stores such pairs. The
 * operations return plain values and report trouble through the thread's error record, so the
 * tests look at both: the right numbers with no error, or NA in both parts with a code. An error
 * already pending makes later operations return NA too, which is why the record is cleared between
 * cases.
 */
#include "stats/complex/complex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/complex/complex_array.h"

namespace tamrix {
namespace {

class ComplexArithmetic : public testing::ThreadErrorFixture {};

// The default tolerance of 0 demands exact equality; callers pass a few rounding units where the
// result cannot be exact.
void expectComplex(Complex got, double re, double im, double tolerance = 0.0) {
  EXPECT_NEAR(got.re, re, tolerance);
  EXPECT_NEAR(got.im, im, tolerance);
}

TEST_F(ComplexArithmetic, KnownResults) {
  expectComplex(complexReciprocal({1, 2}), 0.2, -0.4, 1e-16);
  expectComplex(complexReciprocal({2, 1}), 0.4, -0.2, 1e-16);
  expectComplex(complexSqrt({-4, 0}), 0, 2);
  // (2 - 2i)^2 = -8i; of the two roots, the one with the positive real part is returned.
  expectComplex(complexSqrt({0, -8}), 2, -2, 1e-15);
  expectComplex(complexSqrt({0, 0}), 0, 0);
  expectComplex(complexSqrt({3, 4}), 2, 1, 4e-16);
  expectComplex(complexSqrt({-3, -4}), 1, -2, 4e-16);
  expectComplex(complexMultiply({1, 2}, {3, -1}), 5, 5);
  // The two divisors differ in which part is larger, the real one here and the imaginary one in
  // the next line.
  expectComplex(complexDivide({5, 5}, {3, -1}), 1, 2, 4e-16);
  expectComplex(complexDivide({5, 5}, {1, 3}), 2, -1, 4e-16);
  expectComplex(complexAdd({1, 2}, {3, -1}), 4, 1);
  expectComplex(complexSubtract({1, 2}, {3, -1}), -2, 3);
  expectComplex(scaleComplex(-2, {1.5, 3}), -3, -6);
  EXPECT_EQ(complexAbs({3, -4}), 5.0);
  EXPECT_EQ(complexAbs({0, -7}), 7.0);
  // Squaring 1e300 directly would overflow a double.
  EXPECT_NEAR(complexAbs({1e300, 1e300}), std::sqrt(2.0) * 1e300, 1e285) << "without overflow";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ComplexArithmetic, NAOperandsSetError469AndLargeFactorsError60) {
  const Complex withNA{1, NA};
  const Complex r = complexAdd({1, 2}, withNA);
  EXPECT_TRUE(isNA(r.re) && isNA(r.im));
  EXPECT_THAT(0, HasPendingError(469));
  threadErrorClear();
  EXPECT_TRUE(isNA(complexAbs(withNA)));
  EXPECT_THAT(0, HasPendingError(469));

  threadErrorClear();
  // The product itself would fit a double easily; the size of the factor alone is refused.
  const Complex big = complexMultiply({1e101, 0}, {1, 1});
  EXPECT_TRUE(isNA(big.re) && isNA(big.im));
  EXPECT_THAT(0, HasPendingError(60));

  // While an error is pending every operation gives NA and keeps it.
  threadErrorClear();
  threadErrorSet(605);
  EXPECT_TRUE(complexIsInvalid({1, 1}));
  EXPECT_TRUE(isNA(complexSqrt({4, 0}).re));
  EXPECT_TRUE(isNA(complexDivide({1, 0}, {2, 0}).im));
  EXPECT_THAT(0, HasPendingError(605));
}

TEST(ComplexArray, HoldsPairsOfDoublesStartingAtZero) {
  complexArray a;
  ASSERT_TRUE(a.constructComplex(3));
  EXPECT_EQ(a.complexCount(), 3);
  EXPECT_EQ(a.elementCount(), 6);
  for (int32_t k = 0; k < 3; ++k) expectComplex(a.element(k), 0, 0);
  a.setElement(1, {2.5, -1});
  expectComplex(a.element(1), 2.5, -1);
  // Element k lies at doubles 2k and 2k + 1, so element 1 is at 2 and 3.
  EXPECT_EQ(a.values()[2], 2.5);
  EXPECT_EQ(a.values()[3], -1.0);
  dblArray* asDoubles = &a;
  EXPECT_EQ(asDoubles->elementCount(), 6);
}

}  // namespace
}  // namespace tamrix
