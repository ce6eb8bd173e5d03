#include "matrix/factorisations/least_squares.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::Dense;

// A design with an intercept and k - 1 columns of normal draws, and y from
// coefficients 1..k plus noise of the given size.
void randomProblem(int32_t n, int32_t k, uint32_t seed, double noise, Dense& x, Dense& y) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> draw(0.0, 1.0);
  x = Dense(n, k);
  y = Dense(n, 1);
  for (int32_t i = 0; i < n; ++i) {
    double fit = 0.0;
    for (int32_t j = 0; j < k; ++j) {
      x.at(i, j) = j == 0 ? 1.0 : draw(rng);
      fit += (j + 1) * x.at(i, j);
    }
    y.at(i, 0) = fit + noise * draw(rng);
  }
}

// A polynomial design 1, x, ..., x^degree with x evenly in [1, 2]: badly
// conditioned but well posed.
void polynomialProblem(int32_t n, int32_t degree, uint32_t seed, Dense& x, Dense& y) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> draw(0.0, 1.0);
  x = Dense(n, degree + 1);
  y = Dense(n, 1);
  for (int32_t i = 0; i < n; ++i) {
    const double t = 1.0 + static_cast<double>(i) / n;
    double power = 1.0;
    double fit = 0.0;
    for (int32_t j = 0; j <= degree; ++j) {
      x.at(i, j) = power;
      fit += power / (j + 1);
      power *= t;
    }
    y.at(i, 0) = fit + 1e-3 * draw(rng);
  }
}

bool allNA(const DblMatrix& m) {
  for (int32_t j = 0; j < m.cols; ++j) {
    for (int32_t i = 0; i < m.rows; ++i) {
      if (!isNA(m.at(i, j))) return false;
    }
  }
  return true;
}

bool allNA(const SymmMatrix& s) {
  for (int64_t i = 0; i < s.elementCount(); ++i) {
    if (!isNA(s.data[i])) return false;
  }
  return true;
}

void expectRefusedWithNA(const LeastSquaresFit& fit) {
  EXPECT_TRUE(allNA(fit.coefficients));
  EXPECT_TRUE(allNA(fit.residuals));
  EXPECT_TRUE(allNA(fit.covariance));
  for (int32_t c = 0; c < fit.ssr.length; ++c) EXPECT_TRUE(isNA(fit.ssr[c]));
  EXPECT_EQ(fit.route, LeastSquaresRoute::none);
}

// |a - b| within `ulps` units in the last place of the larger.
::testing::AssertionResult closeInUlps(double a, double b, double ulps) {
  const double scale = std::max(std::fabs(a), std::fabs(b));
  if (std::fabs(a - b) <= ulps * std::numeric_limits<double>::epsilon() * scale) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a << " and " << b << " differ by " << (a - b);
}

// Two covariances of one design agree on the scale of its variances: a
// covariance near 0 is refined relative to the largest elements, not to
// itself.
void expectSameCovariance(const SymmMatrix& a, const SymmMatrix& b) {
  ASSERT_EQ(a.order, b.order);
  for (int32_t j = 0; j < a.order; ++j) {
    for (int32_t i = j; i < a.order; ++i) {
      const double scale = std::sqrt(*b.elementAddress(i, i) * *b.elementAddress(j, j));
      EXPECT_NEAR(*a.elementAddress(i, j), *b.elementAddress(i, j), 1e-13 * scale) << i << ", " << j;
    }
  }
}

