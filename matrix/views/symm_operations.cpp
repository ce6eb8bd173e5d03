// Element operations on packed symmetric matrices and the in-place moves
// between packed storage and the partitioned layout.

#include <cassert>
#include <cstring>
#include <utility>

#include "kernels/blas/blas.h"
#include "kernels/elementwise_kernels.h"
#include "kernels/fill_search_kernels.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

// Column c of the packed lower triangle follows columns of n, n - 1, ... elements, so for n = 4
// the columns start at 0, 4, 7 and 9.
ptrdiff_t columnStart(int32_t c, int32_t n) {
  return static_cast<ptrdiff_t>(c) * n - static_cast<ptrdiff_t>(c) * (c - 1) / 2;
}

ptrdiff_t triangleSize(int32_t n) { return static_cast<ptrdiff_t>(n) * (n + 1) / 2; }

// Source and target lie in one buffer and may overlap, hence memmove; a zero or negative count
// moves nothing.
void moveDoubles(double* base, ptrdiff_t to, ptrdiff_t from, ptrdiff_t count) {
  if (count > 0) std::memmove(base + to, base + from, static_cast<size_t>(count) * sizeof(double));
}

// Element (i, j) of either triangle.
double& element(const SymmMatrix& s, int32_t i, int32_t j) {
  return i >= j ? *s.elementAddress(i, j) : *s.elementAddress(j, i);
}

}  // namespace

void SymmMatrix::fill(double value) {
  const auto n = static_cast<int32_t>(elementCount());
  const int32_t one = 1;
  fillStridedDoubles(&n, &value, data, &one);
}

void SymmMatrix::assign(const SymmMatrix& s) {
  blas::dcopy(static_cast<int32_t>(elementCount()), s.data, 1, data, 1);
}

void SymmMatrix::scale(double x) {
  // Zero is written rather than multiplied in, so NaN or infinite elements do not survive a scale
  // by 0.
  if (x == 0.0) {
    fill(0.0);
  } else if (x != 1.0) {
    blas::dscal(static_cast<int32_t>(elementCount()), x, data, 1);
  }
}

void SymmMatrix::divideByScalar(double x) { scale(1.0 / x); }

void SymmMatrix::addScalar(double value) {
  const auto n = static_cast<int32_t>(elementCount());
  const int32_t one = 1;
  addScalarStridedDoubles(&n, &value, data, &one);
}

void SymmMatrix::subtractScalar(double value) { addScalar(-value); }

void SymmMatrix::multiplyByPower(const SymmMatrix& x, double p) {
  const auto n = static_cast<int32_t>(elementCount());
  const int32_t one = 1;
  multiplyByPowerStrided(&n, &p, x.data, &one, data, &one);
}

void SymmMatrix::scaledRankOneUpdate(double b, double a, const DblVector& x) {
  // Scaling comes first so that b applies to the old elements and not to the new term.
  scale(b);
  rankOneUpdate(x, a);
}

void SymmMatrix::add(const SymmMatrix& s) { addScaled(s, 1.0); }

void SymmMatrix::addScaled(const SymmMatrix& s, double a) {
  blas::daxpy(static_cast<int32_t>(elementCount()), a, s.data, 1, data, 1);
}

void SymmMatrix::subtract(const SymmMatrix& s) {
  assert(s.order == order && "subtracting a matrix of another order");
  addScaled(s, -1.0);
}

void SymmMatrix::swapRowsCols(int32_t i, int32_t j) {
  if (i == j) return;
  for (int32_t k = 0; k < order; ++k) {
    // Element (i, j) maps to itself under the swap and the two diagonal elements change places
    // below, so both are left out here.
    if (k != i && k != j) std::swap(element(*this, i, k), element(*this, j, k));
  }
  std::swap(*elementAddress(i, i), *elementAddress(j, j));
}

void SymmMatrix::compactLeadingTriangle(int32_t a) {
  // Targets never lie after their sources, so going upward overwrites no column still to be read.
  // With order 4 and a = 3, column 1 moves from 4 to 3 and column 2 from 7 to 5; row 3 of column
  // 0, at 3, is lost unless saved before.
  for (int32_t c = 1; c < a; ++c) moveDoubles(data, columnStart(c, a), columnStart(c, order), a - c);
}

void SymmMatrix::spreadLeadingTriangle(int32_t a) {
  // The reverse of the compaction: columns move towards the end, so the last goes first. Column 0
  // starts at 0 in both layouts and stays.
  for (int32_t c = a - 1; c >= 1; --c) moveDoubles(data, columnStart(c, order), columnStart(c, a), a - c);
}

void SymmMatrix::spreadOffDiagonalBlock(int32_t a) {
  const int32_t blockRows = order - a;
  // Column a - 1 is skipped because its block part is already in place. With order 5 and a = 3 the
  // block columns at 6 and 8 move to 3 and 7, while the one at 10 stays. These writes run over the
  // compact triangle at 0 to 5, so its values must be held elsewhere if still needed.
  for (int32_t c = 0; c + 1 < a; ++c) {
    const ptrdiff_t from = triangleSize(a) + static_cast<ptrdiff_t>(c) * blockRows;
    moveDoubles(data, columnStart(c, order) + (a - c), from, blockRows);
  }
}

void SymmMatrix::fillOffDiagonalBlock(int32_t a, double value) {
  const int32_t blockRows = order - a;
  const int32_t one = 1;
  // Works on the packed layout, where rows a and below of one column are contiguous but separate
  // columns are not, hence one fill per column.
  for (int32_t c = 0; c < a; ++c) fillStridedDoubles(&blockRows, &value, elementAddress(a, c), &one);
}

}  // namespace tamrix
