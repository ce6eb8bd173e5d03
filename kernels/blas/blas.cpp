#include "kernels/blas/blas.h"

#include <cblas.h>

#include <cmath>
#include <cstddef>

#include "kernels/kernel_checks.h"

// The library's own call that ends its workers; weak, so that a library
// without it links too.
extern "C" [[gnu::weak]] int blas_thread_shutdown_();

namespace tamrix::blas {
namespace {

// The library starts its own worker threads by default. Our numeric work runs
// on the program's thread pool, so the library is held to the calling thread,
// once, before any call can reach it: this object lives in the same file as
// every wrapper, so it is linked and constructed whenever a wrapper is used.
//
// Lowering the count does not end the workers the library started when it
// loaded, and each of them spins for a while before it sleeps: about a second
// of processor time for nothing in every run. The program itself keeps the
// library from starting them (app/shell/deferred_libraries.cpp); in any
// other process using the wrappers they are ended here, through the call the
// library itself makes before a fork (declared at the top of this file); a
// later call that wanted more threads would start them again.
struct SingleThreadedLibrary {
  SingleThreadedLibrary() {
    openblas_set_num_threads(1);
    if (blas_thread_shutdown_ != nullptr) (void)blas_thread_shutdown_();
  }
};
const SingleThreadedLibrary kSingleThreadedLibrary;

// The library wants the lowest address of a vector with a negative stride and
// walks it from the far end; ours is the first element visited.
template <typename T>
T* lowestAddress(T* x, int32_t n, int32_t inc) {
  return inc < 0 ? x + static_cast<ptrdiff_t>(n - 1) * inc : x;
}

ptrdiff_t at(ptrdiff_t k, int32_t inc) { return k * inc; }

bool isTransposed(char trans) { return trans == 'T' || trans == 't'; }
bool isUpper(char uplo) { return uplo == 'U' || uplo == 'u'; }
bool isUnitDiagonal(char diag) { return diag == 'U' || diag == 'u'; }

// y = beta*y as the products begin it: beta 0 clears y (NA included) and
// beta 1 leaves it untouched.
void scaleByBeta(int32_t n, double beta, double* y, int32_t incy) {
  for (ptrdiff_t k = 0; k < n; ++k) {
    double& yk = y[at(k, incy)];
    if (beta == 0.0) {
      yk = 0.0;
    } else if (beta != 1.0) {
      yk = beta * yk;
    }
  }
}

// The standard matrix-vector product written out, for zero strides.
void gemvByLoops(bool transposed, int32_t m, int32_t n, double alpha, const double* a, int32_t lda,
                 const double* x, int32_t incx, double beta, double* y, int32_t incy) {
  scaleByBeta(transposed ? n : m, beta, y, incy);
  if (alpha == 0.0) return;
  for (ptrdiff_t j = 0; j < n; ++j) {
    const double* column = a + j * lda;
    if (transposed) {
      double sum = 0.0;
      for (ptrdiff_t i = 0; i < m; ++i) sum += column[i] * x[at(i, incx)];
      y[at(j, incy)] += alpha * sum;
    } else {
      const double t = alpha * x[at(j, incx)];
      for (ptrdiff_t i = 0; i < m; ++i) y[at(i, incy)] += t * column[i];
    }
  }
}

// The standard packed symmetric product written out, for zero strides.
void spmvByLoops(int32_t n, double alpha, const double* ap, const double* x, int32_t incx, double beta,
                 double* y, int32_t incy) {
  scaleByBeta(n, beta, y, incy);
  if (alpha == 0.0) return;
  ptrdiff_t diagonal = 0;
  for (ptrdiff_t j = 0; j < n; ++j) {
    const double t1 = alpha * x[at(j, incx)];
    double t2 = 0.0;
    y[at(j, incy)] += t1 * ap[diagonal];
    for (ptrdiff_t i = j + 1; i < n; ++i) {
      const double s = ap[diagonal + (i - j)];
      y[at(i, incy)] += t1 * s;
      t2 += s * x[at(i, incx)];
    }
    y[at(j, incy)] += alpha * t2;
    diagonal += n - j;
  }
}

}  // namespace

void dscal(int32_t n, double alpha, double* x, int32_t incx) {
  if (n <= 0) return;
  // Some library versions store zeros for alpha = 0 and skip stride 0.
  if (alpha == 0.0 || incx == 0) {
    for (ptrdiff_t k = 0; k < n; ++k) x[at(k, incx)] *= alpha;
    return;
  }
  cblas_dscal(n, alpha, lowestAddress(x, n, incx), incx < 0 ? -incx : incx);
}

void dcopy(int32_t n, const double* x, int32_t incx, double* y, int32_t incy) {
  if (n <= 0) return;
  if (incx == 0 || incy == 0) {
    for (ptrdiff_t k = 0; k < n; ++k) y[at(k, incy)] = x[at(k, incx)];
    return;
  }
  cblas_dcopy(n, lowestAddress(x, n, incx), incx, lowestAddress(y, n, incy), incy);
}

void daxpy(int32_t n, double alpha, const double* x, int32_t incx, double* y, int32_t incy) {
  if (n <= 0 || alpha == 0.0) return;
  // The library folds a zero stride into one multiplication by n.
  if (incx == 0 || incy == 0) {
    for (ptrdiff_t k = 0; k < n; ++k) y[at(k, incy)] += alpha * x[at(k, incx)];
    return;
  }
  cblas_daxpy(n, alpha, lowestAddress(x, n, incx), incx, lowestAddress(y, n, incy), incy);
}

double dasum(int32_t n, const double* x, int32_t incx) {
  if (n <= 0) return 0.0;
  if (incx == 0) return n * std::abs(x[0]);
  return cblas_dasum(n, lowestAddress(x, n, incx), incx);
}

double ddot(int32_t n, const double* x, int32_t incx, const double* y, int32_t incy) {
  if (n <= 0) return 0.0;
  if (incx == 0 || incy == 0) {
    double sum = 0.0;
    for (ptrdiff_t k = 0; k < n; ++k) sum += x[at(k, incx)] * y[at(k, incy)];
    return sum;
  }
  return cblas_ddot(n, lowestAddress(x, n, incx), incx, lowestAddress(y, n, incy), incy);
}

void dgemv(char trans, int32_t m, int32_t n, double alpha, const double* a, int32_t lda, const double* x,
           int32_t incx, double beta, double* y, int32_t incy) {
  if (m <= 0 || n <= 0 || (alpha == 0.0 && beta == 1.0)) return;
  TAMRIX_KERNEL_CHECK(lda >= m, "leading dimension below the row count");
  TAMRIX_KERNEL_CHECK(incy != 0, "a product vector needs a nonzero stride");
  const bool transposed = isTransposed(trans);
  if (incx == 0 || incy == 0) {
    gemvByLoops(transposed, m, n, alpha, a, lda, x, incx, beta, y, incy);
    return;
  }
  const int32_t lenX = transposed ? m : n;
  const int32_t lenY = transposed ? n : m;
  cblas_dgemv(CblasColMajor, transposed ? CblasTrans : CblasNoTrans, m, n, alpha, a, lda,
              lowestAddress(x, lenX, incx), incx, beta, lowestAddress(y, lenY, incy), incy);
}

void dspmv(int32_t n, double alpha, const double* ap, const double* x, int32_t incx, double beta, double* y,
           int32_t incy) {
  if (n <= 0 || (alpha == 0.0 && beta == 1.0)) return;
  TAMRIX_KERNEL_CHECK(incy != 0, "a product vector needs a nonzero stride");
  if (incx == 0 || incy == 0) {
    spmvByLoops(n, alpha, ap, x, incx, beta, y, incy);
    return;
  }
  cblas_dspmv(CblasColMajor, CblasLower, n, alpha, ap, lowestAddress(x, n, incx), incx, beta,
              lowestAddress(y, n, incy), incy);
}

void dgemm(char transA, char transB, int32_t m, int32_t n, int32_t k, double alpha, const double* a,
           int32_t lda, const double* b, int32_t ldb, double beta, double* c, int32_t ldc) {
  if (m <= 0 || n <= 0) return;
  TAMRIX_KERNEL_CHECK(ldc >= m, "leading dimension below the row count");
  if (k <= 0 || alpha == 0.0) {
    // Only the scaling is left; the library may read C even for beta = 0.
    for (ptrdiff_t j = 0; j < n; ++j) {
      double* column = c + j * ldc;
      for (ptrdiff_t i = 0; i < m; ++i) column[i] = beta == 0.0 ? 0.0 : beta * column[i];
    }
    return;
  }
  cblas_dgemm(CblasColMajor, isTransposed(transA) ? CblasTrans : CblasNoTrans,
              isTransposed(transB) ? CblasTrans : CblasNoTrans, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

void dsyrkLowerTrans(int32_t n, int32_t k, double alpha, const double* a, int32_t lda, double beta, double* c,
                     int32_t ldc) {
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(ldc >= n, "leading dimension below the order");
  if (k <= 0 || alpha == 0.0) {
    for (ptrdiff_t j = 0; j < n; ++j) {
      double* column = c + j * ldc;
      for (ptrdiff_t i = j; i < n; ++i) column[i] = beta == 0.0 ? 0.0 : beta * column[i];
    }
    return;
  }
  TAMRIX_KERNEL_CHECK(lda >= k, "leading dimension below the row count");
  cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, n, k, alpha, a, lda, beta, c, ldc);
}

void dtrmv(char uplo, char trans, char diag, int32_t n, const double* a, int32_t lda, double* x,
           int32_t incx) {
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(incx != 0, "a triangular product needs a nonzero stride");
  TAMRIX_KERNEL_CHECK(lda >= n, "leading dimension below the order");
  cblas_dtrmv(CblasColMajor, isUpper(uplo) ? CblasUpper : CblasLower,
              isTransposed(trans) ? CblasTrans : CblasNoTrans,
              isUnitDiagonal(diag) ? CblasUnit : CblasNonUnit, n, a, lda, lowestAddress(x, n, incx), incx);
}

void dtpsv(char uplo, char trans, char diag, int32_t n, const double* ap, double* x, int32_t incx) {
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(incx != 0, "a triangular solve needs a nonzero stride");
  cblas_dtpsv(CblasColMajor, isUpper(uplo) ? CblasUpper : CblasLower,
              isTransposed(trans) ? CblasTrans : CblasNoTrans,
              isUnitDiagonal(diag) ? CblasUnit : CblasNonUnit, n, ap, lowestAddress(x, n, incx), incx);
}

void dspr(int32_t n, double alpha, const double* x, int32_t incx, double* ap) {
  if (n <= 0 || alpha == 0.0) return;
  if (incx == 0) {
    // Every element is x[0]: S += alpha*x0^2 everywhere.
    const double t = alpha * x[0] * x[0];
    const ptrdiff_t total = static_cast<ptrdiff_t>(n) * (n + 1) / 2;
    for (ptrdiff_t e = 0; e < total; ++e) ap[e] += t;
    return;
  }
  cblas_dspr(CblasColMajor, CblasLower, n, alpha, lowestAddress(x, n, incx), incx, ap);
}

void dgthr(int32_t n, const double* y, double* x, const int32_t* indx, int32_t indexBase) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    TAMRIX_KERNEL_CHECK(indx[i] >= indexBase, "index list entry before the array's start");
    x[i] = y[static_cast<ptrdiff_t>(indx[i]) - indexBase];
  }
}

