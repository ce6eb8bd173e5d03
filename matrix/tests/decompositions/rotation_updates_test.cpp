/*
 * Tests three updates of a triangular factor R kept in packed storage: adding a weighted row by
 * Givens rotations, deleting a row by hyperbolic ones, and updating QR factors after a rank-one
 * change. Each can carry along a vector z, rotated like the right-hand side of a regression, and
 * the row updates also a scalar rho, which enters as the row's response and leaves as its
 * residual. Factors are compared with a fresh Householder QR whose rows are turned to a positive
 * diagonal; without a common sign rule two correct factors could differ.
 */
#include "matrix/decompositions/rotation_updates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "matrix/factorisations/qr_factorisation.h"
#include "matrix/tests/decomposition_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

using testing::Dense;
using testing::maxAbsDifference;
using testing::Packed;
using testing::transposeOf;

// An upper-triangular factor held row by row: R(i, j), j >= i, is the packed
// element (j, i), which Packed::at reaches from either index order.
Dense upperOf(const Packed& r) {
  Dense d(r.order, r.order);
  for (int32_t i = 0; i < r.order; ++i) {
    for (int32_t j = i; j < r.order; ++j) d.at(i, j) = r.at(i, j);
  }
  return d;
}

// The R factor of a fresh Householder QR of a, rows turned so that the
// diagonal is positive: the unique factor of a matrix of full column rank.
Dense freshR(const Dense& a) {
  Dense f = a;
  DblMatrix view = f.view();
  DblVector tau;
  tau.allocate(a.cols);
  factorQrInPlace(view, tau, nullptr);
  Dense r(a.cols, a.cols);
  for (int32_t i = 0; i < a.cols; ++i) {
    // R is unique only up to the sign of each row: a row (-2, 3) becomes (2, -3). Below the
    // diagonal f holds the Householder vectors, which are not copied.
    const double sign = f.at(i, i) < 0.0 ? -1.0 : 1.0;
    for (int32_t j = i; j < a.cols; ++j) r.at(i, j) = sign * f.at(i, j);
  }
  return r;
}

void expectDiagonalNonNegative(const Packed& r) {
  for (int32_t i = 0; i < r.order; ++i) EXPECT_GE(r.at(i, i), 0.0) << "diagonal " << i;
}

TEST(GivensAddRow, RowsAddedOneByOneGiveTheLeastSquaresFactorAndResiduals) {
  constexpr int32_t kRows = 12;
  constexpr int32_t kCols = 4;
  const Dense x = testing::randomDense(kRows, kCols, 31);
  const Dense y = testing::randomDense(kRows, 1, 32);
  const std::vector<double> w = {1.0, 0.5, 2.0, 1.5, 1.0, 0.25, 3.0, 1.0, 0.75, 1.0, 2.5, 1.25};
  Packed r(kCols);
  SymmMatrix rv = r.view();
  std::vector<double> zData(kCols, 0.0);
  DblVector z = DblVector::overData(zData.data(), kCols);
  std::vector<double> row(kCols);
  double residualSquares = 0.0;
  for (int32_t k = 0; k < kRows; ++k) {
    for (int32_t j = 0; j < kCols; ++j) row[j] = x.at(k, j);
    double rho = y.at(k, 0);
    // The weight multiplies the row itself, so a row counts with w^2 in the cross-products; xw and
    // yw below are scaled the same way. R starts at zero and the first kCols rows are fitted
    // exactly, so their residuals are zero up to rounding.
    givensAddRow(rv, DblVector::overData(row.data(), kCols), w[k], &z, &rho);
    residualSquares += rho * rho;
  }
  expectDiagonalNonNegative(r);

  // The weighted data and the regression they define, solved afresh.
  Dense xw(kRows, kCols);
  Dense yw(kRows, 1);
  for (int32_t k = 0; k < kRows; ++k) {
    for (int32_t j = 0; j < kCols; ++j) xw.at(k, j) = w[k] * x.at(k, j);
    yw.at(k, 0) = w[k] * y.at(k, 0);
  }
  EXPECT_LT(maxAbsDifference(upperOf(r), freshR(xw)), 1e-12);
  // R b = z gives the coefficients; the squared recursive residuals add up
  // to the residual sum of squares.
  std::vector<double> b(zData);
  // Back substitution runs from the last row up, since b[i] needs the later b[j] finished. It
  // divides by the diagonal, so R must have full rank.
  for (int32_t i = kCols - 1; i >= 0; --i) {
    for (int32_t j = i + 1; j < kCols; ++j) b[i] -= r.at(i, j) * b[j];
    b[i] /= r.at(i, i);
  }
  const Dense xtx = testing::product(transposeOf(xw), xw);
  const Dense xty = testing::product(transposeOf(xw), yw);
  double rss = 0.0;
  for (int32_t k = 0; k < kRows; ++k) {
    double fitted = 0.0;
    for (int32_t j = 0; j < kCols; ++j) fitted += xw.at(k, j) * b[j];
    rss += (yw.at(k, 0) - fitted) * (yw.at(k, 0) - fitted);
  }
  // With full column rank, X'X b = X'y holds for the least squares solution alone, so this checks
  // R and z together.
  for (int32_t i = 0; i < kCols; ++i) {
    double normal = 0.0;
    for (int32_t j = 0; j < kCols; ++j) normal += xtx.at(i, j) * b[j];
    EXPECT_NEAR(normal, xty.at(i, 0), 1e-12) << "normal equation " << i;
  }
  EXPECT_NEAR(residualSquares, rss, 1e-12);
}

