// The regression line over all observations: exact lines and polynomials
// come back exactly, a far outlier loses its weight after one robustness
// pass, transformations fit in their own coordinates; and the pair moments
// against hand-worked values.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "graph/smoothing/global_fit.h"
#include "graph/smoothing/global_reg_options.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using GlobalFit = testing::ThreadErrorFixture;

using testing::allRows;

TEST_F(GlobalFit, LinesPolynomialsAndRobustness) {
  std::vector<double> x(11);
  std::iota(x.begin(), x.end(), 1.0);
  std::vector<double> line, outlier, quadratic, growth;
  for (double v : x) {
    line.push_back(2 + 3 * v);
    quadratic.push_back(1 - 2 * v + 0.25 * v * v);
    growth.push_back(std::exp(1 + 0.5 * v));
  }
  outlier = line;
  // Index 5 is x = 6, the mean of 1 to 11, so the spike has no pull on the slope: least squares
  // keeps 3 and lifts the intercept by 100 / 11 = 9.09. That leaves 100 - 9.09 = 90.9 at the spike
  // and 9.09 in size at every other point.
  outlier[5] += 100;  // its residual, 90.9, is past 6 median absolute residuals (54.5)
  // A polynomial of degree 0 is a constant, whose least-squares value is the mean of y; the fit
  // still returns a second coefficient, 0. Degree 2.7 returns three coefficients, so its fraction
  // does not raise the degree.
  const double meanQuadratic = std::accumulate(quadratic.begin(), quadratic.end(), 0.0) / 11;
  struct Case {
    const char* label;
    const std::vector<double>* y;
    uint8_t xKind;
    double xParameter;
    uint8_t yKind;
    int32_t iterations;
    std::vector<double> expected;
  };
  // The expected coefficients start with the constant and stay in the transformed coordinates: ln
  // of exp(1 + 0.5 x) gives 1 and 0.5, not turned back.
  const Case cases[] = {
      {"exact line", &line, 0, NA, 0, 0, {2, 3}},
      {"outlier, least squares", &outlier, 0, NA, 0, 0, {2 + 100.0 / 11, 3}},
      {"outlier, one robust pass", &outlier, 0, NA, 0, 1, {2, 3}},
      {"polynomial 2.7", &quadratic, 5, 2.7, 0, 0, {1, -2, 0.25}},
      {"polynomial 0", &quadratic, 5, 0.0, 0, 0, {meanQuadratic, 0}},
      {"log y", &growth, 0, NA, 1, 0, {1, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GlobalRegOptions options;
    options.xTransform.kind = c.xKind;
    options.xTransform.parameter = c.xParameter;
    options.yTransform.kind = c.yKind;
    options.iterations = c.iterations;
    std::vector<double> beta;
    std::vector<int32_t> rows = allRows(x.size());
    fitGlobalRegression(beta, x, *c.y, rows, options);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // A wrong size must stop the case here, because the loop below indexes the expected values by
    // the size of beta.
    ASSERT_EQ(beta.size(), c.expected.size());
    for (size_t i = 0; i < beta.size(); ++i) EXPECT_NEAR(beta[i], c.expected[i], 1e-9) << i;
  }
}

TEST_F(GlobalFit, RowsATransformationCannotTakeAreLeftOut) {
  const std::vector<double> x = {-1, 0, 1, 2, 3};
  // The two rows without a logarithm of x carry y = 7, far off the rising 1, 2, 3, so keeping them
  // would show in both coefficients.
  const std::vector<double> y = {7, 7, 1, 2, 3};
  GlobalRegOptions options;
  options.xTransform.kind = 1;  // ln x: only x = 1, 2, 3 remain
  std::vector<double> beta;
  std::vector<int32_t> rows = allRows(x.size());
  fitGlobalRegression(beta, x, y, rows, options);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // Least squares of (0, 1), (ln 2, 2), (ln 3, 3) by hand.
  const double lx[] = {0, std::log(2.0), std::log(3.0)};
  const double mx = (lx[0] + lx[1] + lx[2]) / 3, my = 2;
  double sxy = 0, sxx = 0;
  for (int i = 0; i < 3; ++i) sxy += (lx[i] - mx) * (i + 1 - my), sxx += (lx[i] - mx) * (lx[i] - mx);
  EXPECT_NEAR(beta[1], sxy / sxx, 1e-12);
  EXPECT_NEAR(beta[0], my - sxy / sxx * mx, 1e-12);

  // Neither row has a logarithm, so nothing is left to fit and the call reports error 29; losing
  // only some rows, as above, raises none.
  const std::vector<double> negative = {-1, -2};
  rows = allRows(2);
  fitGlobalRegression(beta, negative, negative, rows, options);
  EXPECT_EQ(currentThreadErrorCode(), 29);
}

TEST_F(GlobalFit, BivariateMoments) {
  std::array<double, 2> means;
  std::array<double, 3> cov;
  const std::vector<double> x = {1, NA, 3};
  // The NA in x drops the whole pair, y = 5 included. The mean of y is 5 either way, but its
  // variance tells: 18 / 1 for two values, 18 / 2 = 9 for three.
  const std::vector<double> y = {2, 5, 8};
  std::vector<int32_t> rows = allRows(3);
  EXPECT_EQ(computeBivariateMoments(means, cov, x, y, rows), 2);
  EXPECT_EQ(means, (std::array<double, 2>{2, 5}));
  // Variance of x, covariance, variance of y: 1 + 1, 3 + 3 and 9 + 9.
  EXPECT_EQ(cov, (std::array<double, 3>{2, 6, 18}));  // divisor n - 1 = 1
  rows = {1};
  EXPECT_EQ(computeBivariateMoments(means, cov, x, y, rows), 0);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_TRUE(isNA(means[0]) && isNA(cov[1]));
}

}  // namespace
}  // namespace tamrix
