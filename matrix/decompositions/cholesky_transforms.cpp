// Right divisions by a packed Cholesky factor, the first-order change of the
// factor, and the congruences with its inverse. The congruences work column
// by column with packed triangular solves and never form L^-1.

#include "matrix/decompositions/cholesky_transforms.h"

#include <algorithm>

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/factorisations/triangular_solves.h"

namespace tamrix {
namespace {

using factorisation::failWithNA;
using factorisation::hasRoom;
using factorisation::hasZeroOnPackedDiagonal;
using factorisation::scratchDoubles;

// Row and column counts from which the division goes to BLAS.
constexpr int32_t kRightDivisionBlasSize = 32;

double factorElement(const SymmMatrix& l, int32_t i, int32_t j) { return *l.elementAddress(i, j); }

}  // namespace

int32_t divideByPackedLowerTransposedRight(DblMatrix& b, const SymmMatrix& l, bool skipZeroPivots) {
  const int32_t m = b.cols;
  if (m <= 0) return 0;
  TAMRIX_KERNEL_CHECK(l.order >= m, "one factor row per column");
  const int32_t blockRows = std::max(1, std::min(b.rows, 32000 / m));
  const bool useBlas = b.rows + m >= kRightDivisionBlasSize;
  DblVector row = scratchDoubles(m);
  if (!hasRoom(row, m)) {
    b.fill(NA);
    return 0;
  }
  int32_t zeroPivots = 0;
  for (int32_t top = 0; top < b.rows; top += blockRows) {
    const int32_t rows = std::min(blockRows, b.rows - top);
    // Columns from the first: each uses the solved columns to its left.
    for (int32_t j = 0; j < m; ++j) {
      double* column = &b.at(top, j);
      const double pivot = factorElement(l, j, j);
      if (pivot == 0.0 && skipZeroPivots) {
        for (int32_t i = 0; i < rows; ++i) column[i] = 0.0;
        ++zeroPivots;
        continue;
      }
      if (useBlas) {
        if (j == 0) {
          blas::dscal(rows, 1.0 / pivot, column, 1);
          continue;
        }
        for (int32_t k = 0; k < j; ++k) row[k] = factorElement(l, j, k);
        blas::dgemv('N', rows, j, -1.0 / pivot, &b.at(top, 0), b.ld, row.data, 1, 1.0 / pivot, column, 1);
        continue;
      }
      const double f = 1.0 / pivot;
      for (int32_t i = 0; i < rows; ++i) column[i] *= f;
      for (int32_t k = j - 1; k >= 0; --k) {
        const double coefficient = -factorElement(l, j, k) * f;
        if (coefficient == 0.0) continue;
        const double* solved = &b.at(top, k);
        for (int32_t i = 0; i < rows; ++i) column[i] += coefficient * solved[i];
      }
    }
  }
  return zeroPivots;
}

void divideByCholeskyRight(DblMatrix& b, const SymmMatrix& l) {
  if (hasZeroOnPackedDiagonal(l)) {
    failWithNA(kEngineSingular, b);
    return;
  }
  (void)divideByPackedLowerTransposedRight(b, l, false);
  (void)divideByPackedLowerRight(b, l, false);
}

void SymmMatrix::setCholeskyDerivative(const SymmMatrix& l) {
  const int32_t n = order;
  TAMRIX_KERNEL_CHECK(l.order == n, "the factor has the order of the change");
  DblVector c = scratchDoubles(n);
  if (!hasRoom(c, n)) return fill(NA);
  for (int32_t i = 0; i < n; ++i) {
    const double d = factorElement(l, i, i);
    c[i] = d != 0.0 ? 1.0 / d : 0.0;
  }
  // Row e of dL from dSigma = L dL' + dL L'; each solved element is taken
  // out of the elements of later rows at once.
  for (int32_t e = 0; e < n; ++e) {
    *elementAddress(e, e) *= 0.5;
    for (int32_t k = 0; k <= e; ++k) {
      double sum = *elementAddress(e, k);
      for (int32_t t = 0; t < k; ++t) sum -= *elementAddress(e, t) * factorElement(l, k, t);
      const double x = sum * c[k];
      *elementAddress(e, k) = x;
      for (int32_t r = e + 1; r < n; ++r) *elementAddress(r, e) -= x * factorElement(l, r, k);
    }
  }
}

void SymmMatrix::lowerInverseCongruence(const SymmMatrix& l) {
  const int32_t n = order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(l.order == n, "the factor has the order of the matrix");
  DblVector q = scratchDoubles(n);
  if (!hasRoom(q, n)) return fill(NA);
  // L^-1 S column by column from the last, so that each column read is
  // still S's; only its rows from the diagonal down are kept.
  for (int32_t j = n - 1; j >= 0; --j) {
    copyRowColTo(j, q);
    blas::dtpsv('L', 'N', 'N', n, l.data, q.data, 1);
    blas::dcopy(n - j, &q[j], 1, elementAddress(j, j), 1);
  }
  // Then (L^-1 S) L^-T row by row: row e's leading e + 1 elements.
  for (int32_t e = 0; e < n; ++e) {
    for (int32_t j = 0; j <= e; ++j) q[j] = *elementAddress(e, j);
    solveLowerPackedLeading(q, l, e + 1);
    for (int32_t j = 0; j <= e; ++j) *elementAddress(e, j) = q[j];
  }
}

void SymmMatrix::upperInverseCongruence(const SymmMatrix& l) {
  const int32_t n = order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(l.order == n, "the factor has the order of the matrix");
  DblVector p = scratchDoubles(n);
  if (!hasRoom(p, n)) return fill(NA);
  // Z = L^-T S: column i of Z goes, up to its diagonal, into row i.
  for (int32_t i = 0; i < n; ++i) {
    copyRowColTo(i, p);
    blas::dtpsv('L', 'T', 'N', n, l.data, p.data, 1);
    for (int32_t j = 0; j <= i; ++j) *elementAddress(i, j) = p[j];
  }
  // Then Z L^-1: packed column j holds row j of Z from the diagonal on.
  for (int32_t j = 0; j < n; ++j) {
    blas::dtpsv('L', 'T', 'N', n - j, l.elementAddress(j, j), elementAddress(j, j), 1);
  }
}

void SymmMatrix::inverseSandwich(const SymmMatrix& l) {
  lowerInverseCongruence(l);
  upperInverseCongruence(l);
}

}  // namespace tamrix
