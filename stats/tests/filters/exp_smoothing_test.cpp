#include "stats/filters/exp_smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tamrix {
namespace {

SmoothingSpec makeSpec(SmoothingMethod method, std::array<double, 3> parameters, int32_t cycle = 0,
                       int32_t forecasts = 0) {
  SmoothingSpec s;
  s.method = method;
  s.parameters = parameters;
  s.cycle = cycle;
  s.forecasts = forecasts;
  return s;
}

// A noisy series with a trend from a fixed generator.
std::vector<double> noisySeries(int n, double trend) {
  std::vector<double> y(n);
  uint32_t state = 12345u;
  for (int t = 0; t < n; ++t) {
    state = state * 1664525u + 1013904223u;
    y[t] = 10 + trend * t + 4.0 * (static_cast<double>(state >> 8) / 16777216.0 - 0.5);
  }
  return y;
}

constexpr double kSeason[4] = {1.5, -0.5, 2.0, -3.0};
constexpr double kRatio[4] = {1.2, 0.7, 1.3, 0.8};

TEST(ExponentialSmoothing, ExactPatternsAreFittedAndContinued) {
  // Each method reproduces the data it models without error, whatever its
  // parameters, and its forecasts continue the pattern: a line for the trend
  // methods, a line plus a zero-mean cycle for the additive method, a
  // constant times factors of mean one for the multiplicative method. The
  // stretches end in the middle of a cycle.
  struct Case {
    SmoothingMethod method;
    std::array<double, 3> parameters;
    int32_t cycle;
    double (*truth)(int);
  };
  const Case cases[] = {
      {SmoothingMethod::single, {0.3, -1, -1}, 0, [](int) { return 7.0; }},
      {SmoothingMethod::single, {-1, -1, -1}, 0, [](int) { return 7.0; }},
      {SmoothingMethod::noSeasonal, {0.4, 0.2, -1}, 0, [](int t) { return 5.0 + 0.8 * t; }},
      {SmoothingMethod::noSeasonal, {-1, -1, -1}, 0, [](int t) { return 5.0 + 0.8 * t; }},
      {SmoothingMethod::doubleExp, {0.35, -1, -1}, 0, [](int t) { return 5.0 + 0.8 * t; }},
      {SmoothingMethod::doubleExp, {-1, -1, -1}, 0, [](int t) { return 5.0 + 0.8 * t; }},
      {SmoothingMethod::additive, {0.3, 0.1, 0.2}, 4, [](int t) { return 5.0 + 0.8 * t + kSeason[t % 4]; }},
      {SmoothingMethod::additive, {-1, -1, -1}, 4, [](int t) { return 5.0 + 0.8 * t + kSeason[t % 4]; }},
      {SmoothingMethod::multiplicative, {0.3, 0.0, 0.2}, 4, [](int t) { return 20.0 * kRatio[t % 4]; }},
      {SmoothingMethod::multiplicative, {-1, -1, -1}, 4, [](int t) { return 20.0 * kRatio[t % 4]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "method " << static_cast<int>(c.method) << " alpha " << c.parameters[0]);
    std::vector<double> y(26);
    for (int t = 0; t < 26; ++t) y[t] = c.truth(t);
    const SmoothingResult r = exponentialSmoothing(y, makeSpec(c.method, c.parameters, c.cycle, 9));
    ASSERT_EQ(r.status, SmoothingStatus::ok);
    EXPECT_NEAR(r.mse, 0.0, 1e-18);
    ASSERT_EQ(r.values.size(), 35u);
    for (int t = 0; t < 35; ++t) EXPECT_NEAR(r.values[t], c.truth(t), 1e-9) << "t=" << t;
    for (int i = 0; i < smoothingParameterCount(c.method); ++i) {
      if (c.parameters[i] > 0) {
        EXPECT_EQ(r.parameters[i], c.parameters[i]);
      }
      EXPECT_GE(r.parameters[i], 0.0);
      EXPECT_LE(r.parameters[i], 1.0);
    }
    if (c.cycle > 0) {
      // The factors for the cycle after observation 25, positions 26 .. 29.
      ASSERT_EQ(r.seasonals.size(), 4u);
      for (int k = 0; k < 4; ++k) {
        const double expected =
            c.method == SmoothingMethod::additive ? kSeason[(26 + k) % 4] : kRatio[(26 + k) % 4];
        EXPECT_NEAR(r.seasonals[k], expected, 1e-9);
      }
    }
  }
}

// The one-step forecasts of single smoothing written out as weighted sums:
// yhat_t = (1-a)^t L0 + sum_j a (1-a)^(t-1-j) y_j, L0 the mean of the first
// half.
double singleMse(const std::vector<double>& y, double a) {
  const int n = static_cast<int>(y.size());
  const int m = (n + 1) / 2;
  double l0 = 0;
  for (int i = 0; i < m; ++i) l0 += y[i];
  l0 /= m;
  double ssr = 0;
  for (int t = 0; t < n; ++t) {
    double fit = std::pow(1 - a, t) * l0;
    for (int j = 0; j < t; ++j) fit += a * std::pow(1 - a, t - 1 - j) * y[j];
    ssr += (y[t] - fit) * (y[t] - fit);
  }
  return ssr / n;
}

TEST(ExponentialSmoothing, SingleSmoothingAgreesWithTheWeightedSums) {
  const std::vector<double> y = noisySeries(30, 0.05);
  const SmoothingResult fixed =
      exponentialSmoothing(y, makeSpec(SmoothingMethod::single, {0.3, -1, -1}, 0, 2));
  EXPECT_NEAR(fixed.mse, singleMse(y, 0.3), 1e-12);
  // The forecast is the last level: the weighted sum one step past the end.
  double l0 = 0;
  for (int i = 0; i < 15; ++i) l0 += y[i] / 15;
  double last = std::pow(0.7, 30) * l0;
  for (int j = 0; j < 30; ++j) last += 0.3 * std::pow(0.7, 29 - j) * y[j];
  EXPECT_NEAR(fixed.values[30], last, 1e-12);
  EXPECT_NEAR(fixed.values[31], last, 1e-12);
  EXPECT_NEAR(fixed.level, last, 1e-12);
  // The estimated alpha against a fine scan of the same error.
  double bestA = 0, bestMse = 1e300;
  for (int i = 1; i < 1000; ++i) {
    const double mse = singleMse(y, i / 1000.0);
    if (mse < bestMse) {
      bestMse = mse;
      bestA = i / 1000.0;
    }
  }
  const SmoothingResult est = exponentialSmoothing(y, makeSpec(SmoothingMethod::single, {0.0, -1, -1}));
  EXPECT_NEAR(est.parameters[0], bestA, 0.01);
  EXPECT_LE(est.mse, bestMse * (1 + 1e-4));
}

TEST(ExponentialSmoothing, EstimatedParametersMinimiseTheError) {
  // A scan of the parameter square with each pair held fixed is the second
  // method the search is held to.
  struct Case {
    SmoothingMethod method;
    int32_t cycle;
  };
  const Case cases[] = {{SmoothingMethod::noSeasonal, 0}, {SmoothingMethod::additive, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    std::vector<double> y = noisySeries(40, 0.3);
    if (c.cycle > 0)
      for (int t = 0; t < 40; ++t) y[t] += (t % 4 == 0 ? 3.0 : -1.0);
    const std::array<double, 3> gamma = {-1, -1, c.cycle > 0 ? 0.2 : -1};
    double bestMse = 1e300, bestA = 0, bestB = 0;
    for (int i = 0; i <= 100; ++i) {
      for (int j = 0; j <= 100; ++j) {
        const SmoothingResult r =
            exponentialSmoothing(y, makeSpec(c.method, {i / 100.0, j / 100.0, gamma[2]}, c.cycle));
        if (r.mse < bestMse) {
          bestMse = r.mse;
          bestA = i / 100.0;
          bestB = j / 100.0;
        }
      }
    }
    const SmoothingResult est = exponentialSmoothing(y, makeSpec(c.method, gamma, c.cycle));
    ASSERT_EQ(est.status, SmoothingStatus::ok);
    EXPECT_LE(est.mse, bestMse * (1 + 1e-3));
    EXPECT_NEAR(est.parameters[0], bestA, 0.01);
    EXPECT_NEAR(est.parameters[1], bestB, 0.01);
  }
}

class StopAfter : public SmoothingMonitor {
 public:
  explicit StopAfter(int evaluations) : left_(evaluations) {}
  bool evaluating(std::span<const double>) override { return --left_ > 0; }

 private:
  int left_;
};

TEST(ExponentialSmoothing, FailuresAreReported) {
  std::vector<double> withZero = noisySeries(20, 0.1);
  withZero[7] = 0.0;
  EXPECT_EQ(exponentialSmoothing(withZero, makeSpec(SmoothingMethod::multiplicative, {-1, -1, -1}, 4)).status,
            SmoothingStatus::notPositive);
  EXPECT_EQ(exponentialSmoothing(withZero, makeSpec(SmoothingMethod::doubleExp, {1.0, -1, -1})).status,
            SmoothingStatus::divisionByZero);
  StopAfter monitor(5);
  EXPECT_EQ(
      exponentialSmoothing(withZero, makeSpec(SmoothingMethod::noSeasonal, {-1, -1, -1}), &monitor).status,
      SmoothingStatus::interrupted);
}

}  // namespace
}  // namespace tamrix
