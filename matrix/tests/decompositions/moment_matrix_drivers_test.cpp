/*
 * Compares the moment matrix drivers with the same quantities computed by dense products and
 * inverses: k-class and LIML coefficients, statistics of nested Schur complements, partialled and
 * swept weighted moments, and a transform of a Cholesky factor's derivative. For the
 * instrumental-variable tests, ivData draws an equation with an endogenous regressor, momentsOf
 * turns its columns into a packed cross-product matrix, and the driver gets a view of it with the
 * block sizes. The column order is therefore a contract: included regressors, excluded
 * instruments, then the dependent and endogenous variables. Drivers receive mutable views, so each
 * call gets a matrix of its own.
 */
#include "matrix/decompositions/moment_matrix_drivers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "matrix/tests/column_data_fixture.h"
#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"
#include "runtime/tests/pool_test_support.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::Packed;
using testing::product;
using testing::transposeOf;

Dense columns(const Dense& a, int32_t first, int32_t count) {
  Dense c(a.rows, count);
  for (int32_t j = 0; j < count; ++j) {
    for (int32_t i = 0; i < a.rows; ++i) c.at(i, j) = a.at(i, first + j);
  }
  return c;
}

Dense joined(const Dense& a, const Dense& b) {
  Dense c(a.rows, a.cols + b.cols);
  for (int32_t j = 0; j < c.cols; ++j) {
    for (int32_t i = 0; i < a.rows; ++i) c.at(i, j) = j < a.cols ? a.at(i, j) : b.at(i, j - a.cols);
  }
  return c;
}

Dense difference(const Dense& a, const Dense& b) {
  Dense d = a;
  for (size_t e = 0; e < d.data.size(); ++e) d.data[e] -= b.data[e];
  return d;
}

Packed momentsOf(const Dense& x) {
  // Raw cross-products X'X, neither centred nor divided by the number of rows, so a constant has
  // to be a column of x. Only the lower triangle is written.
  const Dense m = product(transposeOf(x), x);
  Packed p(x.cols);
  for (int32_t j = 0; j < x.cols; ++j) {
    for (int32_t i = j; i < x.cols; ++i) p.at(i, j) = m.at(i, j);
  }
  return p;
}

// The columns of a dense matrix seen by the engine as a column list.
struct DenseColumns {
  // x must stay declared before list: members are initialised in that order, and list takes its
  // size from x after the data has been moved in. The column pointers aim into x's own storage, so
  // a copy would still point at the source object; copying is deleted, and no implicit move exists
  // either.
  Dense x;
  ColumnList list;
  explicit DenseColumns(Dense d) : x(std::move(d)), list(x.rows, x.cols) {
    for (int32_t j = 0; j < x.cols; ++j) list.columns[j] = &x.at(0, j);
  }
  DenseColumns(const DenseColumns&) = delete;
  DenseColumns& operator=(const DenseColumns&) = delete;
};

// A'B minus its part explained by Z: A'M_Z B.
Dense partialled(const Dense& a, const Dense& b, const Dense& z) {
  // Z needs full column rank, or Z'Z has no inverse.
  const Dense ztz = inverseOf(product(transposeOf(z), z));
  return difference(product(transposeOf(a), b),
                    product(product(product(transposeOf(a), z), ztz), product(transposeOf(z), b)));
}

// An equation y = 1 + 0.5 x + 0.8 Y + u with Y endogenous: columns
// [1, x | z1, z2, z3 | y, Y].
struct IvData {
  Dense all;
  // k1 counts the included exogenous columns, m the excluded instruments and q the endogenous
  // variables with y among them, so y sits at column k1 + m = 5 and Y at 6. Code that changes the
  // columns of all must change these counts as well.
  int32_t k1 = 2;
  int32_t m = 3;
  int32_t q = 2;
};

