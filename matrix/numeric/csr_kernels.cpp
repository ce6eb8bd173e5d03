#include "matrix/numeric/csr_kernels.h"

#include <cstddef>

namespace tamrix {
namespace {

// Dense columns go in groups of four in the row-by-row loops.
constexpr int32_t kColumnGroup = 4;

ptrdiff_t denseOffset(bool rowMajor, int32_t i, int32_t j, int32_t ld) {
  return rowMajor ? static_cast<ptrdiff_t>(i) * ld + j : i + static_cast<ptrdiff_t>(j) * ld;
}

ptrdiff_t at(int32_t i, int32_t j, int32_t ld) { return i + static_cast<ptrdiff_t>(j) * ld; }

// Row i of C (n columns) scaled by beta: 0 stores zeros, 1 leaves it.
void scaleRow(double* c, int32_t ldc, int32_t i, int32_t n, double beta) {
  if (beta == 1.0) return;
  for (int32_t j = 0; j < n; ++j) {
    double& cij = c[at(i, j, ldc)];
    cij = beta == 0.0 ? 0.0 : beta * cij;
  }
}

// Row `to` of a dense block += f*row `from` of another, over n columns.
void addScaledRow(double* to, int32_t toLd, int32_t toRow, double f, const double* from, int32_t fromLd,
                  int32_t fromRow, int32_t n) {
  int32_t j = 0;
  for (; j + kColumnGroup <= n; j += kColumnGroup) {
    to[at(toRow, j, toLd)] += f * from[at(fromRow, j, fromLd)];
    to[at(toRow, j + 1, toLd)] += f * from[at(fromRow, j + 1, fromLd)];
    to[at(toRow, j + 2, toLd)] += f * from[at(fromRow, j + 2, fromLd)];
    to[at(toRow, j + 3, toLd)] += f * from[at(fromRow, j + 3, fromLd)];
  }
  for (; j < n; ++j) to[at(toRow, j, toLd)] += f * from[at(fromRow, j, fromLd)];
}

void multiplyRows(int32_t n, double alpha, const CsrMatrixRef& a, const double* b, int32_t ldb, double beta,
                  double* c, int32_t ldc) {
  if (n > kColumnGroup) {
    // Each sparse entry is read once and applied to every column.
    for (int32_t i = 0; i < a.rows; ++i) {
      scaleRow(c, ldc, i, n, beta);
      for (int32_t k = a.rowBegin[i]; k < a.rowEnd[i]; ++k) {
        addScaledRow(c, ldc, i, alpha * a.values[k], b, ldb, a.columns[k], n);
      }
    }
    return;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < a.rows; ++i) {
      double s = 0.0;
      for (int32_t k = a.rowBegin[i]; k < a.rowEnd[i]; ++k) s += a.values[k] * b[at(a.columns[k], j, ldb)];
      double& cij = c[at(i, j, ldc)];
      cij = beta == 0.0 ? alpha * s : alpha * s + beta * cij;
    }
  }
}

void multiplyTransposedRows(int32_t m, int32_t n, double alpha, const CsrMatrixRef& a, const double* b,
                            int32_t ldb, double beta, double* c, int32_t ldc) {
  if (beta != 1.0) {
    for (int32_t i = 0; i < m; ++i) scaleRow(c, ldc, i, n, beta);
  }
  if (n > kColumnGroup) {
    for (int32_t r = 0; r < a.rows; ++r) {
      for (int32_t k = a.rowBegin[r]; k < a.rowEnd[r]; ++k) {
        addScaledRow(c, ldc, a.columns[k], alpha * a.values[k], b, ldb, r, n);
      }
    }
    return;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t r = 0; r < a.rows; ++r) {
      const double g = alpha * b[at(r, j, ldb)];
      for (int32_t k = a.rowBegin[r]; k < a.rowEnd[r]; ++k) c[at(a.columns[k], j, ldc)] += g * a.values[k];
    }
  }
}

// The diagonal of row i at entry k, the first entry not left of the
// diagonal: its value, or 0 when the row has none.
double diagonalAt(const CsrMatrixRef& a, int32_t i, int32_t k) {
  return k < a.rowEnd[i] && a.columns[k] == i ? a.values[k] : 0.0;
}

}  // namespace

void csrToDense(bool rowMajor, const CsrMatrixRef& a, double* out, int32_t ld) {
  for (int32_t i = 0; i < a.rows; ++i) {
    for (int32_t k = a.rowBegin[i]; k < a.rowEnd[i]; ++k)
      out[denseOffset(rowMajor, i, a.columns[k], ld)] = a.values[k];
  }
}

void csrAddToDense(bool rowMajor, double alpha, const CsrMatrixRef& a, double* out, int32_t ld) {
  // alpha*v is exact for alpha = 1 and -1, so one loop serves every alpha.
  for (int32_t i = 0; i < a.rows; ++i) {
    for (int32_t k = a.rowBegin[i]; k < a.rowEnd[i]; ++k) {
      out[denseOffset(rowMajor, i, a.columns[k], ld)] += alpha * a.values[k];
    }
  }
}

void csrMultiplyDense(bool transpose, int32_t m, int32_t n, int32_t k, double alpha, const CsrMatrixRef& a,
                      const double* b, int32_t ldb, double beta, double* c, int32_t ldc) {
  (void)k;  // the inner dimension is implied by the sparse rows and their column indices
  if (n <= 0) return;
  if (transpose) {
    multiplyTransposedRows(m, n, alpha, a, b, ldb, beta, c, ldc);
  } else {
    multiplyRows(n, alpha, a, b, ldb, beta, c, ldc);
  }
}

int32_t csrLowerSolve(int32_t n, const CsrMatrixRef& a, double* x, int32_t ldx) {
  int32_t failedRow = 0;
  if (n <= 0) return 0;
  if (n <= kColumnGroup) {
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i < a.rows; ++i) {
        double s = 0.0;
        int32_t k = a.rowBegin[i];
        for (; k < a.rowEnd[i] && a.columns[k] < i; ++k) s += a.values[k] * x[at(a.columns[k], j, ldx)];
        const double divisor = diagonalAt(a, i, k);
        if (divisor == 0.0) failedRow = i + 1;
        double& xi = x[at(i, j, ldx)];
        xi = (xi - s) / divisor;
      }
    }
    return failedRow;
  }
  for (int32_t i = 0; i < a.rows; ++i) {
    int32_t k = a.rowBegin[i];
    for (; k < a.rowEnd[i] && a.columns[k] < i; ++k)
      addScaledRow(x, ldx, i, -a.values[k], x, ldx, a.columns[k], n);
    const double h = diagonalAt(a, i, k);
    if (h == 0.0) failedRow = i + 1;
    const double reciprocal = 1.0 / h;
    for (int32_t j = 0; j < n; ++j) x[at(i, j, ldx)] *= reciprocal;
  }
  return failedRow;
}

}  // namespace tamrix
