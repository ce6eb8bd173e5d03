// Products, rank updates and triangular solves of views through BLAS and
// LAPACK. Sizes, strides and leading dimensions go over as the views hold them.

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "kernels/packed_matrix_kernels.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

void DblMatrix::multiplyVector(DblVector& y, const DblMatrix& a, const DblVector& x, double alpha,
                               double beta) {
  blas::dgemv('N', a.rows, a.cols, alpha, a.data, a.ld, x.data, x.stride, beta, y.data, y.stride);
}

// The roles swap under the transpose: x needs a.rows elements and y a.cols.
void DblMatrix::transposeMultiplyVector(DblVector& y, const DblMatrix& a, const DblVector& x, double alpha,
                                        double beta) {
  blas::dgemv('T', a.rows, a.cols, alpha, a.data, a.ld, x.data, x.stride, beta, y.data, y.stride);
}

// The result's size comes from c and the inner dimension from a.cols, so b must have that many
// rows. c must not overlap a or b, because dgemm writes it while still reading them.
void DblMatrix::multiplyMatrix(DblMatrix& c, const DblMatrix& a, const DblMatrix& b, double alpha,
                               double beta) {
  blas::dgemm('N', 'N', c.rows, c.cols, a.cols, alpha, a.data, a.ld, b.data, b.ld, beta, c.data, c.ld);
}

// c is sized before the operands are read, so it must be neither a nor b.
DblMatrix& DblMatrix::product(DblMatrix& c, const DblMatrix& a, const DblMatrix& b) {
  c.allocate(a.rows, b.cols);
  // A failed allocation shows up as a size mismatch; c then goes back without a product.
  if (c.rows != a.rows || c.cols != b.cols) return c;
  blas::dgemm('N', 'N', c.rows, c.cols, a.cols, 1.0, a.data, a.ld, b.data, b.ld, 0.0, c.data, c.ld);
  return c;
}

// dtrmv overwrites its vector, so x is copied to y first and stays intact. Entries of u below the
// diagonal are never read.
void DblMatrix::upperTriangularMultiply(DblVector& y, const DblMatrix& u, const DblVector& x) {
  blas::dcopy(y.length, x.data, x.stride, y.data, y.stride);
  blas::dtrmv('U', 'N', 'N', u.cols, u.data, u.ld, y.data, y.stride);
}

void DblMatrix::solveLowerPacked(DblMatrix& b, const SymmMatrix& l) {
  if (b.rows <= 0) return;
  // A singular factor leaves B unchanged; the caller tests the factor.
  (void)lapack::dtptrs('L', 'N', 'N', l.order, b.cols, l.data, b.data, b.ld);
}

// Run after solveLowerPacked with the same factor, this completes B = (L*L')^-1 B.
void DblMatrix::solveLowerPackedTransposed(DblMatrix& b, const SymmMatrix& l) {
  if (b.rows <= 0) return;
  (void)lapack::dtptrs('L', 'T', 'N', l.order, b.cols, l.data, b.data, b.ld);
}

void SymmMatrix::multiplyVector(DblVector& y, const SymmMatrix& s, const DblVector& x, double alpha,
                                double beta) {
  blas::dspmv(s.order, alpha, s.data, x.data, x.stride, beta, y.data, y.stride);
}

void SymmMatrix::rankOneUpdate(const DblVector& x, double alpha) {
  blas::dspr(order, alpha, x.data, x.stride, data);
}

// Only the lower triangle is formed, so the result stands for a'*b only when that product is
// symmetric, as when b is a with weighted rows.
void SymmMatrix::rankKUpdate(const DblMatrix& a, const DblMatrix& b, double alpha, double beta) {
  symmetricRankKUpdatePacked("T", "N", &order, &a.rows, &alpha, a.data, &a.ld, b.data, &b.ld, &beta, data);
}

void SymmMatrix::rankKUpdate(const DblMatrix& a, double alpha, double beta) {
  rankKUpdate(a, a, alpha, beta);
}

// Here a's rows give the order: a 5 x 3 matrix updates order 5 (15 stored elements), where
// rankKUpdate would need order 3 (6 elements).
void SymmMatrix::rankKUpdateOuter(const DblMatrix& a, double alpha, double beta) {
  symmetricRankKUpdatePacked("N", "T", &order, &a.cols, &alpha, a.data, &a.ld, a.data, &a.ld, &beta, data);
}

// Unlike dtptrs, dtpsv does not test for a zero diagonal, so the factor must be known to be
// nonsingular beforehand.
void solveLowerPackedTriangular(DblVector& x, const SymmMatrix& l) {
  blas::dtpsv('L', 'N', 'N', l.order, l.data, x.data, x.stride);
}

void solveLowerPackedTransposed(DblVector& x, const SymmMatrix& l) {
  blas::dtpsv('L', 'T', 'N', l.order, l.data, x.data, x.stride);
}

}  // namespace tamrix