void dsctr(int32_t n, const double* x, const int32_t* indx, double* y, int32_t indexBase) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    TAMRIX_KERNEL_CHECK(indx[i] >= indexBase, "index list entry before the array's start");
    y[static_cast<ptrdiff_t>(indx[i]) - indexBase] = x[i];
  }
}

void daxpyi(int32_t n, double a, const double* x, const int32_t* indx, double* y, int32_t indexBase) {
  for (ptrdiff_t i = 0; i < n; ++i) {
    TAMRIX_KERNEL_CHECK(indx[i] >= indexBase, "index list entry before the array's start");
    y[static_cast<ptrdiff_t>(indx[i]) - indexBase] += a * x[i];
  }
}

double ddoti(int32_t n, const double* x, const int32_t* indx, const double* y, int32_t indexBase) {
  double sum = 0.0;
  for (ptrdiff_t i = 0; i < n; ++i) {
    TAMRIX_KERNEL_CHECK(indx[i] >= indexBase, "index list entry before the array's start");
    sum += x[i] * y[static_cast<ptrdiff_t>(indx[i]) - indexBase];
  }
  return sum;
}

int32_t libraryThreadCount() { return openblas_get_num_threads(); }

void dswap(int32_t n, double* x, int32_t incx, double* y, int32_t incy) {
  if (n <= 0) return;
  if (incx == 0 || incy == 0) {
    for (ptrdiff_t k = 0; k < n; ++k) {
      const double t = x[at(k, incx)];
      x[at(k, incx)] = y[at(k, incy)];
      y[at(k, incy)] = t;
    }
    return;
  }
  cblas_dswap(n, lowestAddress(x, n, incx), incx, lowestAddress(y, n, incy), incy);
}

