#pragma once
// Our door to LAPACK, beside the BLAS wrapper: nothing else in the tree calls
// a LAPACK symbol. Matrices are column-major with a leading dimension;
// character options are one letter, as in the published interface.

#include <cstdint>

namespace tamrix::lapack {

// The norm of the m x n block A: norm '1' or 'O' the largest absolute column
// sum, 'I' the largest absolute row sum (work: m doubles), 'F' or 'E' the
// Frobenius norm, 'M' the largest absolute element. 0 when m or n is 0.
[[nodiscard]] double dlange(char norm, int32_t m, int32_t n, const double* a, int32_t lda, double* work);
// Solves op(T)*X = B in place for the packed triangle T (uplo 'U' or 'L'),
// nrhs right-hand sides with leading dimension ldb >= max(1, n). Answers 0, or
// k > 0 when T's k-th diagonal element is zero, B then unchanged.
[[nodiscard]] int32_t dtptrs(char uplo, char trans, char diag, int32_t n, int32_t nrhs, const double* ap,
                             double* b, int32_t ldb);

// Reorders the n columns of the m x n block X by the 1-based list k:
// forward, column j becomes old column k[j]; backward, old column j moves to
// k[j]. k is changed while the routine runs and restored on return.
void dlapmt(bool forward, int32_t m, int32_t n, double* x, int32_t ldx, int32_t* k);

// Factorisations, solves, inverses and condition estimates. Each answers
// LAPACK's info: 0 success, k > 0 the routine's own failure (a zero pivot, a
// minor that is not positive), k < 0 an argument refused. Pivot arrays are
// 1-based, as the library keeps them. Every caller checks the answer. The
// condition estimates give NaN for a NaN matrix norm and 0 for an infinite
// one without calling the library, whose versions differ there.

// LU with partial pivoting of the m x n block A; ipiv receives min(m, n) entries.
[[nodiscard]] int32_t dgetrf(int32_t m, int32_t n, double* a, int32_t lda, int32_t* ipiv);
// Solves op(A)*X = B with the LU factors of the n x n A.
[[nodiscard]] int32_t dgetrs(char trans, int32_t n, int32_t nrhs, const double* a, int32_t lda,
                             const int32_t* ipiv, double* b, int32_t ldb);
// The inverse from the LU factors; lwork >= max(1, n).
[[nodiscard]] int32_t dgetri(int32_t n, double* a, int32_t lda, const int32_t* ipiv, double* work,
                             int32_t lwork);
// Reciprocal condition estimate of A from its LU factors in the norm '1' or
// 'I', given that norm of A; work 4n doubles, iwork n.
[[nodiscard]] int32_t dgecon(char norm, int32_t n, const double* a, int32_t lda, double anorm, double& rcond,
                             double* work, int32_t* iwork);
// Reciprocal condition estimate of the n x n triangle of A; work 3n, iwork n.
[[nodiscard]] int32_t dtrcon(char norm, char uplo, char diag, int32_t n, const double* a, int32_t lda,
                             double& rcond, double* work, int32_t* iwork);

// The norm of the packed symmetric matrix (norm as in dlange; work n doubles
// for '1', 'O' and 'I').
[[nodiscard]] double dlansp(char norm, char uplo, int32_t n, const double* ap, double* work);
// The norm of the symmetric band matrix with k sub-diagonals held in ab
// (leading dimension ldab >= k + 1); work as in dlansp.
[[nodiscard]] double dlansb(char norm, char uplo, int32_t n, int32_t k, const double* ab, int32_t ldab,
                            double* work);

// Householder QR of the m x n block A; tau receives min(m, n) scalars;
// lwork >= max(1, n).
[[nodiscard]] int32_t dgeqrf(int32_t m, int32_t n, double* a, int32_t lda, double* tau, double* work,
                             int32_t lwork);
// The first n columns of Q from k reflectors (m >= n >= k); lwork >= max(1, n).
[[nodiscard]] int32_t dorgqr(int32_t m, int32_t n, int32_t k, double* a, int32_t lda, const double* tau,
                             double* work, int32_t lwork);
// C = op(Q)*C (side 'L') or C*op(Q) for the m x n block C and k reflectors;
// lwork >= max(1, n) for side 'L', max(1, m) otherwise.
[[nodiscard]] int32_t dormqr(char side, char trans, int32_t m, int32_t n, int32_t k, const double* a,
                             int32_t lda, const double* tau, double* c, int32_t ldc, double* work,
                             int32_t lwork);

// Packed Cholesky: factor, inverse from the factor, solve, condition estimate
// (work 3n doubles, iwork n).
[[nodiscard]] int32_t dpptrf(char uplo, int32_t n, double* ap);
[[nodiscard]] int32_t dpptri(char uplo, int32_t n, double* ap);
[[nodiscard]] int32_t dpptrs(char uplo, int32_t n, int32_t nrhs, const double* ap, double* b, int32_t ldb);
[[nodiscard]] int32_t dppcon(char uplo, int32_t n, const double* ap, double anorm, double& rcond,
                             double* work, int32_t* iwork);

// Packed symmetric indefinite (Bunch-Kaufman): factor, inverse (work n
// doubles), solve, condition estimate (work 2n doubles, iwork n).
[[nodiscard]] int32_t dsptrf(char uplo, int32_t n, double* ap, int32_t* ipiv);
[[nodiscard]] int32_t dsptri(char uplo, int32_t n, double* ap, const int32_t* ipiv, double* work);
[[nodiscard]] int32_t dsptrs(char uplo, int32_t n, int32_t nrhs, const double* ap, const int32_t* ipiv,
                             double* b, int32_t ldb);
[[nodiscard]] int32_t dspcon(char uplo, int32_t n, const double* ap, const int32_t* ipiv, double anorm,
                             double& rcond, double* work, int32_t* iwork);

// Band Cholesky with kd sub-diagonals (ldab >= kd + 1) and its condition
// estimate (work 3n doubles, iwork n).
[[nodiscard]] int32_t dpbtrf(char uplo, int32_t n, int32_t kd, double* ab, int32_t ldab);
[[nodiscard]] int32_t dpbcon(char uplo, int32_t n, int32_t kd, const double* ab, int32_t ldab, double anorm,
                             double& rcond, double* work, int32_t* iwork);

// Singular value and eigen decompositions. Each answers LAPACK's info as
// above: k > 0 means the iteration did not converge. Workspaces are the
// caller's, of the fixed sizes given; the engine's routines take them from
// the thread's stack allocator and never ask the library for a size.

// What the engine's decomposition routines answer in place of LAPACK's info
// when their workspace could not be had (error 2 is already set); the
// library never answers it.
inline constexpr int32_t kNoWorkspaceInfo = -1000;

// Singular values (jobz 'N') of the m x n block A, destroyed; s receives
// min(m, n) values, descending. lwork >= 3k + max(max(m, n), 7k) with
// k = min(m, n) (at least 1), iwork 8k.
[[nodiscard]] int32_t dgesdd(char jobz, int32_t m, int32_t n, double* a, int32_t lda, double* s, double* u,
                             int32_t ldu, double* vt, int32_t ldvt, double* work, int32_t lwork,
                             int32_t* iwork);
// The singular value decomposition by QR iteration; jobu 'O' puts the first
// k columns of U into A, jobvt 'S' the first k rows of V' into vt.
// lwork >= max(3k + max(m, n), 5k, 1).
[[nodiscard]] int32_t dgesvd(char jobu, char jobvt, int32_t m, int32_t n, double* a, int32_t lda, double* s,
                             double* u, int32_t ldu, double* vt, int32_t ldvt, double* work, int32_t lwork);
// The minimum-norm least-squares solution of the m x n A (destroyed: its
// first min(m, n) rows receive V') against the nrhs columns of B (leading
// dimension ldb >= max(1, m, n)), which receive the solutions in their first
// n rows; s the min(m, n) singular values, descending, and rank the
// effective rank, singular values at or below rcond times the largest
// counting as zero (rcond < 0: machine precision). lwork >= 3k + max(2k,
// max(m, n), nrhs) with k = min(m, n), at least 1.
[[nodiscard]] int32_t dgelss(int32_t m, int32_t n, int32_t nrhs, double* a, int32_t lda, double* b,
                             int32_t ldb, double* s, double rcond, int32_t& rank, double* work,
                             int32_t lwork);
// The least-squares (m >= n) or minimum-norm (m < n) solution of the
// full-rank m x n A (trans 'N'; destroyed: its QR or LQ factors) against the
// nrhs columns of B (leading dimension ldb >= max(1, m, n)), which receive
// the solutions in their first n rows. A positive result i: the i-th
// diagonal element of the triangular factor is zero, A is rank deficient.
// lwork >= max(1, min(m, n) + max(min(m, n), nrhs)).
[[nodiscard]] int32_t dgels(char trans, int32_t m, int32_t n, int32_t nrhs, double* a, int32_t lda, double* b,
                            int32_t ldb, double* work, int32_t lwork);
// Eigenvalues (ascending) and, with jobz 'V', eigenvectors (columns of z) of
// the packed symmetric matrix ap, destroyed. Divide and conquer: lwork >=
// 1 + 6n + n^2 and liwork >= 3 + 5n for vectors, 2n and 1 for values alone
// (1 and 1 for n <= 1). QR iteration: work 3n.
[[nodiscard]] int32_t dspevd(char jobz, char uplo, int32_t n, double* ap, double* w, double* z, int32_t ldz,
                             double* work, int32_t lwork, int32_t* iwork, int32_t liwork);
[[nodiscard]] int32_t dspev(char jobz, char uplo, int32_t n, double* ap, double* w, double* z, int32_t ldz,
                            double* work);
// Hessenberg reduction of the n x n A (rows and columns ilo..ihi, 1-based),
// the orthogonal factor formed from its reflectors, and the Schur form of
// the Hessenberg matrix (job 'S'; compz 'V' multiplies z by the Schur
// vectors). lwork >= max(1, n) for each.
[[nodiscard]] int32_t dgehrd(int32_t n, int32_t ilo, int32_t ihi, double* a, int32_t lda, double* tau,
                             double* work, int32_t lwork);
[[nodiscard]] int32_t dorghr(int32_t n, int32_t ilo, int32_t ihi, double* a, int32_t lda, const double* tau,
                             double* work, int32_t lwork);
[[nodiscard]] int32_t dhseqr(char job, char compz, int32_t n, int32_t ilo, int32_t ihi, double* h,
                             int32_t ldh, double* wr, double* wi, double* z, int32_t ldz, double* work,
                             int32_t lwork);
// Eigenvalues (real and imaginary parts; a complex pair is adjacent, the
// positive imaginary part first) and optional eigenvectors of the general
// n x n A, destroyed. lwork >= max(1, 3n) without vectors, 4n with them.
[[nodiscard]] int32_t dgeev(char jobvl, char jobvr, int32_t n, double* a, int32_t lda, double* wr, double* wi,
                            double* vl, int32_t ldvl, double* vr, int32_t ldvr, double* work, int32_t lwork);

}  // namespace tamrix::lapack
