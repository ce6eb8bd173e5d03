#pragma once
// Kernels over symmetric (or triangular) matrices held as their lower packed
// triangle: column j holds rows j..n-1, so element (i, j), i >= j, sits at
// j*n - j*(j-1)/2 + (i - j) and the triangle takes n*(n+1)/2 doubles. An
// upper triangle is stored by transposing it into this form. Dense operands
// follow dense_matrix_kernels.h. Every argument is by address except where
// marked; n <= 0 writes nothing and sums are 0.

#include <cstdint>

namespace tamrix {

// AP = the triangle of A chosen by uplo ('U' or 'u' upper, else lower) in
// lower packed form; diag 'U' or 'u' stores 1 on the diagonal instead.
void packTriangle(const char* uplo, const char* diag, const int32_t* n, const double* a, const int32_t* lda,
                  double* ap);
// Writes the lower triangle of A (uplo 'L' or 'l') or the upper one (as the
// transpose) from AP; the other triangle is not touched.
void unpackTriangle(const int32_t* n, const double* ap, const char* uplo, double* a, const int32_t* lda);
// Writes the whole n x n symmetric matrix into A.
void unpackSymmetric(const int32_t* n, const double* ap, double* a, const int32_t* lda);

// By value: CP(i, j) = alpha*(A[i, j] + A[j, i]) + beta*CP(i, j) for i >= j;
// beta = 0 does not read CP.
void packSymmetrizedSum(int32_t n, double* cp, const double* a, int32_t lda, double alpha, double beta);

// CP = alpha*P*Q + beta*CP on the lower triangle, P = op(A) n x k and
// Q = op(B) k x n. k <= 0 only scales CP by beta (beta = 0 stores zeros).
void symmetricRankKUpdatePacked(const char* transA, const char* transB, const int32_t* n, const int32_t* k,
                                const double* alpha, const double* a, const int32_t* lda, const double* b,
                                const int32_t* ldb, const double* beta, double* cp);

// Y = alpha*S*op(X) + beta*Y (side 'L' or 'l', S n x n, Y n x m) or
// Y = alpha*op(X)*S + beta*Y (any other side, S m x m, Y n x m).
void symmPackedTimesColumns(const char* side, const char* trans, const int32_t* n, const int32_t* m,
                            const double* alpha, const double* sp, const double* x, const int32_t* ldx,
                            const double* beta, double* y, const int32_t* ldy);

// x'Sx.
[[nodiscard]] double quadraticFormPacked(const int32_t* n, const double* sp, const double* x,
                                         const int32_t* incx);

// By value: adds one block of r rows of the cross product X'WX to the lower
// packed matrix SP of order `order` (>= k): for columns i < k - skip,
// SP(i..k-1, i) = alpha*X[., i..k-1]'u + beta*SP(i..k-1, i), with u the
// column X[., i], or w*X[., i] element-wise (formed in `work`, r doubles)
// when the row weights w are given. X is r x k with leading dimension ldx.
void packedCrossProductBlock(int32_t k, int32_t r, double alpha, const double* x, int32_t ldx, double beta,
                             double* sp, int32_t order, int32_t skip, const double* w, double* work);

}  // namespace tamrix