TEST(GivensAddRow, AddsToAZeroFactorAndSkipsZeroRows) {
  Packed r(3);
  SymmMatrix rv = r.view();
  std::vector<double> e0 = {1.0, 0.0, 0.0};
  // z and rho may both be null when only the factor is wanted.
  givensAddRow(rv, DblVector::overData(e0.data(), 3), 2.0, nullptr, nullptr);
  const Packed expected = [] {
    Packed p(3);
    p.at(0, 0) = 2.0;
    return p;
  }();
  EXPECT_EQ(r.data, expected.data);

  std::vector<double> zeros(3, 0.0);
  std::vector<double> zData = {0.5, -1.0, 2.0};
  DblVector z = DblVector::overData(zData.data(), 3);
  double rho = 3.0;
  // A zero row needs no rotation, so R and z stay exactly as they were and rho is only weighted: 2
  // * 3 = 6.
  givensAddRow(rv, DblVector::overData(zeros.data(), 3), 2.0, &z, &rho);
  EXPECT_EQ(r.data, expected.data);
  EXPECT_EQ(zData, (std::vector<double>{0.5, -1.0, 2.0}));
  EXPECT_EQ(rho, 6.0);
}

TEST(HyperbolicDeleteRow, UndoesAnAddedRow) {
  constexpr int32_t n = 4;
  Packed r(n);
  SymmMatrix rv = r.view();
  const Dense x = testing::randomDense(8, n, 41);
  std::vector<double> zData(n, 0.0);
  DblVector z = DblVector::overData(zData.data(), n);
  std::vector<double> row(n);
  for (int32_t k = 0; k < 8; ++k) {
    for (int32_t j = 0; j < n; ++j) row[j] = x.at(k, j);
    double rho = 0.1 * k;
    givensAddRow(rv, DblVector::overData(row.data(), n), 1.0, &z, &rho);
  }
  const Packed before = r;
  const std::vector<double> zBefore = zData;
  const std::vector<double> extra = {0.3, -0.7, 0.2, 0.9};
  double rho = 1.5;
  // The view takes a mutable pointer while extra is const, so both calls may only read the row.
  givensAddRow(rv, DblVector::overData(const_cast<double*>(extra.data()), n), 0.8, &z, &rho);
  const double residual = rho;
  // Deleting the row restores the factor and z, and leaves in rho the same
  // recursive residual that adding it gave.
  double deleteRho = 1.5;
  // Deletion starts from the original response 1.5, not from the residual that the addition left
  // in rho.
  EXPECT_EQ(
      hyperbolicDeleteRow(rv, DblVector::overData(const_cast<double*>(extra.data()), n), 0.8, &z, &deleteRho),
      0);
  for (size_t e = 0; e < r.data.size(); ++e) EXPECT_NEAR(r.data[e], before.data[e], 1e-12);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(zData[i], zBefore[i], 1e-12);
  EXPECT_NEAR(deleteRho, residual, 1e-12);
}

