// The estimators' failure paths, the one-sided forms against the two-sided,
// and the lag selectors against fits made directly.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/longrun/lag_selection.h"
#include "stats/longrun/longrun_work.h"
#include "stats/longrun/lrcov_estimators.h"

namespace tamrix {
namespace {

using longrun_work::DenseColumns;

std::vector<vstring> lrWordsOf(std::initializer_list<const char*> list) {
  std::vector<vstring> out;
  for (const char* w : list) out.emplace_back(w);
  return out;
}

// Two autocorrelated series from a fixed recursion (no generator state).
DenseColumns pair(int32_t rows) {
  DenseColumns d;
  EXPECT_TRUE(d.allocate(rows, 2));
  double a = 0.0;
  double b = 0.0;
  for (int32_t t = 0; t < rows; ++t) {
    const double e1 = std::sin(1.7 * t + 0.3) + 0.5 * std::cos(0.9 * t * t);
    const double e2 = std::cos(2.3 * t) + 0.4 * std::sin(1.1 * t * t);
    a = 0.5 * a + e1;
    b = 0.3 * b + 0.2 * a + e2;
    d.matrix.at(t, 0) = a;
    d.matrix.at(t, 1) = b;
  }
  return d;
}

DenseColumns single(const std::vector<double>& values) {
  DenseColumns d;
  EXPECT_TRUE(d.allocate(static_cast<int32_t>(values.size()), 1));
  for (size_t t = 0; t < values.size(); ++t) d.matrix.at(static_cast<int32_t>(t), 0) = values[t];
  return d;
}

LongRunCovOptions optionsOf(const std::vector<vstring>& words, int32_t rows) {
  LongRunCovOptions o;
  o.lrcov.initFromOptions(words, vstring(), 0, rows);
  o.hac.parseOptions(words, vstring(), false);
  return o;
}

TEST(LongRunCovariance, FailuresSetTheirErrorsAndLeaveNA) {
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<vstring> words;
    bool oneSided;
    bool dfAdjust;
    int32_t code;
  };
  std::vector<double> trend;
  std::vector<double> doubling;
  for (int32_t t = 0; t < 12; ++t) {
    trend.push_back(t + 1.0);
    doubling.push_back(std::ldexp(1.0, t));
  }
  const Case cases[] = {
      // y_t = 1 + y_{t-1} exactly: I - A is singular.
      {"singular recolouring", trend, lrWordsOf({"lag=1", "bw=2"}), false, false, 15},
      // y_t = 2 y_{t-1}: the VAR has no finite autocovariances.
      {"explosive VAR, one-sided", doubling, lrWordsOf({"lag=1", "noc", "bw=2"}), true, false, 15},
      {"no observation left after the d.f. adjustment",
       {1.0, 3.0, 2.0},
       lrWordsOf({"lag=1", "bw=2"}),
       false,
       true,
       29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DenseColumns d = single(c.values);
    LongRunCovOptions o = optionsOf(c.words, static_cast<int32_t>(c.values.size()));
    o.dfAdjust = c.dfAdjust;
    double value = 0.0;
    if (c.oneSided) {
      DblMatrix out;
      out.allocate(1, 1);
      longRunCovarianceOneSided(out, o, kLRCovLower, d.list, nullptr, nullptr, nullptr);
      value = out.at(0, 0);
    } else {
      SymmMatrix out;
      out.allocate(1);
      longRunCovarianceSymmetric(out, o, d.list, nullptr, nullptr, nullptr);
      value = out.data[0];
    }
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    EXPECT_TRUE(std::isnan(value));
    threadErrorClear();
  }
  // Too few observations for the lags: error 29 and the output untouched.
  DenseColumns d = single({1.0, 2.0});
  LongRunCovOptions o = optionsOf(lrWordsOf({"lag=4"}), 2);
  SymmMatrix out;
  out.allocate(1);
  out.data[0] = 7.0;
  longRunCovarianceSymmetric(out, o, d.list, nullptr, nullptr, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_EQ(out.data[0], 7.0);
  threadErrorClear();
}

// Lower plus strict upper is the two-sided sum, prewhitened or not: the
// recolouring's D terms add up to the VAR's two-sided long-run covariance.
TEST(LongRunCovariance, OneSidedHalvesMakeTheSymmetricWhole) {
  const char* settings[][3] = {{"lag=1", "bw=4", "kern=bart"},
                               {"lag=2", "bw=andrews", "kern=parz"},
                               {"lag=1", "diag", "kern=quadspec"},
                               {"noc", "bw=3", "kern=thann"}};
  for (const auto& s : settings) {
    SCOPED_TRACE(std::string(s[0]) + " " + s[1] + " " + s[2]);
    DenseColumns d = pair(80);
    const std::vector<vstring> words = lrWordsOf({s[0], s[1], s[2]});
    LongRunCovOptions o = optionsOf(words, 80);
    SymmMatrix whole;
    whole.allocate(2);
    longRunCovarianceSymmetric(whole, o, d.list, nullptr, nullptr, nullptr);
    DblMatrix lower;
    lower.allocate(2, 2);
    DblMatrix upper;
    upper.allocate(2, 2);
    longRunCovarianceOneSided(lower, o, kLRCovLower, d.list, nullptr, nullptr, nullptr);
    longRunCovarianceOneSided(upper, o, kLRCovStrictUpper, d.list, nullptr, nullptr, nullptr);
    ASSERT_FALSE(threadErrorPending());
    for (int32_t i = 0; i < 2; ++i) {
      for (int32_t j = 0; j <= i; ++j) {
        EXPECT_NEAR(lower.at(i, j) + upper.at(i, j), *whole.elementAddress(i, j), 1e-10);
      }
    }
  }
}

// ln det of the residual cross product over T', refitted lag by lag by
// normal equations solved by Gaussian elimination.
std::vector<double> directLogDets(const DenseColumns& d, int32_t q, bool constant, int32_t& used) {
  const int32_t k = d.list.count;
  const int32_t t = d.list.row;
  used = t - q;
  std::vector<double> out;
  for (int32_t p = 0; p <= q; ++p) {
    const int32_t m = (constant ? 1 : 0) + p * k;
    std::vector<std::vector<double>> residuals(static_cast<size_t>(k));
    for (int32_t eq = 0; eq < k; ++eq) {
      std::vector<std::vector<double>> a(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(m + 1)));
      std::vector<std::vector<double>> rows;
      for (int32_t s = q; s < t; ++s) {
        std::vector<double> x;
        if (constant) x.push_back(1.0);
        for (int32_t j = 1; j <= p; ++j) {
          for (int32_t i = 0; i < k; ++i) x.push_back(d.matrix.at(s - j, i));
        }
        x.push_back(d.matrix.at(s, eq));
        rows.push_back(x);
        for (int32_t r = 0; r < m; ++r) {
          for (int32_t c = 0; c <= m; ++c) a[r][c] += x[r] * x[c];
        }
      }
      for (int32_t r = 0; r < m; ++r) {
        for (int32_t r2 = r + 1; r2 < m; ++r2) {
          const double f = a[r2][r] / a[r][r];
          for (int32_t c = r; c <= m; ++c) a[r2][c] -= f * a[r][c];
        }
      }
      std::vector<double> b(static_cast<size_t>(m));
      for (int32_t r = m - 1; r >= 0; --r) {
        double v = a[r][m];
        for (int32_t c = r + 1; c < m; ++c) v -= a[r][c] * b[c];
        b[r] = v / a[r][r];
      }
      for (const auto& x : rows) {
        double e = x[m];
        for (int32_t r = 0; r < m; ++r) e -= b[r] * x[r];
        residuals[eq].push_back(e);
      }
    }
    double s00 = 0, s01 = 0, s11 = 0;
    for (int32_t r = 0; r < used; ++r) {
      s00 += residuals[0][r] * residuals[0][r];
      if (k == 2) {
        s01 += residuals[0][r] * residuals[1][r];
        s11 += residuals[1][r] * residuals[1][r];
      }
    }
    const double det = k == 2 ? s00 * s11 - s01 * s01 : s00;
    out.push_back(std::log(det) - k * std::log(static_cast<double>(used)));
  }
  return out;
}

TEST(LagSelection, WhiteningLagByCriteria) {
  DenseColumns d = pair(70);
  int32_t used = 0;
  const std::vector<double> direct = directLogDets(d, 4, true, used);
  for (int32_t method = kLagMethodAIC; method <= kLagMethodHannanQuinn; ++method) {
    SCOPED_TRACE(method);
    DblVector logDets;
    DblVector criteria;
    criteria.allocate(5);
    int32_t effective = 0;
    const int32_t lag = selectWhiteningLag(4, method, d.list, nullptr, kWhitenConstant, nullptr, nullptr,
                                           {&effective, &logDets, &criteria});
    ASSERT_EQ(effective, used);
    const double n = used;
    const double c = method == 2 ? 2 / n : method == 3 ? std::log(n) / n : 2 * std::log(std::log(n)) / n;
    int32_t best = 0;
    std::vector<double> ic;
    for (int32_t p = 0; p <= 4; ++p) {
      EXPECT_NEAR(logDets[p], direct[static_cast<size_t>(p)], 1e-10);
      ic.push_back(2 * (1 + std::log(2 * std::numbers::pi)) + direct[static_cast<size_t>(p)] + c * (2 + 4 * p));
      EXPECT_NEAR(criteria[p], ic.back(), 1e-10);
      if (ic.back() < ic[static_cast<size_t>(best)]) best = p;
    }
    EXPECT_EQ(lag, best);
  }
  // Too few observations for the deepest fit.
  DenseColumns few = pair(6);
  EXPECT_EQ(selectWhiteningLag(3, kLagMethodAIC, few.list, nullptr, kWhitenConstant, nullptr, nullptr, {}), -1);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();
}

TEST(LagSelection, PickSkipsNaNAndKeepsTheSmallerOfTies) {
  DblVector v;
  v.allocate(3);
  v.fill(NA);
  EXPECT_EQ(pickLagByCriterion(v, 50, 1, kLagMethodAIC, 0, nullptr), -1);
  // With k = 1 and no constant the penalty of lag p is 2p / T': equal criteria at 1 and 2.
  v[0] = 1.0;
  v[1] = 0.0;
  v[2] = -2.0 / 50;
  EXPECT_EQ(pickLagByCriterion(v, 50, 1, kLagMethodAIC, 0, nullptr), 1);
  EXPECT_EQ(pickLagByCriterion(v, 50, 1, 7, 0, nullptr), -1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
}

// The test selectors against regressions fitted from scratch.
struct TestRegression {
  std::vector<double> y;
  std::vector<double> x1;
  std::vector<double> lagged;
};

TestRegression testData(int32_t rows) {
  TestRegression r;
  double level = 0.0;
  double prev = 0.0;
  for (int32_t t = 0; t < rows; ++t) {
    const double e = std::sin(2.1 * t + 0.4) + 0.3 * std::cos(1.3 * t * t);
    const double dy = 0.6 * prev + e;
    r.x1.push_back(level);
    r.y.push_back(dy);
    r.lagged.push_back(dy);
    level += dy;
    prev = dy;
  }
  return r;
}

TEST(LagSelection, TestLagSelectors) {
  const int32_t rows = 60;
  const TestRegression r = testData(rows);
  DenseColumns columns;
  ASSERT_TRUE(columns.allocate(rows, 2));
  DenseColumns lagSeries = single(r.lagged);
  for (int32_t t = 0; t < rows; ++t) {
    columns.matrix.at(t, 0) = r.y[t];
    columns.matrix.at(t, 1) = r.x1[t];
  }
  DblVector coefficients;
  coefficients.allocate(5);
  DblVector criteria;
  criteria.allocate(5);
  const int32_t lag = selectTestLagByCriterion(columns.list, lagSeries.list, nullptr, {-1, -4}, 2, &coefficients,
                                               &criteria);
  ASSERT_FALSE(threadErrorPending());
  // The deepest candidate by hand: y on x1 and four lags over rows 4..59.
  const std::vector<double> sic = [&] {
    std::vector<double> out;
    for (int32_t l = 4; l >= 0; --l) {
      const int32_t m = 1 + l;
      std::vector<std::vector<double>> a(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(m + 1)));
      for (int32_t t = 4; t < rows; ++t) {
        std::vector<double> x{r.x1[t]};
        for (int32_t j = 1; j <= l; ++j) x.push_back(r.lagged[t - j]);
        x.push_back(r.y[t]);
        for (int32_t i = 0; i < m; ++i) {
          for (int32_t c = 0; c <= m; ++c) a[i][c] += x[i] * x[c];
        }
      }
      double yy = 0.0;
      for (int32_t t = 4; t < rows; ++t) yy += r.y[t] * r.y[t];
      std::vector<std::vector<double>> g = a;
      for (int32_t i = 0; i < m; ++i) {
        for (int32_t i2 = i + 1; i2 < m; ++i2) {
          const double f = g[i2][i] / g[i][i];
          for (int32_t c = i; c <= m; ++c) g[i2][c] -= f * g[i][c];
        }
      }
      std::vector<double> b(static_cast<size_t>(m));
      for (int32_t i = m - 1; i >= 0; --i) {
        double v = g[i][m];
        for (int32_t c = i + 1; c < m; ++c) v -= g[i][c] * b[c];
        b[i] = v / g[i][i];
      }
      double ssr = yy;
      for (int32_t i = 0; i < m; ++i) ssr -= b[i] * a[i][m];
      const double n = rows - 4;
      out.push_back(std::log(ssr / n) + m * std::log(n) / n);
      EXPECT_NEAR(coefficients[4 - l], b[0], 1e-9);
    }
    return out;
  }();
  int32_t best = 0;
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(criteria[i], sic[static_cast<size_t>(i)], 1e-10);
    if (sic[static_cast<size_t>(i)] < sic[static_cast<size_t>(best)]) best = i;
  }
  EXPECT_EQ(lag, 4 - best);

  EXPECT_EQ(selectTestLagByCriterion(columns.list, lagSeries.list, nullptr, {-1, -4}, 9, nullptr, nullptr), -1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();

  // The t-statistic walk: the lag-1 coefficient of 0.6 is significant, the deeper ones are judged on the way.
  DblVector tStats;
  tStats.allocate(4);
  tStats.fill(NA);
  const int32_t tLag = selectTestLagByTStat(columns.list, nullptr, lagSeries.list, {-1, -4}, 0.1, false, nullptr,
                                            &tStats);
  ASSERT_GE(tLag, 1);
  EXPECT_GT(std::fabs(tStats[4 - tLag]), 1.6448536269514722);
  for (int32_t i = 0; i < 4 - tLag; ++i) EXPECT_LE(std::fabs(tStats[i]), 1.6448536269514722);
  for (const double alpha : {0.0, 1.0, NA}) {
    EXPECT_EQ(selectTestLagByTStat(columns.list, nullptr, lagSeries.list, {-1, -4}, alpha, false, nullptr, nullptr),
              -1);
    EXPECT_EQ(currentThreadErrorCode(), 605);
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
