/*
 * Factors a symmetric band matrix in place by LAPACK's Cholesky and, on request, estimates its
 * reciprocal condition. The norm is saved first, the factorisation overwrites the band, and the
 * estimate then combines that norm with the factor. An estimate that cannot be made is given as 0.
 */
#include "matrix/factorisations/symm_band_matrix.h"

#include "kernels/blas/lapack.h"
#include "matrix/factorisations/factorisation_support.h"

namespace tamrix {

using factorisation::hasRoom;
using factorisation::scratchDoubles;
using factorisation::scratchInts;

SymmBandMatrix SymmBandMatrix::overData(double* data, int32_t order, int32_t subdiagonals) {
  SymmBandMatrix m;
  m.data = data;
  m.order = order;
  m.subdiagonals = subdiagonals;
  return m;
}

int32_t SymmBandMatrix::choleskyLapack(double* rcond) {
  const int32_t n = order;
  const int32_t ld = leadingDimension();
  double anorm = 0.0;
  if (rcond != nullptr) {
    DblVector work = scratchDoubles(n);
    if (!hasRoom(work, n)) {
      *rcond = 0.0;
      // Dropping the pointer lets the factorisation go ahead without an estimate.
      rcond = nullptr;
    } else {
      // The norm belongs to the original matrix, which dpbtrf is about to overwrite.
      anorm = lapack::dlansb('1', 'L', n, subdiagonals, data, ld, work.data);
    }
  }
  const int32_t info = lapack::dpbtrf('L', n, subdiagonals, data, ld);
  if (info < 0) matrixEngineError(kEngineSingular);
  if (rcond == nullptr) return info;
  // A failed factor is only partly formed: no estimate is made from it.
  *rcond = 0.0;
  if (info != 0) return info;
  DblVector work = scratchDoubles(3 * n);
  IntVector iwork = scratchInts(n);
  if (!hasRoom(work, 3 * n) || !hasRoom(iwork, n)) return info;
  double estimate = 0.0;
  if (lapack::dpbcon('L', n, subdiagonals, data, ld, anorm, estimate, work.data, iwork.data) != 0) {
    matrixEngineError(kEngineSingular);
    return info;
  }
  *rcond = estimate;
  return info;
}

}  // namespace tamrix
