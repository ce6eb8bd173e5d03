// The singular value and eigen decomposition wrappers of lapack.h.
// As in the factorisation wrappers, leading dimensions go over as at least 1
// and debug builds check the shapes and workspace sizes the library would
// refuse, so that its own error printer never runs.

#include <lapack.h>

#include <algorithm>

#include "kernels/blas/lapack.h"
#include "kernels/blas/lapack_arguments.h"
#include "kernels/kernel_checks.h"

namespace tamrix::lapack {
namespace {

using arguments::atLeastOne;
using arguments::isValidUplo;
using arguments::Letter;

// Either case of V asks for vectors and any other letter counts as no. The checks in dspevd, dspev
// and dgeev use this to pick the larger limits when vectors are wanted.
bool wantsVectors(char job) { return job == 'V' || job == 'v'; }

}  // namespace

// The library works in place, so a does not survive the call. The result is 0 on success, minus
// the position of a refused argument, or positive when the iteration did not converge.
int32_t dgesdd(char jobz, int32_t m, int32_t n, double* a, int32_t lda, double* s, double* u, int32_t ldu,
               double* vt, int32_t ldvt, double* work, int32_t lwork, int32_t* iwork) {
  TAMRIX_KERNEL_CHECK(m >= 0 && n >= 0 && lda >= std::max(m, 1), "dgesdd shape");
  // Only the bound for jobz 'N' is tested; the other jobs need different amounts. With m = 5 and n
  // = 3 it is 9 + max(5, 3, 21) = 30.
  TAMRIX_KERNEL_CHECK(
      jobz != 'N' || lwork >= std::max(1, 3 * std::min(m, n) + std::max({m, n, 7 * std::min(m, n)})),
      "dgesdd workspace");
  const Letter jz(jobz);
  const lapack_int lda1 = atLeastOne(lda);
  const lapack_int ldu1 = atLeastOne(ldu);
  const lapack_int ldvt1 = atLeastOne(ldvt);
  lapack_int info = 0;
  LAPACK_dgesdd(jz(), &m, &n, a, &lda1, s, u, &ldu1, vt, &ldvt1, work, &lwork, iwork, &info);
  return info;
}

int32_t dgesvd(char jobu, char jobvt, int32_t m, int32_t n, double* a, int32_t lda, double* s, double* u,
               int32_t ldu, double* vt, int32_t ldvt, double* work, int32_t lwork) {
  // Used by the checks alone, hence the cast to void below them for builds in which the checks
  // vanish.
  const int32_t k = std::min(m, n);
  TAMRIX_KERNEL_CHECK(m >= 0 && n >= 0 && lda >= std::max(m, 1), "dgesvd shape");
  // Which term wins depends on the shape: 10 by 4 needs max(22, 20, 1) = 22, while 4 by 4 needs
  // max(16, 20, 1) = 20. A workspace query with lwork -1 does not pass this check.
  TAMRIX_KERNEL_CHECK(lwork >= std::max({3 * k + std::max(m, n), 5 * k, 1}), "dgesvd workspace");
  // Job 'S' returns k rows of V', not n, so a 3 by 8 matrix needs ldvt of at least 3.
  TAMRIX_KERNEL_CHECK(jobvt != 'S' || ldvt >= std::max(k, 1), "dgesvd rows of V'");
  (void)k;
  const Letter ju(jobu);
  const Letter jv(jobvt);
  const lapack_int lda1 = atLeastOne(lda);
  const lapack_int ldu1 = atLeastOne(ldu);
  const lapack_int ldvt1 = atLeastOne(ldvt);
  lapack_int info = 0;
  LAPACK_dgesvd(ju(), jv(), &m, &n, a, &lda1, s, u, &ldu1, vt, &ldvt1, work, &lwork, &info);
  return info;
}

int32_t dgelss(int32_t m, int32_t n, int32_t nrhs, double* a, int32_t lda, double* b, int32_t ldb, double* s,
               double rcond, int32_t& rank, double* work, int32_t lwork) {
  const int32_t k = std::min(m, n);
  TAMRIX_KERNEL_CHECK(m >= 0 && n >= 0 && nrhs >= 0 && lda >= std::max(m, 1), "dgelss shape");
  // B carries m rows of right-hand sides in and n rows of solution out, so it must hold the
  // larger: a 3 by 5 system needs ldb of at least 5.
  TAMRIX_KERNEL_CHECK(ldb >= std::max({m, n, 1}), "dgelss rows of B");
  // For m = 3, n = 5 and nrhs = 2, k is 3 and the bound is 9 + max(6, 5, 2) = 15.
  TAMRIX_KERNEL_CHECK(lwork >= std::max(1, 3 * k + std::max({2 * k, std::max(m, n), nrhs})),
                      "dgelss workspace");
  (void)k;
  const lapack_int lda1 = atLeastOne(lda);
  const lapack_int ldb1 = atLeastOne(ldb);
  // Starts at 0 so that rank is still defined when the library refuses an argument and returns
  // before setting it.
  lapack_int effective = 0;
  lapack_int info = 0;
  LAPACK_dgelss(&m, &n, &nrhs, a, &lda1, b, &ldb1, s, &rcond, &effective, work, &lwork, &info);
  rank = effective;
  return info;
}

// Expects a matrix of full rank; a positive result means the triangular factor has a zero on its
// diagonal and no solution was computed. dgelss handles deficient rank through rcond.
int32_t dgels(char trans, int32_t m, int32_t n, int32_t nrhs, double* a, int32_t lda, double* b, int32_t ldb,
              double* work, int32_t lwork) {
  TAMRIX_KERNEL_CHECK(m >= 0 && n >= 0 && nrhs >= 0 && lda >= std::max(m, 1), "dgels shape");
  // As in dgelss, B is both input and output, and trans swaps which of m and n counts its rows, so
  // the larger is required either way.
  TAMRIX_KERNEL_CHECK(ldb >= std::max({m, n, 1}), "dgels rows of B");
  TAMRIX_KERNEL_CHECK(lwork >= std::max(1, std::min(m, n) + std::max({std::min(m, n), nrhs})), "dgels workspace");
  const Letter t(trans);
  const lapack_int lda1 = atLeastOne(lda);
  const lapack_int ldb1 = atLeastOne(ldb);
  lapack_int info = 0;
  LAPACK_dgels(t(), &m, &n, &nrhs, a, &lda1, b, &ldb1, work, &lwork, &info);
  return info;
}

int32_t dspevd(char jobz, char uplo, int32_t n, double* ap, double* w, double* z, int32_t ldz, double* work,
               int32_t lwork, int32_t* iwork, int32_t liwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dspevd shape");
  TAMRIX_KERNEL_CHECK(!wantsVectors(jobz) || ldz >= std::max(n, 1), "dspevd vectors");
  // Orders 0 and 1 skip the formulas. For n = 10 vectors need lwork 1 + 60 + 100 = 161 and liwork
  // 53, while values alone need 20 and 1.
  TAMRIX_KERNEL_CHECK(n <= 1 || (wantsVectors(jobz) ? lwork >= 1 + 6 * n + n * n && liwork >= 3 + 5 * n
                                                    : lwork >= 2 * n && liwork >= 1),
                      "dspevd workspace");
  const Letter jz(jobz);
  const Letter ul(uplo);
  const lapack_int ldz1 = atLeastOne(ldz);
  lapack_int info = 0;
  LAPACK_dspevd(jz(), ul(), &n, ap, w, z, &ldz1, work, &lwork, iwork, &liwork, &info);
  return info;
}

// No workspace length is passed, so nothing here can catch a short one: work must hold 3n doubles.
// The packed triangle in ap is overwritten.
int32_t dspev(char jobz, char uplo, int32_t n, double* ap, double* w, double* z, int32_t ldz, double* work) {
  TAMRIX_KERNEL_CHECK(n >= 0 && isValidUplo(uplo), "dspev shape");
  TAMRIX_KERNEL_CHECK(!wantsVectors(jobz) || ldz >= std::max(n, 1), "dspev vectors");
  const Letter jz(jobz);
  const Letter ul(uplo);
  const lapack_int ldz1 = atLeastOne(ldz);
  lapack_int info = 0;
  LAPACK_dspev(jz(), ul(), &n, ap, w, z, &ldz1, work, &info);
  return info;
}

// First step of the nonsymmetric route: dgehrd reduces to Hessenberg form, dorghr builds Q from
// what it leaves in a and tau, and dhseqr iterates. The 1-based ilo and ihi must stay the same
// throughout.
int32_t dgehrd(int32_t n, int32_t ilo, int32_t ihi, double* a, int32_t lda, double* tau, double* work,
               int32_t lwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && lda >= std::max(n, 1) && lwork >= std::max(n, 1), "dgehrd shape");
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dgehrd(&n, &ilo, &ihi, a, &lda1, tau, work, &lwork, &info);
  return info;
}

