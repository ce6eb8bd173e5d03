// Histogram, theoretical density, empirical distribution and quantile plot
// curves against counts, closed forms and tables worked by hand.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/dist_curves.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/quantile_plots.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"

namespace tamrix {
namespace {

using DistCurves = testing::ThreadErrorFixture;

using testing::allRows;

TEST_F(DistCurves, HistogramCountsDensityAndEqualValues) {
  // Left-closed bins of width 1 from 0: [0,1) 1, [1,2) 2, [2,3) 1, [3,4) 1,
  // with an empty bin widened on at each end.
  const std::vector<double> x = {0.5, 1.2, 1.7, 2.0, 3.9, NA};
  HistogramOptions options(0, nullptr);
  options.binRule = 5;
  options.binWidth = 1.0;
  options.histOptionB = 1;
  options.anchor = 0.0;
  CurveTable curve;
  std::vector<double> anchorStep;
  std::vector<int32_t> rows = allRows(x.size());
  computeHistogramCurve(curve, anchorStep, x, rows, options);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(curve.cols(), 3);
  EXPECT_EQ(curve.columns[0], (std::vector<double>{-1, 0, 1, 2, 3, 4}));
  EXPECT_EQ(curve.columns[2], (std::vector<double>{0, 1, 2, 1, 1, 0}));
  EXPECT_EQ(anchorStep, (std::vector<double>{0.0, 1.0}));
  // Density: the bins' areas add to 1.
  options.scale = 1;
  rows = allRows(x.size());
  computeHistogramCurve(curve, anchorStep, x, rows, options);
  double area = 0;
  for (int32_t r = 0; r < curve.rows(); ++r) area += curve.columns[2][r] * (curve.columns[1][r] - curve.columns[0][r]);
  EXPECT_NEAR(area, 1.0, 1e-12);
  // The sigma rule: 3.49 s n^(-1/3), s with divisor n - 1.
  options.binRule = 1;
  rows = allRows(x.size());
  computeHistogramCurve(curve, anchorStep, x, rows, options);
  const double mean = (0.5 + 1.2 + 1.7 + 2.0 + 3.9) / 5;
  double ss = 0;
  for (double v : {0.5, 1.2, 1.7, 2.0, 3.9}) ss += (v - mean) * (v - mean);
  EXPECT_NEAR(anchorStep[1], 3.49 * std::sqrt(ss / 4) * std::pow(5.0, -1.0 / 3), 1e-12);
  // All values 5: bins of width 0.5 around 5, anchored at 4.75.
  const std::vector<double> fives = {5, 5, 5};
  options.binRule = 0;
  options.scale = 0;
  rows = allRows(3);
  computeHistogramCurve(curve, anchorStep, fives, rows, options);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  bool found = false;
  for (int32_t r = 0; r < curve.rows(); ++r) {
    if (curve.columns[0][r] == 4.75) {
      found = true;
      EXPECT_DOUBLE_EQ(curve.columns[1][r], 5.25);
      EXPECT_EQ(curve.columns[2][r], 3.0);
    }
  }
  EXPECT_TRUE(found);
  // The average shifted histogram: with one shift the plain counts at the
  // midpoints; with more, the heights still add to n.
  HistogramOptions ash(3, nullptr);
  ash.binRule = 5;
  ash.binWidth = 1.0;
  ash.histOptionB = 1;
  ash.anchor = 0.0;
  ash.shifts = 1;
  rows = allRows(x.size());
  computeHistogramCurve(curve, anchorStep, x, rows, ash);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(curve.cols(), 2);
  EXPECT_EQ(curve.columns[0].front(), -0.5);
  EXPECT_EQ(std::vector<double>(curve.columns[1].begin(), curve.columns[1].begin() + 6),
            (std::vector<double>{0, 1, 2, 1, 1, 0}));
  ash.shifts = 5;
  rows = allRows(x.size());
  computeHistogramCurve(curve, anchorStep, x, rows, ash);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  double total = 0;
  for (double h : curve.columns[1]) total += h;
  EXPECT_NEAR(total, 5.0, 1e-12);
  // A width that is not positive.
  options.binRule = 5;
  options.binWidth = -1;
  rows = allRows(x.size());
  computeHistogramCurve(curve, anchorStep, x, rows, options);
  EXPECT_EQ(currentThreadErrorCode(), 713);
}

TEST_F(DistCurves, EmpiricalDistributionAndWilsonBands) {
  const std::vector<double> x = {2, 1, 3, 2};
  struct Case {
    uint8_t kind;
    std::vector<double> first;
    std::vector<double> second;
  };
  const Case cases[] = {
      {0, {1, 2, 3}, {0.25, 0.75, 1.0}},
      {1, {1, 2, 3}, {0.75, 0.25, 0.0}},
      {2, {1, 2, 3}, {std::log(0.75), std::log(0.25), NA}},
      {3, {0.25, 0.75, 1.0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    EmpiricalDistOptions options(6 + c.kind, nullptr);  // layer codes 6 to 9
    options.quantileMethod = 1;  // ordinary: k/n
    options.confidenceBands = 0;
    CurveTable curve;
    std::vector<int32_t> rows = allRows(x.size());
    computeEmpiricalDistribution(curve, x, rows, options, nullptr);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(curve.rows(), 3);
    EXPECT_EQ(curve.columns[0], c.first);
    for (int32_t i = 0; i < 3; ++i) {
      if (isNA(c.second[i]))
        EXPECT_TRUE(isNA(curve.columns[1][i]));
      else
        EXPECT_NEAR(curve.columns[1][i], c.second[i], 1e-15);
    }
  }
  // Wilson at x = 0: (0, z²/(n + z²)); z of the 95% level is 1.959964.
  const double z = normalQuantile(0.975);
  EXPECT_NEAR(z, 1.959964, 1e-6);
  double lo = 0, hi = 0;
  wilsonInterval(0, 20, z, z * z, lo, hi);
  EXPECT_NEAR(lo, 0.0, 1e-15);
  EXPECT_NEAR(hi, z * z / (20 + z * z), 1e-15);
  // The band of the CDF: Wilson's interval at each count k of n.
  EmpiricalDistOptions options(6, nullptr);
  options.quantileMethod = 1;
  options.confidenceBands = 1;
  options.confidenceLevel = 0.95;
  CurveTable curve, band;
  std::vector<int32_t> rows = allRows(x.size());
  computeEmpiricalDistribution(curve, x, rows, options, &band);
  ASSERT_EQ(band.cols(), 3);
  wilsonInterval(3, 4, z, z * z, lo, hi);
  EXPECT_NEAR(band.columns[1][1], lo, 1e-12);
  EXPECT_NEAR(band.columns[2][1], hi, 1e-12);
  options.confidenceLevel = 1.5;
  rows = allRows(x.size());
  computeEmpiricalDistribution(curve, x, rows, options, &band);
  EXPECT_EQ(currentThreadErrorCode(), 605);
  EXPECT_TRUE(isNA(band.columns[1][0]));
}

TEST_F(DistCurves, TheoreticalDensities) {
  // A uniform fitted to data on [2, 4] draws its box.
  const std::vector<double> u = {2.0, 3.1, 2.5, 4.0, 3.7};
  TheoryDistOptions options;
  options.distribution = 3;
  CurveTable curve;
  std::vector<double> values;
  std::vector<std::string> names;
  std::vector<int32_t> rows = allRows(u.size());
  computeTheoreticalDensity(curve, values, names, u, rows, options);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(curve.columns[0], (std::vector<double>{2, 2, 4, 4}));
  EXPECT_EQ(curve.columns[1], (std::vector<double>{0, 0.5, 0.5, 0}));
  EXPECT_EQ(values, (std::vector<double>{2, 4}));
  // A normal fitted by its mean and standard deviation (divisor n - 1).
  const std::vector<double> x = {0.31, -1.2, 2.4, 0.8, 1.9, -0.4, 1.1, 3.2};
  options.distribution = 0;
  rows = allRows(x.size());
  computeTheoreticalDensity(curve, values, names, x, rows, options);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const double mean = std::accumulate(x.begin(), x.end(), 0.0) / 8;
  double ss = 0;
  for (double v : x) ss += (v - mean) * (v - mean);
  const double sd = std::sqrt(ss / 7);
  EXPECT_NEAR(values[0], mean, 1e-12);
  EXPECT_NEAR(values[1], sd, 1e-12);
  ASSERT_EQ(curve.rows(), 201);
  for (int32_t k = 0; k < 201; k += 25) {
    const double g = curve.columns[0][k];
    const double want = std::exp(-0.5 * std::pow((g - mean) / sd, 2)) / (sd * std::sqrt(2 * std::numbers::pi));
    EXPECT_NEAR(curve.columns[1][k], want, 1e-12);
  }
  // A Weibull cannot take negative data: the fit fails with 700.
  options.distribution = 8;
  rows = allRows(x.size());
  computeTheoreticalDensity(curve, values, names, x, rows, options);
  EXPECT_EQ(currentThreadErrorCode(), 700);
}

TEST_F(DistCurves, SymmetryPlots) {
  struct Case {
    std::vector<double> data;
    std::vector<double> below;
    std::vector<double> above;
  };
  const Case cases[] = {
      {{3, 1, 5, 2, 4}, {2, 1, 0}, {2, 1, 0}},
      {{10, 2, 1, 3}, {1.5, 0.5}, {7.5, 0.5}},
  };
  for (const Case& c : cases) {
    CurveTable points;
    std::array<double, 2> line = {-1, -1};
    const std::vector<int32_t> rows = allRows(c.data.size());
    computeSymmetryPlot(points, line, c.data, rows, true);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(points.columns[0], c.below);
    EXPECT_EQ(points.columns[1], c.above);
    EXPECT_EQ(line, (std::array<double, 2>{0, 1}));
  }
}

TEST_F(DistCurves, QuantileQuantilePairs) {
  // Ten against seven values: seven rows; y = 1 + 2x on equal sizes gives
  // the order statistics and the line (1, 2).
  std::vector<double> ten(10), seven(7);
  std::iota(ten.begin(), ten.end(), 1.0);
  for (int32_t i = 0; i < 7; ++i) seven[i] = 1 + 2 * (7 - i);
  std::vector<double> x = ten, y(10, NA);
  for (int32_t i = 0; i < 7; ++i) y[i] = seven[i];
  QuantileEmpiricalOptions options;
  CurveTable points;
  std::array<double, 2> line = {NA, NA};
  computeEmpiricalQQ(points, line, x, y, allRows(10), options);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(points.rows(), 7);
  std::vector<double> seventh = {1, 2, 3, 4, 5, 6, 7};
  computeEmpiricalQQ(points, line, seventh, seven, allRows(7), options);
  EXPECT_EQ(points.columns[0], seventh);
  EXPECT_EQ(points.columns[1], (std::vector<double>{3, 5, 7, 9, 11, 13, 15}));
  EXPECT_NEAR(line[0], 1, 1e-12);
  EXPECT_NEAR(line[1], 2, 1e-12);

  // Against a fitted normal at Blom's positions (i - 3/8)/(n + 1/4).
  const std::vector<double> data = {0.31, -1.2, 2.4, 0.8, 1.9, -0.4, 1.1, 3.2};
  QuantileTheoryOptions theory;
  theory.quantileMethod = 3;
  std::vector<double> values;
  std::vector<std::string> names;
  std::vector<int32_t> rows = allRows(data.size());
  computeTheoreticalQQ(points, line, values, names, data, rows, theory);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(points.rows(), 8);
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_NEAR(points.columns[1][i], values[0] + values[1] * normalQuantile((i + 1 - 0.375) / 8.25), 1e-10);
  EXPECT_EQ(points.columns[0].front(), -1.2);
  // The ordinary positions reach 1 at the last observation, whose
  // exponential quantile does not exist: it is dropped.
  const std::vector<double> positive = {0.3, 1.2, 0.7, 2.5, 0.1, 0.9};
  theory.quantileMethod = 1;
  theory.distribution.distribution = 1;
  rows = allRows(positive.size());
  computeTheoreticalQQ(points, line, values, names, positive, rows, theory);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(points.rows(), 5);
}

}  // namespace
}  // namespace tamrix