TEST(LeastSquares, CollinearDesignsAreRefusedWithNearSingularAndNA) {
  struct Case {
    const char* what;
    int32_t rows;
    int32_t expectedRank;
    void (*make)(Dense& x);
  };
  const Case cases[] = {
      {"a column twice another", 40, 3,
       [](Dense& x) {
         for (int32_t i = 0; i < x.rows; ++i) x.at(i, 3) = 2.0 * x.at(i, 1);
       }},
      {"dummies that add up to the intercept", 40, 3,
       [](Dense& x) {
         for (int32_t i = 0; i < x.rows; ++i) {
           x.at(i, 2) = i % 3 == 0 ? 1.0 : 0.0;
           x.at(i, 3) = 1.0 - x.at(i, 2);
         }
       }},
      {"a column of zeros", 40, 3,
       [](Dense& x) {
         for (int32_t i = 0; i < x.rows; ++i) x.at(i, 2) = 0.0;
       }},
      {"a long design with a duplicated column", 20000, 3,
       [](Dense& x) {
         for (int32_t i = 0; i < x.rows; ++i) x.at(i, 3) = x.at(i, 1);
       }},
      {"fewer rows than regressors", 3, 0, [](Dense&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dense x(0, 0);
    Dense y(0, 0);
    randomProblem(c.rows, 4, 7u, 1.0, x, y);
    c.make(x);
    threadErrorClear();
    LeastSquaresFit fit;
    EXPECT_FALSE(solveLeastSquares(fit, x.view(), y.view(), nullptr));
    EXPECT_THAT(nullptr, HasPendingError(15));
    expectRefusedWithNA(fit);
    EXPECT_EQ(fit.rank, c.expectedRank);
    EXPECT_LE(fit.rcond, leastSquaresSingularityThreshold(c.rows, 4));
  }
  threadErrorClear();
}

TEST(LeastSquares, BadlyScaledButWellPosedDesignsAreSolvedExactlyAsTheirScaledForm) {
  // Columns of 2^500 and 2^-500 pass the bounds within which their sums of
  // squares keep every bit. Scaling by powers of two changes no digit, so the solution is
  // the unscaled one with the same powers, to the bit, on either route.
  for (const int32_t n : {50, 6000}) {
    SCOPED_TRACE(n);
    Dense x(0, 0);
    Dense y(0, 0);
    randomProblem(n, 4, 3u, 0.5, x, y);
    LeastSquaresFit plain;
    ASSERT_TRUE(solveLeastSquares(plain, x.view(), y.view(), nullptr));
    Dense xs = x;
    Dense ys = y;
    for (int32_t i = 0; i < n; ++i) {
      xs.at(i, 1) = std::ldexp(x.at(i, 1), 500);
      xs.at(i, 2) = std::ldexp(x.at(i, 2), -500);
      ys.at(i, 0) = std::ldexp(y.at(i, 0), -300);
    }
    threadErrorClear();
    LeastSquaresFit scaled;
    ASSERT_TRUE(solveLeastSquares(scaled, xs.view(), ys.view(), nullptr));
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(scaled.route, plain.route);
    const int32_t shift[4] = {-300, -800, 200, -300};
    for (int32_t j = 0; j < 4; ++j) {
      EXPECT_EQ(scaled.coefficients.at(j, 0), std::ldexp(plain.coefficients.at(j, 0), shift[j])) << j;
    }
    EXPECT_EQ(*scaled.covariance.elementAddress(1, 1),
              std::ldexp(*plain.covariance.elementAddress(1, 1), -1000));
    EXPECT_EQ(*scaled.covariance.elementAddress(2, 1), std::ldexp(*plain.covariance.elementAddress(2, 1), 0));
    EXPECT_EQ(scaled.ssr[0], std::ldexp(plain.ssr[0], -600));
    EXPECT_EQ(scaled.residuals.at(n - 1, 0), std::ldexp(plain.residuals.at(n - 1, 0), -300));
    EXPECT_EQ(scaled.rcond, plain.rcond);
  }
}

TEST(LeastSquares, TheGradientIsXTransposeTheResidualsOnEitherRoute) {
  // X'e recomputed from the residuals in extended precision, within the
  // rounding of that sum; and exact under scaling by powers of two.
  LeastSquaresOptions options;
  options.wantGradient = true;
  for (const int32_t n : {50, 6000}) {
    SCOPED_TRACE(n);
    Dense x(0, 0);
    Dense y(0, 0);
    randomProblem(n, 4, 5u, 0.5, x, y);
    LeastSquaresFit fit;
    ASSERT_TRUE(solveLeastSquares(fit, x.view(), y.view(), nullptr, options));
    ASSERT_EQ(fit.gradient.rows, 4);
    for (int32_t j = 0; j < 4; ++j) {
      long double direct = 0.0L;
      long double size = 0.0L;
      for (int32_t i = 0; i < n; ++i) {
        direct += static_cast<long double>(x.at(i, j)) * fit.residuals.at(i, 0);
        size += std::fabs(x.at(i, j) * fit.residuals.at(i, 0));
      }
      EXPECT_NEAR(fit.gradient.at(j, 0), static_cast<double>(direct), 1e-13 * static_cast<double>(size)) << j;
    }
    Dense xs = x;
    for (int32_t i = 0; i < n; ++i) xs.at(i, 1) = std::ldexp(x.at(i, 1), 500);
    LeastSquaresFit scaled;
    ASSERT_TRUE(solveLeastSquares(scaled, xs.view(), y.view(), nullptr, options));
    EXPECT_EQ(scaled.gradient.at(1, 0), std::ldexp(fit.gradient.at(1, 0), 500));
    EXPECT_EQ(scaled.gradient.at(2, 0), fit.gradient.at(2, 0));
  }
}

TEST(LeastSquares, MissingValuesAndNegativeWeightsAreRefused) {
  struct Case {
    const char* what;
    int32_t code;
    int32_t row;
    double xValue;  // NA leaves X alone
    double yValue;
    double weight;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"NaN in X", 52, 17, nan, 0.0, 1.0},
      {"infinity in X", 52, 3, inf, 0.0, 1.0},
      {"NA in y", 52, 29, 0.0, NA, 1.0},
      {"NA weight", 52, 8, 0.0, 0.0, NA},
      {"negative weight", 603, 11, 0.0, 0.0, -1.0},
  };
  for (const int32_t n : {30, 5000}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << " in " << n << " rows");
      Dense x(0, 0);
      Dense y(0, 0);
      randomProblem(n, 3, 5u, 1.0, x, y);
      std::vector<double> w(static_cast<size_t>(n), 1.0);
      if (c.xValue != 0.0) x.at(c.row, 1) = c.xValue;
      if (c.yValue != 0.0) y.at(c.row, 0) = c.yValue;
      w[static_cast<size_t>(c.row)] = c.weight;
      DblVector weights = DblVector::overData(w.data(), n);
      threadErrorClear();
      LeastSquaresFit fit;
      EXPECT_FALSE(solveLeastSquares(fit, x.view(), y.view(), &weights));
      EXPECT_THAT(nullptr, HasPendingError(c.code));
      expectRefusedWithNA(fit);
    }
  }
  threadErrorClear();
}

