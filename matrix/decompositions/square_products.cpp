// In-place products of a dense matrix with a square or a packed symmetric
// matrix along its rows or columns, and the dense product of two symmetric
// matrices. Each row or column is copied to scratch first, so that the
// level-2 call reads and writes distinct vectors.

#include "kernels/blas/blas.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"

namespace tamrix {
namespace {

using factorisation::hasRoom;
using factorisation::scratchDoubles;

// Matrices with fewer rows run plain dot-product loops.
constexpr int32_t kSquareProductBlasRows = 16;

enum class Side { kLeft, kRight };

// A = alpha*op(B)*A (left) or alpha*A*op(B) (right), B square.
void multiplyBySquare(DblMatrix& a, const DblMatrix& b, double alpha, Side side, bool transposed) {
  const bool left = side == Side::kLeft;
  const int32_t order = left ? a.rows : a.cols;
  const int32_t count = left ? a.cols : a.rows;
  if (order <= 0 || count <= 0) return;
  TAMRIX_KERNEL_CHECK(b.rows == order && b.cols == order, "B square, of the product's order");
  // op(B)(i, k) and, for a row r of A, (A*op(B))(r, j) = sum_k x(k) op(B)(k, j).
  const auto opB = [&b, transposed](int32_t i, int32_t k) { return transposed ? b.at(k, i) : b.at(i, k); };
  DblVector x = scratchDoubles(order);
  DblVector y = scratchDoubles(order);
  if (!hasRoom(x, order) || !hasRoom(y, order)) {
    a.fill(NA);
    return;
  }
  const bool useBlas = a.rows >= kSquareProductBlasRows;
  for (int32_t v = 0; v < count; ++v) {
    // The column (left) or row (right) being multiplied.
    double* target = left ? &a.at(0, v) : &a.at(v, 0);
    const int32_t inc = left ? 1 : a.ld;
    blas::dcopy(order, target, inc, x.data, 1);
    if (useBlas) {
      // Left: op(B)*x; right: op(B)'*x.
      const bool blasTransposed = left ? transposed : !transposed;
      blas::dgemv(blasTransposed ? 'T' : 'N', order, order, alpha, b.data, b.ld, x.data, 1, 0.0, y.data, 1);
    } else {
      for (int32_t i = 0; i < order; ++i) {
        double sum = 0.0;
        for (int32_t k = 0; k < order; ++k) sum += left ? opB(i, k) * x[k] : x[k] * opB(k, i);
        y[i] = alpha * sum;
      }
    }
    blas::dcopy(order, y.data, 1, target, inc);
  }
}

// A = alpha*S*A (left) or alpha*A*S (right).
void multiplyBySymmetric(DblMatrix& a, const SymmMatrix& s, double alpha, Side side) {
  const bool left = side == Side::kLeft;
  const int32_t order = left ? a.rows : a.cols;
  const int32_t count = left ? a.cols : a.rows;
  if (order <= 0 || count <= 0) return;
  TAMRIX_KERNEL_CHECK(s.order == order, "S of the product's order");
  DblVector x = scratchDoubles(order);
  if (!hasRoom(x, order)) {
    a.fill(NA);
    return;
  }
  for (int32_t v = 0; v < count; ++v) {
    double* target = left ? &a.at(0, v) : &a.at(v, 0);
    const int32_t inc = left ? 1 : a.ld;
    blas::dcopy(order, target, inc, x.data, 1);
    blas::dspmv(order, alpha, s.data, x.data, 1, 0.0, target, inc);
  }
}

}  // namespace

void DblMatrix::premultiplyByMatrix(const DblMatrix& b, double alpha) {
  multiplyBySquare(*this, b, alpha, Side::kLeft, false);
}

void DblMatrix::premultiplyByTransposed(const DblMatrix& b, double alpha) {
  multiplyBySquare(*this, b, alpha, Side::kLeft, true);
}

void DblMatrix::postmultiplyByMatrix(const DblMatrix& b, double alpha) {
  multiplyBySquare(*this, b, alpha, Side::kRight, false);
}

void DblMatrix::postmultiplyByTransposed(const DblMatrix& b, double alpha) {
  multiplyBySquare(*this, b, alpha, Side::kRight, true);
}

void DblMatrix::leftMultiplyBySymmetric(const SymmMatrix& s, double alpha) {
  multiplyBySymmetric(*this, s, alpha, Side::kLeft);
}

void DblMatrix::premultiplyBySymm(const SymmMatrix& s, double alpha) {
  multiplyBySymmetric(*this, s, alpha, Side::kRight);
}

void DblMatrix::setSymmetricProduct(const SymmMatrix& s, const SymmMatrix& b, double alpha, double beta) {
  const int32_t n = s.order;
  if (n <= 0) return;
  TAMRIX_KERNEL_CHECK(b.order == n && rows >= n && cols >= n, "S, B and the result of one order");
  DblVector column = scratchDoubles(n);
  if (!hasRoom(column, n)) {
    fill(NA);
    return;
  }
  for (int32_t j = 0; j < n; ++j) {
    b.copyRowColTo(j, column);
    blas::dspmv(n, alpha, s.data, column.data, 1, beta, &at(0, j), 1);
  }
}

}  // namespace tamrix
