/*
 * Each wrapper answers empty input itself, checks the leading dimension, then copies its scalars
 * into locals because the Fortran interface takes every argument by address. Matrices and
 * workspace pass through uncopied.
 */
#include "kernels/blas/lapack.h"

#include <lapack.h>

#include <algorithm>

#include "kernels/kernel_checks.h"

namespace tamrix::lapack {

double dlange(char norm, int32_t m, int32_t n, const double* a, int32_t lda, double* work) {
  if (m <= 0 || n <= 0) return 0.0;
  TAMRIX_KERNEL_CHECK(lda >= m, "leading dimension below the row count");
  // Only the row-sum norm uses work, so other norms may pass null.
  TAMRIX_KERNEL_CHECK(work != nullptr || (norm != 'I' && norm != 'i'), "the row-sum norm needs work");
  const char options[2] = {norm, '\0'};
  const lapack_int mm = m;
  const lapack_int nn = n;
  const lapack_int ldaa = std::max(lda, 1);
  return LAPACK_dlange(options, &mm, &nn, a, &ldaa, work);
}

int32_t dtptrs(char uplo, char trans, char diag, int32_t n, int32_t nrhs, const double* ap, double* b,
               int32_t ldb) {
  // An empty system counts as solved: 0 is returned and b stays untouched.
  if (n <= 0 || nrhs <= 0) return 0;
  TAMRIX_KERNEL_CHECK(ldb >= n, "leading dimension below the order");
  const char u[2] = {uplo, '\0'};
  const char t[2] = {trans, '\0'};
  const char d[2] = {diag, '\0'};
  const lapack_int nn = n;
  const lapack_int rhs = nrhs;
  const lapack_int ldbb = ldb;
  lapack_int info = 0;
  LAPACK_dtptrs(u, t, d, &nn, &rhs, ap, b, &ldbb, &info);
  return static_cast<int32_t>(info);
}

// With k = {3, 1, 2}, columns a b c become c a b forward and b c a backward. Concurrent calls must
// not share k.
void dlapmt(bool forward, int32_t m, int32_t n, double* x, int32_t ldx, int32_t* k) {
  if (m <= 0 || n <= 1) return;
  TAMRIX_KERNEL_CHECK(ldx >= m, "leading dimension below the row count");
  const lapack_logical direction = forward ? 1 : 0;
  const lapack_int mm = m;
  const lapack_int nn = n;
  const lapack_int ldxx = ldx;
  // A 64-bit lapack_int would make the cast below misread k.
  static_assert(sizeof(lapack_int) == sizeof(int32_t), "the permutation is handed over as it is");
  LAPACK_dlapmt(&direction, &mm, &nn, x, &ldxx, reinterpret_cast<lapack_int*>(k));
}

}  // namespace tamrix::lapack
