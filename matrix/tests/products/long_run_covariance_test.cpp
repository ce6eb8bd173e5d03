/*
 * Checks the kernel-weighted sums of lagged cross products, the regression that prewhitens series
 * and the recolouring that undoes it, against slow reference code kept here. A test builds seeded
 * data, computes the expected matrix with leadSum or leastSquares, calls the library through views
 * over its own storage, and compares within a tolerance scaled to the expected values. Sample
 * carries the optional rows, positions and weights into the reference sum, so that both sides read
 * the same observations. The prewhitening tests chain the steps: coefficients written by the
 * regression feed the covariance call, whose result must match a direct sum over the regression's
 * residuals.
 */
#include "matrix/products/long_run_covariance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "matrix/tests/column_data_fixture.h"
#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ColumnData;
using testing::Dense;
using testing::IndexData;
using testing::Packed;
using testing::WeightData;

// How the tests' direct sums read the observations.
struct Sample {
  // A null pointer selects a default: row t itself, lag s - t, or weight 1. The vectors are
  // borrowed and must outlive the Sample.
  const std::vector<int32_t>* idx = nullptr;
  const std::vector<int32_t>* positions = nullptr;
  const std::vector<double>* w = nullptr;

  int32_t row(int32_t t) const { return idx != nullptr ? (*idx)[static_cast<size_t>(t)] : t; }
  double weight(int32_t t) const { return w != nullptr ? (*w)[static_cast<size_t>(t)] : 1.0; }
  // The lag runs from t to s and is non-negative for t <= s only if positions increase. Positions
  // 4 and 7 are at lag 3 even when the two observations are neighbours in the list.
  int32_t lag(int32_t t, int32_t s) const {
    return positions != nullptr ? (*positions)[static_cast<size_t>(s)] - (*positions)[static_cast<size_t>(t)]
                                : s - t;
  }
};

// sum over pairs t <= s at lag l < K's length of f*K[l] x_t y_s' (f = f0 at
// lag 0, else 1), both members weighted: the lead sums, pair by pair. The
// rows, positions and weights are read into arrays first and the sums kept
// in the storage itself, since the tests' own code is built unoptimised.
Dense leadSum(const ColumnData& x, const ColumnData& y, int32_t rows, const Sample& sample,
              const std::vector<double>& kernel, double f0) {
  Dense out(x.cols, y.cols);
  // The kernel's length, not its last nonzero entry, sets the cut: with four entries, lags 0 to 3
  // enter.
  const auto n = static_cast<int32_t>(kernel.size());
  std::vector<int32_t> rowOf(static_cast<size_t>(rows));
  std::vector<int32_t> positionOf(static_cast<size_t>(rows));
  std::vector<double> weightOf(static_cast<size_t>(rows));
  for (int32_t t = 0; t < rows; ++t) {
    rowOf[static_cast<size_t>(t)] = sample.row(t);
    // Positions are stored relative to observation 0. Only differences are used below, so the
    // common offset cancels.
    positionOf[static_cast<size_t>(t)] = sample.lag(0, t);
    weightOf[static_cast<size_t>(t)] = sample.weight(t);
  }
  const int32_t* const row = rowOf.data();
  const int32_t* const position = positionOf.data();
  const double* const weight = weightOf.data();
  const double* const k = kernel.data();
  const double* const xv = x.values.data();
  const double* const yv = y.values.data();
  double* const o = out.data.data();
  for (int32_t t = 0; t < rows; ++t) {
    // Columns lie x.rows apart, so xt points at one observation in column 0 and xt[i * x.rows]
    // reaches column i.
    const double* const xt = xv + row[t];
    for (int32_t s = t; s < rows; ++s) {
      const int32_t l = position[s] - position[t];
      // Leaving the loop, rather than skipping the pair, relies on increasing positions: once one
      // s is too far from t, later ones are too.
      if (l >= n) break;
      // f0 sets how lag 0 counts: 1 keeps it whole, 0 leaves strictly positive lags, and 0.5 lets
      // a sum and its transpose together count it once.
      const double f = k[l] * (l == 0 ? f0 : 1.0) * weight[t] * weight[s];
      // Kernel entries of zero, such as trailing ones, cost no pass over the columns.
      if (f == 0.0) continue;
      const double* const ys = yv + row[s];
      for (int32_t j = 0; j < y.cols; ++j) {
        const double ysj = ys[static_cast<ptrdiff_t>(j) * y.rows];
        double* const oj = o + static_cast<ptrdiff_t>(j) * out.ld;
        for (int32_t i = 0; i < x.cols; ++i) oj[i] += f * xt[static_cast<ptrdiff_t>(i) * x.rows] * ysj;
      }
    }
  }
  return out;
}

