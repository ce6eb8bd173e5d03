#include "stats/filters/bandpass_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

std::vector<double> sampleData(int n) {
  // A deterministic wiggly series with a trend, so every filter has work.
  std::vector<double> x(n);
  for (int t = 0; t < n; ++t) x[t] = 0.3 * t + std::sin(0.7 * t) + 0.5 * std::cos(2.1 * t + 1.0);
  return x;
}

BandPassSpec spec(BandPassType type, int32_t iorder, std::vector<double> ma = {1.0}, int32_t lags = 3) {
  BandPassSpec s;
  s.type = type;
  s.high = 32;
  s.low = 6;
  s.lags = lags;
  s.integrationOrder = iorder;
  s.ma = std::move(ma);
  return s;
}

void expectSameSeries(const std::vector<double>& a, const std::vector<double>& b, double tol) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t t = 0; t < a.size(); ++t) {
    SCOPED_TRACE(t);
    if (isNA(b[t])) {
      EXPECT_TRUE(isNA(a[t]));
    } else {
      EXPECT_NEAR(a[t], b[t], tol);
    }
  }
}

// Solves the dense system A x = b (row-major) by elimination with partial
// pivoting: the second method the banded and library solves are held to.
std::vector<double> solveDense(std::vector<double> a, std::vector<double> b) {
  const int n = static_cast<int>(b.size());
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int r = k + 1; r < n; ++r)
      if (std::fabs(a[r * n + k]) > std::fabs(a[p * n + k])) p = r;
    for (int c = 0; c < n; ++c) std::swap(a[k * n + c], a[p * n + c]);
    std::swap(b[k], b[p]);
    for (int r = k + 1; r < n; ++r) {
      const double m = a[r * n + k] / a[k * n + k];
      for (int c = k; c < n; ++c) a[r * n + c] -= m * a[k * n + c];
      b[r] -= m * b[k];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int c = i + 1; c < n; ++c) b[i] -= a[i * n + c] * b[c];
    b[i] /= a[i * n + i];
  }
  return b;
}

// The projection of the ideal band filter at date t on n observations of MA
// noise with coefficients theta: Gamma p = (cov of the ideal output with each
// observation), both built from their definitions.
std::vector<double> projectionWeights(int n, int t, const std::vector<double>& theta) {
  const int q = static_cast<int>(theta.size()) - 1;
  auto gamma = [&](int i) {
    i = std::abs(i);
    double s = 0;
    for (int j = 0; j + i <= q; ++j) s += theta[j] * theta[j + i];
    return i <= q ? s : 0.0;
  };
  std::vector<double> a(n * n), r(n);
  for (int k = 0; k < n; ++k) {
    for (int l = 0; l < n; ++l) a[k * n + l] = gamma(l - k);
    // sum over every date j of B_{t-j} gamma_{j-k}
    for (int j = k - q; j <= k + q; ++j) r[k] += idealBandPassWeight(t - j, 32, 6) * gamma(j - k);
  }
  return solveDense(a, r);
}

TEST(BandPassFilter, DetrendingsRemoveWhatTheyName) {
  std::vector<double> line(9), walk = {1, 4, 2, 5, 7, 6, 9, 8, 11};
  for (int t = 0; t < 9; ++t) line[t] = 2.0 - 0.75 * t;
  std::vector<double> a = line;
  detrendForBandPass(a, Detrending::linear);
  for (double v : a) EXPECT_NEAR(v, 0.0, 1e-14);
  a = walk;
  detrendForBandPass(a, Detrending::mean);
  double sum = 0;
  for (double v : a) sum += v;
  EXPECT_NEAR(sum, 0.0, 1e-13);
  a = walk;
  detrendForBandPass(a, Detrending::drift);
  EXPECT_DOUBLE_EQ(a.front(), a.back());
  EXPECT_DOUBLE_EQ(a[4], 7.0 - 4.0 * 10.0 / 8.0);
  a = walk;
  detrendForBandPass(a, Detrending::none);
  EXPECT_EQ(a, walk);
}

TEST(BandPassFilter, MAOfOneAndZeroGivesTheWhiteNoiseForms) {
  // gamma = (0, 1, 0): every system reduces to the closed forms.
  const std::vector<double> x = sampleData(15);
  for (BandPassType type :
       {BandPassType::fixedSymmetric, BandPassType::asymmetric, BandPassType::symmetric}) {
    for (int32_t iorder : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(type) << " iorder " << iorder);
      BandPassOutput white, ma;
      ASSERT_TRUE(bandPassFilter(x, spec(type, iorder), false, white));
      ASSERT_TRUE(bandPassFilter(x, spec(type, iorder, {1.0, 0.0}), false, ma));
      expectSameSeries(ma.cycle, white.cycle, 1e-12);
    }
  }
}

