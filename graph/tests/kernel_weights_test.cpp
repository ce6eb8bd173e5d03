/*
 * Checks kernelWeights against closed formulas for types 0 to 6, then its selection through an
 * index and its refusal of an unknown type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "graph/smoothing/kernel_weights.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(KernelWeights, EachKernelHasItsPublishedForm) {
  threadErrorClear();
  // u = v / c for v = 1, c = 2 and for v = 3 (outside the compact support).
  const double u = 0.5;
  struct Case {
    int32_t type;
    double atHalf;
    double outside;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {0, 0.75 * (1 - u * u), 0.0},
      {1, 0.5, 0.0},
      {2, 1 - u, 0.0},
      {3, 15.0 / 16.0 * std::pow(1 - u * u, 2), 0.0},
      {4, 35.0 / 32.0 * std::pow(1 - u * u, 3), 0.0},
      {5, std::exp(-u * u / 2) / std::sqrt(2 * pi), std::exp(-1.5 * 1.5 / 2) / std::sqrt(2 * pi)},
      {6, pi / 4 * std::cos(pi * u / 2), 0.0},
  };
  // Divided by the bandwidth 2 these give u = 0.5, NA, 1.5 and -0.5. Only type 5 has weight at
  // 1.5, since the normal density never reaches zero.
  const std::vector<double> values = {1.0, NA, 3.0, -1.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // No kernel here yields a negative weight, so a -1 left over would show an element that was
    // not written.
    std::vector<double> out(4, -1.0);
    ASSERT_TRUE(kernelWeights(out, values, {}, 2.0, c.type));
    EXPECT_NEAR(out[0], c.atHalf, 1e-15);
    EXPECT_TRUE(isNA(out[1]));
    EXPECT_NEAR(out[2], c.outside, 1e-15);
    EXPECT_NEAR(out[3], c.atHalf, 1e-15);  // symmetric
  }
  // Through an index: only the named values, in index order.
  std::vector<double> picked(2, -1.0);
  // Index {2, 0} reads 3.0 before 1.0, hence 0 first and 0.5 second.
  ASSERT_TRUE(kernelWeights(picked, values, std::vector<int32_t>{2, 0}, 2.0, 1));
  EXPECT_EQ(picked, (std::vector<double>{0.0, 0.5}));
  std::vector<double> untouched(1, -1.0);
  // 7 is one past the last type; the call must fail before writing to the output.
  EXPECT_FALSE(kernelWeights(untouched, values, {}, 2.0, 7));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(untouched[0], -1.0);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