// Adds the raw storage element by element, so both matrices need the same shape and layout.
Dense sum(const Dense& a, const Dense& b) {
  Dense c = a;
  for (size_t e = 0; e < c.data.size(); ++e) c.data[e] += b.data[e];
  return c;
}

double scale(const Dense& a) {
  // Starting at 1 keeps the tolerance from shrinking to nothing when the expected matrix is small
  // or zero: relative to the largest entry above 1, absolute below.
  double m = 1.0;
  for (double v : a.data) m = std::max(m, std::fabs(v));
  return m;
}

// One tolerance serves the whole matrix, so a small entry is judged by the largest one. Only the
// expected matrix sets the shape, and elements are read through at(), so the two storages may be
// laid out differently.
void expectDenseNear(const Dense& actual, const Dense& expected, double relative) {
  const double tolerance = relative * scale(expected);
  for (int32_t j = 0; j < expected.cols; ++j) {
    for (int32_t i = 0; i < expected.rows; ++i) {
      EXPECT_NEAR(actual.at(i, j), expected.at(i, j), tolerance) << "(" << i << ", " << j << ")";
    }
  }
}

std::vector<double> decreasingKernel(int32_t n) {
  std::vector<double> k(static_cast<size_t>(n));
  // For n = 4 this gives 1, 0.75, 0.5, 0.25. The last entry is 1/n, not 0, so the longest lag
  // still contributes.
  for (int32_t j = 0; j < n; ++j) k[static_cast<size_t>(j)] = 1.0 - static_cast<double>(j) / n;
  return k;
}

// Observation t at position t + t/7: a gap after every seventh.
std::vector<int32_t> gappedPositions(int32_t rows, int32_t every) {
  std::vector<int32_t> p(static_cast<size_t>(rows));
  // With every = 7, observation 6 lies at 9 and observation 7 at 11, so no pair spans that gap at
  // lag 1. The start at 3 cancels in lags but shows in a trend regressor, which uses the position
  // itself.
  for (int32_t t = 0; t < rows; ++t) p[static_cast<size_t>(t)] = 3 + t + t / every;
  return p;
}

// One input shape for the symmetric form. The three flags decide which optional arguments are
// passed and which stay null, and the kernel's length fixes the longest lag.
struct KernelCase {
  const char* name;
  int32_t rows;
  int32_t k;
  std::vector<double> kernel;
  bool indexed;
  bool gaps;
  bool weighted;
};

// The cases range from 40 observations with a kernel that only reaches lag 0 to 8000 observations
// with 7995 kernel entries, about 32 million pairs. The same null or non-null choices go to the
// reference sum and to the library.
TEST(LongRunCovariance, SymmetricFormMatchesDirectSumForEachKernel) {
  const KernelCase cases[] = {
      {"trailing zeros leave Gamma 0", 40, 2, {1.0, 0.0, 0.0, 0.0}, false, false, false},
      {"Bartlett, listed rows", 60, 3, {1.0, 2.0 / 3.0, 1.0 / 3.0}, true, false, false},
      {"weights and gaps in the positions", 60, 3, {1.0, 0.5, 0.25, 0.125}, false, true, true},
      {"quadratic-spectral-like with negative weights",
       80,
       2,
       {1.0, 0.8, 0.4, -0.05, -0.1, 0.02},
       true,
       true,
       true},
      {"overlapping blocks with gaps", 9000, 3, decreasingKernel(25), false, true, true},
      {"one observation at a time", 8000, 1, decreasingKernel(7995), false, false, true},
  };
  for (const KernelCase& kc : cases) {
    SCOPED_TRACE(kc.name);
    // Listed cases hold twice as many data rows as observations, so reading row t instead of the
    // listed row gives other values.
    const int32_t dataRows = kc.indexed ? 2 * kc.rows : kc.rows;
    ColumnData u(dataRows, kc.k, 7);
    IndexData idx(testing::scatteredRows(dataRows));
    IndexData positions(gappedPositions(kc.rows, 7));
    WeightData w(testing::randomWeights(kc.rows, 8));
    WeightData kernel(kc.kernel);
    Sample sample;
    sample.idx = kc.indexed ? &idx.values : nullptr;
    sample.positions = kc.gaps ? &positions.values : nullptr;
    sample.w = kc.weighted ? &w.values : nullptr;
    // Half of lag 0 here and half in the transpose make one whole, while a positive lag appears
    // once as x_t x_s' and once as x_s x_t'.
    const Dense lead = leadSum(u, u, kc.rows, sample, kc.kernel, 0.5);
    const Dense expected = sum(lead, transposeOf(lead));
    Packed s(kc.k);
    // A nonzero old result makes the beta term visible: with storage of zeros a wrong beta would
    // go unnoticed.
    for (double& e : s.data) e = 1.0;
    SymmMatrix sv = s.view();
    longRunCovarianceSymm(sv, u.list, kc.indexed ? &idx.view : nullptr, kernel.view,
                          kc.gaps ? &positions.view : nullptr, kc.weighted ? &w.view : nullptr, nullptr, 2.0,
                          -1.0);
    Dense actual = s.full();
    Dense wanted = expected;
    // Alpha is 2 and beta is -1 over an old result of ones, hence 2e - 1 for an element e of the
    // direct sum.
    for (double& e : wanted.data) e = 2.0 * e - 1.0;
    expectDenseNear(actual, wanted, 1e-11);
  }
}