void drotg(double a, double b, double& r, double& c, double& s) {
  cblas_drotg(&a, &b, &c, &s);
  r = a;
}

double dnrm2(int32_t n, const double* x, int32_t incx) {
  if (n <= 0) return 0.0;
  if (incx == 0) return std::sqrt(static_cast<double>(n)) * std::fabs(x[0]);
  // The norm does not depend on the direction of the walk.
  return cblas_dnrm2(n, lowestAddress(x, n, incx), incx < 0 ? -incx : incx);
}

void dger(int32_t m, int32_t n, double alpha, const double* x, int32_t incx, const double* y, int32_t incy,
          double* a, int32_t lda) {
  if (m <= 0 || n <= 0 || alpha == 0.0) return;
  TAMRIX_KERNEL_CHECK(lda >= m, "leading dimension below the row count");
  if (incx == 0 || incy == 0) {
    for (ptrdiff_t j = 0; j < n; ++j) {
      const double t = alpha * y[at(j, incy)];
      double* column = a + j * lda;
      for (ptrdiff_t i = 0; i < m; ++i) column[i] += t * x[at(i, incx)];
    }
    return;
  }
  cblas_dger(CblasColMajor, m, n, alpha, lowestAddress(x, m, incx), incx, lowestAddress(y, n, incy), incy, a,
             lda);
}

