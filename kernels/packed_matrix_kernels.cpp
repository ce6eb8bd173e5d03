#include "kernels/packed_matrix_kernels.h"

#include <algorithm>
#include <cstddef>

#include "kernels/blas/blas.h"
#include "kernels/double_loops.h"
#include "kernels/kernel_checks.h"

namespace tamrix {
namespace {

using kernel_loops::at;
using kernel_loops::isTransposeFlag;

// Order at or below which the quadratic form's inner sums loop directly.
constexpr int32_t kDirectQuadraticOrder = 100;
// Elements of P and Q that one chunk of the rank-k update spans per column.
constexpr int32_t kRankUpdateChunkElements = 8192;

bool isUpperFlag(char c) { return c == 'U' || c == 'u'; }
bool isLowerFlag(char c) { return c == 'L' || c == 'l'; }
bool isLeftSide(char c) { return c == 'L' || c == 'l'; }

// Offset of the diagonal element (j, j) of a lower packed triangle of order n.
ptrdiff_t packedDiagonal(ptrdiff_t j, ptrdiff_t n) { return j * n - j * (j - 1) / 2; }

ptrdiff_t packedSize(ptrdiff_t n) { return n * (n + 1) / 2; }

}  // namespace

void packTriangle(const char* uplo, const char* diag, const int32_t* n, const double* a, const int32_t* lda,
                  double* ap) {
  const bool upper = isUpperFlag(*uplo);
  const bool unitDiagonal = isUpperFlag(*diag);
  const int32_t order = *n;
  const int32_t ld = *lda;
  if (order <= 0) return;
  TAMRIX_KERNEL_CHECK(ld >= order, "leading dimension below the order");
  // The column of AP comes from column j of A below the diagonal, or from row
  // j of A right of it.
  const int32_t along = upper ? ld : 1;
  for (ptrdiff_t j = 0; j < order; ++j) {
    double* column = ap + packedDiagonal(j, order);
    const double* diagonal = a + j + j * ld;
    const int32_t length = order - static_cast<int32_t>(j);
    if (unitDiagonal) {
      column[0] = 1.0;
      if (length > 1) blas::dcopy(length - 1, diagonal + along, along, column + 1, 1);
    } else {
      blas::dcopy(length, diagonal, along, column, 1);
    }
  }
}

void unpackTriangle(const int32_t* n, const double* ap, const char* uplo, double* a, const int32_t* lda) {
  const int32_t order = *n;
  const bool lower = isLowerFlag(*uplo);
  const int32_t ld = *lda;
  if (order <= 0) return;
  TAMRIX_KERNEL_CHECK(ld >= order, "leading dimension below the order");
  const int32_t along = lower ? 1 : ld;
  for (ptrdiff_t j = 0; j < order; ++j) {
    blas::dcopy(order - static_cast<int32_t>(j), ap + packedDiagonal(j, order), 1, a + j + j * ld, along);
  }
}

void unpackSymmetric(const int32_t* n, const double* ap, double* a, const int32_t* lda) {
  const int32_t order = *n;
  const int32_t ld = *lda;
  if (order <= 0) return;
  TAMRIX_KERNEL_CHECK(ld >= order, "leading dimension below the order");
  for (ptrdiff_t j = 0; j < order; ++j) {
    double* column = a + j * ld;
    // Rows above the diagonal are element (j, i) of packed column i.
    for (ptrdiff_t i = 0; i < j; ++i) column[i] = ap[packedDiagonal(i, order) + (j - i)];
    const double* packed = ap + packedDiagonal(j, order);
    for (ptrdiff_t i = j; i < order; ++i) column[i] = packed[i - j];
  }
}

void packSymmetrizedSum(int32_t n, double* cp, const double* a, int32_t lda, double alpha, double beta) {
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(lda >= n, "leading dimension below the order");
  ptrdiff_t position = 0;
  for (ptrdiff_t j = 0; j < n; ++j) {
    for (ptrdiff_t i = j; i < n; ++i, ++position) {
      const double sum = alpha * (a[i + j * lda] + a[j + i * lda]);
      cp[position] = beta == 0.0 ? sum : sum + beta * cp[position];
    }
  }
}

void symmetricRankKUpdatePacked(const char* transA, const char* transB, const int32_t* n, const int32_t* k,
                                const double* alpha, const double* a, const int32_t* lda, const double* b,
                                const int32_t* ldb, const double* beta, double* cp) {
  const bool ta = isTransposeFlag(*transA);
  const bool tb = isTransposeFlag(*transB);
  const int32_t order = *n;
  const int32_t inner = *k;
  const double scale = *alpha;
  const int32_t la = *lda;
  const int32_t lb = *ldb;
  const double keep = *beta;
  if (order <= 0) return;
  if (inner <= 0) {
    if (keep == 0.0) {
      kernel_loops::fillDoubles(packedSize(order), 0.0, cp, 1);
    } else if (keep != 1.0) {
      kernel_loops::scaleRun(packedSize(order), keep, cp);
    }
    return;
  }
  TAMRIX_KERNEL_CHECK(la >= (ta ? inner : order), "leading dimension of A below its rows");
  TAMRIX_KERNEL_CHECK(lb >= (tb ? order : inner), "leading dimension of B below its rows");
  // The summed dimension goes in chunks, so that one pass over the columns
  // of C reads a slice of A and B that stays in cache.
  const int32_t chunk = std::max(4, kRankUpdateChunkElements / order);
  for (int32_t first = 0; first < inner; first += chunk) {
    const int32_t length = std::min(inner - first, chunk);
    const double columnBeta = first == 0 ? keep : 1.0;
    for (ptrdiff_t i = 0; i < order; ++i) {
      const int32_t rows = order - static_cast<int32_t>(i);
      // Column i of Q over the chunk.
      const double* v = tb ? b + i + static_cast<ptrdiff_t>(first) * lb : b + first + i * lb;
      const int32_t incv = tb ? lb : 1;
      double* target = cp + packedDiagonal(i, order);
      if (ta) {
        // P(i.., chunk) is the transpose of A(chunk, i..).
        blas::dgemv('T', length, rows, scale, a + first + i * la, la, v, incv, columnBeta, target, 1);
      } else {
        blas::dgemv('N', rows, length, scale, a + i + static_cast<ptrdiff_t>(first) * la, la, v, incv,
                    columnBeta, target, 1);
      }
    }
  }
}

void symmPackedTimesColumns(const char* side, const char* trans, const int32_t* n, const int32_t* m,
                            const double* alpha, const double* sp, const double* x, const int32_t* ldx,
                            const double* beta, double* y, const int32_t* ldy) {
  const bool left = isLeftSide(*side);
  const bool transposed = isTransposeFlag(*trans);
  const int32_t rows = *n;
  const int32_t cols = *m;
  const double scale = *alpha;
  const int32_t lx = *ldx;
  const double keep = *beta;
  const int32_t ly = *ldy;
  if (rows <= 0 || cols <= 0) return;
  TAMRIX_KERNEL_CHECK(ly >= rows, "leading dimension of Y below its rows");
  if (left) {
    // Column i of Y from column i of op(X).
    for (ptrdiff_t i = 0; i < cols; ++i) {
      const double* v = transposed ? x + i : x + i * lx;
      blas::dspmv(rows, scale, sp, v, transposed ? lx : 1, keep, y + i * ly, 1);
    }
    return;
  }
  // Row i of Y from row i of op(X).
  for (ptrdiff_t i = 0; i < rows; ++i) {
    const double* v = transposed ? x + i * lx : x + i;
    blas::dspmv(cols, scale, sp, v, transposed ? 1 : lx, keep, y + i, ly);
  }
}

double quadraticFormPacked(const int32_t* n, const double* sp, const double* x, const int32_t* incx) {
  const int32_t order = *n;
  const int32_t inc = *incx;
  double result = 0.0;
  ptrdiff_t diagonal = 0;
  for (ptrdiff_t i = 0; i < order; ++i) {
    const double xi = x[at(i, inc)];
    const int32_t below = order - 1 - static_cast<int32_t>(i);
    double t = 0.0;
    if (below > 0) {
      const double* column = sp + diagonal + 1;
      if (order > kDirectQuadraticOrder) {
        t = blas::ddot(below, column, 1, x + at(i + 1, inc), inc);
      } else {
        for (ptrdiff_t j = 0; j < below; ++j) t += column[j] * x[at(i + 1 + j, inc)];
      }
    }
    // Each off-diagonal pair enters twice: once as t below, once as t above.
    result += xi * (t + (sp[diagonal] * xi + t));
    diagonal += order - i;
  }
  return result;
}

void packedCrossProductBlock(int32_t k, int32_t r, double alpha, const double* x, int32_t ldx, double beta,
                             double* sp, int32_t order, int32_t skip, const double* w, double* work) {
  if (k <= 0 || r <= 0) return;
  TAMRIX_KERNEL_CHECK(order >= k, "packed order below the column count");
  TAMRIX_KERNEL_CHECK(skip >= 0 && skip <= k, "skipped columns outside the block");
  TAMRIX_KERNEL_CHECK(ldx >= r, "leading dimension below the row count");
  for (ptrdiff_t i = 0; i < k - skip; ++i) {
    const double* column = x + i * ldx;
    const double* u = column;
    if (w != nullptr) {
      kernel_loops::multiplyDoubles(r, w, 1, column, 1, work, 1);
      u = work;
    }
    blas::dgemv('T', r, k - static_cast<int32_t>(i), alpha, column, ldx, u, 1, beta,
                sp + packedDiagonal(i, order), 1);
  }
}

}  // namespace tamrix