TEST(LongRunCovariance, SmallCasesByHand) {
  std::vector<double> values = {1.0, 2.0, 3.0};
  ColumnList one;
  one.initFromVector(DblVector::overData(values.data(), 3));
  Packed s(1);
  SymmMatrix sv = s.view();
  // K = (1, 0.5): sum of u^2 plus sum of u_t u_{t+1}.
  WeightData half({1.0, 0.5});
  longRunCovarianceSymm(sv, one, nullptr, half.view, nullptr, nullptr, nullptr, 1.0, 0.0);
  // The squares give 1 + 4 + 9 = 14. The lag 1 products are 1*2 + 2*3 = 8, counted in both
  // directions with weight 0.5, which adds 8 again: 22.
  EXPECT_DOUBLE_EQ(s.at(0, 0), 14.0 + 8.0);
  // Positions (1, 2, 4): the pair of the first and third observations lies
  // at lag 3 and drops out, the second and third at lag 2.
  WeightData three({1.0, 0.5, 0.25});
  IndexData positions({1, 2, 4});
  longRunCovarianceSymm(sv, one, nullptr, three.view, &positions.view, nullptr, nullptr, 1.0, 0.0);
  // 14 + 2 * (1 + 1.5) = 19. Beta is 0, so the 22 left by the previous call must not leak in.
  EXPECT_DOUBLE_EQ(s.at(0, 0), 14.0 + 2.0 * (0.5 * 2.0 + 0.25 * 6.0));
  // Type 2 with the single weight 1 adds nothing: only beta acts.
  Dense m(1, 1);
  m.at(0, 0) = 3.0;
  DblMatrix mv = m.view();
  WeightData unit({1.0});
  // Type 2 starts at lag 1 and the kernel holds lag 0 only, so the sum is empty and the old 3
  // becomes 0.5 * 3 = 1.5.
  longRunCovarianceMatrix(mv, one, nullptr, unit.view, 2, nullptr, 0, nullptr, nullptr, nullptr, 1.0, 0.5);
  EXPECT_DOUBLE_EQ(m.at(0, 0), 1.5);
}

