// Kernel densities: the automatic bandwidth against the normal-reference
// rule worked by hand, exact densities against a direct kernel sum over all
// observations, the binned approximation against the exact one, the grid's
// end extension, bracketing and the failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graph/smoothing/binned_kernels.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/kernel_density.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/kernel_weights.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

const std::vector<double> kSample = {2.1, 3.4, 3.9, 4.4, 5.0, 5.2, 5.8, 6.1, 6.9, 7.7, 8.3, 9.6, NA, 4.9, 5.5};

std::vector<double> kSampleValues() {
  std::vector<double> v;
  for (double x : kSample)
    if (!isNA(x)) v.push_back(x);
  return v;
}

using KernelDensity = testing::ThreadErrorFixture;

std::vector<int32_t> allRows(const std::vector<double>& v) {
  std::vector<int32_t> rows(v.size());
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

// The kernels by their published formulas.
double directKernel(double u, int32_t code) {
  const double pi = std::numbers::pi;
  if (code == 5) return std::exp(-u * u / 2) / std::sqrt(2 * pi);
  if (std::abs(u) > 1) return 0;
  switch (code) {
    case 0: return 0.75 * (1 - u * u);
    case 1: return 0.5;
    case 2: return 1 - std::abs(u);
    case 3: return 15.0 / 16 * std::pow(1 - u * u, 2);
    case 4: return 35.0 / 32 * std::pow(1 - u * u, 3);
    default: return pi / 4 * std::cos(pi * u / 2);
  }
}

// The share of the estimate's mass that lies on the grid: all of it for the
// bounded kernels, whose support the grid covers; for the normal kernel the
// tails beyond the grid's two-bandwidth extension are lost.
double massOnGrid(const std::vector<double>& grid, double h, int32_t code) {
  if (code != 5) return 1.0;
  double mass = 0;
  int32_t n = 0;
  for (double v : kSampleValues()) {
    mass += 0.5 * (std::erfc((grid.front() - v) / (h * std::sqrt(2.0))) -
                   std::erfc((grid.back() - v) / (h * std::sqrt(2.0))));
    ++n;
  }
  return mass / n;
}

double trapezoid(const std::vector<double>& x, const std::vector<double>& y) {
  double s = 0;
  for (size_t i = 1; i < x.size(); ++i) s += (x[i] - x[i - 1]) * (y[i] + y[i - 1]) / 2;
  return s;
}


TEST_F(KernelDensity, KernelsAtTheEdgeOfTheirSupport) {
  const double pi = std::numbers::pi;
  struct Case {
    double (*kernel)(double, double);
    double atOne;
  };
  const Case cases[] = {{kernelEpanechnikov, 0.0}, {kernelUniform, 0.5},  {kernelTriangular, 0.0},
                        {kernelBiweight, 0.0},     {kernelTriweight, 0.0}, {kernelNormal, std::exp(-0.5) / std::sqrt(2 * pi)},
                        {kernelCosinus, pi / 4 * std::cos(pi / 2)}};
  for (const Case& c : cases) {
    EXPECT_NEAR(c.kernel(2.0, 2.0), c.atOne, 1e-15);
    EXPECT_TRUE(isNA(c.kernel(NA, 2.0)));
  }
  EXPECT_EQ(kernelUniform(1.0000001, 1.0), 0.0);
  EXPECT_EQ(kernelCosinus(-1.5, 1.0), 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_TRUE(isNA(kernelEpanechnikov(1.0, 0.0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

TEST_F(KernelDensity, AutomaticBandwidthFollowsTheNormalReferenceRule) {
  std::vector<double> hundred(100);
  std::iota(hundred.begin(), hundred.end(), 1.0);
  const double sigma100 = std::sqrt((100.0 * 100.0 - 1.0) / 12.0);  // divisor n
  // Six of eight values equal: the IQR is 0 and σ alone is used.
  const std::vector<double> ties = {1, 1, 1, 1, 1, 1, 2, 5};
  const double tieMean = 13.0 / 8;
  double tieSs = 0;
  for (double v : ties) tieSs += (v - tieMean) * (v - tieMean);
  // 1..9: quartiles at positions 9·0.25 and 9·0.75 are 2.25 and 6.75, so
  // IQR/1.34 = 3.358 exceeds σ = 2.582, which is used.
  std::vector<double> nine(9);
  std::iota(nine.begin(), nine.end(), 1.0);
  struct Case {
    const std::vector<double>* data;
    int32_t kernel;
    double expected;
  };
  const Case cases[] = {
      {&hundred, 5, 0.9 * sigma100 * std::pow(100.0, -0.2)},
      {&hundred, 0, 2.214 * 0.9 * sigma100 * std::pow(100.0, -0.2)},
      {&ties, 4, 2.978 * 0.9 * std::sqrt(tieSs / 8) * std::pow(8.0, -0.2)},
      {&nine, 6, 2.288 * 0.9 * std::sqrt(60.0 / 9) * std::pow(9.0, -0.2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kernel);
    EXPECT_NEAR(automaticDensityBandwidth(*c.data, c.kernel), c.expected, 1e-12);
  }
  EXPECT_NEAR(0.9 * sigma100 * std::pow(100.0, -0.2), 10.34, 0.005);  // the worked figure
  // IQR/1.34 below σ: data clustered in the middle with long tails.
  const std::vector<double> tails = {-50, 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 50};
  const double r = (0.55 - 0.05) / 1.34;  // quartiles at positions 2.5 and 7.5
  EXPECT_NEAR(automaticDensityBandwidth(tails, 5), 0.9 * r * std::pow(10.0, -0.2), 1e-12);
}

TEST_F(KernelDensity, ExactDensityIsTheKernelSumAtEachGridPoint) {
  for (int32_t code = 0; code < 7; ++code) {
    SCOPED_TRACE(code);
    KernelSetting spec;
    spec.kernel = static_cast<uint8_t>(code);
    spec.linearBinning = 0;
    spec.gridPoints = 201;
    CurveTable result;
    std::vector<double> h;
    std::vector<int32_t> rows = allRows(kSample);
    computeKernelDensity(result, h, kSample, rows, spec);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(rows.size(), 14u);  // the NA row dropped
    ASSERT_EQ(result.cols(), 2);
    ASSERT_EQ(result.rows(), 201);
    ASSERT_EQ(h.size(), 1u);
    for (int32_t k = 0; k < 201; k += 20) {
      const double g = result.columns[0][k];
      double sum = 0;
      for (double v : kSample)
        if (!isNA(v)) sum += directKernel((g - v) / h[0], code);
      EXPECT_NEAR(result.columns[1][k], sum / (14 * h[0]), 1e-12) << "grid point " << k;
    }
    EXPECT_NEAR(trapezoid(result.columns[0], result.columns[1]), massOnGrid(result.columns[0], h[0], code), 1e-3);  // the uniform kernel jumps
    // The grid reaches past the data by the end extension (2 bandwidths for
    // the normal kernel, 1 otherwise), rounded out to whole steps.
    const double e = code == 5 ? 2.0 : 1.0;
    EXPECT_LE(result.columns[0].front(), 2.1 - e * h[0] + 1e-12);
    EXPECT_GE(result.columns[0].back(), 9.6 + e * h[0] - 1e-12);
  }
}

// The exact density against R's density() with the same kernel and
// bandwidth (tests/data/make_kernel_density_r.R writes the table): the
// curve, interpolated between its grid points, at every tabled point.
TEST_F(KernelDensity, ExactDensityMatchesRsDensity) {
  std::ifstream table(TAMRIX_TEST_DATA_DIR "/kernel_density_r.txt");
  ASSERT_TRUE(table.good());
  std::map<int32_t, std::vector<std::pair<double, double>>> wanted;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int32_t code = 0;
    double x = 0;
    double density = 0;
    ASSERT_TRUE(fields >> code >> x >> density) << line;
    wanted[code].push_back({x, density});
  }
  ASSERT_EQ(wanted.size(), 6u);
  for (const auto& [code, points] : wanted) {
    SCOPED_TRACE(code);
    KernelSetting spec;
    spec.kernel = static_cast<uint8_t>(code);
    spec.userBandwidth = 1;
    spec.bandwidth = 1.5;
    spec.linearBinning = 0;
    spec.gridPoints = 4001;
    CurveTable result;
    std::vector<double> h;
    std::vector<int32_t> rows = allRows(kSample);
    computeKernelDensity(result, h, kSample, rows, spec);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(h, std::vector<double>{1.5});
    const std::vector<double>& gx = result.columns[0];
    const std::vector<double>& gy = result.columns[1];
    for (const auto& [x, density] : points) {
      const auto above = std::upper_bound(gx.begin(), gx.end(), x);
      ASSERT_TRUE(above != gx.begin() && above != gx.end()) << x;
      const size_t k = static_cast<size_t>(above - gx.begin());
      const double t = (x - gx[k - 1]) / (gx[k] - gx[k - 1]);
      const double got = gy[k - 1] + t * (gy[k] - gy[k - 1]);
      EXPECT_NEAR(got, density, 2e-6 + 1e-4 * density) << "at " << x;
    }
  }
}

TEST_F(KernelDensity, GridFollowsTheEndExtensionRule) {
  // Values 0 and 10, user bandwidth 1, ends 1.5, M = 11: E = 1.5, P = 1.3,
  // Q = 2, W = 1.52, lo = -3.04, hi = lo + 15.2.
  const std::vector<double> data = {0, 10};
  KernelSetting spec;
  spec.userBandwidth = 1;
  spec.bandwidth = 1;
  spec.endpoints = 1.5;
  spec.gridPoints = 11;
  spec.linearBinning = 0;
  CurveTable result;
  std::vector<double> h;
  std::vector<int32_t> rows = allRows(data);
  computeKernelDensity(result, h, data, rows, spec);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_NEAR(result.columns[0].front(), -3.04, 1e-12);
  EXPECT_NEAR(result.columns[0][1], -3.04 + 1.52, 1e-12);
  EXPECT_NEAR(result.columns[0].back(), 12.16, 1e-12);
}

TEST_F(KernelDensity, BinnedDensityStandsMOverMMinusOneAboveTheExact) {
  for (int32_t code : {0, 5}) {
    SCOPED_TRACE(code);
    KernelSetting spec;
    spec.kernel = static_cast<uint8_t>(code);
    spec.gridPoints = 400;
    CurveTable exact;
    CurveTable binned;
    std::vector<double> h;
    std::vector<int32_t> rows = allRows(kSample);
    spec.linearBinning = 0;
    computeKernelDensity(exact, h, kSample, rows, spec);
    rows = allRows(kSample);
    spec.linearBinning = 1;
    computeKernelDensity(binned, h, kSample, rows, spec);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    const double ratio = 400.0 / 399.0;
    EXPECT_NEAR(trapezoid(binned.columns[0], binned.columns[1]), ratio * massOnGrid(binned.columns[0], h[0], code),
                2e-4);
    const double delta = binned.columns[0][1] - binned.columns[0][0];
    for (int32_t k = 0; k < 400; ++k)
      EXPECT_NEAR(binned.columns[1][k] / ratio, exact.columns[1][k], 4 * delta * delta) << k;
  }
}

TEST_F(KernelDensity, OneGridPointBracketingAndASingleValue) {
  // M = 1: a single row at hi.
  KernelSetting spec;
  spec.gridPoints = 1;
  spec.linearBinning = 0;
  CurveTable result;
  std::vector<double> h;
  std::vector<int32_t> rows = allRows(kSample);
  computeKernelDensity(result, h, kSample, rows, spec);
  ASSERT_EQ(result.rows(), 1);

  // Bracketing: 0.5 h, h and 1.5 h, four columns.
  spec.gridPoints = 50;
  spec.bracketed = 1;
  rows = allRows(kSample);
  computeKernelDensity(result, h, kSample, rows, spec);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_DOUBLE_EQ(h[0], 0.5 * h[1]);
  EXPECT_DOUBLE_EQ(h[2], 1.5 * h[1]);
  EXPECT_EQ(result.cols(), 4);

  // One value and a user bandwidth: one Epanechnikov bump on it. The grid
  // is -1, 0, 1 (R = 0, E = 1, P = 1, Q = 1, W = 1).
  const std::vector<double> one = {0.0};
  KernelSetting bump;
  bump.userBandwidth = 1;
  bump.bandwidth = 1;
  bump.gridPoints = 3;
  bump.linearBinning = 0;
  rows = {0};
  computeKernelDensity(result, h, one, rows, bump);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(result.columns[0], (std::vector<double>{-1, 0, 1}));
  EXPECT_EQ(result.columns[1], (std::vector<double>{0, 0.75, 0}));
}

TEST_F(KernelDensity, FailuresLeaveTheirErrors) {
  const std::vector<double> allNA = {NA, NA};
  const std::vector<double> equal = {3, 3, 3};
  const std::vector<double> single = {3};
  struct Case {
    const std::vector<double>* data;
    uint8_t userFlag;
    double bandwidth;
    uint8_t kernel;
    int32_t error;
  };
  const Case cases[] = {
      {&allNA, 0, NA, 0, 29},  {&equal, 0, NA, 0, 74}, {&single, 0, NA, 5, 74},
      {&single, 1, 0.0, 0, 603}, {&equal, 1, -1.0, 0, 603}, {&equal, 1, 1.0, 7, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    threadErrorClear();
    KernelSetting spec;
    spec.userBandwidth = c.userFlag;
    spec.bandwidth = c.bandwidth;
    spec.kernel = c.kernel;
    CurveTable result;
    std::vector<double> h;
    std::vector<int32_t> rows = allRows(*c.data);
    computeKernelDensity(result, h, *c.data, rows, spec);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
}

TEST_F(KernelDensity, BinningAndConvolutionByHand) {
  // 0.25 between grid points 0 and 1 of the grid 0, 1, 2; 2.5 past the end
  // gives only its lower share; -0.5 only its upper share.
  std::vector<double> counts;
  linearBinCounts(std::vector<double>{0.25, 2.5, -0.5, 7.0}, counts, 3, 0.0, 1.0);
  EXPECT_EQ(counts, (std::vector<double>{0.75 + 0.5, 0.25, 0.5}));
  // Uniform kernel, h = 1, Δ = 0.5: L = 2, stencil 0.5 at lags -2..2, total 2.5.
  const std::vector<double> w = discreteKernelWeights(1.0, 0.5, 1);
  ASSERT_EQ(w.size(), 3u);
  for (double v : w) EXPECT_DOUBLE_EQ(v, 0.2);
  const std::vector<double> out = symmetricConvolution(std::vector<double>{1, 0, 0, 0, 2}, w);
  EXPECT_EQ(out, (std::vector<double>{0.2, 0.2, 0.2 + 0.4, 0.4, 0.4}));
  EXPECT_FALSE(linearBinWeights(std::vector<double>{1}, counts, 3, 0, 1, std::vector<double>{1, 2}));
  EXPECT_EQ(currentThreadErrorCode(), 16);
}

}  // namespace
}  // namespace tamrix
