// Nearest-neighbour regression against a direct implementation of locally
// weighted regression (make_smoothing_references.py), against ordinary
// least squares for a span of 1, and its windows, thinning and robustness
// weights.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/nearest_neighbor.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using NearestNeighbor = testing::ThreadErrorFixture;

using testing::allRows;

// Out of order on purpose: the fit sorts by x and writes back by row.
const std::vector<double> kX = {5, 1, 2, 3, 3, 4, 6, 7, 8, 10};
const std::vector<double> kY = {15.0, 2.0, 4.1, 5.9, 6.4, 8.2, 11.7, 14.1, 15.8, 20.3};

TEST_F(NearestNeighbor, MatchesADirectLocallyWeightedRegression) {
  // Values printed by make_smoothing_references.py, in sorted x order
  // (x = 1, 2, 3, 3, 4, 5, 6, 7, 8, 10).
  struct Case {
    double span;
    uint8_t degree;
    int32_t iterations;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {0.5, 1, 0, {2.00723134016, 4.08397196262, 6.15, 6.15, 9.7226635514, 12.108263773, 13.3319699499,
                   14.2185654412, 15.9869717009, 20.2484761773}},
      {0.7, 1, 2, {2.01320282411, 4.08132001739, 6.147805183, 6.147805183, 8.0705281596, 9.99965508043,
                   11.9386026847, 13.9212548454, 16.0170669732, 20.2247575714}},
      {0.7, 2, 0, {2.188142355, 3.69642428649, 5.91332537235, 5.91332537235, 9.62989296496, 12.5879135834,
                   13.4170378189, 14.1231601498, 15.6397612714, 20.3373073275}},
      {0.3, 0, 1, {4.1, 4.1, 6.15, 6.15, 8.2, 15, 11.7, 14.1, 14.1728138792, 15.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "span " << c.span << " degree " << int(c.degree));
    LocalRegOptions options;
    options.span = c.span;
    options.degree = c.degree;
    options.clevelandEvaluation = 0;
    options.robustIterations = c.iterations;
    CurveTable result;
    CurveTable fitted;
    std::vector<double> spans;
    std::vector<int32_t> rows = allRows(kX.size());
    computeNearestNeighborFit(result, spans, kX, kY, rows, options, &fitted);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(result.rows(), 10);
    for (int32_t i = 0; i < 10; ++i) EXPECT_NEAR(result.columns[1][i], c.expected[i], 1e-9) << i;
    EXPECT_NEAR(fitted.columns[0][0], c.expected[5], 1e-9);  // row 0 holds x = 5
  }
}

TEST_F(NearestNeighbor, FullSpanWithoutWeightsIsTheLeastSquaresLine) {
  LocalRegOptions options;
  options.span = 1.0;
  options.localWeighting = 0;
  options.clevelandEvaluation = 0;
  CurveTable result;
  std::vector<double> spans;
  std::vector<int32_t> rows = allRows(kX.size());
  computeNearestNeighborFit(result, spans, kX, kY, rows, options, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  double mx = 0, my = 0;
  for (size_t i = 0; i < kX.size(); ++i) mx += kX[i] / 10, my += kY[i] / 10;
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < kX.size(); ++i) sxy += (kX[i] - mx) * (kY[i] - my), sxx += (kX[i] - mx) * (kX[i] - mx);
  for (int32_t i = 0; i < result.rows(); ++i)
    EXPECT_NEAR(result.columns[1][i], my + sxy / sxx * (result.columns[0][i] - mx), 1e-10);
}

TEST_F(NearestNeighbor, WindowsSpansAndThinning) {
  // Spans to neighbour counts, n = 10.
  EXPECT_EQ(neighborCount(0.3, 10), 3);
  EXPECT_EQ(neighborCount(0.01, 10), 1);
  EXPECT_EQ(neighborCount(1.5, 10), 10);
  // Ties at the edge of the window all come in: around x = 2 the two
  // nearest of 1, 2, 3, 3 reach distance 1, shared by 1 and both 3s.
  const std::vector<double> x = {1, 2, 3, 3, 7};
  EXPECT_EQ(nearestNeighborWindow(x, 2.0, 2, 1), std::make_pair(0, 4));
  EXPECT_EQ(nearestNeighborWindow(x, 7.0, 2, 4), std::make_pair(2, 3));
  // Symmetric neighbours with k = 2: each point alone; k = 6 reaches two each side.
  EXPECT_EQ(symmetricNeighborWindow(5, 2, 2), std::make_pair(2, 1));
  EXPECT_EQ(symmetricNeighborWindow(5, 6, 0), std::make_pair(0, 3));
  // Thinning at spacing 3 over 1, 2, 3, 3, 7: the last point before each
  // jump beyond the last evaluated x plus 3, then the last.
  std::vector<uint8_t> flags;
  EXPECT_EQ(selectEvaluationPoints(x, flags, 3.0), 3);
  EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 0, 1, 1}));

  // Two evaluation points and bracketed spans: two rows, spans 0.2, 0.4, 0.6.
  LocalRegOptions options;
  options.span = 0.4;
  options.bracketed = 1;
  options.evalPoints = 2;
  CurveTable result;
  CurveTable fitted;
  std::vector<double> spans;
  std::vector<int32_t> rows = allRows(kX.size());
  computeNearestNeighborFit(result, spans, kX, kY, rows, options, &fitted);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(result.rows(), 2);
  EXPECT_EQ(result.cols(), 4);
  EXPECT_EQ(result.columns[0], (std::vector<double>{1, 10}));
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_DOUBLE_EQ(spans[0], 0.2);
  EXPECT_DOUBLE_EQ(spans[1], 0.4);
  EXPECT_DOUBLE_EQ(spans[2], 0.6);
  // The other points are interpolated between the two ends.
  const double f1 = result.columns[2][0], f10 = result.columns[2][1];
  EXPECT_NEAR(fitted.columns[1][0], f1 + (5 - 1) / 9.0 * (f10 - f1), 1e-12);
}

TEST_F(NearestNeighbor, RobustnessWeightsAndFailures) {
  // Residuals with median absolute value 1: 6 and beyond weigh 0.
  std::vector<double> w;
  robustnessWeights(std::vector<double>{1, -1, 0.5, 3, -6, NA, 1}, w);
  const double u3 = 3.0 / 6.0;
  EXPECT_NEAR(w[3], (1 - u3 * u3) * (1 - u3 * u3), 1e-15);
  EXPECT_EQ(w[4], 0.0);
  EXPECT_EQ(w[5], 0.0);
  // A zero median leaves no usable weight.
  robustnessWeights(std::vector<double>{0, 0, 0, 2}, w);
  EXPECT_EQ(w, (std::vector<double>{0, 0, 0, 0}));
  // All window points at x0 under local weighting: the robustness-weighted mean.
  std::vector<double> beta;
  const std::vector<double> x = {2, 2, 2};
  EXPECT_EQ(weightedPolynomialFit(std::vector<double>{1, 2, 6}, beta, x, std::vector<double>{1, 1, 0.5}, 1, true,
                                  2.0, 0, 3),
            1);
  EXPECT_DOUBLE_EQ(beta[0], 6.0 / 2.5);

  LocalRegOptions options;
  CurveTable result;
  std::vector<double> spans;
  std::vector<int32_t> rows = allRows(3);
  computeNearestNeighborFit(result, spans, std::vector<double>{NA, 1, 2}, std::vector<double>{1, NA, NA}, rows,
                            options, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 29);
}

}  // namespace
}  // namespace tamrix