TEST(LongRunCovariance, MatrixTypesAndCrossForms) {
  const int32_t rows = 500;
  ColumnData u(rows, 3, 17);
  ColumnData y(rows, 2, 18);
  IndexData positions(gappedPositions(rows, 11));
  WeightData w(testing::randomWeights(rows, 19));
  const std::vector<double> kernel = {1.0, 0.6, 0.3, 0.1};
  WeightData k(kernel);
  Sample sample;
  sample.positions = &positions.values;
  sample.w = &w.values;
  // These three sums differ only in lag 0, taken whole, left out or halved, and the expected
  // matrices of the types are built from them.
  const Dense leads = leadSum(u, u, rows, sample, kernel, 1.0);
  const Dense strictLeads = leadSum(u, u, rows, sample, kernel, 0.0);
  const Dense halfLeads = leadSum(u, u, rows, sample, kernel, 0.5);
  struct TypeCase {
    int32_t type;
    Dense expected;
  };
  // Type 0 is the two-sided sum. Types 3 and 4 put the earlier observation first, with and without
  // lag 0; types 1 and 2 are their transposes, with the later observation first. Type 7 must give
  // the same as type 3.
  const TypeCase types[] = {{0, sum(halfLeads, transposeOf(halfLeads))},
                            {1, transposeOf(leads)},
                            {2, transposeOf(strictLeads)},
                            {3, leads},
                            {4, strictLeads},
                            {7, leads}};
  for (const TypeCase& tc : types) {
    SCOPED_TRACE(::testing::Message() << "type " << tc.type);
    // An unsymmetric old result: beta scales it and nothing else.
    Dense m(3, 3);
    for (int32_t j = 0; j < 3; ++j) {
      for (int32_t i = 0; i < 3; ++i) m.at(i, j) = i - 2.0 * j;
    }
    Dense expected = tc.expected;
    for (int32_t j = 0; j < 3; ++j) {
      // Alpha 0.5 and beta 2 are applied by hand before the call, because the call overwrites m.
      // For example, m(0, 2) is -4 and contributes -8.
      for (int32_t i = 0; i < 3; ++i) expected.at(i, j) = 0.5 * expected.at(i, j) + 2.0 * m.at(i, j);
    }
    DblMatrix mv = m.view();
    longRunCovarianceMatrix(mv, u.list, nullptr, k.view, tc.type, nullptr, 0, &positions.view, &w.view,
                            nullptr, 0.5, 2.0);
    expectDenseNear(m, expected, 1e-12);
  }

  // Cross sums of two lists, each with its own weights (here the same).
  const Dense xyLeads = leadSum(u, y, rows, sample, kernel, 1.0);
  // With two different lists the later-first sums can't be had by transposing xyLeads. They come
  // from swapping the roles of u and y and transposing the resulting 2 x 3 matrix to 3 x 2.
  const Dense yxLeads = leadSum(y, u, rows, sample, kernel, 1.0);
  const Dense xyHalf = leadSum(u, y, rows, sample, kernel, 0.5);
  const Dense yxHalf = leadSum(y, u, rows, sample, kernel, 0.5);
  const Dense yxStrict = leadSum(y, u, rows, sample, kernel, 0.0);
  // In type 0 both halves hold 0.5 x_t y_t' once yxHalf is transposed, so lag 0 counts once here
  // too.
  const TypeCase crossTypes[] = {{0, sum(xyHalf, transposeOf(yxHalf))},
                                 {1, transposeOf(yxLeads)},
                                 {2, transposeOf(yxStrict)},
                                 {3, xyLeads}};
  for (const TypeCase& tc : crossTypes) {
    SCOPED_TRACE(::testing::Message() << "cross type " << tc.type);
    Dense c(3, 2, 2);
    DblMatrix cv = c.view();
    longRunCrossCovariance(cv, u.list, nullptr, y.list, nullptr, k.view, tc.type, &positions.view, &w.view,
                           nullptr, &w.view, nullptr, 1.0, 0.0);
    expectDenseNear(c, tc.expected, 1e-12);
  }
}

// A VAR(1) with a constant in two series, and its observations at the
// given positions.
struct VarData {
  ColumnData u;
  // The recursion takes one step per row, starting from zero. Gaps exist only in the position
  // lists that the tests pass beside the data.
  explicit VarData(int32_t rows) : u(rows, 2, 29) {
    std::mt19937 rng(30);
    std::normal_distribution<double> e(0.0, 1.0);
    double a = 0.0;
    double b = 0.0;
    for (int32_t t = 0; t < rows; ++t) {
      // Both new values are computed from the old pair before either is stored, since nb needs the
      // previous a. The lag matrix [[0.5, 0.2], [0.1, 0.4]] has eigenvalues 0.6 and 0.3, so the
      // series don't drift off.
      const double na = 0.3 + 0.5 * a + 0.2 * b + e(rng);
      const double nb = -0.1 + 0.1 * a + 0.4 * b + e(rng);
      a = na;
      b = nb;
      u.at(t, 0) = a;
      u.at(t, 1) = b;
    }
  }
};

// Least squares of every column of y on the columns of x (normal equations
// solved by Gauss-Jordan), with the residual cross product.
struct Fit {
  // One row per regressor, in the order of the entries of x[t], and one column per series.
  Dense coefficients;
  // The weighted cross product, not divided by any degrees of freedom; callers do that themselves.
  Dense residualProduct;
};