TEST(LeastSquares, PoolAndOneThreadAgreeOnEveryRoute) {
  testing::ScopedPool pool(4);
  struct Case {
    const char* what;
    LeastSquaresRoute route;
    Dense x;
    Dense y;
  };
  std::vector<Case> cases;
  cases.push_back({"well conditioned", LeastSquaresRoute::extendedMoments, Dense(0, 0), Dense(0, 0)});
  randomProblem(60000, 8, 11u, 1.0, cases.back().x, cases.back().y);
  cases.push_back({"polynomial of degree 3", LeastSquaresRoute::extendedMoments, Dense(0, 0), Dense(0, 0)});
  polynomialProblem(60000, 3, 13u, cases.back().x, cases.back().y);
  cases.push_back({"polynomial of degree 7", LeastSquaresRoute::qr, Dense(0, 0), Dense(0, 0)});
  polynomialProblem(60000, 7, 12u, cases.back().x, cases.back().y);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeastSquaresFit pooled;
    LeastSquaresFit single;
    ASSERT_TRUE(solveLeastSquares(pooled, c.x.view(), c.y.view(), nullptr));
    ASSERT_TRUE(solveLeastSquares(single, c.x.view(), c.y.view(), nullptr, {.useThreadPool = false}));
    EXPECT_EQ(pooled.route, c.route);
    EXPECT_EQ(single.route, c.route);
    for (int32_t j = 0; j < c.x.cols; ++j) {
      EXPECT_TRUE(closeInUlps(pooled.coefficients.at(j, 0), single.coefficients.at(j, 0), 4)) << j;
    }
    expectSameCovariance(pooled.covariance, single.covariance);
    EXPECT_TRUE(closeInUlps(pooled.ssr[0], single.ssr[0], 4));
    // A residual moves with the last bits of the coefficients times the size
    // of the fitted value, which can be far above the residual itself.
    for (const int32_t i : {0, 29999, 59999}) {
      EXPECT_NEAR(pooled.residuals.at(i, 0), single.residuals.at(i, 0),
                  8 * std::numeric_limits<double>::epsilon() * std::fabs(c.y.at(i, 0)))
          << i;
    }
  }
}

