// Products and solves with packed triangular factors and upper
// quasi-triangular matrices, and the block-lagged product sum.

#include "matrix/factorisations/triangular_solves.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernels/blas/blas.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/fill_search_kernels.h"
#include "kernels/kernel_checks.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

double diagonalOf(const SymmMatrix& l, int32_t i) { return *l.elementAddress(i, i); }

}  // namespace

void packedFactorTimesTranspose(SymmMatrix& l) {
  const int32_t n = l.order;
  // From the last column to the first: a column's contribution goes into the
  // trailing block, which later (earlier) columns no longer read as L.
  for (int32_t i = n - 1; i >= 0; --i) {
    double* column = l.elementAddress(i, i);
    const double d = column[0];
    column[0] = d * d;
    const int32_t below = n - 1 - i;
    if (below == 0) continue;
    // Needs the column before it is scaled by d. For L = [[2, 0], [3, 4]] the last column has left
    // 16, this adds 9 to make 25, and the scaling then turns 3 into 6.
    blas::dspr(below, 1.0, column + 1, 1, l.elementAddress(i + 1, i + 1));
    blas::dscal(below, d, column + 1, 1);
  }
}

void packedTransposeTimesFactor(SymmMatrix& l) {
  const int32_t n = l.order;
  // Element (j, i) reads only rows j.. of columns i and j, none of which has
  // been overwritten yet.
  for (int32_t i = 0; i < n; ++i) {
    // Ascending j matters: element (j, i) is overwritten after its old value has entered its own
    // product, and later products start below it. L = [[2, 0], [3, 4]] gives 13, 12 and 16.
    for (int32_t j = i; j < n; ++j) {
      *l.elementAddress(j, i) = blas::ddot(n - j, l.elementAddress(j, i), 1, l.elementAddress(j, j), 1);
    }
  }
}

void scalePackedRows(SymmMatrix& l, const DblVector& v) {
  for (int32_t j = 0; j < l.order; ++j) {
    double* column = l.elementAddress(j, j);
    for (int32_t i = j; i < l.order; ++i) column[i - j] *= v[i];
  }
}

void solveLowerPackedLeading(DblVector& x, const SymmMatrix& l, int32_t a) {
  if (a <= 0) return;
  // dtpsv finds the column starts from the order it is given, so it fits the whole factor but not
  // the leading part of a larger one.
  if (a == x.length && a == l.order) {
    blas::dtpsv('L', 'N', 'N', a, l.data, x.data, x.stride);
    return;
  }
  for (int32_t i = 0; i + 1 < a; ++i) {
    x[i] /= diagonalOf(l, i);
    // Each solved unknown is removed at once from the equations below it, down a contiguous column
    // of L. The last unknown has none below, hence the division after the loop.
    blas::daxpy(a - 1 - i, -x[i], l.elementAddress(i + 1, i), 1, &x[i + 1], x.stride);
  }
  x[a - 1] /= diagonalOf(l, a - 1);
}

void solveLowerTransposedPackedLeading(DblVector& x, const SymmMatrix& l, int32_t a) {
  if (a <= 0) return;
  if (a == x.length && a == l.order) {
    blas::dtpsv('L', 'T', 'N', a, l.data, x.data, x.stride);
    return;
  }
  x[a - 1] /= diagonalOf(l, a - 1);
  for (int32_t i = a - 2; i >= 0; --i) {
    // The columns of L are the rows of L', so each unknown, taken from the last upwards, needs one
    // dot product down a contiguous column.
    x[i] -= blas::ddot(a - 1 - i, l.elementAddress(i + 1, i), 1, &x[i + 1], x.stride);
    x[i] /= diagonalOf(l, i);
  }
}

void solveCholeskyLeading(DblVector& x, const SymmMatrix& l, int32_t a) {
  if (a <= 0) return;
  // solveCholeskyVector requires a contiguous x and ends in failWithNA on a zero diagonal element,
  // which the two separate solves below do not test for.
  if (a == x.length && a == l.order && x.stride == 1) {
    SymmMatrix::solveCholeskyVector(x, l);
    return;
  }
  solveLowerPackedLeading(x, l, a);
  solveLowerTransposedPackedLeading(x, l, a);
}

void solveLowerPackedSkippingZeroPivots(DblVector& x, const SymmMatrix& l) {
  for (int32_t i = 0; i < l.order; ++i) {
    double s = x[i];
    // A skipped unknown is 0 and adds nothing to later sums. With diagonal 2, 0, 4, L(2, 0) = 2
    // and x = (2, 5, 10) the result is (1, 0, 2).
    for (int32_t j = 0; j < i; ++j) s -= *l.elementAddress(i, j) * x[j];
    const double d = diagonalOf(l, i);
    x[i] = d > 0.0 ? s / d : 0.0;
  }
}

void solveLowerTransposedPackedSkippingZeroPivots(DblVector& x, const SymmMatrix& l) {
  for (int32_t i = l.order - 1; i >= 0; --i) {
    double s = x[i];
    for (int32_t j = i + 1; j < l.order; ++j) s -= *l.elementAddress(j, i) * x[j];
    const double d = diagonalOf(l, i);
    x[i] = d > 0.0 ? s / d : 0.0;
  }
}