// x[t] and y[t] are the regressors and responses of one observation. At least one observation is
// needed, since the sizes are read from the first.
Fit leastSquares(const std::vector<std::vector<double>>& x, const std::vector<std::vector<double>>& y,
                 const std::vector<double>& w) {
  const auto m = static_cast<int32_t>(x.front().size());
  const auto k = static_cast<int32_t>(y.front().size());
  Dense xx(m, m);
  Dense xy(m, k);
  for (size_t t = 0; t < x.size(); ++t) {
    for (int32_t i = 0; i < m; ++i) {
      for (int32_t j = 0; j < m; ++j)
        xx.at(i, j) += w[t] * x[t][static_cast<size_t>(i)] * x[t][static_cast<size_t>(j)];
      for (int32_t j = 0; j < k; ++j)
        xy.at(i, j) += w[t] * x[t][static_cast<size_t>(i)] * y[t][static_cast<size_t>(j)];
    }
  }
  // Pivots are taken from the diagonal without row exchanges. That needs linearly independent
  // regressors and positive weights, for which the cross product is positive definite and its
  // pivots are positive.
  for (int32_t c = 0; c < m; ++c) {
    for (int32_t r = 0; r < m; ++r) {
      if (r == c) continue;
      // The factor must be taken before the row changes, as the loop below reduces xx(r, c) itself
      // to zero.
      const double f = xx.at(r, c) / xx.at(c, c);
      for (int32_t j = 0; j < m; ++j) xx.at(r, j) -= f * xx.at(c, j);
      for (int32_t j = 0; j < k; ++j) xy.at(r, j) -= f * xy.at(c, j);
    }
  }
  // After the sweeps xx is diagonal, so dividing by the pivots turns xy into the coefficients.
  for (int32_t r = 0; r < m; ++r) {
    for (int32_t j = 0; j < k; ++j) xy.at(r, j) /= xx.at(r, r);
  }
  // A second pass over the observations forms the residuals, possible only now that xy holds the
  // coefficients.
  Dense rr(k, k);
  for (size_t t = 0; t < x.size(); ++t) {
    std::vector<double> e(static_cast<size_t>(k));
    for (int32_t j = 0; j < k; ++j) {
      e[static_cast<size_t>(j)] = y[t][static_cast<size_t>(j)];
      for (int32_t i = 0; i < m; ++i) e[static_cast<size_t>(j)] -= x[t][static_cast<size_t>(i)] * xy.at(i, j);
    }
    for (int32_t j = 0; j < k; ++j) {
      for (int32_t i = 0; i < k; ++i)
        rr.at(i, j) += w[t] * e[static_cast<size_t>(i)] * e[static_cast<size_t>(j)];
    }
  }
  return Fit{xy, rr};
}

// The reference fit sees just the observations whose predecessor lies one position back. Of 300
// rows, the first and the five after the gaps (50, 100, 150, 200, 250) fall out, leaving 294.
TEST(Prewhitening, JointRegressionIsWeightedLeastSquaresOverObservationsWithLags) {
  const int32_t rows = 300;
  VarData data(rows);
  IndexData positions(gappedPositions(rows, 50));
  WeightData w(testing::randomWeights(rows, 31));
  // Each series on the constant, the trend (the position) and the first
  // lags of both, over the observations whose previous one is present.
  std::vector<std::vector<double>> x;
  std::vector<std::vector<double>> y;
  std::vector<double> weights;
  std::vector<bool> usable(rows, false);
  for (int32_t t = 1; t < rows; ++t) {
    if (positions.values[static_cast<size_t>(t)] - positions.values[static_cast<size_t>(t - 1)] != 1)
      continue;
    usable[static_cast<size_t>(t)] = true;
    // The order constant, trend, lag of series 0, lag of series 1 has to match the rows of the
    // library's coefficient matrix, as the two are compared element by element.
    x.push_back({1.0, static_cast<double>(positions.values[static_cast<size_t>(t)]), data.u.get(t - 1, 0),
                 data.u.get(t - 1, 1)});
    y.push_back({data.u.get(t, 0), data.u.get(t, 1)});
    weights.push_back(w.values[static_cast<size_t>(t)]);
  }
  const Fit fit = leastSquares(x, y, weights);
  const auto used = static_cast<int32_t>(x.size());

  // Constant and trend take two rows and the remaining two form one lag block, so the row count
  // fixes the number of lags.
  Dense a(4, 2);
  DblMatrix av = a.view();
  Packed v(2);
  SymmMatrix vv = v.view();
  ColumnData e(rows, 2, 1);
  const int32_t flags = kPrewhitenConstant | kPrewhitenTrend;
  // The null third argument leaves V as a variance, and -99 is the filler for residuals that can't
  // be formed.
  ASSERT_EQ(prewhiteningRegression(av, &vv, nullptr, e.list, nullptr, data.u.list, nullptr, flags, &w.view,
                                   nullptr, &positions.view, -99.0),
            0);
  expectDenseNear(a, fit.coefficients, 1e-9);
  Dense variance = fit.residualProduct;
  // Four coefficients are fitted per series, so the divisor is 294 - 4 = 290.
  for (double& c : variance.data) c /= used - 4;
  expectDenseNear(v.full(), variance, 1e-9);
  for (int32_t t = 0; t < rows; ++t) {
    for (int32_t c = 0; c < 2; ++c) {
      double expected = -99.0;
      if (usable[static_cast<size_t>(t)]) {
        // The weights shape the fit but don't multiply these residuals. The library's own
        // coefficients are used here, which permits a tighter tolerance than the comparison with
        // the reference fit.
        expected = data.u.get(t, c) - a.at(0, c) - a.at(1, c) * positions.values[static_cast<size_t>(t)] -
                   a.at(2, c) * data.u.get(t - 1, 0) - a.at(3, c) * data.u.get(t - 1, 1);
      }
      EXPECT_NEAR(e.get(t, c), expected, 1e-12) << t;
    }
  }
  // With the count asked for, V keeps the plain residual cross product.
  int32_t count = 0;
  // Passing a count changes the meaning of V: the divisor is left to the caller, who gets the
  // number of observations used.
  ASSERT_EQ(prewhiteningRegression(av, &vv, &count, e.list, nullptr, data.u.list, nullptr, flags, &w.view,
                                   nullptr, &positions.view, -99.0),
            0);
  EXPECT_EQ(count, used);
  expectDenseNear(v.full(), fit.residualProduct, 1e-9);
}

