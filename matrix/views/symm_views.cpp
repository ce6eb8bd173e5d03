// Making, sharing, cloning and resizing packed symmetric matrices, and their
// sub-views.

#include <algorithm>
#include <cstring>

#include "kernels/blas/blas.h"
#include "matrix/storage/storage_sizes.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

// Index of column j's diagonal element in packed storage of order n.
ptrdiff_t packedColumnStart(int32_t j, int32_t n) {
  return static_cast<ptrdiff_t>(j) * n - static_cast<ptrdiff_t>(j) * (j - 1) / 2;
}

ptrdiff_t packedTriangleSize(int32_t n) { return static_cast<ptrdiff_t>(n) * (n + 1) / 2; }

}  // namespace

// Sets only the pointer and the order and attaches no storage block, so the memory must outlive
// the view.
SymmMatrix SymmMatrix::overData(double* data, int32_t order) {
  SymmMatrix s;
  s.data = data;
  s.order = order;
  return s;
}

void SymmMatrix::allocate(int32_t n, IAllocator& allocator) {
  const int32_t bytes = symmMatrixByteSize(n);
  const bool ok = StorageBlock::allocate(*this, bytes, allocator);
  // A byte size of 0 for a nonzero order counts as failure too, and failure leaves a null pointer
  // with order 0.
  if (!ok || (bytes == 0 && n != 0)) {
    data = nullptr;
    order = 0;
    return;
  }
  data = reinterpret_cast<double*>(blockData());
  order = n;
}

void SymmMatrix::initEmpty() {
  releaseBlock();
  data = reinterpret_cast<double*>(blockData());
  order = 0;
}

// Starts at the view's own first element, which need not be the start of the block; m * (m + 1) /
// 2 contiguous doubles must follow it.
void SymmMatrix::initOverStorage(const DblVector& view, int32_t m) {
  shareBlockOf(view);
  data = view.data;
  order = m;
}

void SymmMatrix::initOverStorage(const DblMatrix& view, int32_t m) {
  shareBlockOf(view);
  data = view.data;
  order = m;
}

// Moves no elements, so the same data is read with other column starts: going from order 4 to 3,
// column 1 begins at 3 instead of 4.
SymmMatrix SymmMatrix::withOrder(int32_t m) const {
  SymmMatrix s(*this);
  s.order = m;
  return s;
}

SymmMatrix SymmMatrix::clone() const {
  SymmMatrix copy;
  copy.allocate(order);
  // On the shared empty block there is no room of the copy's own to write to.
  if (!copy.holdsSharedEmptyBlock()) {
    blas::dcopy(static_cast<int32_t>(elementCount()), data, 1, copy.data, 1);
  }
  return copy;
}

void SymmMatrix::resize(int32_t newOrder, IAllocator& allocator) {
  if (newOrder == order) return;
  const SymmMatrix old(*this);  // keeps the old storage alive while it is copied
  allocate(newOrder, allocator);
  if (holdsSharedEmptyBlock()) return;
  const int32_t kept = std::min(old.order, newOrder);
  // Column starts depend on the order, so each column is copied separately: from order 3 to 4,
  // column 1 goes from 3 to 4. Elements beyond the kept triangle are not set here.
  for (int32_t j = 0; j < kept; ++j) {
    std::memcpy(data + packedColumnStart(j, newOrder), old.data + packedColumnStart(j, old.order),
                static_cast<size_t>(kept - j) * sizeof(double));
  }
}

DblVector SymmMatrix::asVector() const {
  return DblVector::within(*this, data, 1, static_cast<int32_t>(elementCount()));
}

DblVector SymmMatrix::columnFromDiagonal(int32_t j) const {
  return DblVector::within(*this, data + packedColumnStart(j, order), 1, order - j);
}

DblVector SymmMatrix::columnRange(const IndexRange& range, int32_t j) const {
  // Row i of column j lies i - j after the diagonal, so the range must not start above row j. With
  // order 5, j = 1 and first = 3 the offset is 5 + 2 = 7.
  return DblVector::within(*this, data + (packedColumnStart(j, order) + range.first - j), range.step,
                           range.count());
}

SymmMatrix SymmMatrix::trailingSubmatrix(int32_t a) const {
  SymmMatrix s(*this);
  // Equals the start of packed column a: with order 5 and a = 2, 3 * 2 + 3 = 9. The trailing
  // triangle therefore begins at the same place in the packed and the partitioned layout.
  s.data = data + (static_cast<ptrdiff_t>(order - a) * a + packedTriangleSize(a));
  s.order = order - a;
  return s;
}

DblMatrix SymmMatrix::partitionedOffDiagonalBlock(int32_t a) const {
  DblMatrix m;
  static_cast<VecView&>(m) = *this;
  // Valid only while the data is partitioned: the leading triangle, then this dense block by
  // columns, then the trailing triangle. With order 5 and a = 2 the block fills 3 to 8.
  m.data = data + packedTriangleSize(a);
  m.rows = m.ld = order - a;
  m.cols = a;
  return m;
}

}  // namespace tamrix