IvData ivData() {
  constexpr int32_t rows = 60;
  const Dense e = testing::randomDense(rows, 6, 500);
  IvData d{Dense(rows, 7)};
  for (int32_t i = 0; i < rows; ++i) {
    const double x = e.at(i, 0);
    const double u = e.at(i, 1);
    // The 0.6 u term ties Y to the error of the equation, so least squares and two-stage least
    // squares give different estimates and a mix-up of kappa shows.
    const double bigY = 0.7 * e.at(i, 2) - 0.4 * e.at(i, 3) + 0.5 * e.at(i, 4) + 0.6 * u + 0.1 * e.at(i, 5);
    d.all.at(i, 0) = 1.0;
    d.all.at(i, 1) = x;
    d.all.at(i, 2) = e.at(i, 2);
    d.all.at(i, 3) = e.at(i, 3);
    d.all.at(i, 4) = e.at(i, 4);
    d.all.at(i, 5) = 1.0 + 0.5 * x + 0.8 * bigY + u;
    d.all.at(i, 6) = bigY;
  }
  return d;
}

// The k-class estimate [X'(I - kappa M_Z)X]^-1 X'(I - kappa M_Z)y with
// X = [X1, Y], Z = [X1, Z2], from dense normal equations.
std::vector<double> kClassReference(const IvData& d, double kappa) {
  // The + 1 steps over y: with k1 = 2 and m = 3, X takes columns 0, 1 and 6, which fixes the
  // coefficient order as constant, x, Y.
  const Dense x = joined(columns(d.all, 0, d.k1), columns(d.all, d.k1 + d.m + 1, d.q - 1));
  const Dense z = columns(d.all, 0, d.k1 + d.m);
  const Dense y = columns(d.all, d.k1 + d.m, 1);
  Dense a = product(transposeOf(x), x);
  Dense b = product(transposeOf(x), y);
  const Dense ma = partialled(x, x, z);
  const Dense mb = partialled(x, y, z);
  // kappa = 0 leaves X'X, which is least squares; kappa = 1 leaves the part of X'X explained by Z,
  // which is two-stage least squares.
  for (size_t e = 0; e < a.data.size(); ++e) a.data[e] -= kappa * ma.data[e];
  for (size_t e = 0; e < b.data.size(); ++e) b.data[e] -= kappa * mb.data[e];
  const Dense beta = product(inverseOf(a), b);
  return std::vector<double>(beta.data.begin(), beta.data.end());
}

// The eigenvalues of W^-1 P for [y, Y]: P partialled on X1, W on all
// instruments; two of them, in closed form from trace and determinant.
std::vector<double> limlEigenvalues(const IvData& d, int32_t a) {
  const Dense yy = columns(d.all, d.k1 + d.m, d.q);
  const Dense p = partialled(yy, yy, columns(d.all, 0, a));
  const Dense w = partialled(yy, yy, columns(d.all, 0, d.k1 + d.m));
  const Dense m = product(inverseOf(w), p);
  const double trace = m.at(0, 0) + m.at(1, 1);
  const double det = m.at(0, 0) * m.at(1, 1) - m.at(0, 1) * m.at(1, 0);
  // Roots of l^2 - trace l + det = 0, largest first: trace 5 and det 6 give root 1 and the values
  // 3 and 2. The tests rely on this order when they take element 1 as the smallest.
  const double root = std::sqrt(trace * trace - 4.0 * det);
  return {(trace + root) / 2.0, (trace - root) / 2.0};
}