TEST(Prewhitening, DiagonalRegressionFitsEachSeriesOnItsOwnLags) {
  const int32_t rows = 200;
  VarData data(rows);
  Dense a(5, 2);  // constant, then two lag blocks of two rows
  DblMatrix av = a.view();
  Packed v(2);
  SymmMatrix vv = v.view();
  ColumnData e(rows, 2, 1);
  // With one constant row, the other four rows of a are two lags of two series. The diagonal flag
  // restricts a series to its own past, though a keeps the full layout.
  ASSERT_EQ(prewhiteningRegression(av, &vv, nullptr, e.list, nullptr, data.u.list, nullptr,
                                   kPrewhitenConstant | kPrewhitenDiagonal, nullptr, nullptr, nullptr, 0.0),
            0);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(::testing::Message() << "series " << i);
    std::vector<std::vector<double>> x;
    std::vector<std::vector<double>> y;
    // Two lags are needed, so the first usable observation is t = 2 and 198 remain.
    for (int32_t t = 2; t < rows; ++t) {
      x.push_back({1.0, data.u.get(t - 1, i), data.u.get(t - 2, i)});
      y.push_back({data.u.get(t, i)});
    }
    const Fit fit = leastSquares(x, y, std::vector<double>(x.size(), 1.0));
    const int32_t other = 1 - i;
    // Row 0 is the constant, rows 1 and 2 are lag 1, and rows 3 and 4 are lag 2. Series i
    // therefore finds its own lags at 1 + i and 3 + i.
    EXPECT_NEAR(a.at(0, i), fit.coefficients.at(0, 0), 1e-10);
    EXPECT_NEAR(a.at(1 + i, i), fit.coefficients.at(1, 0), 1e-10);
    EXPECT_NEAR(a.at(3 + i, i), fit.coefficients.at(2, 0), 1e-10);
    // Coefficients on the other series must be written as exact zeros, not as small estimates.
    EXPECT_EQ(a.at(1 + other, i), 0.0);
    EXPECT_EQ(a.at(3 + other, i), 0.0);
    // Only the three coefficients fitted for this series count, not the five rows: the divisor is
    // 198 - 3 = 195.
    EXPECT_NEAR(v.at(i, i), fit.residualProduct.at(0, 0) / (static_cast<double>(x.size()) - 3), 1e-10);
  }
  EXPECT_EQ(v.at(1, 0), 0.0);
  // Observation 1 has one predecessor where two are needed, so it gets the filler 0.
  EXPECT_EQ(e.get(1, 0), 0.0);
}