TEST(BandPassFilter, RandomWalkWindowsSumToZero) {
  // The first fixed window at K = 1: B_0 and twice -B_0/2.
  const std::vector<double> x = sampleData(12);
  BandPassOutput out;
  ASSERT_TRUE(bandPassFilter(x, spec(BandPassType::fixedSymmetric, 1, {1.0}, 1), true, out));
  const double b0 = idealBandPassWeight(0, 32, 6);
  ASSERT_EQ(out.weights.size(), 2u);
  EXPECT_NEAR(out.weights[0], b0, 1e-15);
  EXPECT_NEAR(out.weights[1], -b0 / 2, 1e-15);
  // Every date of every random-walk filter weighs the observations to zero,
  // so a constant passes as zero.
  for (BandPassType type : {BandPassType::asymmetric, BandPassType::symmetric}) {
    for (const std::vector<double>& ma : {std::vector<double>{1.0}, std::vector<double>{1.0, 0.4, -0.3}}) {
      SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(type) << " q " << ma.size() - 1);
      ASSERT_TRUE(bandPassFilter(x, spec(type, 1, ma), true, out));
      ASSERT_EQ(out.matrixRows, 12);
      for (int r = 0; r < 12; ++r) {
        if (isNA(out.cycle[r])) continue;
        double s = 0;
        for (int c = 0; c < 12; ++c) s += out.matrix[r * 12 + c];
        EXPECT_NEAR(s, 0.0, 1e-12) << "row " << r;
      }
    }
  }
}

TEST(BandPassFilter, MovingAverageSystemsMatchTheProjection) {
  // The stationary filters with MA noise are least-squares projections of the
  // ideal filter; solve them again densely from their definition.
  const std::vector<double> theta = {1.0, 0.5, -0.25};
  const int n = 12;
  const std::vector<double> x = sampleData(n);
  BandPassOutput asym;
  ASSERT_TRUE(bandPassFilter(x, spec(BandPassType::asymmetric, 0, theta), true, asym));
  for (int t : {0, 3, 6, 11}) {
    SCOPED_TRACE(t);
    const std::vector<double> p = projectionWeights(n, t, theta);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(asym.matrix[t * n + j], p[j], 1e-11);
  }
  // The fixed window with K = 4 is the projection of date K on 2K + 1 values.
  BandPassOutput fixed;
  ASSERT_TRUE(bandPassFilter(x, spec(BandPassType::fixedSymmetric, 0, theta, 4), true, fixed));
  const std::vector<double> p = projectionWeights(9, 4, theta);
  ASSERT_EQ(fixed.weights.size(), 9u);
  for (int j = 0; j < 9; ++j) EXPECT_NEAR(fixed.weights[j], p[j], 1e-11);
  ASSERT_EQ(fixed.matrixRows, 5);
  EXPECT_EQ(fixed.matrix[0], fixed.weights[4]);
  double y5 = 0;
  for (int j = 0; j < 9; ++j) y5 += p[j] * x[1 + j];
  EXPECT_NEAR(fixed.cycle[5], y5, 1e-11);
  EXPECT_TRUE(isNA(fixed.cycle[3]));
  EXPECT_TRUE(isNA(fixed.cycle[8]));
}

TEST(BandPassFilter, FullSampleFilterPassesTheBandAndStopsTheRest) {
  // Far from the ends the asymmetric stationary filter is the ideal one: a
  // cycle of 16 periods passes, one of 64 and one of 3 do not.
  const int n = 600;
  std::vector<double> in(n), slow(n), fast(n);
  for (int t = 0; t < n; ++t) {
    in[t] = std::cos(2 * std::numbers::pi * t / 16);
    slow[t] = std::cos(2 * std::numbers::pi * t / 64);
    fast[t] = std::cos(2 * std::numbers::pi * t / 3);
  }
  BandPassOutput a, b, c;
  ASSERT_TRUE(bandPassFilter(in, spec(BandPassType::asymmetric, 0), false, a));
  ASSERT_TRUE(bandPassFilter(slow, spec(BandPassType::asymmetric, 0), false, b));
  ASSERT_TRUE(bandPassFilter(fast, spec(BandPassType::asymmetric, 0), false, c));
  for (int t = 280; t < 320; ++t) {
    EXPECT_NEAR(a.cycle[t], in[t], 0.02);
    EXPECT_NEAR(b.cycle[t], 0.0, 0.02);
    EXPECT_NEAR(c.cycle[t], 0.0, 0.02);
  }
}

