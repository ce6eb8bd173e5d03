// The factorisation, solve and condition-estimate wrappers of lapack.h.
// Leading dimensions go over as at least 1, which the library demands even for
// empty matrices; debug builds check the shapes the library would refuse, so
// that its own error printer never runs.

#include <lapack.h>

#include <algorithm>
#include <limits>
#include <type_traits>

#include "kernels/blas/lapack.h"
#include "kernels/blas/lapack_arguments.h"
#include "kernels/kernel_checks.h"

namespace tamrix::lapack {
namespace {

// The wrappers pass int32_t pointers straight through as lapack_int pointers. With a 64-bit
// library integer, two neighbouring pivots would be read as one, so such a build has to stop here.
static_assert(std::is_same_v<lapack_int, int32_t>, "pivot arrays are handed over as they are");

using arguments::atLeastOne;
using arguments::isValidUplo;
using arguments::Letter;

// The condition estimators' handling of the matrix norm differs between
// library versions; this settles it before the call. A NaN norm (a matrix
// holding NaN) gives a NaN estimate and an infinite one 0, both without a
// call; a negative norm is refused with the argument's position. False when
// the library is not to be called.
bool settleNorm(double anorm, double& rcond, int32_t position, int32_t& info) {
  // Cleared first, so the NaN and infinite cases report success along with the estimate they set.
  info = 0;
  // Only NaN differs from itself. It needs its own test because it would pass both comparisons
  // below and reach the library.
  if (anorm != anorm) {
    rcond = anorm;
    return false;
  }
  // Negative zero is not below 0.0, so it goes on to the library like an ordinary zero norm. rcond
  // is left untouched when the norm is refused.
  if (anorm < 0.0) {
    info = -position;
    return false;
  }
  if (anorm == std::numeric_limits<double>::infinity()) {
    rcond = 0.0;
    return false;
  }
  return true;
}

}  // namespace

// Overwrites a with both factors and fills ipiv with 1-based row swaps, which dgetrs, dgetri and
// dgecon build on. A positive result marks an exactly zero pivot: the factors are complete, but
// solving with them would divide by zero.
int32_t dgetrf(int32_t m, int32_t n, double* a, int32_t lda, int32_t* ipiv) {
  TAMRIX_KERNEL_CHECK(m >= 0 && n >= 0 && lda >= std::max(m, 1), "dgetrf shape");
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dgetrf(&m, &n, a, &lda1, ipiv, &info);
  return info;
}

// Takes a and ipiv just as dgetrf left them and changes only b, so one factorisation serves many
// right-hand sides.
int32_t dgetrs(char trans, int32_t n, int32_t nrhs, const double* a, int32_t lda, const int32_t* ipiv,
               double* b, int32_t ldb) {
  TAMRIX_KERNEL_CHECK(n >= 0 && nrhs >= 0 && lda >= std::max(n, 1) && ldb >= std::max(n, 1), "dgetrs shape");
  const Letter t(trans);
  const lapack_int lda1 = atLeastOne(lda);
  const lapack_int ldb1 = atLeastOne(ldb);
  lapack_int info = 0;
  LAPACK_dgetrs(t(), &n, &nrhs, a, &lda1, ipiv, b, &ldb1, &info);
  return info;
}

// Replaces the factors in a with the inverse, so any dgetrs or dgecon call on them has to come
// first.
int32_t dgetri(int32_t n, double* a, int32_t lda, const int32_t* ipiv, double* work, int32_t lwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && lda >= std::max(n, 1) && lwork >= std::max(n, 1), "dgetri shape");
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dgetri(&n, a, &lda1, ipiv, work, &lwork, &info);
  return info;
}

// a holds the factors from dgetrf, while anorm is the norm of the matrix before factoring, in the
// same norm as the letter. It has to be measured before dgetrf overwrites the matrix.
int32_t dgecon(char norm, int32_t n, const double* a, int32_t lda, double anorm, double& rcond, double* work,
               int32_t* iwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && lda >= std::max(n, 1), "dgecon shape");
  // The estimate exists in the one and infinity norms only; any other letter
  // is refused here as the library would refuse it.
  if (norm != '1' && norm != 'O' && norm != 'o' && norm != 'I' && norm != 'i') return -1;
  int32_t refused = 0;
  // anorm is the fifth argument of the library routine, so a negative norm returns -5. For a NaN
  // or infinite norm refused stays 0 and rcond is already set.
  if (!settleNorm(anorm, rcond, 5, refused)) return refused;
  const Letter nm(norm);
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dgecon(nm(), &n, a, &lda1, &anorm, &rcond, work, iwork, &info);
  return info;
}