TEST(Prewhitening, SingularRegressorsAndNoCoefficients) {
  const int32_t rows = 50;
  VarData data(rows);
  for (int32_t t = 0; t < rows; ++t) data.u.at(t, 1) = 4.0;  // a lag equal to 4 times the constant
  Dense a(3, 2);
  DblMatrix av = a.view();
  Packed v(2);
  SymmMatrix vv = v.view();
  ColumnData e(rows, 2, 1);
  // A positive return reports the singular cross product. The coefficients, the variance and the
  // residuals are then checked to be NA, so no half-finished fit stays behind.
  EXPECT_GT(prewhiteningRegression(av, &vv, nullptr, e.list, nullptr, data.u.list, nullptr,
                                   kPrewhitenConstant, nullptr, nullptr, nullptr, 0.0),
            0);
  EXPECT_TRUE(isNA(a.at(0, 0)));
  EXPECT_TRUE(isNA(v.at(1, 0)));
  EXPECT_TRUE(isNA(e.get(rows - 1, 1)));

  // Without coefficient rows E is U, weighted.
  Dense none(0, 2);
  DblMatrix nv = none.view();
  WeightData w(testing::randomWeights(rows, 41));
  ASSERT_EQ(prewhiteningRegression(nv, nullptr, nullptr, e.list, nullptr, data.u.list, nullptr, 0, &w.view,
                                   nullptr, nullptr, 0.0),
            0);
  // Unlike the fitted residuals above, the values here carry the weight as a factor.
  EXPECT_DOUBLE_EQ(e.get(7, 0), data.u.get(7, 0) * w.values[7]);
}

// The matrix form over prewhitened data equals the direct sum over the
// regression's residuals, with observations lacking lags left out.
TEST(Prewhitening, MatrixFormSumsTheResiduals) {
  struct WhitenCase {
    const char* name;
    int32_t rows;
    std::vector<double> kernel;
  };
  const WhitenCase cases[] = {{"one block", 300, {1.0, 0.7, 0.3}},
                              {"overlapping blocks", 12000, decreasingKernel(20)},
                              {"one observation at a time", 5400, decreasingKernel(5330)}};
  for (const WhitenCase& wc : cases) {
    SCOPED_TRACE(wc.name);
    VarData data(wc.rows);
    IndexData positions(gappedPositions(wc.rows, 97));
    Dense a(4, 2);  // constant, trend and one lag block
    DblMatrix av = a.view();
    ColumnData e(wc.rows, 2, 1);
    const int32_t flags = kPrewhitenConstant | kPrewhitenTrend;
    // The filler 0 matters: an observation without lags gets a zero residual and so adds nothing
    // to the direct sum below, which is the same as leaving it out.
    ASSERT_EQ(prewhiteningRegression(av, nullptr, nullptr, e.list, nullptr, data.u.list, nullptr, flags,
                                     nullptr, nullptr, &positions.view, 0.0),
              0);
    Sample sample;
    sample.positions = &positions.values;
    const Dense expected = leadSum(e, e, wc.rows, sample, wc.kernel, 1.0);
    WeightData k(wc.kernel);
    Dense m(2, 2);
    DblMatrix mv = m.view();
    // The raw series goes in together with the coefficients, flags and positions of the
    // regression. They must be the same ones, or the residuals formed inside would differ from e.
    longRunCovarianceMatrix(mv, data.u.list, nullptr, k.view, 3, &av, flags, &positions.view, nullptr,
                            nullptr, 1.0, 0.0);
    expectDenseNear(m, expected, 1e-10);
  }
}

