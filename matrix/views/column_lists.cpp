// Column lists: their pointer arrays, sub-lists and row operations, and the
// lag rules of the views over workfile objects.

#include <cstring>

#include "kernels/indexed_kernels.h"
#include "kernels/kernel_checks.h"
#include "matrix/storage/buffer_sizes.h"
#include "matrix/views/column_list.h"
#include "matrix/views/lag_context.h"

#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// A pointer array is sized like a buffer of as many doubles.
static_assert(sizeof(double*) == sizeof(double));

// The lag test shared by object vectors and object column lists.
bool isValidLagFor(const ILagContext* context, int32_t obs, int32_t lag, int32_t rows) {
  if (lag == 0) return true;
  if (context != nullptr) return context->isValidLag(obs, lag) != 0;
  // Without a context the lag is an offset added to obs, and only the end it moves towards is
  // tested. With 10 rows, lag 2 accepts obs up to 7 and lag -3 accepts obs from 3 on.
  return lag > 0 ? obs < rows - lag : obs >= -lag;
}

}  // namespace

ColumnList::ColumnList(int32_t rowField, int32_t columnCount, IAllocator& allocator) {
  const int32_t bytes = doubleBufferBytes(columnCount);
  const bool ok = StorageBlock::allocate(*this, bytes, allocator);
  // A size of zero bytes for a nonzero column count is treated as a failure too. The list then
  // keeps a null array and count 0, which is why callers compare count with what they asked for.
  if (!ok || (bytes == 0 && columnCount != 0)) return;
  columns = reinterpret_cast<double**>(blockData());
  if (bytes > 0) std::memset(static_cast<void*>(columns), 0, static_cast<size_t>(bytes));
  row = rowField;
  count = columnCount;
}

ColumnList ColumnList::columnRange(const IndexRange& range) const {
  // Only the start pointer and the count change, so the sub-list reads the same pointer array. The
  // range is not checked against count.
  ColumnList list(*this);
  list.columns = columns + range.first;
  list.count = range.count();
  return list;
}

ColumnList ColumnList::atRow(int32_t r) const {
  ColumnList list(*this);
  list.row = r;
  return list;
}

DblVector ColumnList::columnView(int32_t i) const {
  if (i < 0 || i >= count || columns == nullptr) return DblVector();
  return DblVector::overData(columns[i], row);
}

ColumnList ColumnList::viewOfObject(vmatrix& object, bool own) {
  ColumnList list;
  double* const* starts = object.columnPointers(0);
  if (starts == nullptr || threadErrorPending()) return list;
  list.columns = const_cast<double**>(starts);
  list.row = object.rowCount();
  list.count = object.columnCount();
  if (own) list.ownColumnPointers();
  return list;
}

void ColumnList::ownColumnPointers() {
  // An array with a single owner can be written in place. A list that borrows its array holds only
  // the shared empty block, and copying is what frees it from the lender's lifetime.
  const bool shared = storageBlock()->refCount.load(std::memory_order_acquire) > 1;
  if (count <= 0 || (!shared && !holdsSharedEmptyBlock())) return;
  ColumnList own(row, count);
  if (own.count != count) {
    // No storage: the error is pending and the list is left empty.
    *this = own;
    return;
  }
  // For a sub-list, columns points into the middle of the old array. Copying count entries from
  // there makes the sub-list's first column slot 0 of the new array.
  std::memcpy(static_cast<void*>(own.columns), columns, static_cast<size_t>(count) * sizeof(double*));
  *this = std::move(own);
}

void ColumnList::initFromVector(const DblVector& v) {
  TAMRIX_KERNEL_CHECK(v.stride == 1 || v.length <= 1, "a column must be contiguous");
  double* column = v.data;
  // The old block must go first: with a block of its own, ownColumnPointers would see nothing to
  // do and columns would keep the address of the local variable.
  releaseBlock();
  columns = &column;  // borrowed until the list takes its own copy just below
  row = v.length;
  count = 1;
  ownColumnPointers();
}

void ColumnList::fillRows(double value, const IntVector* idx) {
  const int32_t n = idx != nullptr ? idx->length : row;
  fillColumnRows(&n, &count, &value, columns, idx != nullptr ? idx->data : nullptr, 0);
}

void ColumnList::copyRowsFrom(const IntVector* dstIdx, const ColumnList& src, const IntVector* srcIdx) {
  // The column count is this list's, so src needs at least as many columns.
  const int32_t n = dstIdx != nullptr ? dstIdx->length : row;
  copyColumnListIndexed(&n, &count, src.columns, srcIdx != nullptr ? srcIdx->data : nullptr, columns,
                        dstIdx != nullptr ? dstIdx->data : nullptr);
}

bool ObjectDblVector::isValidObservation(int32_t obs) const {
  // The observation offset plays the part of the lag, so an offset of 0 accepts any obs.
  return isValidLagFor(lagContext, obs, observationOffset, length);
}

bool ObjectColumnList::isValidLag(int32_t obs, int32_t lag) const {
  return isValidLagFor(lagContext, obs, lag, row);
}

void ColumnList::currentRowVector(DblVector& target) const {
  if (count == 0) {
    target.initEmpty();
    return;
  }
  target.allocate(count);
  if (target.length != count) return;
  // Here row is an index, not a number of rows. A list from viewOfObject carries the row count,
  // one past the last row, so atRow has to choose a row before this call.
  for (int32_t i = 0; i < count; ++i) target[i] = columns[i][row];
}

}  // namespace tamrix