// Takes no anorm, because the library measures the triangle itself; that is why settleNorm has no
// part here.
int32_t dtrcon(char norm, char uplo, char diag, int32_t n, const double* a, int32_t lda, double& rcond,
               double* work, int32_t* iwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && lda >= std::max(n, 1) && isValidUplo(uplo), "dtrcon shape");
  // The same letters as in dgecon; on refusal rcond is not written.
  if (norm != '1' && norm != 'O' && norm != 'o' && norm != 'I' && norm != 'i') return -1;
  const Letter nm(norm);
  const Letter ul(uplo);
  const Letter dg(diag);
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dtrcon(nm(), ul(), dg(), &n, a, &lda1, &rcond, work, iwork, &info);
  return info;
}

// Returns the norm itself, so there is no info to report a bad argument. work is needed for the
// one and infinity norms, with n doubles.
double dlansp(char norm, char uplo, int32_t n, const double* ap, double* work) {
  // Comes before the check, so an empty matrix has norm 0 whatever the letters are.
  if (n <= 0) return 0.0;
  TAMRIX_KERNEL_CHECK(isValidUplo(uplo), "dlansp triangle");
  const Letter nm(norm);
  const Letter ul(uplo);
  return LAPACK_dlansp(nm(), ul(), &n, ap, work);
}

// A band with k off-diagonals is stored in k + 1 rows, so k = 2 needs ldab of at least 3. The
// check's bound is already at least 1, and ldab goes over as it is.
double dlansb(char norm, char uplo, int32_t n, int32_t k, const double* ab, int32_t ldab, double* work) {
  if (n <= 0) return 0.0;
  TAMRIX_KERNEL_CHECK(k >= 0 && ldab >= k + 1 && isValidUplo(uplo), "dlansb shape");
  const Letter nm(norm);
  const Letter ul(uplo);
  return LAPACK_dlansb(nm(), ul(), &n, &k, ab, &ldab, work);
}

// R lands in the upper triangle of a, with the reflectors below it and their scales in tau; dorgqr
// and dormqr need both unchanged.
int32_t dgeqrf(int32_t m, int32_t n, double* a, int32_t lda, double* tau, double* work, int32_t lwork) {
  TAMRIX_KERNEL_CHECK(m >= 0 && n >= 0 && lda >= std::max(m, 1) && lwork >= std::max(n, 1), "dgeqrf shape");
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dgeqrf(&m, &n, a, &lda1, tau, work, &lwork, &info);
  return info;
}

int32_t dorgqr(int32_t m, int32_t n, int32_t k, double* a, int32_t lda, const double* tau, double* work,
               int32_t lwork) {
  // The chain m >= n >= k >= 0 also rules out negative m and n. Q has m rows, and its n columns
  // come from k reflectors.
  TAMRIX_KERNEL_CHECK(m >= n && n >= k && k >= 0 && lda >= std::max(m, 1) && lwork >= std::max(n, 1),
                      "dorgqr shape");
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dorgqr(&m, &n, &k, a, &lda1, tau, work, &lwork, &info);
  return info;
}

// Applies Q from dgeqrf to c without forming it, which spares the separate matrix dorgqr would
// build.
int32_t dormqr(char side, char trans, int32_t m, int32_t n, int32_t k, const double* a, int32_t lda,
               const double* tau, double* c, int32_t ldc, double* work, int32_t lwork) {
  const bool left = side == 'L' || side == 'l';
  // Q has the order of the side it multiplies, and the workspace follows the other dimension. For
  // c of 6 by 2, the left side needs lda 6 and lwork 2, the right side lda 2 and lwork 6.
  TAMRIX_KERNEL_CHECK(m >= 0 && n >= 0 && k >= 0 && k <= (left ? m : n) && lda >= std::max(left ? m : n, 1) &&
                          ldc >= std::max(m, 1) && lwork >= std::max(left ? n : m, 1),
                      "dormqr shape");
  const Letter sd(side);
  const Letter tr(trans);
  const lapack_int lda1 = atLeastOne(lda);
  const lapack_int ldc1 = atLeastOne(ldc);
  lapack_int info = 0;
  LAPACK_dormqr(sd(), tr(), &m, &n, &k, a, &lda1, tau, c, &ldc1, work, &lwork, &info);
  return info;
}

