// LU factorisation, solves, inverse and condition estimates over LAPACK, and
// the one-norm of a packed symmetric matrix that the symmetric condition
// estimates need.

#include "matrix/factorisations/lu_factorisation.h"

#include <algorithm>

#include "kernels/blas/lapack.h"
#include "kernels/int_kernels.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/numeric/norm_types.h"

namespace tamrix {
namespace {

using factorisation::checkPivots;
using factorisation::failWithNA;
using factorisation::hasRoom;
using factorisation::scratchDoubles;
using factorisation::scratchInts;

// Turns the first n pivots 1-based (c = 1) for the library and back (c = -1).
void shiftPivots(IntVector& pivots, int32_t n, int32_t c) {
  addScalarStridedInts(&n, &c, pivots.data, &pivots.stride);
}

// Whether the factors can be solved with: square, and no exact zero on U's
// diagonal (the library's solve would divide by it without a word).
bool isSolvableFactor(const DblMatrix& lu) {
  if (lu.rows != lu.cols) return false;
  for (int32_t i = 0; i < lu.rows; ++i) {
    if (lu.at(i, i) == 0.0) return false;
  }
  return true;
}

}  // namespace

int32_t luInverseWorkspaceLength(int32_t n) { return n < 96 ? n : 32 * n; }

int32_t factorLuInPlace(DblMatrix& a, IntVector& pivots, double* rcond) {
  if (a.rows <= 0) {
    if (rcond != nullptr) *rcond = 0.0;
    return 0;
  }
  const int32_t k = std::min(a.rows, a.cols);
  checkPivots(pivots, k);
  const double anorm = rcond != nullptr ? a.oneNorm() : 0.0;
  const int32_t info = lapack::dgetrf(a.rows, a.cols, a.data, a.ld, pivots.data);
  if (info < 0) {
    matrixEngineError(kEngineSingular);
    if (rcond != nullptr) *rcond = 0.0;
    return info;
  }
  // Only the entries the library wrote are turned back to 0-based.
  shiftPivots(pivots, k, -1);
  if (rcond != nullptr) *rcond = DblMatrix::luReciprocalCondition(a, anorm, 0);
  return info;
}

void DblMatrix::solveLUVector(DblVector& b, const DblMatrix& lu, IntVector& pivots) {
  const int32_t n = lu.rows;
  TAMRIX_KERNEL_CHECK(b.stride == 1 && b.length >= n, "the right-hand side is contiguous");
  if (!isSolvableFactor(lu)) {
    failWithNA(kEngineSingular, b);
    return;
  }
  if (n == 0) return;
  checkPivots(pivots, n);
  shiftPivots(pivots, pivots.length, 1);
  const int32_t info = lapack::dgetrs('N', n, 1, lu.data, lu.ld, pivots.data, b.data, b.length);
  shiftPivots(pivots, pivots.length, -1);
  if (info != 0) failWithNA(kEngineSingular, b);
}

void DblMatrix::solveLUMatrix(DblMatrix& b, const DblMatrix& lu, IntVector& pivots) {
  const int32_t n = lu.rows;
  TAMRIX_KERNEL_CHECK(b.rows == n, "one right-hand side row per equation");
  if (!isSolvableFactor(lu)) {
    failWithNA(kEngineSingular, b);
    return;
  }
  if (n == 0 || b.cols <= 0) return;
  checkPivots(pivots, n);
  shiftPivots(pivots, pivots.length, 1);
  const int32_t info = lapack::dgetrs('N', n, b.cols, lu.data, lu.ld, pivots.data, b.data, b.ld);
  shiftPivots(pivots, pivots.length, -1);
  if (info != 0) failWithNA(kEngineSingular, b);
}

void DblMatrix::inverseFromLU(DblMatrix& a, IntVector& pivots) {
  const int32_t n = a.rows;
  if (!isSolvableFactor(a)) {
    failWithNA(kEngineSingular, a);
    return;
  }
  if (n == 0) return;
  checkPivots(pivots, n);
  const int32_t lwork = luInverseWorkspaceLength(n);
  DblVector work = scratchDoubles(lwork);
  if (!hasRoom(work, lwork)) {
    a.fill(NA);
    return;
  }
  shiftPivots(pivots, pivots.length, 1);
  const int32_t info = lapack::dgetri(n, a.data, a.ld, pivots.data, work.data, lwork);
  shiftPivots(pivots, pivots.length, -1);
  if (info != 0) failWithNA(kEngineSingular, a);
}

double DblMatrix::luReciprocalCondition(const DblMatrix& lu, double anorm, int32_t normType) {
  // The estimate reads the leading square of the factors; it never reaches
  // past the columns a short matrix has.
  const int32_t n = std::min(lu.rows, lu.cols);
  DblVector work = scratchDoubles(4 * n);
  IntVector iwork = scratchInts(n);
  if (!hasRoom(work, 4 * n) || !hasRoom(iwork, n)) return 0.0;
  double rcond = 0.0;
  const int32_t info = lapack::dgecon(normTypeLetter(normType), n, lu.data, std::max(lu.ld, n), anorm, rcond,
                                      work.data, iwork.data);
  if (info != 0) {
    matrixEngineError(kEngineSingular);
    return 0.0;
  }
  return rcond;
}

double DblMatrix::upperTriangleReciprocalCondition(const DblMatrix& a, int32_t normType) {
  const int32_t n = std::min(a.rows, a.cols);
  DblVector work = scratchDoubles(3 * n);
  IntVector iwork = scratchInts(n);
  if (!hasRoom(work, 3 * n) || !hasRoom(iwork, n)) return 0.0;
  double rcond = 0.0;
  const int32_t info = lapack::dtrcon(normTypeLetter(normType), 'U', 'N', n, a.data, std::max(a.ld, n), rcond,
                                      work.data, iwork.data);
  if (info != 0) {
    matrixEngineError(kEngineSingular);
    return 0.0;
  }
  return rcond;
}

double SymmMatrix::oneNorm() const {
  DblVector work = scratchDoubles(order);
  if (!hasRoom(work, order)) return NA;
  return lapack::dlansp('1', 'L', order, data, work.data);
}

}  // namespace tamrix
