// Kernel regression: local polynomials reproduce a polynomial of their own
// degree exactly (exact and binned), a local linear fit matches weighted
// least squares about the window's weighted mean, near-singular windows fall
// back to lower degrees, empty windows give NA, and the fitted values at the
// observations.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/kernel_regression.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using KernelRegression = testing::ThreadErrorFixture;

using testing::allRows;

// The same 41 points serve each pairing of degree, binning and kernel. Data lying exactly on a
// polynomial of the fitted degree leaves no residual, so the weights cannot shift the fit and the
// curve must come back at each grid point.
TEST_F(KernelRegression, LocalPolynomialsReproduceTheirDegree) {
  std::vector<double> x;
  std::vector<double> line;
  std::vector<double> quadratic;
  std::vector<double> cubic;
  for (int32_t i = 0; i <= 40; ++i) {
    // sin(i) changes by less than 1 per step, so neighbours stay more than 0.4 apart and x is
    // ascending. The bandwidth check below relies on this when it takes back() - front() as the
    // range.
    const double v = 0.5 * i + 0.1 * std::sin(i);  // uneven spacing
    x.push_back(v);
    line.push_back(2 + 3 * v);
    quadratic.push_back(1 - 2 * v + 0.5 * v * v);
    cubic.push_back(1 + v - 0.1 * v * v + 0.01 * v * v * v);
  }
  struct Case {
    const std::vector<double>* y;
    int32_t degree;
    uint8_t binned;
    uint8_t kernel;
    // Repeats the formula behind y, because grid points need not coincide with observations and y
    // then has no value to compare with.
    double (*truth)(double);
  };
  const Case cases[] = {
      {&line, 1, 0, 0, [](double v) { return 2 + 3 * v; }},
      {&line, 1, 1, 5, [](double v) { return 2 + 3 * v; }},
      {&quadratic, 2, 0, 3, [](double v) { return 1 - 2 * v + 0.5 * v * v; }},
      {&quadratic, 2, 1, 0, [](double v) { return 1 - 2 * v + 0.5 * v * v; }},
      {&cubic, 3, 0, 5, [](double v) { return 1 + v - 0.1 * v * v + 0.01 * v * v * v; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.degree << " binned " << int(c.binned));
    KernelSetting spec;
    spec.kernel = c.kernel;
    spec.linearBinning = c.binned;
    spec.gridPoints = 60;
    CurveTable result;
    std::vector<double> h;
    // The call may drop entries from rows, so each case starts again from the full list.
    std::vector<int32_t> rows = allRows(x.size());
    computeKernelRegression(result, h, x, *c.y, rows, spec, c.degree, nullptr);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // With no user bandwidth set, it is 0.15 times the range of x: here about 0.15 * 20.07 = 3.01.
    EXPECT_NEAR(h[0], 0.15 * (x.back() - x.front()), 1e-12);
    for (int32_t k = 0; k < result.rows(); ++k) {
      const double g = result.columns[0][k];
      // The tolerance grows with the size of the value: for the quadratic near v = 20 the truth is
      // about 161, which allows about 1.6e-5.
      EXPECT_NEAR(result.columns[1][k], c.truth(g), 1e-7 * (1 + std::abs(c.truth(g)))) << "grid " << k;
    }
  }
}

TEST_F(KernelRegression, LocalLinearIsWeightedLeastSquares) {
  const std::vector<double> x = {0.3, 1.1, 1.9, 2.2, 3.5, 4.1, 4.8, 5.6, 6.3, 7.7, 8.2, 9.9};
  const std::vector<double> y = {1.2, 0.4, 2.8, 2.1, 3.9, 3.0, 5.5, 4.7, 6.9, 6.1, 8.8, 7.5};
  KernelSetting spec;
  spec.kernel = 2;  // triangular
  spec.linearBinning = 0;
  // The flag makes the call use spec.bandwidth instead of the range rule. The hand computation
  // below repeats the 2.0, so both must change together.
  spec.userBandwidth = 1;
  spec.bandwidth = 2.0;
  spec.gridPoints = 25;
  CurveTable result;
  std::vector<double> h;
  std::vector<int32_t> rows = allRows(x.size());
  computeKernelRegression(result, h, x, y, rows, spec, 1, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (int32_t k = 0; k < result.rows(); ++k) {
    const double g = result.columns[0][k];
    double sw = 0, sx = 0, sy = 0;
    for (size_t j = 0; j < x.size(); ++j) {
      // Triangular weight without its scale factor, which cancels in the ratios below. For g = 0.3
      // and x = 1.1 it is 1 - 0.8 / 2 = 0.6; points 2 or more away are clipped to 0.
      const double w = std::max(0.0, 1 - std::abs((g - x[j]) / 2.0));
      sw += w;
      sx += w * x[j];
      sy += w * y[j];
    }
    const double mx = sx / sw, my = sy / sw;
    // The slope needs two distinct x with weight, or sxx would be 0. Even at the right end, g =
    // 9.9, both 8.2 (weight 0.15) and 9.9 (weight 1) count.
    double sxy = 0, sxx = 0;
    for (size_t j = 0; j < x.size(); ++j) {
      const double w = std::max(0.0, 1 - std::abs((g - x[j]) / 2.0));
      sxy += w * (x[j] - mx) * (y[j] - my);
      sxx += w * (x[j] - mx) * (x[j] - mx);
    }
    // The line passes through the weighted means, so its value at g is my plus the slope times the
    // distance of g from mx.
    EXPECT_NEAR(result.columns[1][k], my + sxy / sxx * (g - mx), 1e-10) << "grid " << k;
  }
}

TEST_F(KernelRegression, DegenerateWindows) {
  // x = 0, 0, 0, 10, 10: the uniform window of bandwidth 1 at grid point 0
  // holds only the three points at 0, so the local line falls back to their
  // mean; at 5 it is empty and stays NA.
  const std::vector<double> x = {0, 0, 0, 10, 10};
  const std::vector<double> y = {1, 2, 6, 5, 4};
  KernelSetting spec;
  spec.kernel = 1;
  spec.linearBinning = 0;
  spec.userBandwidth = 1;
  spec.bandwidth = 1.0;
  // Eleven points over 0 to 10 put grid point k at x = k, so the row numbers below can be read as
  // x values.
  spec.gridPoints = 11;
  CurveTable result;
  std::vector<double> h;
  std::vector<int32_t> rows = allRows(x.size());
  computeKernelRegression(result, h, x, y, rows, spec, 1, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // (1 + 2 + 6) / 3 = 3; at the other end (5 + 4) / 2 = 4.5.
  EXPECT_DOUBLE_EQ(result.columns[1][0], 3.0);
  EXPECT_TRUE(isNA(result.columns[1][5]));
  EXPECT_DOUBLE_EQ(result.columns[1][10], 4.5);
  // Degree 0 with one observation in the window: its y.
  const std::vector<double> x2 = {0, 5, 10};
  // y still has five values, but rows names only the first three, so x = 5 pairs with y = 2.
  rows = allRows(3);
  computeKernelRegression(result, h, x2, y, rows, spec, 0, nullptr);
  EXPECT_DOUBLE_EQ(result.columns[1][5], 2.0);
  // At 3 the nearest observations, 5 and 0, are 2 and 3 away, outside the bandwidth of 1.
  EXPECT_TRUE(isNA(result.columns[1][3]));
  // No weight at all: β_0 is NA.
  std::vector<double> beta(2);
  EXPECT_EQ(solveLocalPolynomial(beta, std::vector<double>{0, 0}, std::vector<double>{0, 0, 0}), 2);
  EXPECT_TRUE(isNA(beta[0]));
  // The NA in the first coefficient must carry through the evaluation, so that an empty window
  // never yields a number.
  EXPECT_TRUE(isNA(evaluatePolynomial(beta, 1.0)));
}

TEST_F(KernelRegression, FittedValuesAtTheObservationsAndBracketing) {
  const std::vector<double> x = {4, 1, NA, 3, 2, 5};
  const std::vector<double> y = {14, 5, 9, 11, 8, 17};  // y = 2 + 3x where x is present
  KernelSetting spec;
  spec.bracketed = 1;
  spec.linearBinning = 0;
  spec.gridPoints = 7;
  CurveTable result;
  CurveTable fitted;
  std::vector<double> h;
  std::vector<int32_t> rows = allRows(x.size());
  computeKernelRegression(result, h, x, y, rows, spec, 1, &fitted);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The row with the missing x is dropped, and the others keep their original order although x is
  // unsorted.
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 3, 4, 5}));
  // The grid plus one curve per bandwidth. The fitted table has no grid column, so its column i
  // belongs to h[i], while in result that curve is column i + 1.
  ASSERT_EQ(result.cols(), 4);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_DOUBLE_EQ(h[1], 0.15 * 4);
  EXPECT_DOUBLE_EQ(h[0], 0.3);
  ASSERT_EQ(fitted.cols(), 3);
  // The grid step is 4 / 6 = 0.667, so grid point 1.667 lies 0.333 from the observation at 2:
  // outside 0.3 but inside 0.6. Column 0 is therefore left out.
  for (int32_t i = 1; i < 3; ++i) {  // the bandwidth 0.3 leaves grid points empty
    // Fitted values are stored by original row, not by position in the shortened rows, so row 2
    // exists and holds NA.
    for (size_t r = 0; r < x.size(); ++r) {
      if (isNA(x[r]))
        EXPECT_TRUE(isNA(fitted.columns[i][r]));
      else
        EXPECT_NEAR(fitted.columns[i][r], 2 + 3 * x[r], 1e-9) << i << " row " << r;
    }
  }
}

