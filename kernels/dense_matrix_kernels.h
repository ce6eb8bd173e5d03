#pragma once
// Kernels over column-major blocks of doubles with a leading dimension:
// element (i, j) of an m x n block A is A[i + j*lda], lda >= m. A transpose
// flag 'T' or 't' selects op(A) = A' (A is then stored n x m and column j of
// the result is row j of A), any other character op(A) = A. Every argument is
// by address except where marked. m and n are the dimensions of the block
// written; m <= 0 or n <= 0 writes nothing and sums are 0. NA takes part in
// the arithmetic like any double, except where a factor 0 stores zeros.
//
// A kernel works column by column, or in one call over all m*n elements when
// every block involved is contiguous (leading dimension m) and untransposed.

#include <cstdint>

namespace tamrix {

// A[i, j] = alpha.
void fillDoubleMatrix(const int32_t* m, const int32_t* n, const double* alpha, double* a, const int32_t* lda);
// A = alpha*A; alpha = 1 writes nothing, alpha = 0 stores zeros.
void scaleDoubleMatrix(const int32_t* m, const int32_t* n, const double* alpha, double* a,
                       const int32_t* lda);
// A[i, j] += alpha; alpha = 0 writes nothing.
void addScalarDoubleMatrix(const int32_t* m, const int32_t* n, const double* alpha, double* a,
                           const int32_t* lda);
// A[i, j] += alpha*x[i*incx] for every column j; a row whose addend is 0 is
// not written.
void addScaledVectorToColumns(const int32_t* m, const int32_t* n, const double* alpha, const double* x,
                              const int32_t* incx, double* a, const int32_t* lda);

// Row and column scaling by powers: A[i, j] *= x[i*incx]^p, w_i^p with
// w_i = x[idx[i]] (idx given) or x[i], and d[j*incd]^p.
void scaleMatrixRowsByStridedPower(const int32_t* m, const int32_t* n, const double* p, const double* x,
                                   const int32_t* incx, double* a, const int32_t* lda);
void scaleMatrixRowsByVectorPower(const int32_t* m, const int32_t* n, const double* p, const double* x,
                                  const int32_t* idx, double* a, const int32_t* lda);
void scaleColumnsByPower(const int32_t* m, const int32_t* n, const double* p, const double* d,
                         const int32_t* incd, double* a, const int32_t* lda);
// B[i, j] = B[i, j]*op(A)[i, j]^p, with the direct exponents of the
// element-wise power kernels.
void multiplyMatrixByPower(const char* trans, const int32_t* m, const int32_t* n, const double* p,
                           const double* a, const int32_t* lda, double* b, const int32_t* ldb);

// B = alpha*op(A) + B; alpha = 0 leaves B untouched.
void axpyDoubleMatrix(const char* trans, const int32_t* m, const int32_t* n, const double* alpha,
                      const double* a, const int32_t* lda, double* b, const int32_t* ldb);
// B = op(A).
void copyDoubleMatrix(const char* trans, const int32_t* m, const int32_t* n, const double* a,
                      const int32_t* lda, double* b, const int32_t* ldb);
// B = alpha*op(A), column by column.
void scaleCopyDoubleMatrix(const char* trans, const int32_t* m, const int32_t* n, const double* alpha,
                           const double* a, const int32_t* lda, double* b, const int32_t* ldb);
// C = op(A) + op(B) and C = op(A) - op(B); with both transposed C is built
// row by row.
void addDoubleMatrices(const char* transA, const char* transB, const int32_t* m, const int32_t* n,
                       const double* a, const int32_t* lda, const double* b, const int32_t* ldb, double* c,
                       const int32_t* ldc);
void subtractDoubleMatrices(const char* transA, const char* transB, const int32_t* m, const int32_t* n,
                            const double* a, const int32_t* lda, const double* b, const int32_t* ldb,
                            double* c, const int32_t* ldc);

// By value: A = alpha*(A + A') for an n x n block (the diagonal doubles).
void symmetrizeSum(int32_t n, double alpha, double* a, int32_t lda);

// The sum over columns c < m of w[c*incw]*(a'X[., c]), X being n x m.
[[nodiscard]] double bilinearFormColumns(const int32_t* n, const int32_t* m, const double* x,
                                         const int32_t* ldx, const double* a, const int32_t* inca,
                                         const double* w, const int32_t* incw);

}  // namespace tamrix
