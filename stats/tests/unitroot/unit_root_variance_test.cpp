// The unit-root kernel estimators against sums written out directly over
// the included pairs, the bandwidth rules against their closed forms, and
// the failures with their codes and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/unitroot/unit_root_variance.h"

namespace tamrix {
namespace {

constexpr double kPiRadians = std::numbers::pi;

// A residual series over a sample range of 30 with rows 5 and 11 excluded.
struct Residuals {
  std::vector<double> values;
  std::vector<int32_t> rows;
  DblVector u;
  IntVector included;

  // The values follow a fixed recursion driven by sines and cosines, so every run sees the same
  // numbers; column shifts the sine's phase to give a second, different series. With n = 30 rows
  // holds 28 entries, with n = 120 it holds 118.
  explicit Residuals(int32_t n = 30, int32_t column = 0) {
    double a = 0.0;
    for (int32_t t = 0; t < n; ++t) {
      a = 0.6 * a + std::sin(1.3 * t + 0.2 + column) + 0.4 * std::cos(0.7 * t * t);
      values.push_back(a);
      if (t != 5 && t != 11) rows.push_back(t);
    }
    // The pointers are taken only after the loop, because push_back may move the vectors' storage
    // while they grow.
    u = DblVector::overData(values.data(), n);
    included = IntVector::overData(rows.data(), static_cast<int32_t>(rows.size()));
  }
  bool in(int32_t t) const {
    for (int32_t r : rows) {
      if (r == t) return true;
    }
    return false;
  }
  // The sum of u(t) u(t - j) over t with both included, written out.
  double directSum(int32_t j) const {
    double s = 0.0;
    for (int32_t t = j; t < static_cast<int32_t>(values.size()); ++t) {
      // A lag counts rows, not positions among the included ones: row 6 is never paired with row 4
      // at lag 1. An excluded row removes both products it belongs to, so lag 1 loses t = 5, 6, 11
      // and 12 and keeps 25 of its 29 pairs.
      if (in(t) && in(t - j)) s += values[t] * values[t - j];
    }
    return s;
  }
  int32_t count() const { return static_cast<int32_t>(rows.size()); }
};

// The closed form has no value at x = 0, where sin(z) / z is 0/0, so the tests here call it with
// positive x only.
double qsWeight(double x) {
  const double z = 6.0 * kPiRadians * x / 5.0;
  return 25.0 / (12.0 * kPiRadians * kPiRadians * x * x) * (std::sin(z) / z - std::cos(z));
}

TEST(UnitRootVariance, KernelSumsMatchTheDirectSums) {
  const Residuals r;
  const int32_t t = r.count();
  // Each lag is divided by the 28 included rows, not by the number of pairs that survive at that
  // lag.
  auto gamma = [&](int32_t j) { return r.directSum(j) / t; };
  struct Case {
    const char* name;
    int32_t code;
    double bandwidth;
    double expected;
  };
  // Lag 4 would still have the positive weight 1 - 4/4.7 = 0.149. Leaving it out pins down that
  // the sum stops at the whole part of the bandwidth and does not run on until the weight reaches
  // zero.
  double bartlett37 = gamma(0);
  for (int32_t j = 1; j <= 3; ++j) bartlett37 += 2.0 * (1.0 - j / 4.7) * gamma(j);
  double truncated4 = gamma(0);
  for (int32_t j = 1; j <= 4; ++j) truncated4 += 2.0 * gamma(j);
  double tukey3 = gamma(0);
  // The kernel is (1 + cos(pi x)) / 2 and each lag counts twice, for j and -j, so the halves
  // cancel: lag 1 gets 1 + cos(pi / 4) = 1.707.
  for (int32_t j = 1; j <= 3; ++j) tukey3 += (1.0 + std::cos(kPiRadians * j / 4.0)) * gamma(j);
  double parzen5 = gamma(0);
  for (int32_t j = 1; j <= 5; ++j) {
    const double x = j / 6.0;
    // Lags 1 and 2 take the first branch and lags 3 to 5 the second. The branches meet at j = 3, x
    // = 0.5, where both give 0.25.
    const double w = x < 0.5 ? 1.0 - 6.0 * x * x + 6.0 * x * x * x : 2.0 * std::pow(1.0 - x, 3.0);
    parzen5 += 2.0 * w * gamma(j);
  }
  double qs25 = gamma(0);
  // These weights do not stop at the bandwidth, so the lags run up to the included count less one,
  // 27. Lags 28 and 29 also have included pairs, rows 0 and 28 for one, but stay outside the sum.
  for (int32_t j = 1; j < t; ++j) qs25 += 2.0 * qsWeight(j / 2.5) * gamma(j);
  const Case cases[] = {
      {"Bartlett 3.7: lags 1..3 weighted 1 - j/4.7", kUnitRootKernelBartlett, 3.7, bartlett37},
      {"Bartlett 0.5: gamma0 alone", kUnitRootKernelBartlett, 0.5, gamma(0)},
      {"truncated 4: lags 1..4 with weight 1", kUnitRootKernelTruncated, 4.0, truncated4},
      {"Tukey-Hanning 3 on j/4", kUnitRootKernelTukeyHanning, 3.0, tukey3},
      {"Parzen 5 on j/6, both branches", kUnitRootKernelParzen, 5.0, parzen5},
      {"quadratic spectral 2.5 over every lag", kUnitRootKernelQuadraticSpectral, 2.5, qs25},
      {"quadratic spectral 0: gamma0 alone", kUnitRootKernelQuadraticSpectral, 0.0, gamma(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(kernelLongRunVariance(r.u, r.included, t, c.bandwidth, c.code), c.expected, 1e-12);
    EXPECT_FALSE(threadErrorPending());
  }
  // The divisor is whatever the caller passes, here 10 and not the row count, and a negative lag
  // gives the same value as its positive twin.
  EXPECT_NEAR(autocovariance(r.u, r.included, 10.0, 3), r.directSum(3) / 10.0, 1e-12);
  EXPECT_NEAR(autocovariance(r.u, r.included, 10.0, -2), r.directSum(2) / 10.0, 1e-12);

  EXPECT_TRUE(std::isnan(kernelLongRunVariance(r.u, r.included, t, 2.0, 5)));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("unknown kernel type"), std::string::npos);
  // The error stays with the thread until it is cleared; left pending, it would reach the later
  // tests that expect none.
  threadErrorClear();
}

TEST(UnitRootVariance, KernelWeightFunctions) {
  EXPECT_DOUBLE_EQ(kernelBartlett(0.25), 0.75);
  EXPECT_DOUBLE_EQ(kernelBartlett(1.5), 0.0);
  // The cut-off is inclusive, which is what lets a truncated bandwidth of 4 count lag 4 in full.
  EXPECT_DOUBLE_EQ(kernelTruncated(1.0), 1.0);
  EXPECT_DOUBLE_EQ(kernelTruncated(1.01), 0.0);
  EXPECT_NEAR(kernelTukeyHanning(0.5), 0.5, 1e-15);
  // By hand the first branch gives 1 - 0.375 + 0.09375 = 0.71875 at 0.25, and the second gives 2 *
  // 0.25^3 = 0.03125 at 0.75.
  EXPECT_NEAR(kernelParzen(0.25), 1.0 - 6.0 / 16.0 + 6.0 / 64.0, 1e-15);
  EXPECT_NEAR(kernelParzen(0.75), 2.0 / 64.0, 1e-15);
  EXPECT_NEAR(kernelQuadraticSpectral(0.8), qsWeight(0.8), 1e-14);
  EXPECT_DOUBLE_EQ(kernelQuadraticSpectral(0.0), 1.0);
  EXPECT_STREQ(kernelName(4), "Quadratic Spectral kernel");
  EXPECT_STREQ(kernelName(7), "Spectral GLS-detrended AR");
  EXPECT_STREQ(kernelName(8), "unknown");
}

TEST(UnitRootVariance, NeweyWestBandwidthFollowsItsRule) {
  const Residuals r(120);
  const int32_t t = r.count();
  struct Case {
    int32_t code;
    double exponent;
    int32_t q;
    double constant;
    double power;
    bool rounded;
  };
  const Case cases[] = {
      {kUnitRootKernelBartlett, 2.0 / 9.0, 1, 1.1447, 1.0 / 3.0, true},
      {kUnitRootKernelParzen, 4.0 / 25.0, 2, 2.6614, 0.2, true},
      {kUnitRootKernelQuadraticSpectral, 2.0 / 25.0, 2, 1.3221, 0.2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // With t = 118 the three exponents give 4.15, 4.11 and 4.05, so every case here sums lags 1 to
    // 4.
    const int32_t n = static_cast<int32_t>(std::floor(4.0 * std::pow(t / 100.0, c.exponent)));
    double s0 = r.directSum(0);
    double sq = 0.0;
    for (int32_t j = 1; j <= n; ++j) {
      s0 += 2.0 * r.directSum(j);
      // The exponent q makes distant lags count more: lag 3 enters three times as heavily for
      // Bartlett and nine times for the other two. The sums can stay undivided because only the
      // ratio sq / s0 is used.
      sq += 2.0 * std::pow(j, c.q) * r.directSum(j);
    }
    const double raw = c.constant * std::pow((sq / s0) * (sq / s0) * t, c.power);
    const double b = neweyWestBandwidth(r.u, r.included, t, c.code);
    // The Bartlett and Parzen rules return a whole number, which compares exactly. The quadratic
    // spectral one keeps its fraction, and its relative tolerance covers a constant written to
    // four decimals.
    if (c.rounded) {
      EXPECT_EQ(b, std::floor(raw));
    } else {
      EXPECT_NEAR(b, raw, 1e-4 * raw);
    }
  }
  // The multivariate rule reads the row sums.
  Residuals other(120, 1);
  std::vector<double> sums(120);
  // Both series leave out the same rows, so r.included serves for the summed series and for the
  // two-column matrix as well.
  for (int32_t i = 0; i < 120; ++i) sums[i] = r.values[i] + other.values[i];
  DblMatrix m;
  m.allocate(120, 2);
  for (int32_t i = 0; i < 120; ++i) {
    m.at(i, 0) = r.values[i];
    m.at(i, 1) = other.values[i];
  }
  ColumnList x(120, 2);
  x.setColumnsFromMatrix(m, IndexRange(0, 1), nullptr);
  // The quadratic spectral rule is the one that is not cut to a whole number, so even a small
  // difference between the two calls shows up here.
  EXPECT_NEAR(neweyWestBandwidthMulti(x, r.included, t, kUnitRootKernelQuadraticSpectral),
              neweyWestBandwidth(DblVector::overData(sums.data(), 120), r.included, t,
                                 kUnitRootKernelQuadraticSpectral),
              1e-12);

  // These two kernels have no Newey-West rule: the result is NaN and the error text names the
  // parameter that has no value. Clearing inside the loop lets the second code be judged by its
  // own error.
  for (int32_t code : {kUnitRootKernelTukeyHanning, kUnitRootKernelTruncated}) {
    EXPECT_TRUE(std::isnan(neweyWestBandwidth(r.u, r.included, t, code)));
    EXPECT_EQ(currentThreadErrorCode(), 500);
    EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("NeweyWestLagSelectionParameter"),
              std::string::npos);
    threadErrorClear();
  }
}

TEST(UnitRootVariance, AndrewsBandwidthAndTheAR1Inputs) {
  const Residuals r;
  double rho = NA;
  double sigma2 = NA;
  ar1ForAndrews(r.u, r.included, 28, rho, sigma2);
  // Consecutive included pairs only: the excluded rows break 4-5, 5-6, 10-11, 11-12.
  double cross = 0.0;
  double square = 0.0;
  double e2 = 0.0;
  for (int32_t t = 0; t + 1 < 30; ++t) {
    if (r.in(t) && r.in(t + 1)) {
      cross += r.values[t] * r.values[t + 1];
      // The denominator sums the earlier value of each complete pair, 25 terms, and not all 28
      // included rows.
      square += r.values[t] * r.values[t];
    }
  }
  EXPECT_NEAR(rho, cross / square, 1e-14);
  for (int32_t t = 1; t < 30; ++t) {
    if (r.in(t) && r.in(t - 1)) e2 += std::pow(r.values[t] - rho * r.values[t - 1], 2.0);
  }
  // The divisor is the count passed in less one, 28 - 1 = 27, and not the 25 pairs that enter the
  // sum.
  EXPECT_NEAR(sigma2, e2 / 27.0, 1e-13);

  // rho = 0.5, T = 100: Bartlett alpha = 4 rho^2 / ((1 - rho)^2 (1 + rho)^2),
  // the others 4 rho^2 / (1 - rho)^4; sigma2 cancels.
  const double bart = 1.1447 * std::cbrt(100.0 / 0.5625);
  EXPECT_NEAR(andrewsBandwidth(0.5, 2.0, 100, kUnitRootKernelBartlett), bart, 1e-4 * bart);
  // Alpha is 16, so the fifth root of 1600, 4.373, scales each constant; quadratic spectral comes
  // to 5.78. The variance passed below differs from the one above because it must not matter.
  const double alpha = 4.0 * 0.25 / 0.0625;
  const struct {
    int32_t code;
    double constant;
  } others[] = {{kUnitRootKernelTruncated, 0.6611},
                {kUnitRootKernelTukeyHanning, 1.7462},
                {kUnitRootKernelParzen, 2.6614},
                {kUnitRootKernelQuadraticSpectral, 1.3221}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.code);
    const double b = o.constant * std::pow(alpha * 100.0, 0.2);
    EXPECT_NEAR(andrewsBandwidth(0.5, 0.3, 100, o.code), b, 1e-4 * b);
  }
}

TEST(UnitRootVariance, SelectionAndTheAutomaticVariance) {
  const Residuals r;
  EXPECT_EQ(selectBandwidth(r.u, r.included, 100, kUnitRootKernelBartlett, kUnitRootBandwidthNeweyWestFixed), 4);
  EXPECT_EQ(neweyWestFixedBandwidth(80), 3);

  // A negative bandwidth asks for automatic selection, and the chosen value is written back
  // through the argument, which the check on b relies on.
  double b = -1.0;
  const int32_t t = r.count();
  const double f0 = longRunVarianceAuto(r.u, r.included, t, b, kUnitRootKernelBartlett, kUnitRootBandwidthAndrews);
  double rho = NA;
  double sigma2 = NA;
  ar1ForAndrews(r.u, r.included, t, rho, sigma2);
  EXPECT_DOUBLE_EQ(b, andrewsBandwidth(rho, sigma2, t, kUnitRootKernelBartlett));
  EXPECT_DOUBLE_EQ(f0, kernelLongRunVariance(r.u, r.included, t, b, kUnitRootKernelBartlett));

  // A given bandwidth is kept.
  double given = 2.0;
  EXPECT_DOUBLE_EQ(longRunVarianceAuto(r.u, r.included, t, given, kUnitRootKernelParzen, kUnitRootBandwidthAndrews),
                   kernelLongRunVariance(r.u, r.included, t, 2.0, kUnitRootKernelParzen));
  EXPECT_EQ(given, 2.0);

  // Method 4 is not a selection rule, so only the error it leaves is examined.
  selectBandwidth(r.u, r.included, t, kUnitRootKernelBartlett, 4);
  EXPECT_EQ(currentThreadErrorCode(), 400);
  threadErrorClear();

  // Zero residuals: the Andrews rho is 0/0, so no bandwidth can be chosen.
  std::vector<double> zeros(30, 0.0);
  double none = -1.0;
  EXPECT_TRUE(std::isnan(longRunVarianceAuto(DblVector::overData(zeros.data(), 30), r.included, t, none,
                                             kUnitRootKernelBartlett, kUnitRootBandwidthAndrews)));
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("for automatic bandwidth selection procedure."),
            std::string::npos);
  threadErrorClear();
}

TEST(UnitRootVariance, MultivariateFormsMatchTheDirectSums) {
  const Residuals a;
  const Residuals c(30, 2);
  DblMatrix m;
  // Column 0 holds the same values as a.u, which lets the kernel form be compared with the
  // univariate estimate further down.
  m.allocate(30, 2);
  for (int32_t i = 0; i < 30; ++i) {
    m.at(i, 0) = a.values[i];
    m.at(i, 1) = c.values[i];
  }
  ColumnList x(30, 2);
  x.setColumnsFromMatrix(m, IndexRange(0, 1), nullptr);
  // G[p][q] = sum of x_p(t) x_q(t - j) over the included pairs.
  auto cross = [&](int32_t p, int32_t q, int32_t j) {
    double s = 0.0;
    for (int32_t t = j; t < 30; ++t) {
      if (a.in(t) && a.in(t - j)) s += m.at(t, p) * m.at(t - j, q);
    }
    return s;
  };
  DblMatrix g;
  autocovarianceMatrix(g, x, a.included, 7.0, 2);
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t q = 0; q < 2; ++q) EXPECT_NEAR(g.at(p, q), cross(p, q, 2) / 7.0, 1e-12);
  }
  // Without this difference a transposed result would pass the element checks above.
  EXPECT_GT(std::fabs(g.at(0, 1) - g.at(1, 0)), 1e-6);  // a lag is not symmetric

  SymmMatrix omega;
  bartlettLongRunCovariance(omega, x, a.included, 28.0, 2);
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t q = 0; q <= p; ++q) {
      double e = cross(p, q, 0);
      // Adding each lag to its transpose makes the matrix symmetric, so the lower triangle is
      // enough to check. Bandwidth 2 gives the weights 2/3 and 1/3; on the diagonal the two terms
      // are equal and act as the usual factor 2.
      for (int32_t i = 1; i <= 2; ++i) e += (1.0 - i / 3.0) * (cross(p, q, i) + cross(q, p, i));
      EXPECT_NEAR(*omega.elementAddress(p, q), e / 28.0, 1e-12);
    }
  }
  // The kernel form of one column is the univariate estimate.
  kernelLongRunCovariance(omega, x, a.included, 28, 3.0, kUnitRootKernelParzen);
  EXPECT_NEAR(*omega.elementAddress(0, 0), kernelLongRunVariance(a.u, a.included, 28, 3.0, kUnitRootKernelParzen),
              1e-12);
  kernelLongRunCovariance(omega, x, a.included, 28, 3.0, 9);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  // The matrix held valid numbers from the call before, so a NaN here shows that a refused kernel
  // overwrites the result and leaves no stale estimate behind.
  EXPECT_TRUE(std::isnan(*omega.elementAddress(1, 0)));
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