TEST_F(KernelRegression, Failures) {
  const std::vector<double> some = {1, 2, 3};
  const std::vector<double> allNA = {NA, NA, NA};
  const std::vector<double> equal = {2, 2, 2};
  struct Case {
    const std::vector<double>* x;
    const std::vector<double>* y;
    uint8_t userFlag;
    double bandwidth;
    uint8_t kernel;
    int32_t error;
  };
  // Where the flag is 0 the bandwidth comes from the range: equal x gives 0.15 * (2 - 2) = 0,
  // which ends in the same 74 as an explicit 0.
  const Case cases[] = {
      {&some, &allNA, 0, NA, 0, 29}, {&equal, &some, 0, NA, 0, 74}, {&some, &some, 1, -1.0, 0, 74},
      {&some, &some, 1, 0.0, 0, 74}, {&some, &some, 0, NA, 9, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The error code belongs to the thread and outlives a call, so it is cleared before each case
    // to keep one case's code out of the next.
    threadErrorClear();
    KernelSetting spec;
    spec.userBandwidth = c.userFlag;
    spec.bandwidth = c.bandwidth;
    spec.kernel = c.kernel;
    CurveTable result;
    std::vector<double> h;
    std::vector<int32_t> rows = allRows(3);
    computeKernelRegression(result, h, *c.x, *c.y, rows, spec, 1, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
  CurveTable result;
  // Called directly with a three-value and a two-value vector, it must report 16.
  localPolynomialExact(some, result, std::vector<double>{1, 2}, 1.0, 0, 1, KernelSetting{}, 1);
  EXPECT_EQ(currentThreadErrorCode(), 16);
}

}  // namespace
}  // namespace tamrix