TEST(HyperbolicDeleteRow, ImpossibleDowndateZeroesTheTrailingFactor) {
  struct Case {
    const char* name;
    std::vector<double> x;
    int32_t expected;
    double keptR00;
  };
  const std::vector<Case> cases = {
      // |R(0, 0)| = |w x(0)|: nothing can be downdated.
      {"first row", {1.0, 0.0}, 1, 0.0},
      // Row 0 passes unchanged, row 1 meets |R(1, 1)| = |x(1)|.
      {"second row", {0.0, 1.0}, 2, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Packed r(2);
    r.at(0, 0) = 1.0;
    r.at(1, 1) = 1.0;
    SymmMatrix rv = r.view();
    std::vector<double> zData = {4.0, 5.0};
    DblVector z = DblVector::overData(zData.data(), 2);
    double rho = 7.0;
    std::vector<double> x = c.x;
    // Deleting x subtracts x x' from R'R = I. For {1, 0} the first pivot becomes 1 - 1 = 0 and the
    // code is 1; for {0, 1} row 0 passes and the second pivot becomes zero, code 2.
    EXPECT_EQ(hyperbolicDeleteRow(rv, DblVector::overData(x.data(), 2), 1.0, &z, &rho), c.expected);
    EXPECT_EQ(r.at(0, 0), c.keptR00);
    EXPECT_EQ(r.at(0, 1), 0.0);
    EXPECT_EQ(r.at(1, 1), 0.0);
    // From the failing row on, z is cleared like R: {4, 5} becomes {0, 0} in the first case and
    // {4, 0} in the second. rho is cleared in both.
    EXPECT_EQ(zData[0], c.expected == 1 ? 0.0 : 4.0);
    EXPECT_EQ(zData[1], 0.0);
    EXPECT_EQ(rho, 0.0);
  }
}

// Q (m x n, orthonormal columns) and R of a random m x n matrix.
struct ThinQr {
  Dense q;
  Packed r;
};

ThinQr thinQr(int32_t m, int32_t n, uint32_t seed) {
  Dense a = testing::randomDense(m, n, seed);
  DblMatrix view = a.view();
  DblVector tau;
  tau.allocate(n);
  factorQrInPlace(view, tau, nullptr);
  Packed r(n);
  // R has to be copied out before formQFromQr, which overwrites a with Q. Signs are left as the
  // factorisation gives them, so a diagonal element may be negative.
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = i; j < n; ++j) r.at(i, j) = a.at(i, j);
  }
  formQFromQr(view, tau);
  return {a, r};
}

TEST(RankOneUpdateQr, UpdatedFactorsReproduceTheChangedMatrix) {
  // Covers a square and a tall matrix. u has n elements, not m, because the change is made to R,
  // in the coordinates of Q's columns.
  for (const int32_t m : {5, 9}) {
    SCOPED_TRACE(m);
    constexpr int32_t n = 5;
    ThinQr f = thinQr(m, n, 50 + m);
    const Dense q0 = f.q;
    Dense target = testing::product(f.q, upperOf(f.r));
    const std::vector<double> u = {0.4, 0.0, -1.2, 0.7, 0.3};
    const std::vector<double> v = {1.1, -0.6, 0.2, 0.0, 0.9};
    std::vector<double> zData = {1.0, 2.0, -1.0, 0.5, 3.0};
    DblVector z = DblVector::overData(zData.data(), n);
    SymmMatrix rv = f.r.view();
    DblMatrix qv = f.q.view();
    rankOneUpdateQr(rv, DblVector::overData(const_cast<double*>(u.data()), n),
                    DblVector::overData(const_cast<double*>(v.data()), n), &z, &qv);
    expectDiagonalNonNegative(f.r);

    // Q+ R+ = Q (R + u v') = QR + (Qu) v'.
    for (int32_t i = 0; i < m; ++i) {
      double qu = 0.0;
      for (int32_t k = 0; k < n; ++k) qu += q0.at(i, k) * u[k];
      for (int32_t j = 0; j < n; ++j) target.at(i, j) += qu * v[j];
    }
    EXPECT_LT(maxAbsDifference(testing::product(f.q, upperOf(f.r)), target), 1e-12);
    // R is compared on its own as well: the product could be right with a factor that breaks the
    // sign rule or is paired with a different Q.
    EXPECT_LT(maxAbsDifference(upperOf(f.r), freshR(target)), 1e-12);
    // Q+ keeps orthonormal columns.
    const Dense qtq = testing::product(transposeOf(f.q), f.q);
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(qtq.at(i, j), i == j ? 1.0 : 0.0, 1e-13);
    }
  }
}