// A long, well-conditioned design of small integers: X'X and X'y are exact
// in integers, and their solve in extended precision is a reference good to
// far below a double's rounding.
TEST(LeastSquares, LongWellConditionedDesignsMatchTheExactNormalEquations) {
  const int32_t n = 6000;
  const int32_t k = 5;
  std::mt19937_64 rng(41u);
  std::uniform_int_distribution<int32_t> value(-100, 100);
  std::uniform_int_distribution<int32_t> noise(-3, 3);
  Dense x(n, k);
  Dense y(n, 1);
  for (int32_t i = 0; i < n; ++i) {
    double fit = 0.0;
    for (int32_t j = 0; j < k; ++j) {
      x.at(i, j) = j == 0 ? 1.0 : value(rng);
      fit += (j + 1) * x.at(i, j);
    }
    y.at(i, 0) = fit + noise(rng);
  }
  // [X'X | X'y | I] reduced by Gauss-Jordan in long double.
  std::vector<std::vector<long double>> a(k, std::vector<long double>(2 * k + 1, 0.0L));
  for (int32_t p = 0; p < k; ++p) {
    int64_t sy = 0;
    for (int32_t q = 0; q < k; ++q) {
      int64_t sum = 0;
      for (int32_t i = 0; i < n; ++i)
        sum += static_cast<int64_t>(x.at(i, p)) * static_cast<int64_t>(x.at(i, q));
      a[p][q] = static_cast<long double>(sum);
    }
    for (int32_t i = 0; i < n; ++i) sy += static_cast<int64_t>(x.at(i, p)) * static_cast<int64_t>(y.at(i, 0));
    a[p][k] = static_cast<long double>(sy);
    a[p][k + 1 + p] = 1.0L;
  }
  for (int32_t c = 0; c < k; ++c) {
    for (int32_t r = 0; r < k; ++r) {
      if (r == c) continue;
      const long double f = a[r][c] / a[c][c];
      for (int32_t q = 0; q <= 2 * k; ++q) a[r][q] -= f * a[c][q];
    }
  }
  long double ssr = 0.0L;
  for (int32_t i = 0; i < n; ++i) {
    long double r = y.at(i, 0);
    for (int32_t j = 0; j < k; ++j) r -= x.at(i, j) * (a[j][k] / a[j][j]);
    ssr += r * r;
  }
  // Without the residuals the sum of squares comes from the moments too.
  for (const bool wantResiduals : {true, false}) {
    SCOPED_TRACE(wantResiduals ? "with residuals" : "without residuals");
    LeastSquaresFit fit;
    ASSERT_TRUE(solveLeastSquares(fit, x.view(), y.view(), nullptr, {.wantResiduals = wantResiduals}));
    EXPECT_EQ(fit.route, LeastSquaresRoute::extendedMoments);
    for (int32_t j = 0; j < k; ++j) {
      EXPECT_TRUE(closeInUlps(fit.coefficients.at(j, 0), static_cast<double>(a[j][k] / a[j][j]), 1)) << j;
      for (int32_t i = j; i < k; ++i) {
        const double exact = static_cast<double>(a[i][k + 1 + j] / a[i][i]);
        const double scale =
            std::sqrt(static_cast<double>((a[i][k + 1 + i] / a[i][i]) * (a[j][k + 1 + j] / a[j][j])));
        EXPECT_NEAR(*fit.covariance.elementAddress(i, j), exact, 1e-15 * scale) << i << ", " << j;
      }
    }
    EXPECT_TRUE(closeInUlps(fit.ssr[0], static_cast<double>(ssr), 4));
  }
}

