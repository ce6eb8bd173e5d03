#pragma once
// Lists of column pointers: column k is a contiguous array of doubles that
// starts at the k-th pointer, usually in the data of a workfile series. The
// storage block holds the pointer array when the list owns one, never the
// columns. The row field is the number of rows of whole-column operations;
// row operations read it as the row they address.

#include <cstdint>

#include "matrix/storage_block.h"

namespace tamrix {

struct IndexRange;
class DblVector;
class IntVector;

class ColumnList : public VecView {
 public:
  double** columns = nullptr;
  int32_t row = 0;
  int32_t count = 0;

  ColumnList() = default;
  // An owned pointer array of `columnCount` entries, all null; an empty list
  // after error 1 or 2.
  ColumnList(int32_t rowField, int32_t columnCount, IAllocator& allocator = defaultAllocator());

  // Columns first..first + count - 1 (step 1), same row field.
  [[nodiscard]] ColumnList columnRange(const IndexRange& range) const;
  // The same pointers with row field r.
  [[nodiscard]] ColumnList atRow(int32_t r) const;
  // A one-column list over v's data (v contiguous) with its own pointer array;
  // row field = v's length. The list does not keep v's storage alive.
  void initFromVector(const DblVector& v);
  // Gives the list its own copy of the pointer array (default allocator) when
  // the array is shared with another list, or when the list has columns but
  // only the shared empty block; otherwise nothing.
  void ownColumnPointers();

  // Sets the rows idx[k] of every column to value; without idx rows 0 up to the row field.
  void fillRows(double value, const IntVector* idx);
  // Column l at row dstIdx[m] (or m) = src's column l at row srcIdx[m] (or m),
  // for every column of this list; the count is dstIdx's length, else the row
  // field. The index lists are read as contiguous arrays.
  void copyRowsFrom(const IntVector* dstIdx, const ColumnList& src, const IntVector* srcIdx);
};

}  // namespace tamrix
