#pragma once
// Lists of column pointers: column k is a contiguous array of doubles that
// starts at the k-th pointer, usually in the data of a workfile series. The
// storage block holds the pointer array when the list owns one, never the
// columns. The row field is the number of rows of whole-column operations;
// row operations read it as the row they address.

#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

struct IndexRange;
class DblVector;
class DblMatrix;
class IntVector;
class vmatrix;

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
  // A view of column i (its data, stride 1, the row field's length); the
  // view does not keep the column's storage alive.
  [[nodiscard]] DblVector columnView(int32_t i) const;
  // Each column's element at the row field, one per column, in new storage
  // of the target (the empty vector for a list without columns).
  void currentRowVector(DblVector& target) const;
  // A list over the object's columns (its column starts at row offset 0, the
  // row field its row count). The pointer array is the object's unless own
  // asks for a copy; without own the list lives only as long as the object's
  // shape. The empty list when the object has no column starts.
  [[nodiscard]] static ColumnList viewOfObject(vmatrix& object, bool own);
  // Gives the list its own copy of the pointer array (default allocator) when
  // the array is shared with another list, or when the list has columns but
  // only the shared empty block; otherwise nothing.
  void ownColumnPointers();
  // A new pointer array (default allocator) with a's columns followed by
  // b's and a's row field; the columns themselves are shared, not copied.
  void initConcat(const ColumnList& a, const ColumnList& b);
  // A new list (own pointer array, default allocator) with l's row field and
  // column t pointing at l's column idx(t); the data are shared.
  [[nodiscard]] static ColumnList selectColumns(const ColumnList& l, const IntVector& idx);

  // Bindings of the column pointers to other storage. Each first takes its
  // own pointer array (ownColumnPointers) and does nothing for an empty range
  // (last < first); slot t of the range is position first + t*step.
  // Slot t := data + t*stride for every t of the range.
  void setColumnsStrided(double* data, int32_t stride, const IndexRange& range);
  // Slot t := m's column sel(t) (or t) for t below m's columns; a selection
  // has at least that many entries. Slots past m's columns are left as they are.
  void setColumnsFromMatrix(const DblMatrix& m, const IndexRange& range, const IntVector* sel);
  // The same from row r of every column on.
  void setColumnsFromMatrixRows(const DblMatrix& m, int32_t r, const IndexRange& range, const IntVector* sel);
  // Slot t := k's column sel(t) (or t), plus r elements, for t below k's columns.
  void setColumnsFromList(const ColumnList& k, const IndexRange& range, const IntVector* sel);
  void setColumnsFromListShifted(const ColumnList& k, int32_t r, const IndexRange& range,
                                 const IntVector* sel);

  // Sets the rows idx[k] of every column to value; without idx rows 0 up to the row field.
  void fillRows(double value, const IntVector* idx);
  // Column l at row dstIdx[m] (or m) = src's column l at row srcIdx[m] (or m),
  // for every column of this list; the count is dstIdx's length, else the row
  // field. The index lists are read as contiguous arrays.
  void copyRowsFrom(const IntVector* dstIdx, const ColumnList& src, const IntVector* srcIdx);

  // Products with a coefficient vector, over the row field's rows or the
  // rows a row index list names (c of them).
  // y = beta*y + alpha*X*v: y[r] (or y[outIdx[r]]) from the columns at row r
  // (or rowIdx[r]); y and the lists are read as contiguous arrays, v with its
  // stride. The rows go in blocks of 200 and each row's sum is formed column
  // by column in column order. beta = 0 does not read y; a list without
  // columns writes nothing at all.
  static void multiplyVector(DblVector& y, const IntVector* outIdx, const ColumnList& x,
                             const IntVector* rowIdx, const DblVector& v, double alpha, double beta);
  // y = beta*y + alpha*X'*x, one element of y per column; x[r] (or
  // x[xIdx[r]]) pairs with the columns at row r (or rowIdx[r]). beta = 0
  // stores zeros first, so NA in y does not survive.
  static void transposeMultiplyVector(DblVector& y, const ColumnList& x, const IntVector* rowIdx,
                                      const DblVector& v, const IntVector* xIdx, double alpha, double beta);

  // Row access: out[j] = column j at row r, and the reverse; the vectors hold
  // one element per column and are sized by the caller. Bits are moved as
  // they are, NA patterns included.
  void copyRowTo(int32_t r, DblVector& out) const;
  void setRowFrom(int32_t r, const DblVector& in);
};

// The same at the list's row field, for lists that carry their current row.
void fillColumnListRow(ColumnList& list, double value);
void copyColumnListRow(DblVector& out, const ColumnList& list);
void setColumnListRow(ColumnList& list, const DblVector& in);

}  // namespace tamrix