int32_t divideByPackedLowerRight(DblMatrix& x, const SymmMatrix& l, bool skipZeroPivots) {
  const int32_t m = x.cols;
  if (m <= 0) return 0;
  TAMRIX_KERNEL_CHECK(l.order >= m, "one factor row per column");
  // Keeps a block near 32000 elements: 100 columns give 320 rows, so 700 rows take three blocks
  // and a skipped zero pivot is counted three times.
  const int32_t blockRows = std::max(1, 32000 / m);
  const bool useBlas = m + x.rows > 31;
  int32_t zeroPivots = 0;
  for (int32_t top = 0; top < x.rows; top += blockRows) {
    const int32_t rows = std::min(blockRows, x.rows - top);
    // Columns from the last: each uses the solved columns to its right.
    for (int32_t k = m - 1; k >= 0; --k) {
      const double pivot = diagonalOf(l, k);
      if (pivot == 0.0 && skipZeroPivots) {
        ++zeroPivots;
        // The column stays undivided but still enters the sums of the columns to its left.
        continue;
      }
      double* column = &x.at(top, k);
      const int32_t right = m - 1 - k;
      if (useBlas) {
        if (right == 0) {
          blas::dscal(rows, 1.0 / pivot, column, 1);
        } else {
          // Subtracts the columns to the right and divides by the pivot in one call. For L = [[2,
          // 0], [3, 4]] and the row (10, 8), column 1 gives 8 / 4 = 2 and column 0 then (10 - 3*2)
          // / 2 = 2.
          blas::dgemv('N', rows, right, -1.0 / pivot, &x.at(top, k + 1), x.ld, l.elementAddress(k + 1, k), 1,
                      1.0 / pivot, column, 1);
        }
        continue;
      }
      const double f = 1.0 / pivot;
      for (int32_t i = 0; i < rows; ++i) column[i] *= f;
      for (int32_t j = k + 1; j < m; ++j) {
        const double coefficient = -*l.elementAddress(j, k) * f;
        if (coefficient == 0.0) continue;
        const double* solved = &x.at(top, j);
        for (int32_t i = 0; i < rows; ++i) column[i] += coefficient * solved[i];
      }
    }
  }
  return zeroPivots;
}

void quasiTriangularMultiply(DblVector& x, const DblMatrix& t, const DblVector& y) {
  DblMatrix::upperTriangularMultiply(x, t, y);
  // Adds the subdiagonal, which the triangular product leaves out. y is read here after x has been
  // written, so the two must not share storage.
  for (int32_t i = 0; i + 1 < t.cols; ++i) x[i + 1] += t.at(i + 1, i) * y[i];
}

void solveShiftedQuasiTriangular(DblVector& x, const DblMatrix& t, double a, double b, int32_t last) {
  const int32_t n = t.cols;
  if (last < 0) last = n;
  // Row `row` of T times x over the columns after e, solved and known alike.
  const auto sumAfter = [&](int32_t row, int32_t e) {
    const int32_t count = n - 1 - e;
    return count > 0 ? blas::ddot(count, &t.at(row, e + 1), t.ld, &x[e + 1], x.stride) : 0.0;
  };
  int32_t e = last - 1;
  while (e >= 0) {
    // A nonzero subdiagonal element couples e with e-1, and the two unknowns are then solved
    // together.
    if (e == 0 || t.at(e, e - 1) == 0.0) {
      x[e] = (x[e] - a * sumAfter(e, e)) / (a * t.at(e, e) + b);
      e -= 1;
      continue;
    }
    // A 2 x 2 block on rows e-1 and e, eliminated with the larger first
    // column element as pivot.
    double pivotRow[3] = {a * t.at(e - 1, e - 1) + b, a * t.at(e - 1, e), x[e - 1] - a * sumAfter(e - 1, e)};
    double otherRow[3] = {a * t.at(e, e - 1), a * t.at(e, e) + b, x[e] - a * sumAfter(e, e)};
    // Each row holds the coefficients of x[e-1] and x[e] and its right-hand side. With {1, 2, 5}
    // and {4, 3, 10} the rows swap, factor is 0.25, x[e] = 2.5 / 1.25 = 2 and x[e-1] = (10 - 6) /
    // 4 = 1.
    if (std::fabs(otherRow[0]) > std::fabs(pivotRow[0])) std::swap(pivotRow, otherRow);
    const double factor = otherRow[0] / pivotRow[0];
    const double xe = (otherRow[2] - factor * pivotRow[2]) / (otherRow[1] - factor * pivotRow[1]);
    x[e] = xe;
    x[e - 1] = (pivotRow[2] - pivotRow[1] * xe) / pivotRow[0];
    e -= 2;
  }
}

void accumulateBlockLaggedProducts(DblMatrix& c, const DblMatrix& a, DblMatrix& b, double alpha,
                                   double beta) {
  if (c.rows <= 0) return;
  const int32_t k = b.cols;
  TAMRIX_KERNEL_CHECK(k == c.rows && k > 0 && a.rows % k == 0 && a.cols == c.cols, "blocks of k rows");
  c.fill(0.0);
  const int32_t blocks = b.rows / k;
  // With B's blocks in reverse order, B_q..B_1 are consecutive rows that pair
  // with A_{t-q}..A_{t-1}, so each block start is one product.
  b.reverseRows(k);
  for (int32_t t = 0; int64_t{t} * k < a.rows; ++t) {
    // Early blocks of A have fewer predecessors than B has blocks. With k = 2, three blocks and t
    // = 2, q is 2 and the product starts at row 2 of B_3, B_2, B_1, pairing B_2 with A_0 and B_1
    // with A_1.
    const int32_t q = std::min(blocks, t);
    if (q > 0) {
      blas::dgemm('T', 'N', k, c.cols, q * k, alpha, &b.at((blocks - q) * k, 0), b.ld, &a.at((t - q) * k, 0),
                  a.ld, 1.0, c.data, c.ld);
    }
    if (beta != 0.0) {
      axpyDoubleMatrix("N", &k, &c.cols, &beta, &a.at(t * k, 0), &a.ld, c.data, &c.ld);
    }
  }
  // The second reversal restores B, so a return added between the two would leave it reordered.
  b.reverseRows(k);
}

}  // namespace tamrix
