// Sweeps over ranges of pivots, with and without a tolerance relative to the
// starting diagonal, the completion of a trailing sweep for leading columns,
// and the Cholesky factorisation with complete diagonal pivoting.

#include <cmath>
#include <limits>

#include "kernels/blas/blas.h"
#include "kernels/blas/lapack.h"
#include "kernels/kernel_checks.h"
#include "matrix/factorisations/factorisation_support.h"
#include "matrix/views/index_range.h"

namespace tamrix {
namespace {

using factorisation::hasRoom;
using factorisation::scratchDoubles;

double& diagonalAt(const SymmMatrix& s, int32_t i) { return *s.elementAddress(i, i); }

void checkRange(const SymmMatrix& s, const IndexRange& range) {
  TAMRIX_KERNEL_CHECK(
      range.step < 1 || range.last < range.first || (range.first >= 0 && range.last < s.order),
      "pivots inside the matrix");
  (void)s;
  (void)range;
}

}  // namespace

void SymmMatrix::sweepLeadingColumnsOnTrailing(int32_t a, int32_t k) {
  const int32_t n = order;
  const int32_t c = n - k;
  if (a <= 0 || k <= 0) return;
  TAMRIX_KERNEL_CHECK(a <= c && c <= n, "leading columns before the trailing block");
  DblVector x = scratchDoubles(k);
  DblVector r = scratchDoubles(k);
  if (!hasRoom(x, k) || !hasRoom(r, k)) return fill(NA);
  const double* trailing = elementAddress(c, c);
  for (int32_t e = 0; e < a; ++e) {
    double* column = elementAddress(c, e);
    blas::dcopy(k, column, 1, x.data, 1);
    // The swept trailing block holds -S33^-1, so r = S33^-1 x.
    blas::dspmv(k, -1.0, trailing, x.data, 1, 0.0, r.data, 1);
    // Leading columns after e are not yet swept: they pair with r; the
    // middle columns, already swept, with x.
    for (int32_t i = e; i < a; ++i)
      *elementAddress(i, e) -= blas::ddot(k, elementAddress(c, i), 1, r.data, 1);
    for (int32_t i = a; i < c; ++i)
      *elementAddress(i, e) -= blas::ddot(k, elementAddress(c, i), 1, x.data, 1);
    blas::dcopy(k, r.data, 1, column, 1);
  }
}

int32_t SymmMatrix::sweepRange(const IndexRange& range, bool reverse, DblVector* y, double* scalar) {
  // A step below 1 would never pass the last pivot.
  if (range.step < 1 || range.last < range.first) return 0;
  checkRange(*this, range);
  DblVector work = scratchDoubles(order);
  if (!hasRoom(work, order)) return lapack::kNoWorkspaceInfo;
  for (int32_t p = range.first; p <= range.last; p += range.step) {
    if (!sweep(p, work, reverse, y, scalar)) return p + 1;
  }
  return 0;
}

int32_t SymmMatrix::sweepRangeWithTolerance(const IndexRange& range, bool allowSkip, double tol) {
  if (range.step < 1 || range.last < range.first) return 0;
  checkRange(*this, range);
  DblVector start = scratchDoubles(order);
  DblVector work = scratchDoubles(order);
  if (!hasRoom(start, order) || !hasRoom(work, order)) return lapack::kNoWorkspaceInfo;
  copySubdiagonal(0, start);
  int32_t zeroed = 0;
  for (int32_t p = range.first; p <= range.last; p += range.step) {
    if (std::fabs(start[p]) * tol < std::fabs(diagonalAt(*this, p))) {
      (void)sweep(p, work, false, nullptr, nullptr);  // the test above rules out a zero pivot
      continue;
    }
    if (!allowSkip) return p + 1;
    fillRowCol(p, 0.0);
    ++zeroed;
  }
  return zeroed;
}

int32_t SymmMatrix::choleskyPivoted(IntVector& pivots, double* rcond) {
  const int32_t n = order;
  TAMRIX_KERNEL_CHECK(pivots.length >= n, "one pivot per row");
  const double anorm = rcond != nullptr ? oneNorm() : 0.0;
  constexpr double kLowest = std::numeric_limits<double>::lowest();
  // The largest of the updated diagonal from `first` on; the first wins ties.
  double largest = kLowest;
  int32_t at = 0;
  const auto findLargest = [&](int32_t first) {
    largest = kLowest;
    at = first;
    for (int32_t j = first; j < n; ++j) {
      if (diagonalAt(*this, j) > largest) {
        largest = diagonalAt(*this, j);
        at = j;
      }
    }
  };
  findLargest(0);
  for (int32_t l = 0; l < n; ++l) {
    if (!(largest > 0.0)) {
      for (int32_t j = l; j < n; ++j) pivots[j] = j;
      if (rcond != nullptr) *rcond = 0.0;
      return l + 1;
    }
    pivots[l] = at;
    if (at != l) swapRowsCols(at, l);
    const double root = std::sqrt(largest);
    double* column = elementAddress(l, l);
    column[0] = root;
    if (l == n - 1) break;
    // Left-looking: column l takes the updates of the factor's earlier
    // columns only now; the trailing block kept just its diagonal current.
    const int32_t below = n - 1 - l;
    for (int32_t h = 0; h < l; ++h) {
      blas::daxpy(below, -*elementAddress(l, h), elementAddress(l + 1, h), 1, column + 1, 1);
    }
    blas::dscal(below, 1.0 / root, column + 1, 1);
    for (int32_t j = l + 1; j < n; ++j) {
      const double v = column[j - l];
      diagonalAt(*this, j) -= v * v;
    }
    findLargest(l + 1);
  }
  if (rcond != nullptr) *rcond = choleskyConditionEstimate(anorm);
  return 0;
}

}  // namespace tamrix