TEST(RankOneUpdateQr, RotatesZWithQFromTheIdentity) {
  constexpr int32_t n = 4;
  ThinQr f = thinQr(n, n, 61);
  const Dense r0 = upperOf(f.r);
  // Started from the identity, q ends as the product of the rotations applied, so z, which went
  // through the same ones, must equal q'b.
  Dense q(n, n);
  for (int32_t i = 0; i < n; ++i) q.at(i, i) = 1.0;
  const std::vector<double> b = {0.5, -1.5, 2.0, 1.0};
  std::vector<double> zData = b;
  DblVector z = DblVector::overData(zData.data(), n);
  const std::vector<double> u = {1.0, -0.5, 0.25, 2.0};
  const std::vector<double> v = {0.3, 0.8, -1.0, 0.6};
  SymmMatrix rv = f.r.view();
  DblMatrix qv = q.view();
  rankOneUpdateQr(rv, DblVector::overData(const_cast<double*>(u.data()), n),
                  DblVector::overData(const_cast<double*>(v.data()), n), &z, &qv);
  Dense target = r0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) target.at(i, j) += u[i] * v[j];
  }
  EXPECT_LT(maxAbsDifference(testing::product(q, upperOf(f.r)), target), 1e-12);
  for (int32_t i = 0; i < n; ++i) {
    double qtb = 0.0;
    for (int32_t k = 0; k < n; ++k) qtb += q.at(k, i) * b[k];
    EXPECT_NEAR(zData[i], qtb, 1e-13) << i;
  }
}

TEST(RankOneUpdateQr, ZeroChangeOnlyMakesTheLastDiagonalPositive) {
  constexpr int32_t n = 3;
  Packed r(n);
  r.at(0, 0) = 2.0;
  r.at(0, 1) = 1.0;
  r.at(0, 2) = -1.0;
  r.at(1, 1) = 3.0;
  r.at(1, 2) = 0.5;
  r.at(2, 2) = -4.0;
  Dense q(2 * n, n);
  // These columns are not orthonormal, and the update must work on them all the same; the distinct
  // values i + 10 j show which columns were touched.
  for (int32_t i = 0; i < 2 * n; ++i) {
    for (int32_t j = 0; j < n; ++j) q.at(i, j) = i + 10.0 * j;
  }
  const Dense q0 = q;
  std::vector<double> zData = {1.0, 2.0, 3.0};
  DblVector z = DblVector::overData(zData.data(), n);
  std::vector<double> zeros(n, 0.0);
  std::vector<double> v = {5.0, 6.0, 7.0};
  SymmMatrix rv = r.view();
  DblMatrix qv = q.view();
  // With u = 0 the change u v' vanishes whatever v is. Only the sign rule acts: -4 becomes 4, and
  // z's last element and Q's last column change sign too, which keeps the product Q R.
  rankOneUpdateQr(rv, DblVector::overData(zeros.data(), n), DblVector::overData(v.data(), n), &z, &qv);
  EXPECT_EQ(r.data, (std::vector<double>{2.0, 1.0, -1.0, 3.0, 0.5, 4.0}));
  EXPECT_EQ(zData, (std::vector<double>{1.0, 2.0, -3.0}));
  for (int32_t i = 0; i < 2 * n; ++i) {
    for (int32_t j = 0; j < n; ++j) EXPECT_EQ(q.at(i, j), j == n - 1 ? -q0.at(i, j) : q0.at(i, j));
  }
}

}  // namespace
}  // namespace tamrix