TEST(Prewhitening, RunStartListsAndLagsFromZero) {
  const int32_t rows = 80;
  VarData data(rows);
  // A list read as a run from its first entry gives the fit of the listed run.
  std::vector<int32_t> run(60, -1);
  run[0] = 12;
  std::vector<int32_t> listed(60);
  for (int32_t t = 0; t < 60; ++t) listed[static_cast<size_t>(t)] = 12 + t;
  IndexData runList(run);
  IndexData fullList(listed);
  Dense byRun(3, 2);
  Dense byList(3, 2);
  DblMatrix runView = byRun.view();
  DblMatrix listView = byList.view();
  ColumnData e(rows, 2, 1);
  ColumnData f(rows, 2, 1);
  ASSERT_EQ(
      prewhiteningRegression(runView, nullptr, nullptr, e.list, &runList.view, data.u.list, &runList.view,
                             kPrewhitenConstant | kPrewhitenRunStart, nullptr, nullptr, nullptr, 0.0),
      0);
  ASSERT_EQ(prewhiteningRegression(listView, nullptr, nullptr, f.list, &fullList.view, data.u.list,
                                   &fullList.view, kPrewhitenConstant, nullptr, nullptr, nullptr, 0.0),
            0);
  // Both calls cover the same rows, so the results are compared to the bit. e and f were built
  // with identical arguments, which lets their whole arrays be compared.
  EXPECT_EQ(byRun.data, byList.data);
  EXPECT_EQ(e.values, f.values);

  // A lag block at lag 0 of 0.5 I leaves half of every value.
  Dense a(2, 2);
  a.at(0, 0) = 0.5;
  a.at(1, 1) = 0.5;
  DblMatrix av = a.view();
  WeightData k({1.0, 0.5});
  Dense whitened(2, 2);
  Dense plain(2, 2);
  DblMatrix wv = whitened.view();
  DblMatrix pv = plain.view();
  // With the block at lag 0, u_t - 0.5 u_t = 0.5 u_t. A product of two such values is a quarter of
  // the plain one, hence alpha 0.25 in the second call.
  longRunCovarianceMatrix(wv, data.u.list, nullptr, k.view, 3, &av, kPrewhitenFromLagZero, nullptr, nullptr,
                          nullptr, 1.0, 0.0);
  longRunCovarianceMatrix(pv, data.u.list, nullptr, k.view, 3, nullptr, 0, nullptr, nullptr, nullptr, 0.25,
                          0.0);
  expectDenseNear(whitened, plain, 1e-14);
}

TEST(Recolor, UndoesTheFilterOfTheLagBlocks) {
  Packed omega(2);
  omega.at(0, 0) = 2.0;
  omega.at(1, 0) = 0.5;
  omega.at(1, 1) = 1.0;
  // A constant row, then A_1' with A_1 = 0.5 I: M = 2 I and S = 4 Omega.
  Dense a(3, 2);
  // A conspicuous constant: recolouring uses the lag blocks only, so this 9 must have no effect on
  // S.
  a.at(0, 0) = 9.0;
  a.at(1, 0) = 0.5;
  a.at(2, 1) = 0.5;
  Packed s(2);
  SymmMatrix sv = s.view();
  ASSERT_EQ(recolorLongRunCovariance(sv, omega.view(), a.view(), kPrewhitenConstant), 0);
  // A packed 2 x 2 symmetric matrix stores three elements; here they become 8, 2 and 4.
  for (size_t e = 0; e < 3; ++e) EXPECT_DOUBLE_EQ(s.data[e], 4.0 * omega.data[e]);

  // A general block B = A_1' = [[0.5, 0.1], [0.2, 0.3]]: with
  // N = I - B and M = N^-1, S = M' Omega M.
  a.at(1, 0) = 0.5;
  a.at(1, 1) = 0.1;
  a.at(2, 0) = 0.2;
  a.at(2, 1) = 0.3;
  const double n00 = 0.5;
  const double n01 = -0.1;
  const double n10 = -0.2;
  const double n11 = 0.7;
  // The determinant is 0.5 * 0.7 - 0.1 * 0.2 = 0.33, and the inverse below is the usual 2 x 2
  // formula.
  const double det = n00 * n11 - n01 * n10;
  Dense m(2, 2);
  m.at(0, 0) = n11 / det;
  m.at(0, 1) = -n01 / det;
  m.at(1, 0) = -n10 / det;
  m.at(1, 1) = n00 / det;
  const Dense full = omega.full();
  const Dense expected = testing::product(transposeOf(m), testing::product(full, m));
  // In place: the result replaces Omega.
  Packed inPlace = omega;
  SymmMatrix iv = inPlace.view();
  ASSERT_EQ(recolorLongRunCovariance(iv, iv, a.view(), kPrewhitenConstant), 0);
  expectDenseNear(inPlace.full(), expected, 1e-14);

  // I - A_1 singular: NA and the singular-matrix error.
  a.at(1, 0) = 1.0;
  a.at(1, 1) = 0.0;
  a.at(2, 0) = 0.0;
  a.at(2, 1) = 1.0;
  EXPECT_GT(recolorLongRunCovariance(sv, omega.view(), a.view(), kPrewhitenConstant), 0);
  EXPECT_TRUE(isNA(s.data[0]));
  EXPECT_EQ(currentThreadErrorCode(), 15);
  // The error code stays set on the thread until cleared, and a pending one could change what
  // later library calls do.
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
