#pragma once
// Our door to the optimised BLAS. Nothing else in the tree includes a BLAS
// header or calls a BLAS symbol; the LAPACK wrappers of the matrix engine sit
// beside this file in the same way.
//
// Vectors follow the kernels' convention, not the library's: `x` is the first
// element visited and element k is x[k*incx], also for a negative stride (the
// walk goes towards lower addresses from x) and for a zero stride (the same
// element n times). The wrapper turns that into the library's convention and
// handles zero strides itself, which the library refuses or shortcuts.
//
// Counts of zero or less do nothing, as in the library. Results are the
// library's standard ones; where the library is free to differ between
// versions (dscal by zero) the wrapper fixes the result.

#include <cstdint>

namespace tamrix::blas {

// x = alpha*x element by element; alpha = 0 multiplies too, so NA stays NA.
void dscal(int32_t n, double alpha, double* x, int32_t incx);
// y = x.
void dcopy(int32_t n, const double* x, int32_t incx, double* y, int32_t incy);
// y = alpha*x + y; alpha = 0 leaves y untouched without reading x.
void daxpy(int32_t n, double alpha, const double* x, int32_t incx, double* y, int32_t incy);
// The sum of the absolute values of x.
[[nodiscard]] double dasum(int32_t n, const double* x, int32_t incx);
// The dot product x'y.
[[nodiscard]] double ddot(int32_t n, const double* x, int32_t incx, const double* y, int32_t incy);

// y = alpha*op(A)*x + beta*y for the column-major m x n block A (lda >= m);
// trans 'T' or 't' selects A', anything else A. beta = 0 does not read y.
// Here and in dspmv, x may have a zero stride (every element the same) but y
// may not.
void dgemv(char trans, int32_t m, int32_t n, double alpha, const double* a, int32_t lda, const double* x,
           int32_t incx, double beta, double* y, int32_t incy);
// y = alpha*S*x + beta*y for the symmetric n x n matrix S held as its lower
// packed triangle (column by column, rows j..n-1 of column j).
void dspmv(int32_t n, double alpha, const double* ap, const double* x, int32_t incx, double beta, double* y,
           int32_t incy);

// C = alpha*op(A)*op(B) + beta*C for the column-major m x n block C, with
// op(A) m x k and op(B) k x n; transA and transB 'T' or 't' select the
// transpose. k <= 0 or alpha = 0 only scales C; beta = 0 does not read C.
void dgemm(char transA, char transB, int32_t m, int32_t n, int32_t k, double alpha, const double* a,
           int32_t lda, const double* b, int32_t ldb, double beta, double* c, int32_t ldc);
// The lower triangle of C = alpha*A'A + beta*C for the column-major k x n
// block A (lda >= k) and the n x n block C (ldc >= n); the strict upper
// triangle is not touched. k <= 0 or alpha = 0 only scales the triangle;
// beta = 0 does not read C.
void dsyrkLowerTrans(int32_t n, int32_t k, double alpha, const double* a, int32_t lda, double beta, double* c,
                     int32_t ldc);
// x = op(T)*x for the n x n triangle T of A: uplo 'U' or 'u' the upper one,
// else the lower; diag 'U' or 'u' takes its diagonal as ones. incx is nonzero.
void dtrmv(char uplo, char trans, char diag, int32_t n, const double* a, int32_t lda, double* x,
           int32_t incx);
// x = op(T)^-1*x for the triangle T held packed (uplo as in dtrmv; the upper
// triangle packed by columns, the lower as in dspmv). incx is nonzero.
void dtpsv(char uplo, char trans, char diag, int32_t n, const double* ap, double* x, int32_t incx);
// S = alpha*x*x' + S for the symmetric S held as its lower packed triangle.
void dspr(int32_t n, double alpha, const double* x, int32_t incx, double* ap);

// Sparse level-1 routines over index lists. A list entry e names the dense
// element e - indexBase: the published routines count from 1 (the default),
// our own 0-based lists pass 0. Subtracting the base from the entry, rather
// than moving the dense array's address down, keeps every pointer inside it.
// The dense arrays are read or written at stride 1.

// x[i] = y[indx[i]] (gather).
void dgthr(int32_t n, const double* y, double* x, const int32_t* indx, int32_t indexBase = 1);
// y[indx[i]] = x[i] (scatter).
void dsctr(int32_t n, const double* x, const int32_t* indx, double* y, int32_t indexBase = 1);
// y[indx[i]] += a*x[i]; every listed element is visited, also for a = 0.
void daxpyi(int32_t n, double a, const double* x, const int32_t* indx, double* y, int32_t indexBase = 1);
// Sum of x[i]*y[indx[i]] in order.
[[nodiscard]] double ddoti(int32_t n, const double* x, const int32_t* indx, const double* y,
                           int32_t indexBase = 1);

// Number of threads the library itself uses. It is one: the program runs its
// numeric work on its own thread pool, and the library's threads would
// compete with the pool's workers for the same cores.
[[nodiscard]] int32_t libraryThreadCount();

// Interchanges x and y element by element.
void dswap(int32_t n, double* x, int32_t incx, double* y, int32_t incy);

// Rotations and packed triangular products of the decompositions and
// factor updates.

// The plane rotation that zeroes b against a: c*a + s*b = r and
// -s*a + c*b = 0 (r carries the library's sign convention).
void drotg(double a, double b, double& r, double& c, double& s);

// The Euclidean norm, rank-one and rank-two updates and the packed
// triangular product of the cross products, the long-run covariances and the
// trust-region step.

// The Euclidean norm of x, without overflow or underflow in the squares.
[[nodiscard]] double dnrm2(int32_t n, const double* x, int32_t incx);
// A = alpha*x*y' + A for the column-major m x n block A (lda >= m).
void dger(int32_t m, int32_t n, double alpha, const double* x, int32_t incx, const double* y, int32_t incy,
          double* a, int32_t lda);
// S = alpha*(x*y' + y*x') + S for the symmetric S held as its lower packed triangle.
void dspr2(int32_t n, double alpha, const double* x, int32_t incx, const double* y, int32_t incy, double* ap);
// x = op(T)*x for the packed triangle T (uplo, trans and diag as in dtpsv).
void dtpmv(char uplo, char trans, char diag, int32_t n, const double* ap, double* x, int32_t incx);

}  // namespace tamrix::blas