int32_t dorghr(int32_t n, int32_t ilo, int32_t ihi, double* a, int32_t lda, const double* tau, double* work,
               int32_t lwork) {
  // The reduction leaves ihi - ilo reflectors, so ilo = 1 and ihi = 6 need 5 doubles; the floor of
  // 1 covers ilo equal to ihi.
  TAMRIX_KERNEL_CHECK(n >= 0 && lda >= std::max(n, 1) && lwork >= std::max(ihi - ilo, 1), "dorghr shape");
  const lapack_int lda1 = atLeastOne(lda);
  lapack_int info = 0;
  LAPACK_dorghr(&n, &ilo, &ihi, a, &lda1, tau, work, &lwork, &info);
  return info;
}

// With compz 'V', z must already hold the Q from dorghr, which is updated in place; 'I' starts
// from the identity. A positive result means some eigenvalues did not converge.
int32_t dhseqr(char job, char compz, int32_t n, int32_t ilo, int32_t ihi, double* h, int32_t ldh, double* wr,
               double* wi, double* z, int32_t ldz, double* work, int32_t lwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && ldh >= std::max(n, 1) && lwork >= std::max(n, 1), "dhseqr shape");
  // z is not referenced for compz 'N', so its leading dimension matters only for the other
  // letters.
  TAMRIX_KERNEL_CHECK(compz == 'N' || compz == 'n' || ldz >= std::max(n, 1), "dhseqr vectors");
  const Letter jb(job);
  const Letter cz(compz);
  const lapack_int ldh1 = atLeastOne(ldh);
  const lapack_int ldz1 = atLeastOne(ldz);
  lapack_int info = 0;
  LAPACK_dhseqr(jb(), cz(), &n, &ilo, &ihi, h, &ldh1, wr, wi, z, &ldz1, work, &lwork, &info);
  return info;
}

