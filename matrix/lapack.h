#pragma once
// Our door to LAPACK, beside the BLAS wrapper: nothing else in the tree calls
// a LAPACK symbol. Matrices are column-major with a leading dimension;
// character options are one letter, as in the published interface.

#include <cstdint>

namespace tamrix::lapack {

// The norm of the m x n block A: norm '1' or 'O' the largest absolute column
// sum, 'I' the largest absolute row sum (work: m doubles), 'F' or 'E' the
// Frobenius norm, 'M' the largest absolute element. 0 when m or n is 0.
[[nodiscard]] double dlange(char norm, int32_t m, int32_t n, const double* a, int32_t lda,
                            double* work);
// Solves op(T)*X = B in place for the packed triangle T (uplo 'U' or 'L'),
// nrhs right-hand sides with leading dimension ldb >= max(1, n). Answers 0, or
// k > 0 when T's k-th diagonal element is zero, B then unchanged.
[[nodiscard]] int32_t dtptrs(char uplo, char trans, char diag, int32_t n, int32_t nrhs,
                             const double* ap, double* b, int32_t ldb);

// Reorders the n columns of the m x n block X by the 1-based list k:
// forward, column j becomes old column k[j]; backward, old column j moves to
// k[j]. k is changed while the routine runs and restored on return.
void dlapmt(bool forward, int32_t m, int32_t n, double* x, int32_t ldx, int32_t* k);

}  // namespace tamrix::lapack