void dspr2(int32_t n, double alpha, const double* x, int32_t incx, const double* y, int32_t incy,
           double* ap) {
  if (n <= 0 || alpha == 0.0) return;
  if (incx == 0 || incy == 0) {
    ptrdiff_t diagonal = 0;
    for (ptrdiff_t j = 0; j < n; ++j) {
      const double xj = alpha * x[at(j, incx)];
      const double yj = alpha * y[at(j, incy)];
      for (ptrdiff_t i = j; i < n; ++i) {
        ap[diagonal + (i - j)] += x[at(i, incx)] * yj + y[at(i, incy)] * xj;
      }
      diagonal += n - j;
    }
    return;
  }
  cblas_dspr2(CblasColMajor, CblasLower, n, alpha, lowestAddress(x, n, incx), incx, lowestAddress(y, n, incy),
              incy, ap);
}

void dtpmv(char uplo, char trans, char diag, int32_t n, const double* ap, double* x, int32_t incx) {
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(incx != 0, "a triangular product needs a nonzero stride");
  cblas_dtpmv(CblasColMajor, isUpper(uplo) ? CblasUpper : CblasLower,
              isTransposed(trans) ? CblasTrans : CblasNoTrans,
              isUnitDiagonal(diag) ? CblasUnit : CblasNonUnit, n, ap, lowestAddress(x, n, incx), incx);
}

}  // namespace tamrix::blas