int32_t dgeev(char jobvl, char jobvr, int32_t n, double* a, int32_t lda, double* wr, double* wi, double* vl,
              int32_t ldvl, double* vr, int32_t ldvr, double* work, int32_t lwork) {
  TAMRIX_KERNEL_CHECK(n >= 0 && lda >= std::max(n, 1), "dgeev shape");
  // Asking for either side's vectors raises the factor from 3 to 4: for n = 5, from 15 to 20
  // doubles.
  TAMRIX_KERNEL_CHECK(lwork >= std::max(1, (wantsVectors(jobvl) || wantsVectors(jobvr) ? 4 : 3) * n),
                      "dgeev workspace");
  const Letter jl(jobvl);
  const Letter jr(jobvr);
  const lapack_int lda1 = atLeastOne(lda);
  // Lets a caller who wants no vectors pass 0 for ldvl or ldvr, since the library still demands at
  // least 1.
  const lapack_int ldvl1 = atLeastOne(ldvl);
  const lapack_int ldvr1 = atLeastOne(ldvr);
  lapack_int info = 0;
  LAPACK_dgeev(jl(), jr(), &n, a, &lda1, wr, wi, vl, &ldvl1, vr, &ldvr1, work, &lwork, &info);
  return info;
}

}  // namespace tamrix::lapack