// The sums of squares of a long design without its residuals, from the
// moments where they keep their digits and from a pass over the rows where
// the fit is so close that they cancel in the moments. The regressors are
// integers and y and the coefficients are multiples of 2^-110 below 2^11, so
// every residual of the computed coefficients is an exact integer in units
// of 2^-110: the reference is good to far below a double's rounding however
// close the fit.
TEST(LeastSquares, SumsOfSquaresWithoutResidualsKeepEveryDigit) {
  for (const double noise : {1.0, 1e-3, 1e-12}) {
    SCOPED_TRACE(noise);
    std::mt19937_64 rng(9u);
    std::uniform_int_distribution<int32_t> value(-100, 100);
    std::normal_distribution<double> draw(0.0, 1.0);
    Dense x(6000, 4);
    Dense y(6000, 1);
    for (int32_t i = 0; i < x.rows; ++i) {
      double fit = 0.0;
      for (int32_t j = 0; j < x.cols; ++j) {
        x.at(i, j) = j == 0 ? 1.0 : value(rng);
        fit += (j + 1) * x.at(i, j);
      }
      y.at(i, 0) = fit + noise * draw(rng);
    }
    LeastSquaresFit fit;
    ASSERT_TRUE(solveLeastSquares(fit, x.view(), y.view(), nullptr, {.wantResiduals = false}));
    EXPECT_EQ(fit.route, LeastSquaresRoute::extendedMoments);
    const auto units = [](double v) {
      const double scaled = std::ldexp(v, 110);
      EXPECT_EQ(scaled, std::trunc(scaled)) << v;
      return static_cast<__int128>(scaled);
    };
    long double ssr = 0.0L;
    for (int32_t i = 0; i < x.rows; ++i) {
      __int128 r = units(y.at(i, 0));
      for (int32_t j = 0; j < x.cols; ++j)
        r -= static_cast<__int128>(x.at(i, j)) * units(fit.coefficients.at(j, 0));
      const long double value = std::ldexp(static_cast<long double>(r), -110);
      ssr += value * value;
    }
    EXPECT_TRUE(closeInUlps(fit.ssr[0], static_cast<double>(ssr), 4));
  }
}