TEST(BandPassFilter, ShortSamplesFillTheDatesTheWindowsReach) {
  // n = 5: the symmetric varying filter serves dates 1 and 3 with K = 1 and
  // date 2 with K = 2; its end rows are NA.
  BandPassOutput sym;
  ASSERT_TRUE(bandPassFilter(sampleData(5), spec(BandPassType::symmetric, 0), true, sym));
  EXPECT_TRUE(isNA(sym.cycle[0]));
  EXPECT_TRUE(isNA(sym.cycle[4]));
  for (int t = 1; t <= 3; ++t) EXPECT_FALSE(isNA(sym.cycle[t])) << t;
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(isNA(sym.matrix[c]) && isNA(sym.matrix[20 + c]));
  const double b0 = idealBandPassWeight(0, 32, 6), b1 = idealBandPassWeight(1, 32, 6);
  EXPECT_NEAR(sym.matrix[5 + 0], b1, 1e-15);
  EXPECT_NEAR(sym.matrix[5 + 1], b0, 1e-15);
  EXPECT_EQ(sym.matrix[5 + 3], 0.0);
  EXPECT_NEAR(sym.matrix[15 + 4], b1, 1e-15);
  // n = 4: the asymmetric filter computes dates 3 and 2 and mirrors them.
  BandPassOutput asym;
  ASSERT_TRUE(bandPassFilter(sampleData(4), spec(BandPassType::asymmetric, 1), true, asym));
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(asym.matrix[0 * 4 + j], asym.matrix[3 * 4 + 3 - j]);
    EXPECT_EQ(asym.matrix[1 * 4 + j], asym.matrix[2 * 4 + 3 - j]);
  }
  EXPECT_NEAR(asym.matrix[3 * 4 + 3], b0 / 2, 1e-15);
  for (double v : asym.cycle) EXPECT_FALSE(isNA(v));
}

TEST(BandPassFilter, SingularNoiseModelsAreRefused) {
  // An MA vector of zeros makes every system singular: refuse it rather
  // than solve it with a substituted pivot.
  const std::vector<double> x = sampleData(12);
  const std::vector<double> zeros = {0.0, 0.0};
  BandPassOutput out;
  for (BandPassType type :
       {BandPassType::fixedSymmetric, BandPassType::asymmetric, BandPassType::symmetric}) {
    for (int32_t iorder : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(type) << " iorder " << iorder);
      EXPECT_FALSE(bandPassFilter(x, spec(type, iorder, zeros), false, out));
    }
  }
}

TEST(BandPassFilter, FrequencyResponseAtZeroAndTheIdealPolyline) {
  const std::vector<double> band = fixedLengthWeights(BandPassMode::band, 32, 6, 12);
  const std::vector<double> low = fixedLengthWeights(BandPassMode::low, 32, 6, 12);
  const std::vector<double> t = frequencyResponse(band, 12, BandPassMode::band, 32, 6, true);
  ASSERT_EQ(t.size(), 128u * 4);
  EXPECT_NEAR(t[0], 0.0, 1e-14);
  EXPECT_DOUBLE_EQ(t[127 * 4 + 1], 0.5);
  const std::vector<double> tl = frequencyResponse(low, 12, BandPassMode::low, 32, 6, false);
  EXPECT_NEAR(tl[0], 1.0, 1e-14);
  EXPECT_DOUBLE_EQ(tl[127 * 4 + 1], std::numbers::pi);
  const double ideal[][2] = {{0, 0}, {1.0 / 32, 0}, {1.0 / 32, 1}, {1.0 / 6, 1}, {1.0 / 6, 0}, {0.5, 0}};
  for (int r = 0; r < 6; ++r) {
    EXPECT_DOUBLE_EQ(t[r * 4 + 3], ideal[r][0]);
    EXPECT_DOUBLE_EQ(t[r * 4 + 2], ideal[r][1]);
  }
  EXPECT_TRUE(isNA(t[6 * 4 + 2]) && isNA(t[6 * 4 + 3]));
  // A whole window of 2K + 1 weights gives the same response as its half.
  std::vector<double> whole(25);
  for (int j = 0; j < 25; ++j) whole[j] = band[std::abs(j - 12)];
  const std::vector<double> tw = frequencyResponse(whole, 12, BandPassMode::band, 32, 6, true);
  for (int r = 0; r < 128; ++r) EXPECT_NEAR(tw[r * 4], t[r * 4], 1e-13);
}

}  // namespace
}  // namespace tamrix
