// Singular values, the thin decomposition and the 2-norm condition number
// over LAPACK.

#include "matrix/decompositions/singular_values.h"

#include <algorithm>

#include "kernels/blas/lapack.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"

namespace tamrix {
namespace {

using factorisation::hasRoom;
using factorisation::scratchDoubles;
using factorisation::scratchInts;

}  // namespace

int32_t singularValueWorkspaceLength(int32_t m, int32_t n) {
  const int32_t k = std::min(m, n);
  return std::max(std::max(m, n), 6 * k) + 4 * k;
}

int32_t singularValueIntWorkspaceLength(int32_t m, int32_t n) { return 8 * std::min(m, n); }

int32_t svdWorkspaceLength(int32_t m, int32_t n) {
  const int32_t k = std::min(m, n);
  return std::max(3 * k + std::max(m, n), 5 * k);
}

int32_t singularValues(DblMatrix& a, DblVector& s) {
  const int32_t m = a.rows;
  const int32_t n = a.cols;
  if (std::min(m, n) <= 0) return 0;
  TAMRIX_KERNEL_CHECK(s.stride == 1 && s.length >= std::min(m, n),
                      "singular values are contiguous, one per row or column");
  const int32_t lwork = singularValueWorkspaceLength(m, n);
  const int32_t liwork = singularValueIntWorkspaceLength(m, n);
  DblVector work = scratchDoubles(lwork);
  IntVector iwork = scratchInts(liwork);
  if (!hasRoom(work, lwork) || !hasRoom(iwork, liwork)) {
    s.fill(NA);
    return lapack::kNoWorkspaceInfo;
  }
  double unused = 0.0;
  const int32_t info =
      lapack::dgesdd('N', m, n, a.data, a.ld, s.data, &unused, 1, &unused, 1, work.data, lwork, iwork.data);
  // The library also refuses a matrix holding NaN (info -4), leaving s
  // untouched: no output of a failed call may pass for singular values.
  if (info != 0) s.fill(NA);
  return info;
}

int32_t singularValueDecompose(DblMatrix& a, DblVector& s, DblMatrix& vt) {
  const int32_t m = a.rows;
  const int32_t n = a.cols;
  if (std::min(m, n) <= 0) return 0;
  TAMRIX_KERNEL_CHECK(s.stride == 1 && s.length >= std::min(m, n),
                      "singular values are contiguous, one per row or column");
  TAMRIX_KERNEL_CHECK(vt.ld >= std::min(m, n) && vt.cols >= n, "V' has k rows of n columns");
  const int32_t lwork = svdWorkspaceLength(m, n);
  DblVector work = scratchDoubles(lwork);
  int32_t info = lapack::kNoWorkspaceInfo;
  if (hasRoom(work, lwork)) {
    double unused = 0.0;
    info = lapack::dgesvd('O', 'S', m, n, a.data, a.ld, s.data, &unused, 1, vt.data, vt.ld, work.data, lwork);
  }
  if (info != 0) {
    s.fill(NA);
    a.fill(NA);
    vt.fill(NA);
  }
  return info;
}

double conditionNumberSvd(const DblMatrix& a) {
  const int32_t k = std::min(a.rows, a.cols);
  // Missing values give a missing condition number, not a failed iteration.
  if (k <= 0 || a.containsNA()) return NA;
  DblMatrix copy = a.clone();
  DblVector s;
  s.allocate(k);
  // A copy or vector that could not be made has reported its error.
  if (copy.rows != a.rows || copy.cols != a.cols || s.length != k) return NA;
  const int32_t info = singularValues(copy, s);
  if (info == lapack::kNoWorkspaceInfo) return NA;
  if (info != 0) {
    matrixEngineError(kEngineSvdNoConvergence);
    return NA;
  }
  return s[0] / s[k - 1];
}

}  // namespace tamrix
