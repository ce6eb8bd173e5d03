/*
 * Keeps a symmetric matrix as one packed triangle, with every element access going through a
 * single position formula that treats (i, j) and (j, i) alike. Construction and resizing first
 * pass the order through the size rule, then make the shape words agree with the buffer. Because
 * packed positions depend on the order, a resize that preserves values has to lay them out again.
 */
#include "data/matrix/triangular_matrix.h"

#include <algorithm>
#include <vector>

#include "data/buffer_sizes.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The 64-bit arguments keep j * order from overflowing at 32 bits. For order 4 the last element
// (3, 3) is at 12 - 6 + 3 = 9, the tenth of 10.
int64_t packedPosition(int64_t order, int64_t i, int64_t j) {
  if (i < j) std::swap(i, j);
  return j * order - j * (j + 1) / 2 + i;
}

int32_t symmetricPayload(int32_t order) { return static_cast<int32_t>(symmetricMatrixBytes(order)); }

}  // namespace

int32_t checkedSymmetricOrder(int32_t order) {
  if (symmetricMatrixBytes(order) >= 0) return order;
  threadErrorSet(kMatrixDimensionsTooLarge);
  return 1;
}

TriangularMatrix::TriangularMatrix(int32_t order)
    : BaseMatrix(symmetricPayload(checkedSymmetricOrder(order))) {
  // Repeats the size rule so that the shape matches the buffer allocated above; a refused order
  // gives a 1 x 1 object with the error still pending.
  const int32_t n = order < 0 || symmetricMatrixBytes(order) < 0 ? 1 : order;
  setShapeWords(n, n, static_cast<int32_t>(packedElementCount(n)));
  fallBackToOneElement(static_cast<int32_t>(sizeof(double)));
}

// The result is non-null even after an error, so callers must test the thread error, not the
// pointer.
std::unique_ptr<TriangularMatrix> TriangularMatrix::constructFrom(const nvMatrix& source) {
  const int32_t n = source.rowCount();
  auto made = std::make_unique<TriangularMatrix>(n);
  if (threadErrorPending()) return made;
  const bool symmetric = source.typeCode() == typecode::kSymmetricMatrix;
  if (!symmetric && source.columnCount() != n) {
    threadErrorSet(kTriangularMismatch);
    return made;
  }
  for (int32_t j = 0; j < made->order(); ++j) {
    for (int32_t i = j; i < made->order(); ++i) {
      // Only elements on or below the diagonal are read, so a dense source's upper triangle is
      // ignored. A null source address leaves the zero in place.
      if (const double* from = source.elementAddress(j, i)) *made->elementAddress(j, i) = *from;
    }
  }
  return made;
}

int32_t TriangularMatrix::typeCode() const { return typecode::kSymmetricMatrix; }

int16_t TriangularMatrix::recordTypeCode() const { return recordtype::kSymmetricMatrix; }

std::unique_ptr<BaseMatrix> TriangularMatrix::duplicate() const { return constructFrom(*this); }

// Has no bounds check, unlike elementAddress, and its 0 on a pending error is also the index of
// (0, 0).
int32_t TriangularMatrix::linearIndex(int32_t column, int32_t row) const {
  if (threadErrorPending()) return 0;
  return static_cast<int32_t>(packedPosition(order(), row, column));
}

// Mirrored elements share one address, so writing (i, j) also changes (j, i).
double* TriangularMatrix::elementAddress(int32_t column, int32_t row) const {
  if (column < 0 || column >= order() || row < 0 || row >= order() || elementSpan().empty()) return nullptr;
  return elements() + packedPosition(order(), row, column);
}

int32_t TriangularMatrix::resize(int32_t order, double value, bool preserve) {
  if (threadErrorPending()) return 0;
  if (order < 1) {
    threadErrorSet(kNonPositiveDimension);
    return 0;
  }
  const int32_t n = checkedSymmetricOrder(order);
  const int32_t oldOrder = this->order();
  std::vector<double> kept;
  if (preserve && oldOrder > 0) {
    // Same order with preserve: nothing is refilled and value is not used.
    if (n == oldOrder) return threadErrorPending() ? 0 : 1;
    const std::span<double> old = elementSpan();
    // The copy is needed because positions move with the order: element (1, 1) is at 2 for order 2
    // but at 3 for order 3.
    kept.assign(old.begin(), old.end());
  }
  clearColumnCache();
  const int64_t count = packedElementCount(n);
  if (capacity() < count && !resizeBuffer(symmetricPayload(n))) {
    // The old block stays with the allocation error pending.
    const ThreadErrorScope keep;
    // The object drops to order 1 so that its shape does not exceed the block it still has; the
    // old values are not restored.
    if (capacity() < 1) (void)resizeBuffer(static_cast<int32_t>(sizeof(double)));
    setShapeWords(1, 1, 1);
    setAllElements(value);
    return 0;
  }
  setShapeWords(n, n, static_cast<int32_t>(count));
  // Filling comes before the copy back, so positions outside the overlap end up holding value.
  setAllElements(value);
  const int32_t overlap = std::min(oldOrder, n);
  for (int32_t j = 0; j < overlap && !kept.empty(); ++j) {
    for (int32_t i = j; i < overlap; ++i)
      elements()[packedPosition(n, i, j)] = kept[packedPosition(oldOrder, i, j)];
  }
  touch();
  // An order cut to 1 by the size rule is still applied, but answers 0 because its error is
  // pending.
  return threadErrorPending() ? 0 : 1;
}

int32_t TriangularMatrix::resizeFill(int32_t columns, int32_t rows, double value, bool preserve) {
  if (threadErrorPending()) return 0;
  if (columns != rows) {
    threadErrorSet(kTriangularMismatch);
    return 0;
  }
  return resize(rows, value, preserve);
}

void TriangularMatrix::setIdentity(int32_t n) {
  if (resize(n, 0.0, false) == 0) return;
  // Reached only when resize succeeded, so the order is n and the off-diagonal elements are
  // already 0.
  for (int32_t i = 0; i < n; ++i) elements()[packedPosition(n, i, i)] = 1.0;
  touch();
}

int64_t TriangularMatrix::recordStorageBytes(int32_t rows, int32_t columns, int32_t count) const {
  // A 3 x 3 record must carry a count of 6; any other count gives -1.
  if (rows != columns || packedElementCount(rows) != count) return -1;
  return symmetricMatrixBytes(rows);
}

SymmMatrix TriangularMatrix::symmetricView() const { return SymmMatrix::overData(elements(), order()); }

}  // namespace tamrix
