// Products, transposes and double-double cross products of estimators'
// dense buffers.

#include "matrix/products/dense_products.h"

#include <cstddef>

#include "kernels/blas/blas.h"
#include "kernels/compensated_kernels.h"

namespace tamrix {

void multiplyDense(double* c, const double* a, bool transposeA, const double* b, bool transposeB, int32_t p,
                   int32_t m, int32_t q) {
  if (p <= 0 || q <= 0) return;
  if (m <= 0) {
    for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(p) * q; ++i) c[i] = 0.0;
    return;
  }
  blas::dgemm(transposeA ? 'T' : 'N', transposeB ? 'T' : 'N', p, q, m, 1.0, a, transposeA ? m : p, b,
              transposeB ? q : m, 0.0, c, p);
}

void transposeDense(double* t, const double* a, int32_t p, int32_t q) {
  for (int32_t j = 0; j < q; ++j)
    for (int32_t i = 0; i < p; ++i)
      t[static_cast<ptrdiff_t>(i) * q + j] = a[static_cast<ptrdiff_t>(j) * p + i];
}

void crossProductExact(double* c, int32_t ldc, const double* a, int32_t lda, int32_t p, const double* b,
                       int32_t ldb, int32_t q, int32_t n, const double* w) {
  const bool same = a == b && lda == ldb && p == q;
  for (int32_t j = 0; j < q; ++j) {
    const double* v = b + static_cast<ptrdiff_t>(j) * ldb;
    for (int32_t i = same ? j : 0; i < p; ++i) {
      const double* u = a + static_cast<ptrdiff_t>(i) * lda;
      DoubleDouble sum;
      for (int32_t r = 0; r < n; ++r) {
        const DoubleDouble term = twoProduct(u[r], v[r]);
        sum = addDoubleDouble(sum, w != nullptr ? multiplyDoubleDouble(term, w[r]) : term);
      }
      c[static_cast<ptrdiff_t>(j) * ldc + i] = roundDoubleDouble(sum);
      if (same) c[static_cast<ptrdiff_t>(i) * ldc + j] = c[static_cast<ptrdiff_t>(j) * ldc + i];
    }
  }
}

double dotExact(const double* u, const double* v, int32_t n) {
  double out = 0.0;
  crossProductExact(&out, 1, u, n, 1, v, n, 1, n);
  return out;
}

std::vector<double> denseProduct(const std::vector<double>& a, int32_t p, int32_t m,
                                 const std::vector<double>& b, int32_t q) {
  std::vector<double> c(static_cast<size_t>(p) * q, 0.0);
  multiplyDense(c.data(), a.data(), false, b.data(), false, p, m, q);
  return c;
}

std::vector<double> denseTranspose(const std::vector<double>& a, int32_t p, int32_t q) {
  std::vector<double> t(static_cast<size_t>(p) * q);
  transposeDense(t.data(), a.data(), p, q);
  return t;
}

std::vector<double> denseCrossProduct(const std::vector<double>& a, int32_t p, const std::vector<double>& b,
                                      int32_t q, int32_t n) {
  std::vector<double> c(static_cast<size_t>(p) * q, 0.0);
  crossProductExact(c.data(), p, a.data(), n, p, b.data(), n, q, n);
  return c;
}

}  // namespace tamrix