TEST(KClassCore, LeastSquaresTwoStageAndLiml) {
  const IvData d = ivData();
  const std::vector<double> lambda = limlEigenvalues(d, d.k1);
  struct Case {
    const char* name;
    double kappa;
    double reference;
  };
  const std::vector<Case> cases = {
      {"least squares", 0.0, 0.0},
      {"two-stage least squares", 1.0, 1.0},
      {"k-class", 0.7, 0.7},
      {"LIML", NA, lambda[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Packed s = momentsOf(d.all);
    SymmMatrix sv = s.view();
    std::vector<double> coefficients(3, 0.0);
    DblVector cv = DblVector::overData(coefficients.data(), 3);
    // NA asks the driver to find the LIML value, the smallest eigenvalue, and to write it back
    // through this argument; a given kappa must come back as it was. Hence the local copy.
    double kappa = c.kappa;
    // The number of excluded instruments is not passed; it follows from the order of the matrix, 7
    // - 2 - 2 = 3.
    ASSERT_EQ(kClassCore(cv, sv, d.q, d.k1, kappa), 0);
    EXPECT_NEAR(kappa, c.reference, 1e-12);
    const std::vector<double> expected = kClassReference(d, c.reference);
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(coefficients[i], expected[i], 1e-10) << i;
  }
}

TEST(KClassCore, ExactlyIdentifiedLimlIsTwoStageLeastSquares) {
  IvData d = ivData();
  // Keep one excluded instrument: columns [1, x | z1 | y, Y].
  Dense narrow(d.all.rows, 5);
  const int32_t keep[5] = {0, 1, 2, 5, 6};
  for (int32_t j = 0; j < 5; ++j) {
    for (int32_t i = 0; i < d.all.rows; ++i) narrow.at(i, j) = d.all.at(i, keep[j]);
  }
  d.all = narrow;
  // With one instrument for one endogenous regressor, P - W has rank one at most, so the smaller
  // of the two eigenvalues is 1 and LIML's kappa with it. m must follow the columns, since
  // kClassReference finds y at k1 + m = 3.
  d.m = 1;
  Packed s = momentsOf(d.all);
  SymmMatrix sv = s.view();
  std::vector<double> coefficients(3, 0.0);
  DblVector cv = DblVector::overData(coefficients.data(), 3);
  double kappa = NA;
  ASSERT_EQ(kClassCore(cv, sv, d.q, d.k1, kappa), 0);
  EXPECT_NEAR(kappa, 1.0, 1e-12);
  const std::vector<double> expected = kClassReference(d, 1.0);
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(coefficients[i], expected[i], 1e-9) << i;
}

TEST(KClassCore, DependentVariableInsideTheInstrumentsFails) {
  IvData d = ivData();
  // y becomes z1 - x, a combination of two instruments, so partialling on all of them leaves
  // nothing but rounding.
  for (int32_t i = 0; i < d.all.rows; ++i) d.all.at(i, 5) = d.all.at(i, 2) - d.all.at(i, 1);
  Packed s = momentsOf(d.all);
  SymmMatrix sv = s.view();
  std::vector<double> coefficients(3, 0.0);
  DblVector cv = DblVector::overData(coefficients.data(), 3);
  double kappa = NA;
  // W's first column, column 6 of the moment matrix, has no variance left.
  EXPECT_EQ(kClassCore(cv, sv, d.q, d.k1, kappa), 6);
  for (double c : coefficients) EXPECT_TRUE(isNA(c));
}

TEST(NestedSchurStatistics, FromTheEigenvaluesOfWInverseP) {
  const IvData d = ivData();
  const std::vector<double> l = limlEigenvalues(d, d.k1);
  Packed s = momentsOf(d.all);
  SymmMatrix sv = s.view();
  NestedSchurStatistics out;
  ASSERT_EQ(nestedSchurEigenStatistics(out, sv, d.q, d.k1), 0);
  // Relative to the largest eigenvalue, which carries the rounding.
  const double tol = 1e-12 * l[0];
  // For eigenvalues 3 and 2 the five values would be 1/6, 2 - 1/3 - 1/2 = 7/6, 3, 2 and 1.
  EXPECT_NEAR(out.inverseProduct, 1.0 / (l[0] * l[1]), tol);
  EXPECT_NEAR(out.inverseTraceGap, 2.0 - 1.0 / l[0] - 1.0 / l[1], tol);
  EXPECT_NEAR(out.traceExcess, l[0] + l[1] - 2.0, tol);
  EXPECT_NEAR(out.largestExcess, l[0] - 1.0, tol);
  EXPECT_NEAR(out.smallestExcess, l[1] - 1.0, tol);
}

TEST(NestedSchurStatistics, UncorrelatedLastBlockGivesUnitEigenvalues) {
  // First block, middle block and last block uncorrelated with each other.
  Packed s(6);
  const Packed first = testing::randomSpd(1, 510);
  const Packed middle = testing::randomSpd(2, 511);
  const Packed last = testing::randomSpd(3, 512);
  s.at(0, 0) = first.at(0, 0);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = j; i < 2; ++i) s.at(1 + i, 1 + j) = middle.at(i, j);
  }
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) s.at(3 + i, 3 + j) = last.at(i, j);
  }
  NestedSchurStatistics out;
  SymmMatrix sv = s.view();
  // Order 6 splits into 1 leading, 2 middle and 3 last columns. The middle block explains nothing
  // of the last, so P = W and the three eigenvalues are 1.
  ASSERT_EQ(nestedSchurEigenStatistics(out, sv, 3, 1), 0);
  EXPECT_NEAR(out.inverseProduct, 1.0, 1e-13);
  EXPECT_NEAR(out.inverseTraceGap, 0.0, 1e-13);
  EXPECT_NEAR(out.traceExcess, 0.0, 1e-13);
  EXPECT_NEAR(out.largestExcess, 0.0, 1e-13);
  EXPECT_NEAR(out.smallestExcess, 0.0, 1e-13);
}

