// Products, transposes and double-double cross products of estimators'
// dense buffers.

#include "matrix/products/dense_products.h"

#include <algorithm>
#include <cstddef>

#include "kernels/blas/blas.h"
#include "kernels/compensated_kernels.h"

namespace tamrix {

// Everything here works on column-major buffers that the caller sizes, and results overwrite c or
// t instead of adding to them. Plain products go to BLAS in double precision, while cross products
// go through crossProductExact, which walks the rows in blocks, carries double-double sums across
// them and rounds at the end. The dot product is its 1 x 1 case, and the std::vector forms
// allocate the result and pass leading dimensions equal to the row counts.
void multiplyDense(double* c, const double* a, bool transposeA, const double* b, bool transposeB, int32_t p,
                   int32_t m, int32_t q) {
  if (p <= 0 || q <= 0) return;
  // An empty inner sum is zero, so c is still written. It cannot be left to dgemm, which rejects
  // the leading dimension of 0 that m would give.
  if (m <= 0) {
    for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(p) * q; ++i) c[i] = 0.0;
    return;
  }
  blas::dgemm(transposeA ? 'T' : 'N', transposeB ? 'T' : 'N', p, q, m, 1.0, a, transposeA ? m : p, b,
              transposeB ? q : m, 0.0, c, p);
}

// The buffers must not overlap, since t is written while a is still being read. With p = 2 and q =
// 3, element (0,2) moves from a[4] to t[2].
void transposeDense(double* t, const double* a, int32_t p, int32_t q) {
  for (int32_t j = 0; j < q; ++j)
    for (int32_t i = 0; i < p; ++i)
      t[static_cast<ptrdiff_t>(i) * q + j] = a[static_cast<ptrdiff_t>(j) * p + i];
}

void spectralProduct(double* c, const double* v, const double* w, int32_t n) {
  std::fill(c, c + static_cast<ptrdiff_t>(n) * n, 0.0);
  for (int32_t k = 0; k < n; ++k) {
    // Skipping, unlike multiplying by 0, also keeps a NaN or infinite column out of c.
    if (w[k] == 0.0) continue;
    const double* column = v + static_cast<ptrdiff_t>(k) * n;
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) c[static_cast<ptrdiff_t>(j) * n + i] += column[i] * column[j] * w[k];
  }
}

void crossProductExact(double* c, int32_t ldc, const double* a, int32_t lda, int32_t p, const double* b,
                       int32_t ldb, int32_t q, int32_t n, const double* w) {
  if (p <= 0 || q <= 0) return;
  // The compensated kernels: for a'a the lower triangle of a's columns; for
  // a'b each b_j as the right-hand side of a residual pass at zero
  // coefficients, whose gradient is a'W b_j (fewer products than the
  // triangle of a's and b's columns together).
  std::vector<const double*> columns(static_cast<size_t>(p));
  // Points the columns at row start of a without copying; it must run again for each block.
  const auto gather = [&](int32_t start) {
    for (int32_t j = 0; j < p; ++j)
      columns[static_cast<size_t>(j)] = a + static_cast<ptrdiff_t>(j) * lda + start;
  };
  // The test is on addresses, so an equal copy of a takes the general path.
  if (a == b && lda == ldb && p == q) {
    std::vector<DoubleDouble> acc(static_cast<size_t>(p) * (p + 1) / 2);
    for (int32_t start = 0; start < n; start += kCompensatedBlockRows) {
      gather(start);
      accumulateColumnCrossProductsDD(acc.data(), columns.data(), std::min(kCompensatedBlockRows, n - start),
                                      p, w != nullptr ? w + start : nullptr);
    }
    // Column j of the packed triangle holds rows j to p-1. With p = 3, element (2,1) is at 1*3 - 1
    // + 2 = 4.
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = j; i < p; ++i)
        c[static_cast<ptrdiff_t>(j) * ldc + i] = c[static_cast<ptrdiff_t>(i) * ldc + j] =
            roundDoubleDouble(acc[static_cast<size_t>(j) * p - static_cast<size_t>(j) * (j + 1) / 2 + i]);
    return;
  }
  std::vector<DoubleDouble> g(static_cast<size_t>(p));
  const std::vector<double> zero(static_cast<size_t>(p), 0.0);
  std::vector<double> r(static_cast<size_t>(std::min(n, kCompensatedBlockRows)));
  for (int32_t k = 0; k < q; ++k) {
    // g gathers over all blocks of one column of b, so it restarts per column and not per block.
    std::fill(g.begin(), g.end(), DoubleDouble{});
    const double* y = b + static_cast<ptrdiff_t>(k) * ldb;
    for (int32_t start = 0; start < n; start += kCompensatedBlockRows) {
      gather(start);
      columnResidualsDD(r.data(), columns.data(), std::min(kCompensatedBlockRows, n - start), p, y + start,
                        zero.data(), w != nullptr ? w + start : nullptr, g.data(), nullptr);
    }
    for (int32_t i = 0; i < p; ++i)
      c[static_cast<ptrdiff_t>(k) * ldc + i] = roundDoubleDouble(g[static_cast<size_t>(i)]);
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
  // Passing one vector as both a and b with p equal to q takes the symmetric path.
  crossProductExact(c.data(), p, a.data(), n, p, b.data(), n, q, n);
  return c;
}

}  // namespace tamrix
