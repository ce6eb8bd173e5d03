#pragma once
// Kernels on triangular and quasi-triangular factors: products of a packed
// lower factor with its transpose, solves with the leading part of a packed
// factor, right division by a packed factor, products and shifted solves with
// an upper quasi-triangular (real Schur) matrix, and a block-lagged product
// sum. A packed lower factor L uses SymmMatrix storage.

#include <cstdint>

namespace tamrix {

class DblMatrix;
class DblVector;
class SymmMatrix;

// L becomes the packed symmetric L*L' in place.
void packedFactorTimesTranspose(SymmMatrix& l);
// L becomes the packed symmetric L'*L in place.
void packedTransposeTimesFactor(SymmMatrix& l);
// L(i, j) *= v[i] for i >= j: L = diag(v)*L.
void scalePackedRows(SymmMatrix& l, const DblVector& v);

// Solves with the leading a x a part L_a of L for the first a elements of x
// (read with its stride); the rest of x is untouched, and a <= 0 does
// nothing. No pivot is checked: a zero on the diagonal divides by zero.
void solveLowerPackedLeading(DblVector& x, const SymmMatrix& l, int32_t a);
void solveLowerTransposedPackedLeading(DblVector& x, const SymmMatrix& l, int32_t a);
// L_a*L_a' x_a = x_a.
void solveCholeskyLeading(DblVector& x, const SymmMatrix& l, int32_t a);

// L x = x and L'x = x for a factor whose deficient pivots were zeroed with
// their columns (SymmMatrix::choleskyFactor tolerating deficiency): the
// unknown at a pivot that is not positive is 0, and the others solve the
// system of the kept pivots.
void solveLowerPackedSkippingZeroPivots(DblVector& x, const SymmMatrix& l);
void solveLowerTransposedPackedSkippingZeroPivots(DblVector& x, const SymmMatrix& l);

// X = X*L^-1 in row blocks. With skipZeroPivots a zero L(k, k) leaves column
// k as it is; answers the zero pivots met, counted once per row block.
int32_t divideByPackedLowerRight(DblMatrix& x, const SymmMatrix& l, bool skipZeroPivots);

// x = T*y for the upper quasi-triangular T.
void quasiTriangularMultiply(DblVector& x, const DblMatrix& t, const DblVector& y);
// Solves (a*T + b*I) x = rhs for unknowns 0..last-1 (last = -1: all), x
// holding the right-hand side in and the solution out; x[last..] are known
// values that enter the sums.
void solveShiftedQuasiTriangular(DblVector& x, const DblMatrix& t, double a, double b, int32_t last);

// C (k x c) = sum over the k-row blocks A_t of A of
// alpha*(B_1'A_{t-1} + ... + B_min(m,t)'A_{t-min(m,t)}) + beta*A_t, with B
// read as m = rows/k square blocks B_1..B_m (k = B's columns). B is reordered
// during the call and restored before it returns.
void accumulateBlockLaggedProducts(DblMatrix& c, const DblMatrix& a, DblMatrix& b, double alpha, double beta);

}  // namespace tamrix