TEST(PartialledSweepMoments, WeightedListedRowsPartialledAndSwept) {
  constexpr int32_t rows = 25;
  constexpr int32_t n = 5;
  constexpr int32_t b = 2;
  constexpr int32_t a = 1;
  const DenseColumns data(testing::randomDense(rows, n, 520));
  const Dense& x = data.x;
  const ColumnList& list = data.list;
  // Every other row, weighted through its own list.
  std::vector<int32_t> listed;
  std::vector<int32_t> weightAt;
  for (int32_t i = 0; i < rows; i += 2) {
    listed.push_back(i);
    // Weights are read backwards: row 0 uses w[24] = 1.7 and row 24 uses w[0] = 0.5. Taking the
    // weight at the row's own index would therefore change the moments.
    weightAt.push_back(rows - 1 - i);
  }
  std::vector<double> w(rows);
  for (int32_t i = 0; i < rows; ++i) w[i] = 0.5 + 0.05 * i;
  const int32_t count = static_cast<int32_t>(listed.size());
  const IntVector rowList = IntVector::overData(listed.data(), count);
  const IntVector weightList = IntVector::overData(weightAt.data(), count);
  const DblVector weights = DblVector::overData(w.data(), rows);

  Packed s(n);
  SymmMatrix sv = s.view();
  ASSERT_EQ(partialledSweepMoments(sv, list, &rowList, &weights, &weightList, a, b), 0);

  // The weighted moments of the listed rows, written out.
  Dense xs(count, n);
  for (int32_t r = 0; r < count; ++r) {
    // Scaling each row by the square root of its weight makes xs'xs the weighted sum of w x x'.
    for (int32_t j = 0; j < n; ++j) xs.at(r, j) = std::sqrt(w[weightAt[r]]) * x.at(listed[r], j);
  }
  const Dense x1 = columns(xs, 0, b);
  const Dense x2 = columns(xs, b, n - b);
  // Leading columns: the Cholesky factor rows [L11; L21] with
  // L11 L11' = X1'X1 and L21 L11' = X2'X1.
  Dense factor(n, b);
  for (int32_t j = 0; j < b; ++j) {
    for (int32_t i = j; i < n; ++i) factor.at(i, j) = s.at(i, j);
  }
  // l11 holds the transpose L11', so factor * l11 is [L11 L11'; L21 L11'].
  const Dense l11 = testing::leadingColumns(transposeOf(factor), b);
  EXPECT_LT(testing::maxAbsDifference(product(factor, l11), product(transposeOf(xs), x1)), 1e-12);

  // Trailing block T = X2'P1X2 swept over its pivots a.. and that block
  // negated: [[T11 - T12 T22^-1 T21, .], [T22^-1 T21, T22^-1]].
  const Dense t = difference(product(transposeOf(x2), x2), partialled(x2, x2, x1));
  const int32_t m = n - b - a;
  Dense t11(a, a), t21(m, a), t22(m, m);
  for (int32_t j = 0; j < n - b; ++j) {
    for (int32_t i = 0; i < n - b; ++i) {
      if (i < a && j < a) t11.at(i, j) = t.at(i, j);
      if (i >= a && j < a) t21.at(i - a, j) = t.at(i, j);
      if (i >= a && j >= a) t22.at(i - a, j - a) = t.at(i, j);
    }
  }
  const Dense t22inv = inverseOf(t22);
  const Dense lower = product(t22inv, t21);
  const Dense lead = difference(t11, product(transposeOf(t21), lower));
  for (int32_t j = 0; j < n - b; ++j) {
    for (int32_t i = j; i < n - b; ++i) {
      // Since i >= j, i < a puts both indices in the leading block. For i = 2, j = 0 the expected
      // value is lower(1, 0), found at s(4, 2).
      const double expected = i < a ? lead.at(i, j) : j < a ? lower.at(i - a, j) : t22inv.at(i - a, j - a);
      EXPECT_NEAR(s.at(b + i, b + j), expected, 1e-10) << "(" << i << ", " << j << ")";
    }
  }
}

