// Rearrangements of symmetric matrices: moving variables and blocks of
// variables, the partitioned layout for Schur complements, scaling on both
// sides, correlation from covariance, re-sizing without contents, and the
// in-place transpose of a dense matrix.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "kernels/dense_matrix_kernels.h"
#include "kernels/kernel_checks.h"
#include "matrix/numeric/scaled_power.h"
#include "matrix/ordering/permutations.h"
#include "matrix/storage/storage_sizes.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

bool testBit(const BitVector& bits, int64_t b) { return (bits.words[b / 32] >> (b % 32)) & 1u; }
void setBit(BitVector& bits, int64_t b) { bits.words[b / 32] |= 1u << (b % 32); }

// Whether the leading triangle is the smaller piece to buffer at split a.
bool buffersLeadingTriangle(int32_t n, int32_t a) {
  return int64_t{a} * (a - 1) / 2 < int64_t{n - a} * (a - 1);
}

// NaN proper: exponent all ones and a nonzero fraction (an infinity is not).
bool isAnyNaNBits(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) != 0;
}

}  // namespace

void SymmMatrix::moveRowCol(int32_t from, int32_t to) {
  // Adjacent interchanges carry the variable along; each moves bits only.
  for (int32_t i = from; i < to; ++i) swapRowsCols(i, i + 1);
  for (int32_t i = from; i > to; --i) swapRowsCols(i, i - 1);
}

void SymmMatrix::moveBlock(const IndexRange& range, int32_t start) {
  const int32_t first = range.first;
  const int32_t last = range.last;
  if (last < first || start == first) return;
  const int32_t f = last - first + 1;
  const int32_t low = std::min(start, first);
  const int32_t high = start < first ? last : start + f - 1;
  BitVector visited;
  visited.allocate(high - low + 1, threadStackAllocator());
  if (visited.bitCount != high - low + 1) return;  // no scratch: the error is pending
  visited.fill(false);
  auto target = [&](int32_t p) {
    const bool inBlock = p >= first && p <= last;
    if (start < first) return inBlock ? p + (start - first) : p + f;
    return inBlock ? p + (start - first) : p - f;
  };
  for (int32_t i = low; i <= high; ++i) {
    if (testBit(visited, i - low)) continue;
    setBit(visited, i - low);
    // Position i holds the variable bound for t; each interchange settles one.
    for (int32_t t = target(i); t != i; t = target(t)) {
      setBit(visited, t - low);
      swapRowsCols(t, i);
    }
  }
}

void SymmMatrix::toPartitionedLayout(int32_t a) {
  const int32_t n = order;
  if (a <= 1 || a >= n) return;
  if (buffersLeadingTriangle(n, a)) {
    SymmMatrix triangle;
    triangle.allocate(a, threadStackAllocator());
    if (triangle.order != a) return;
    compactLeadingInPlace(triangle);
    withOrder(a).assign(triangle);
    return;
  }
  DblMatrix rectangle;
  rectangle.allocate(n - a, a, threadStackAllocator());
  if (rectangle.cols != a) return;
  extractRectangleInPlace(rectangle);
  const DblMatrix block = partitionedOffDiagonalBlock(a);
  copyDoubleMatrix("N", &rectangle.rows, &rectangle.cols, rectangle.data, &rectangle.ld, block.data,
                   &block.ld);
}

void SymmMatrix::fromPartitionedLayout(int32_t a) {
  const int32_t n = order;
  if (a < 2 || a >= n) return;
  if (buffersLeadingTriangle(n, a)) {
    SymmMatrix triangle;
    triangle.allocate(a, threadStackAllocator());
    if (triangle.order != a) return;
    triangle.assign(withOrder(a));
    spreadOffDiagonalBlock(a);
    setLeadingFrom(triangle);
    return;
  }
  DblMatrix rectangle;
  rectangle.allocate(n - a, a, threadStackAllocator());
  if (rectangle.cols != a) return;
  const DblMatrix block = partitionedOffDiagonalBlock(a);
  copyDoubleMatrix("N", &block.rows, &block.cols, block.data, &block.ld, rectangle.data, &rectangle.ld);
  spreadLeadingTriangle(a);
  setLowerRectangleFrom(rectangle);
}

void SymmMatrix::scaleByVectorPower(const DblVector& v, double e) {
  DblVector d;
  d.allocate(order, threadStackAllocator());
  if (d.length != order) return;
  for (int32_t i = 0; i < order; ++i) d[i] = scaledPower(v[i], e, 1.0);
  for (int32_t j = 0; j < order; ++j) {
    double* column = elementAddress(j, j);
    for (int32_t i = j; i < order; ++i) column[i - j] *= d[i] * d[j];
  }
}

void SymmMatrix::setOrder(int32_t n, IAllocator& allocator) {
  if (n == order) return;
  const int32_t bytes = symmMatrixByteSize(n);
  const bool ok = StorageBlock::reallocate(*this, bytes, allocator);
  // A refused size or failed allocation leaves order 0, so that no caller
  // writes the order's elements into the shared empty block.
  if (!ok || (bytes == 0 && n != 0)) {
    data = reinterpret_cast<double*>(blockData());
    order = 0;
    return;
  }
  data = reinterpret_cast<double*>(blockData());
  order = n;
}

void covarianceToCorrelationPacked(SymmMatrix& s, uint8_t lenient) {
  const int32_t n = s.order;
  DblVector scale;
  scale.allocate(n, threadStackAllocator());
  if (scale.length != n) return;
  for (int32_t i = 0; i < n; ++i) {
    const double variance = *s.elementAddress(i, i);
    const bool unscaled = lenient != 0 && (isNA(variance) || variance == 0.0);
    scale[i] = unscaled ? 1.0 : 1.0 / std::sqrt(std::fabs(variance));
  }
  for (int32_t j = 0; j < n; ++j) {
    double* column = s.elementAddress(j, j);
    double& diagonal = column[0];
    if (lenient != 0) {
      if (scale[j] != 1.0) diagonal = diagonal >= 0.0 ? 1.0 : -1.0;
    } else if (isAnyNaNBits(diagonal) || diagonal == 0.0) {
      diagonal = NA;
    } else {
      diagonal = diagonal >= 0.0 ? 1.0 : -1.0;
    }
    for (int32_t i = j + 1; i < n; ++i) column[i - j] = scale[i] * scale[j] * column[i - j];
  }
}

void DblMatrix::transposeInPlace() {
  TAMRIX_KERNEL_CHECK(ld == rows || cols <= 1, "an in-place transpose needs contiguous columns");
  BitVector visited;
  if (rows >= 2 && cols >= 2 && rows != cols) {
    // One bit stands for a pair of positions in the cycle walk.
    const auto needed = static_cast<int32_t>((int64_t{rows} * cols + 1) / 2);
    visited.allocate(needed, threadStackAllocator());
    if (visited.bitCount < needed) return;  // no scratch: the error is pending
  }
  transposeStorageInPlace(*this, visited);
}

}  // namespace tamrix
