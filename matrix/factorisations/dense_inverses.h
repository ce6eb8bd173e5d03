#pragma once
// Inverses and factors of the small square matrices that estimators keep in
// buffers of their own: n x n, column-major with leading dimension n. A
// symmetric matrix holds both triangles, so a row-major buffer reads the
// same; and since (A')^-1 = (A^-1)', a row-major square buffer gets its
// row-major inverse from invertSquare as well.
//
// They run on the engine's packed Cholesky, Bunch-Kaufman and LU
// factorisations and share one near-singularity rule: a matrix whose
// reciprocal condition estimate in the one-norm is below
// kNearSingularReciprocalCondition (the machine epsilon) is refused, as the
// engine's checked inverses refuse it. A symmetric matrix is judged and
// factored scaled to a unit diagonal (by powers 1/sqrt|a_ii|, a zero
// diagonal left unscaled), so that the units of its variables do not count
// and exactly collinear ones do. A refusal leaves the buffer as it was and
// sets no error, so each estimator reports its own.

#include <cstdint>

namespace tamrix {

class SymmMatrix;

inline constexpr double kNearSingularReciprocalCondition = 2.220446049250313e-16;

// a becomes A^-1 for a symmetric positive definite A. False when A is not
// positive definite, not finite or near singular.
[[nodiscard]] bool invertPositiveDefinite(double* a, int32_t n);
// The same for any symmetric A: Cholesky, else Bunch-Kaufman.
[[nodiscard]] bool invertSymmetric(double* a, int32_t n);
// b (n x cols) becomes A^-1 b for a symmetric A, under the same rule and
// scaling: Cholesky, else Bunch-Kaufman. False, with b unchanged, on a
// refusal.
[[nodiscard]] bool solveSymmetric(const double* a, int32_t n, double* b, int32_t cols);
// invertPositiveDefinite on a packed symmetric matrix.
[[nodiscard]] bool invertPositiveDefinite(SymmMatrix& s);
// a becomes A^-1 for a square A, by LU with partial pivoting. False when A
// is singular, not finite or near singular.
[[nodiscard]] bool invertSquare(double* a, int32_t n);
// b (n x cols) becomes A^-1 b for a square A, by LU with partial pivoting,
// under the caller's pivot rule instead of the condition rule: refused when
// a pivot is not above pivotTolerance times A's largest absolute element
// (systems whose exact singularity shows as a pivot of rounding size, such
// as moment equations of counts less traces), or when A or the solution is
// not finite. A is left as it was; a refusal leaves b unchanged.
[[nodiscard]] bool solveSquare(const double* a, int32_t n, double* b, int32_t cols, double pivotTolerance);

// The rank of a square A (n x n, either layout) by elimination with
// complete pivoting: the pivots taken, each the largest element left, until
// one is not above tolerance times A's largest absolute element (or is not
// finite). A is left as it was; -1 when no scratch could be had.
[[nodiscard]] int32_t completePivotingRank(const double* a, int32_t n, double tolerance);

// a becomes the lower factor L of A = L*L' (zeros above the diagonal) for a
// symmetric A. False, with a unchanged, when A is not positive definite; no
// condition rule, so a factor of a badly conditioned A is still made.
[[nodiscard]] bool choleskyLower(double* a, int32_t n);
// b (n x cols) becomes L^-1 b, or L'^-1 b when transposed, for the lower
// triangle L of l (n x n, as choleskyLower leaves it). A zero on L's diagonal
// leaves b unchanged.
void solveWithLowerFactor(const double* l, int32_t n, double* b, int32_t cols, bool transposed);

// values (n) become the eigenvalues of a symmetric A (its lower triangle
// read), descending, and the columns of vectors (n x n) their orthonormal
// eigenvectors in the same order, by the packed QR iteration. False when the
// iteration does not converge, values and vectors then all NA.
[[nodiscard]] bool symmetricEigen(const double* a, int32_t n, double* values, double* vectors);

// The symmetric generalized inverse by sweeping in order: pivot p is swept
// when its updated diagonal is above tolerance times its value before any
// sweep, else skipped, its row and column 0 in the result. Answers the rank
// (the pivots swept); -1, with a unchanged, when no scratch could be had.
[[nodiscard]] int32_t sweepGeneralizedInverse(double* a, int32_t n, double tolerance);

}  // namespace tamrix