// Many rows put the weighted product on the pool; the partialled and swept
// result equals the one-thread result to rounding.
TEST(PartialledSweepMoments, PoolResultEqualsOneThread) {
  constexpr int32_t n = 5;
  const DenseColumns x(testing::randomDense(12000, n, 530));
  testing::IndexData rowList(testing::scatteredRows(x.x.rows));
  testing::WeightData weights(testing::randomWeights(static_cast<int32_t>(rowList.values.size()), 531));

  Packed single(n);
  SymmMatrix singleView = single.view();
  ASSERT_EQ(partialledSweepMoments(singleView, x.list, &rowList.view, &weights.view, nullptr, 1, 2), 0);
  Packed pooled(n);
  {
    testing::ScopedPool pool(4);
    SymmMatrix pooledView = pooled.view();
    ASSERT_EQ(partialledSweepMoments(pooledView, x.list, &rowList.view, &weights.view, nullptr, 1, 2), 0);
  }
  for (size_t e = 0; e < single.data.size(); ++e) {
    // Sums taken in another order round differently; the tolerance is close to absolute for small
    // elements and relative for large ones.
    EXPECT_NEAR(pooled.data[e], single.data[e], 1e-11 * (1.0 + std::fabs(single.data[e]))) << e;
  }
}

TEST(NegatedTriangularTransform, MatchesAFiniteDifferenceOfTheFactor) {
  constexpr int32_t n = 4;
  const Packed sigma = testing::randomSpd(n, 530);
  Packed change(n);
  const Dense d = testing::randomDense(n, n, 531);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) change.at(i, j) = d.at(i, j);
  }
  const auto factorOf = [&](double h) {
    Packed p = sigma;
    for (size_t e = 0; e < p.data.size(); ++e) p.data[e] += h * change.data[e];
    // A fatal ASSERT returns void, which a lambda returning a matrix cannot do, so the
    // factorisation is checked with EXPECT.
    EXPECT_EQ(p.view().choleskyLapack(), 0);
    return p;
  };
  // A central difference errs by the order of h^2 = 1e-10, and rounding adds about 1e-16 / h =
  // 1e-11, both well inside the tolerance of 1e-7.
  const double h = 1e-5;
  const Packed f = factorOf(0.0);
  const Packed up = factorOf(h);
  const Packed down = factorOf(-h);
  Dense dl(n, n);
  Dense lower(n, n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      dl.at(i, j) = (up.at(i, j) - down.at(i, j)) / (2.0 * h);
      lower.at(i, j) = f.at(i, j);
    }
  }
  std::vector<double> v = {0.5, -1.0, 2.0, 0.25};
  Dense vd(n, 1);
  for (int32_t i = 0; i < n; ++i) vd.at(i, 0) = v[i];
  // The driver returns the negative of L^-1 dL v, where dL is the derivative of the factor in the
  // direction change; the sign is turned in the final comparison.
  const Dense expected = product(product(inverseOf(lower), dl), vd);

  std::vector<double> x(n);
  DblVector xv = DblVector::overData(x.data(), n);
  Packed s = change;
  SymmMatrix sv = s.view();
  negatedTriangularTransform(xv, sv, f.view(), DblVector::overData(v.data(), n));
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], -expected.at(i, 0), 1e-7) << i;
}

}  // namespace
}  // namespace tamrix