// A long design made of sixteen copies of a short one has the same
// coefficients and a sixteenth of its covariance, exactly: solved on the
// moments, it must agree with the short design solved from the QR of its
// rows, a moderately conditioned design (a cubic) as well as a well
// conditioned one.
TEST(LeastSquares, LongDesignsOnTheMomentsAgreeWithTheirShortCopiesFromTheRows) {
  struct Case {
    const char* what;
    Dense x;
    Dense y;
  };
  std::vector<Case> cases;
  cases.push_back({"well conditioned", Dense(0, 0), Dense(0, 0)});
  randomProblem(300, 6, 17u, 1.0, cases.back().x, cases.back().y);
  cases.push_back({"cubic", Dense(0, 0), Dense(0, 0)});
  polynomialProblem(300, 3, 19u, cases.back().x, cases.back().y);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t n = c.x.rows;
    const int32_t k = c.x.cols;
    Dense xl(16 * n, k);
    Dense yl(16 * n, 1);
    for (int32_t i = 0; i < 16 * n; ++i) {
      for (int32_t j = 0; j < k; ++j) xl.at(i, j) = c.x.at(i % n, j);
      yl.at(i, 0) = c.y.at(i % n, 0);
    }
    LeastSquaresFit rows;
    LeastSquaresFit moments;
    ASSERT_TRUE(solveLeastSquares(rows, c.x.view(), c.y.view(), nullptr));
    ASSERT_TRUE(solveLeastSquares(moments, xl.view(), yl.view(), nullptr, {.wantResiduals = false}));
    EXPECT_EQ(rows.route, LeastSquaresRoute::qr);
    EXPECT_EQ(moments.route, LeastSquaresRoute::extendedMoments);
    for (int32_t j = 0; j < k; ++j) {
      EXPECT_TRUE(closeInUlps(moments.coefficients.at(j, 0), rows.coefficients.at(j, 0), 4)) << j;
      for (int32_t i = j; i < k; ++i) {
        EXPECT_TRUE(closeInUlps(16 * *moments.covariance.elementAddress(i, j),
                                *rows.covariance.elementAddress(i, j), 8))
            << i << ", " << j;
      }
    }
    EXPECT_TRUE(closeInUlps(moments.ssr[0], 16 * rows.ssr[0], 4));
  }
}

// Weights that are squares of powers of two make a weighted problem the same
// as the unweighted one on rows multiplied by their roots, exactly; a zero
// weight drops its row; a row list picks rows. Each is solved both ways.
TEST(LeastSquares, WeightsAndRowListsAreTheRowsTheyStandFor) {
  for (const int32_t n : {300, 9000}) {
    SCOPED_TRACE(n);
    Dense x(0, 0);
    Dense y(0, 0);
    randomProblem(n, 5, 21u, 2.0, x, y);
    const double weightsOf[4] = {0.25, 1.0, 4.0, 0.0};
    const double rootsOf[4] = {0.5, 1.0, 2.0, 0.0};
    std::vector<double> w(static_cast<size_t>(n));
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < n; ++i) {
      w[static_cast<size_t>(i)] = weightsOf[i % 4];
      if (i % 4 != 3) kept.push_back(i);
    }
    DblVector weights = DblVector::overData(w.data(), n);
    LeastSquaresFit weighted;
    ASSERT_TRUE(solveLeastSquares(weighted, x.view(), y.view(), &weights));

    // The same rows multiplied by the roots of their weights, zero-weight
    // rows left out through a row list over the columns.
    Dense xr = x;
    Dense yr = y;
    for (int32_t i = 0; i < n; ++i) {
      for (int32_t j = 0; j < x.cols; ++j) xr.at(i, j) *= rootsOf[i % 4];
      yr.at(i, 0) *= rootsOf[i % 4];
    }
    ColumnList xl(n, x.cols);
    ColumnList yl(n, 1);
    for (int32_t j = 0; j < x.cols; ++j) xl.columns[j] = &xr.at(0, j);
    yl.columns[0] = &yr.at(0, 0);
    IntVector rows = IntVector::overData(kept.data(), static_cast<int32_t>(kept.size()));
    LeastSquaresFit listed;
    ASSERT_TRUE(solveLeastSquares(listed, xl, &rows, nullptr, yl));
    EXPECT_EQ(listed.residuals.rows, static_cast<int32_t>(kept.size()));

    for (int32_t j = 0; j < x.cols; ++j) {
      EXPECT_TRUE(closeInUlps(weighted.coefficients.at(j, 0), listed.coefficients.at(j, 0), 2)) << j;
    }
    expectSameCovariance(weighted.covariance, listed.covariance);
    EXPECT_TRUE(closeInUlps(weighted.ssr[0], listed.ssr[0], 2));
    // The weighted fit's residuals are y - Xb, unweighted; against a sum in
    // extended precision.
    for (const int32_t i : {0, 1, 2, 3, n - 1}) {
      long double r = y.at(i, 0);
      for (int32_t j = 0; j < x.cols; ++j)
        r -= static_cast<long double>(x.at(i, j)) * weighted.coefficients.at(j, 0);
      EXPECT_TRUE(closeInUlps(weighted.residuals.at(i, 0), static_cast<double>(r), 2)) << i;
    }
  }
}

