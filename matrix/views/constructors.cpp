// Constructors of short vectors and special matrices, the complement of an
// index list in a range, and the bindings of column-list pointers to other
// storage.

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "matrix/storage/buffer_sizes.h"
#include "matrix/storage/engine_error.h"
#include "matrix/storage/storage_sizes.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/strn_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

void initInts(IntVector& v, std::initializer_list<int32_t> values) {
  v.allocate(static_cast<int32_t>(values.size()));
  // After a failed allocation the length differs from the number of values, and nothing is
  // written.
  if (v.length != static_cast<int32_t>(values.size())) return;
  int32_t i = 0;
  for (const int32_t x : values) v[i++] = x;
}

// The positions of the slots of a binding: first + t*step for t below
// `wanted`, kept inside the list's pointer array.
template <class SlotSource>
void bindSlots(ColumnList& list, const IndexRange& range, int32_t wanted, SlotSource source) {
  if (range.last < range.first) return;
  // Taking a private pointer array before the first write keeps other lists that shared it on
  // their old columns.
  list.ownColumnPointers();
  const int32_t slots = std::min(wanted, range.count());
  for (int32_t t = 0; t < slots; ++t) {
    const int64_t position = int64_t{range.first} + int64_t{t} * range.step;
    // A slot outside the list is skipped, yet t still advances, so later slots keep their own
    // source column. If no pointer array could be allocated, count is 0 and every slot is skipped
    // here.
    if (position < 0 || position >= list.count) continue;
    list.columns[position] = source(t);
  }
}

int32_t selected(const IntVector* sel, int32_t t) { return sel != nullptr ? (*sel)[t] : t; }

}  // namespace

void DblVector::initOnes(int32_t n) {
  allocate(n > 0 ? n : 0);
  fill(1.0);
}

void DblVector::initSequence(int32_t n, double start, double step) {
  allocate(n > 0 ? n : 0);
  // Values come from repeated addition, so rounding builds up: from 0 with step 0.1, element 10 is
  // 0.9999999999999999, not 1.
  double x = start;
  for (int32_t i = 0; i < length; ++i) {
    (*this)[i] = x;
    x += step;
  }
}

void DblVector::initScalar(double x) {
  allocate(1);
  if (length == 1) data[0] = x;
}

void DblVector::initPair(double x, double y) {
  allocate(2);
  if (length != 2) return;
  data[0] = x;
  data[1] = y;
}

void IntVector::initThree(int32_t a, int32_t b, int32_t c) { initInts(*this, {a, b, c}); }
void IntVector::initFour(int32_t a, int32_t b, int32_t c, int32_t d) { initInts(*this, {a, b, c, d}); }
void IntVector::initFive(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  initInts(*this, {a, b, c, d, e});
}
void IntVector::initSix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
  initInts(*this, {a, b, c, d, e, f});
}
void IntVector::initSeven(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g) {
  initInts(*this, {a, b, c, d, e, f, g});
}

// Marks the listed positions relative to range.first, then lists the unmarked ones. For range 3 to
// 7 and list {4, 6, 9}, bits 1 and 3 are set and 9 is ignored; the clear bits 0, 2, 4 become 3, 5,
// 7. Duplicates mark the same bit. The caller provides out's storage, with room for up to n
// entries.
void IntVector::setRangeComplement(IntVector& out, const IndexRange& range, const IntVector& list) {
  const int32_t n = range.count();
  if (n <= 0) {
    out.length = 0;
    return;
  }
  BitVector named;
  named.allocate(n, threadStackAllocator());
  if (named.bitCount != n) return;
  // New bit storage is not cleared, so leftover bits would otherwise count as listed positions.
  named.fill(false);
  for (int32_t k = 0; k < list.length; ++k) {
    const int32_t p = list[k];
    if (p >= range.first && p <= range.last) named.words[(p - range.first) / 32] |= 1u << ((p - range.first) % 32);
  }
  const int32_t written = named.listPositions(out, 0);
  if (range.first != 0) {
    for (int32_t k = 0; k < written; ++k) out[k] += range.first;
  }
  out.length = written;
}