// A positive result i means the leading minor of order i is not positive definite and the
// factorisation stopped, so ap is no use to dpptrs, dpptri or dppcon. Those must be given the same
// uplo.
int32_t dpptrf(char uplo, int32_t n, double* ap) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dpptrf shape");
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dpptrf(ul(), &n, ap, &info);
  return info;
}

// Overwrites the factor with the same triangle of the inverse, so solve and estimate first.
int32_t dpptri(char uplo, int32_t n, double* ap) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dpptri shape");
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dpptri(ul(), &n, ap, &info);
  return info;
}

int32_t dpptrs(char uplo, int32_t n, int32_t nrhs, const double* ap, double* b, int32_t ldb) {
  TAMRIX_KERNEL_CHECK(n >= 0 && nrhs >= 0 && ldb >= std::max(n, 1) && isValidUplo(uplo), "dpptrs shape");
  const Letter ul(uplo);
  const lapack_int ldb1 = atLeastOne(ldb);
  lapack_int info = 0;
  LAPACK_dpptrs(ul(), &n, &nrhs, ap, b, &ldb1, &info);
  return info;
}

// ap is the factor from dpptrf, but anorm belongs to the original matrix, so dlansp has to run
// before the factorisation.
int32_t dppcon(char uplo, int32_t n, const double* ap, double anorm, double& rcond, double* work,
               int32_t* iwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dppcon shape");
  int32_t refused = 0;
  // The norm is the fourth library argument here, giving -4; each estimator passes its own
  // position.
  if (!settleNorm(anorm, rcond, 4, refused)) return refused;
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dppcon(ul(), &n, ap, &anorm, &rcond, work, iwork, &info);
  return info;
}

// For symmetric matrices that need not be definite. Negative entries in ipiv mark 2 by 2 pivot
// blocks, so the array must reach dsptrs, dsptri and dspcon unaltered. A positive result means a
// pivot block is exactly zero.
int32_t dsptrf(char uplo, int32_t n, double* ap, int32_t* ipiv) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dsptrf shape");
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dsptrf(ul(), &n, ap, ipiv, &info);
  return info;
}

int32_t dsptri(char uplo, int32_t n, double* ap, const int32_t* ipiv, double* work) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dsptri shape");
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dsptri(ul(), &n, ap, ipiv, work, &info);
  return info;
}

int32_t dsptrs(char uplo, int32_t n, int32_t nrhs, const double* ap, const int32_t* ipiv, double* b,
               int32_t ldb) {
  TAMRIX_KERNEL_CHECK(n >= 0 && nrhs >= 0 && ldb >= std::max(n, 1) && isValidUplo(uplo), "dsptrs shape");
  const Letter ul(uplo);
  const lapack_int ldb1 = atLeastOne(ldb);
  lapack_int info = 0;
  LAPACK_dsptrs(ul(), &n, &nrhs, ap, ipiv, b, &ldb1, &info);
  return info;
}

// ipiv sits before the norm in the argument list, which moves it to position 5, against 4 in
// dppcon.
int32_t dspcon(char uplo, int32_t n, const double* ap, const int32_t* ipiv, double anorm, double& rcond,
               double* work, int32_t* iwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dspcon shape");
  int32_t refused = 0;
  if (!settleNorm(anorm, rcond, 5, refused)) return refused;
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dspcon(ul(), &n, ap, ipiv, &anorm, &rcond, work, iwork, &info);
  return info;
}

// Factors within the band, so the result fits the same kd + 1 rows and can go straight to dpbcon
// with the same uplo, kd and ldab.
int32_t dpbtrf(char uplo, int32_t n, int32_t kd, double* ab, int32_t ldab) {
  TAMRIX_KERNEL_CHECK(n >= 0 && kd >= 0 && ldab >= kd + 1 && isValidUplo(uplo), "dpbtrf shape");
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dpbtrf(ul(), &n, &kd, ab, &ldab, &info);
  return info;
}

int32_t dpbcon(char uplo, int32_t n, int32_t kd, const double* ab, int32_t ldab, double anorm, double& rcond,
               double* work, int32_t* iwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && kd >= 0 && ldab >= kd + 1 && isValidUplo(uplo), "dpbcon shape");
  int32_t refused = 0;
  // kd and ldab both precede the norm, so a negative one returns -6.
  if (!settleNorm(anorm, rcond, 6, refused)) return refused;
  const Letter ul(uplo);
  lapack_int info = 0;
  LAPACK_dpbcon(ul(), &n, &kd, ab, &ldab, &anorm, &rcond, work, iwork, &info);
  return info;
}

}  // namespace tamrix::lapack