TEST(LeastSquares, ResidualsGoWhereTheCallerAsks) {
  // Short and long designs (rows and moments routes): the residuals written
  // into the caller's storage are the fit's own, bit for bit; a refused
  // design leaves NA there.
  for (const int32_t n : {300, 9000}) {
    SCOPED_TRACE(n);
    Dense x(0, 0);
    Dense y(0, 0);
    randomProblem(n, 4, 5u, 1.0, x, y);
    LeastSquaresFit own;
    ASSERT_TRUE(solveLeastSquares(own, x.view(), y.view(), nullptr));
    std::vector<double> into(static_cast<size_t>(n), 0.0);
    LeastSquaresOptions options;
    options.residualsInto = into.data();
    LeastSquaresFit given;
    ASSERT_TRUE(solveLeastSquares(given, x.view(), y.view(), nullptr, options));
    EXPECT_EQ(given.residuals.data, into.data());
    EXPECT_EQ(given.route, own.route);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(into[static_cast<size_t>(i)], own.residuals.at(i, 0)) << i;
    y.at(n / 2, 0) = NA;
    LeastSquaresFit refused;
    EXPECT_FALSE(solveLeastSquares(refused, x.view(), y.view(), nullptr, options));
    threadErrorClear();
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(isNA(into[static_cast<size_t>(i)])) << i;
  }
}

TEST(LeastSquares, RightHandSidesTogetherAndWithoutRegressors) {
  Dense x(0, 0);
  Dense y1(0, 0);
  Dense y2(0, 0);
  randomProblem(200, 4, 31u, 1.0, x, y1);
  randomProblem(200, 4, 32u, 1e-6, x, y2);
  Dense both(200, 2);
  for (int32_t i = 0; i < 200; ++i) {
    both.at(i, 0) = y1.at(i, 0);
    both.at(i, 1) = y2.at(i, 0);
  }
  LeastSquaresFit together;
  ASSERT_TRUE(solveLeastSquares(together, x.view(), both.view(), nullptr));
  const Dense* alone[2] = {&y1, &y2};
  for (int32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    LeastSquaresFit fit;
    ASSERT_TRUE(solveLeastSquares(fit, x.view(), alone[c]->view(), nullptr));
    for (int32_t j = 0; j < 4; ++j)
      EXPECT_TRUE(closeInUlps(together.coefficients.at(j, c), fit.coefficients.at(j, 0), 2));
    EXPECT_TRUE(closeInUlps(together.ssr[c], fit.ssr[0], 2));
    EXPECT_TRUE(closeInUlps(together.residuals.at(7, c), fit.residuals.at(7, 0), 2));
  }

  // Without regressors everything is residual.
  Dense none(200, 0);
  LeastSquaresFit empty;
  ASSERT_TRUE(solveLeastSquares(empty, none.view(), both.view(), nullptr));
  EXPECT_EQ(empty.rank, 0);
  EXPECT_EQ(empty.rcond, 1.0);
  for (int32_t c = 0; c < 2; ++c) {
    long double sum = 0.0L;
    for (int32_t i = 0; i < 200; ++i) {
      EXPECT_EQ(empty.residuals.at(i, c), both.at(i, c));
      sum += static_cast<long double>(both.at(i, c)) * both.at(i, c);
    }
    EXPECT_TRUE(closeInUlps(empty.ssr[c], static_cast<double>(sum), 2));
  }
}

}  // namespace
}  // namespace tamrix