void SymmMatrix::initIdentity(int32_t n) {
  allocate(n > 0 ? n : 0);
  fill(0.0);
  for (int32_t j = 0; j < order; ++j) *elementAddress(j, j) = 1.0;
}

void SymmMatrix::initDiagonal(const DblVector& v) {
  allocate(v.length);
  fill(0.0);
  if (order == v.length) setDiagonalFrom(0, v);
}

void StrnVector::allocate(int32_t n, int32_t cellWidth, IAllocator& allocator) {
  const int64_t bytes = int64_t{n} * cellWidth;
  // The fields are reset before any early return, so a failed call leaves no pointer to the former
  // cells.
  data = nullptr;
  width = 0;
  count = 0;
  // The signs are tested separately because two negative factors have a positive product. The
  // product is 64-bit, so 100000 cells of 50000 bytes reach this test as 5000000000 instead of
  // overflowing.
  if (n < 0 || cellWidth < 0 || bytes > int64_t{kMaxStorageUnits} * kStorageUnitBytes) {
    matrixEngineError(kEngineSizeTooLarge);
    releaseBlock();
    return;
  }
  const bool ok = StorageBlock::allocate(*this, static_cast<int32_t>(bytes), allocator);
  if (!ok) return;
  if (bytes == 0) {
    // Texts of no bytes: no cell to write into, so the vector holds none.
    width = cellWidth;
    return;
  }
  data = reinterpret_cast<char*>(blockData());
  width = cellWidth;
  count = n;
  clearAll();
}

void BitVector::initComplement(const BitVector& other) {
  const int32_t n = other.bitCount;
  // The source may be this set: its words are read before they are replaced.
  BitVector result;
  result.allocate(n);
  if (result.bitCount != n) {
    *this = std::move(result);
    return;
  }
  // Whole words are complemented, so with 40 bits the 24 unused bits of the second word flip as
  // well.
  for (int32_t w = 0; w < bitWordCount(n); ++w) result.words[w] = ~other.words[w];
  *this = std::move(result);
}

ColumnList ColumnList::selectColumns(const ColumnList& l, const IntVector& idx) {
  ColumnList list(l.row, idx.length);
  if (list.count != idx.length) return list;
  // Entries of idx are not checked against l's count. A repeated entry gives two slots that point
  // at the same data, so writing through one changes both.
  for (int32_t t = 0; t < idx.length; ++t) list.columns[t] = l.columns[idx[t]];
  return list;
}

void ColumnList::setColumnsStrided(double* source, int32_t sourceStride, const IndexRange& range) {
  bindSlots(*this, range, range.count(),
            [&](int32_t t) { return source + static_cast<ptrdiff_t>(t) * sourceStride; });
}

void ColumnList::setColumnsFromMatrix(const DblMatrix& m, const IndexRange& range, const IntVector* sel) {
  setColumnsFromMatrixRows(m, 0, range, sel);
}

void ColumnList::setColumnsFromMatrixRows(const DblMatrix& m, int32_t r, const IndexRange& range,
                                          const IntVector* sel) {
  bindSlots(*this, range, m.cols, [&](int32_t t) {
    // The list stores bare addresses into m's data, so m's storage must outlive them. With ld =
    // 10, column 3 and r = 2 the slot points at element 32. The widening cast keeps the column
    // offset from overflowing 32 bits.
    return m.data + static_cast<ptrdiff_t>(selected(sel, t)) * m.ld + r;
  });
}

void ColumnList::setColumnsFromList(const ColumnList& k, const IndexRange& range, const IntVector* sel) {
  setColumnsFromListShifted(k, 0, range, sel);
}

void ColumnList::setColumnsFromListShifted(const ColumnList& k, int32_t r, const IndexRange& range,
                                           const IntVector* sel) {
  // The source may share this list's pointer array, which the binding
  // replaces by a copy: its pointers are taken before that.
  const ColumnList source(k);
  // When k is this same list, a selection {1, 0} over slots 0 and 1 swaps the two columns, because
  // both reads go to the old pointers. The row field stays unchanged, so after a shift by r the
  // caller must make sure it still fits the shorter columns.
  bindSlots(*this, range, source.count, [&](int32_t t) { return source.columns[selected(sel, t)] + r; });
}

}  // namespace tamrix
