/*
 * Checks how the matrix, vector, packed symmetric and column-list views address, share, copy and
 * resize their storage. Test matrices are filled with values that name their row and column, so a
 * value read through a view tells which source element it reached. Sharing is shown by equal
 * storage blocks or data pointers, or by writing through one view and reading through another.
 * Other tests cover empty ranges, sizes that can't be allocated, the limits of lagged observations
 * and the selection of index entries by value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "matrix/views/index_lists.h"
#include "matrix/tests/view_test_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_matrix.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_views.h"
#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Element (i, j) of a test matrix: a value that names its place.
double tag(int32_t i, int32_t j) { return 10.0 * i + j; }

// The tags are distinct only up to ten columns, as tag(0, 10) would equal tag(1, 0).
DblMatrix taggedMatrix(int32_t rows, int32_t cols) {
  DblMatrix m;
  m.allocate(rows, cols);
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < rows; ++i) m.at(i, j) = tag(i, j);
  }
  return m;
}

// Only the lower triangle is stored, so i starts at j. The value 21 at (2, 1) also stands for (1,
// 2).
SymmMatrix taggedSymm(int32_t n) {
  SymmMatrix s;
  s.allocate(n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = tag(i, j);
  }
  return s;
}

using testing::valuesOf;

TEST(IndexRange, CountsFollowTheStepRule) {
  // The end value is included when the steps hit it: 2, 5, 8. When they don't, the count stops
  // before it, so 0 to 5 by 4 gives 0 and 4. A start already past the end gives 0, and so does a
  // step of 0.
  EXPECT_EQ(IndexRange(2, 8, 3).count(), 3);
  EXPECT_EQ(IndexRange(0, 4, 2).count(), 3);
  EXPECT_EQ(IndexRange(5, 4).count(), 0);
  EXPECT_EQ(IndexRange(4, 0, -2).count(), 3);
  EXPECT_EQ(IndexRange(0, 5, 4).count(), 2);
  EXPECT_EQ(IndexRange(0, 5, 0).count(), 0);
}

TEST(DblMatrixViews, RowsColumnsAndDiagonalsAddressTheSharedStorage) {
  const DblMatrix m = taggedMatrix(3, 4);
  EXPECT_EQ(valuesOf(m.column(2)), (std::vector<double>{2, 12, 22}));
  EXPECT_EQ(valuesOf(m.row(1)), (std::vector<double>{10, 11, 12, 13}));
  // Columns are contiguous, so neighbours within a row lie one leading dimension apart, here 3.
  EXPECT_EQ(m.row(1).stride, 3);
  EXPECT_EQ(valuesOf(m.diagonal(0)), (std::vector<double>{0, 11, 22}));
  // A positive offset starts to the right in row 0, a negative one further down in column 0.
  // Offset 2 begins at (0, 2) and has room for two elements in a matrix of 3 x 4.
  EXPECT_EQ(valuesOf(m.diagonal(2)), (std::vector<double>{2, 13}));
  EXPECT_EQ(valuesOf(m.diagonal(-1)), (std::vector<double>{10, 21}));
  EXPECT_EQ(valuesOf(m.columnSegment(IndexRange(0, 2, 2), 3)), (std::vector<double>{3, 23}));
  // A range of rows keeps the leading dimension of its source, so ld is 3 with only 2 rows. Its
  // (1, 3) is (2, 3) of m.
  const DblMatrix middle = m.rowRange(IndexRange(1, 2));
  EXPECT_EQ(middle.rows, 2);
  EXPECT_EQ(middle.ld, 3);
  EXPECT_EQ(middle.at(1, 3), 23);

  DblVector row = m.row(0);
  row[3] = -1.0;
  EXPECT_EQ(m.at(0, 3), -1.0) << "a sub-view writes into its source";

  double wide[50] = {};
  const DblMatrix tall = DblMatrix::overData(wide, 3, 5, 10);
  // The column step multiplies the leading dimension: 2 * 10 = 20. The third element is row 1 of
  // column 4, slot 1 + 4 * 10 = 41.
  const DblVector picked = tall.rowView(1, IndexRange(0, 4, 2));
  EXPECT_EQ(picked.stride, 20);
  EXPECT_EQ(picked.length, 3);
  EXPECT_EQ(&picked[2], &wide[1 + 4 * 10]);
}

TEST(DblMatrixViews, ReshapesCopiesAndTransposes) {
  DblVector v;
  v.allocate(6);
  for (int32_t i = 0; i < 6; ++i) v[i] = i;
  DblMatrix m;
  // The vector is read column by column without copying, so (1, 2) is v[1 + 2 * 2] = 5.
  m.initReshaped(v, 2, 3);
  EXPECT_EQ(m.storageBlock(), v.storageBlock());
  EXPECT_EQ(m.at(1, 2), 5.0);

  DblMatrix t;
  t.initTranspose(m);
  ASSERT_EQ(t.rows, 3);
  ASSERT_EQ(t.cols, 2);
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(t.at(j, i), m.at(i, j));
  }
  // Source and target are the same object, so its elements must be read before its storage and
  // shape are replaced. The second transpose brings back the values of m.
  t.initTranspose(t);
  EXPECT_EQ(t.rows, 2);
  EXPECT_EQ(t.at(1, 2), 5.0) << "transposing a matrix into itself";

  // The 4 x 5 matrix is a temporary, so block has to keep the storage alive once this statement
  // ends.
  const DblMatrix block = taggedMatrix(4, 5).submatrix(IndexRange(1, 2), IndexRange(1, 3));
  const DblMatrix copy = block.clone();
  // The copy is packed: ld falls from the 4 of the source to the 2 rows copied.
  EXPECT_EQ(copy.ld, 2);
  EXPECT_EQ(copy.at(1, 2), tag(2, 3));
}

TEST(DblMatrixViews, PackedSourcesGiveLowerAndFullMatrices) {
  const SymmMatrix s = taggedSymm(3);
  DblMatrix lower;
  lower.initLowerFromPacked(s);
  DblMatrix full;
  full.initFromSymm(s);
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 3; ++j) {
      // The lower matrix has zeros above the diagonal; the full one mirrors the stored triangle,
      // so (0, 2) reads tag(2, 0).
      EXPECT_EQ(lower.at(i, j), i >= j ? tag(i, j) : 0.0);
      EXPECT_EQ(full.at(i, j), i >= j ? tag(i, j) : tag(j, i));
    }
  }
  DblMatrix none;
  none.initFromSymm(SymmMatrix());
  EXPECT_EQ(none.rows, 0);
  EXPECT_TRUE(none.holdsSharedEmptyBlock());
}

TEST(DblMatrixViews, ResizeKeepsTheCommonBlock) {
  struct Case {
    int32_t rows, cols, newRows, newCols;
  };
  // Covers shrinking and growing in each direction, both at once, and a size with no rows.
  const Case cases[] = {{3, 2, 2, 3}, {2, 3, 4, 2}, {3, 3, 3, 5}, {4, 4, 1, 1}, {2, 2, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int32_t>{c.rows, c.cols, c.newRows, c.newCols}));
    DblMatrix m = taggedMatrix(c.rows, c.cols);
    // Taken before the resize, so it goes on reading the old storage afterwards.
    const DblVector earlierView = m.column(0);
    m.resize(c.newRows, c.newCols);
    EXPECT_EQ(m.rows, c.newRows);
    EXPECT_EQ(m.ld, c.newRows);
    EXPECT_EQ(m.cols, c.newCols);
    // Only the block common to both sizes is checked. Its elements move whenever the row count
    // changes: from 3 x 2 to 2 x 3, element (0, 1) goes from index 3 to index 2.
    for (int32_t j = 0; j < std::min(c.cols, c.newCols); ++j) {
      for (int32_t i = 0; i < std::min(c.rows, c.newRows); ++i) EXPECT_EQ(m.at(i, j), tag(i, j));
    }
    EXPECT_EQ(earlierView[c.rows - 1], tag(c.rows - 1, 0)) << "other views keep the old storage";
  }

  IntMatrix ints;
  ints.allocate(3, 2);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 3; ++i) ints.at(i, j) = 10 * i + j;
  }
  ints.resize(2, 3);
  EXPECT_EQ(ints.ld, 2);
  EXPECT_EQ(ints.at(1, 1), 11);
  EXPECT_EQ(ints.at(0, 1), 1);
}

TEST(DblMatrixViews, SetSizeKeepsStorageOfTheSameByteCount) {
  DblMatrix m = taggedMatrix(3, 2);
  StorageBlock* block = m.storageBlock();
  // Both shapes need six doubles, so the block is reused and nothing moves. Element (0, 1) is now
  // index 2, where (2, 0) was stored. Use resize when elements must keep their row and column.
  m.setSize(2, 3);
  EXPECT_EQ(m.storageBlock(), block);
  EXPECT_EQ(m.ld, 2);
  EXPECT_EQ(m.at(0, 1), tag(2, 0)) << "the same storage read as 2 x 3";
  m.setSize(4, 4);
  EXPECT_NE(m.storageBlock(), block);
  EXPECT_EQ(m.rows, 4);

  // This asks for 2^28 doubles, that is 2^31 bytes, one more than the largest int32_t. The call
  // leaves an error pending and the matrix 0 x 0 instead of keeping the old shape.
  m.setSize(16384, 16384);
  EXPECT_THAT(nullptr, HasPendingError(1769));
  EXPECT_EQ(m.rows, 0);
  EXPECT_EQ(m.cols, 0);
}

TEST(VectorViews, LengthsRangesAndClones) {
  DblVector v;
  v.setLength(4);
  StorageBlock* block = v.storageBlock();
  v.setLength(4);
  EXPECT_EQ(v.storageBlock(), block) << "the same length keeps the storage";
  v.setLength(5);
  EXPECT_NE(v.storageBlock(), block);

  IntVector down;
  // Counts down through 4, 2, 0, with the end value included.
  down.initFromRange(IndexRange(4, 0, -2));
  ASSERT_EQ(down.length, 3);
  EXPECT_EQ(down[0], 4);
  EXPECT_EQ(down[1], 2);
  EXPECT_EQ(down[2], 0);
  down.initFromRange(IndexRange(5, 4));
  EXPECT_EQ(down.length, 0);
  EXPECT_TRUE(down.holdsSharedEmptyBlock());

  double raw[6] = {1, 2, 3, 4, 5, 6};
  const DblVector strided = DblVector::overData(raw, 3, 2);
  // The clone packs the elements to stride 1, so it can't be addressed with the stride of its
  // source.
  const DblVector copy = strided.clone();
  EXPECT_EQ(copy.stride, 1);
  EXPECT_EQ(valuesOf(copy), (std::vector<double>{1, 3, 5}));
  EXPECT_TRUE(DblVector().clone().holdsSharedEmptyBlock());

  const DblVector roots = makeSqrtVector(DblVector::overData(raw + 3, 1));
  EXPECT_EQ(roots[0], 2.0);

  // A negative length leaves an error pending and the vector empty, not at its former length of 5.
  v.allocate(-1);
  EXPECT_THAT(nullptr, HasPendingError(1769));
  EXPECT_EQ(v.length, 0);
}

TEST(SymmMatrixViews, PackedAddressesFollowTheLowerColumnLayout) {
  const SymmMatrix s = taggedSymm(4);
  // The columns hold 4, 3, 2 and 1 slots, 10 together. Column 1 starts at slot 4 with its diagonal
  // element, so (2, 1) is slot 5.
  EXPECT_EQ(s.elementAddress(2, 1) - s.data, 5);
  EXPECT_EQ(s.asVector().length, 10);
  EXPECT_EQ(valuesOf(s.columnFromDiagonal(1)), (std::vector<double>{11, 21, 31}));
  EXPECT_EQ(valuesOf(s.columnRange(IndexRange(1, 3, 2), 0)), (std::vector<double>{10, 30}));

  const SymmMatrix trailing = s.trailingSubmatrix(1);
  // Leaving out column 0 skips its 4 slots, and what follows is already a packed matrix of order
  // 3. Its (2, 1) is therefore (3, 2) of s.
  EXPECT_EQ(trailing.data - s.data, 4);
  EXPECT_EQ(trailing.order, 3);
  EXPECT_EQ(*trailing.elementAddress(2, 1), tag(3, 2));

  // The block is shared, but packed offsets depend on the order: (1, 1) is slot 4 at order 4 and
  // slot 2 at order 2.
  const SymmMatrix narrower = s.withOrder(2);
  EXPECT_EQ(narrower.storageBlock(), s.storageBlock());
  EXPECT_EQ(narrower.order, 2);

  // Partitioned layout of order 4 split at 2: triangle (3 slots), then the
  // 2 x 2 block by columns.
  const DblMatrix block = s.partitionedOffDiagonalBlock(2);
  EXPECT_EQ(block.data - s.data, 3);
  EXPECT_EQ(block.rows, 2);
  EXPECT_EQ(block.ld, 2);
  EXPECT_EQ(block.cols, 2);

  DblVector flat;
  // Order 3 needs 3 * 4 / 2 = 6 slots, exactly the length allocated.
  flat.allocate(6);
  SymmMatrix over;
  over.initOverStorage(flat, 3);
  EXPECT_EQ(over.storageBlock(), flat.storageBlock());
  EXPECT_EQ(over.data, flat.data);

  SymmMatrix empty;
  empty.initEmpty();
  EXPECT_EQ(empty.order, 0);
  // An empty matrix points at the shared empty block, not at null.
  EXPECT_EQ(reinterpret_cast<std::byte*>(empty.data), sharedEmptyBlock()->data());
}

TEST(SymmMatrixViews, ResizeKeepsTheLeadingPrincipalSubmatrix) {
  // Shrinks, keeps, grows and empties a matrix of order 3.
  for (const int32_t newOrder : {2, 3, 5, 0}) {
    SCOPED_TRACE(newOrder);
    SymmMatrix s = taggedSymm(3);
    s.resize(newOrder);
    EXPECT_EQ(s.order, newOrder);
    for (int32_t j = 0; j < std::min(3, newOrder); ++j) {
      for (int32_t i = j; i < std::min(3, newOrder); ++i) EXPECT_EQ(*s.elementAddress(i, j), tag(i, j));
    }
  }
  SymmMatrix s = taggedSymm(2);
  s.resize(3);
  // Column 0 takes three slots instead of two at the new order, which pushes column 1 back by one.
  EXPECT_EQ(s.data[3], tag(1, 1)) << "element (1, 1) moves from index 2 to 3";
  const SymmMatrix copy = s.clone();
  EXPECT_NE(copy.storageBlock(), s.storageBlock());
  EXPECT_EQ(copy.data[3], tag(1, 1));
}

TEST(ColumnLists, SubListsShareAndOwnTheirPointerArrays) {
  double a[3] = {1, 2, 3};
  double b[3] = {4, 5, 6};
  double c[3] = {7, 8, 9};
  ColumnList list(3, 3);
  ASSERT_EQ(list.count, 3);
  // A new list holds null pointers until the caller sets them.
  EXPECT_EQ(list.columns[2], nullptr);
  list.columns[0] = a;
  list.columns[1] = b;
  list.columns[2] = c;

  ColumnList tail = list.columnRange(IndexRange(1, 2));
  EXPECT_EQ(tail.count, 2);
  EXPECT_EQ(tail.row, 3);
  EXPECT_EQ(tail.columns[0], b);
  // Only the row field differs; both lists use the same array of pointers.
  const ColumnList atRow = list.atRow(1);
  EXPECT_EQ(atRow.row, 1);
  EXPECT_EQ(atRow.columns, list.columns);

  // Must come before the write below: until then tail and list share one pointer array, and a new
  // pointer in tail would also appear in list.
  tail.ownColumnPointers();
  EXPECT_NE(tail.storageBlock(), list.storageBlock()) << "a shared array is copied";
  tail.columns[0] = a;
  EXPECT_EQ(list.columns[1], b) << "the other list keeps its pointers";
  StorageBlock* own = tail.storageBlock();
  tail.ownColumnPointers();
  EXPECT_EQ(tail.storageBlock(), own) << "an array of its own stays";

  DblVector v;
  v.allocate(4);
  ColumnList single;
  // The vector becomes a list of one column whose row field is its length. The elements aren't
  // copied; the single pointer leads to v's data.
  single.initFromVector(v);
  EXPECT_EQ(single.count, 1);
  EXPECT_EQ(single.row, 4);
  EXPECT_EQ(single.columns[0], v.data);
  EXPECT_FALSE(single.holdsSharedEmptyBlock());
}

TEST(SubViews, RangesSelectStridedElementsAndBlocks) {
  double raw[20];
  for (int i = 0; i < 20; ++i) raw[i] = i;
  const DblVector everyOther = DblVector::overData(raw, 10, 2);
  // Element k of the outer view is raw[2 * k]. The range picks elements 2, 5 and 8, so raw 4, 10
  // and 16, and the strides multiply: 2 * 3 = 6.
  const DblVector picked = everyOther.subrange(IndexRange(2, 8, 3));
  EXPECT_EQ(picked.stride, 6);
  EXPECT_EQ(valuesOf(picked), (std::vector<double>{4, 10, 16}));
  // The check allows a negative length, so code that takes a subrange should treat any length of 0
  // or less as empty.
  EXPECT_LE(everyOther.subrange(IndexRange(5, 3)).length, 0);

  int32_t ints[6] = {0, 1, 2, 3, 4, 5};
  const IntVector tail = IntVector::overData(ints, 6).subrange(IndexRange(3, 5));
  EXPECT_EQ(tail.length, 3);
  EXPECT_EQ(tail[0], 3);

  DblVector copy;
  // Copies the view and not the elements: copy gets the same data pointer and stride.
  picked.copyViewTo(copy);
  EXPECT_EQ(copy.data, picked.data);
  EXPECT_EQ(copy.stride, 6);

  const DblMatrix wide = taggedMatrix(4, 6);
  // Skipping columns only enlarges the leading dimension, 4 * 2 = 8, so column 2 of the view is
  // column 4 of the source.
  const DblMatrix everySecond = wide.columnRange(IndexRange(0, 5, 2));
  EXPECT_EQ(everySecond.rows, 4);
  EXPECT_EQ(everySecond.ld, 8);
  EXPECT_EQ(everySecond.cols, 3);
  EXPECT_EQ(everySecond.at(3, 2), tag(3, 4));
  const DblMatrix inner = wide.submatrix(IndexRange(1, 2), IndexRange(1, 5, 2));
  EXPECT_EQ(inner.rows, 2);
  EXPECT_EQ(inner.cols, 3);
  EXPECT_EQ(inner.at(1, 2), tag(2, 5));

  const DblMatrix stack = taggedMatrix(9, 3);
  // A 9 x 3 matrix is read as a stack of square blocks with as many rows as there are columns.
  // Block 2 starts at row 2 * 3 = 6, and ld stays 9 because the blocks interleave in storage.
  const DblMatrix third = stack.rowBlock(2);
  EXPECT_EQ(third.rows, 3);
  EXPECT_EQ(third.ld, 9);
  EXPECT_EQ(third.at(0, 0), tag(6, 0));
  EXPECT_EQ(third.at(2, 2), tag(8, 2));
  const DblMatrix lastTwo = stack.rowBlocks(IndexRange(1, 2));
  EXPECT_EQ(lastTwo.rows, 6);
  EXPECT_EQ(lastTwo.at(0, 1), tag(3, 1));
  EXPECT_EQ(third.storageBlock(), stack.storageBlock());
}

TEST(ObjectViews, LagValidityFollowsTheContextOrTheRowCount) {
  ObjectColumnList list;
  list.row = 10;
  // A lag is valid when observation plus lag stays within 0 to row - 1. With 10 rows, 2 - 2 = 0
  // and 6 + 3 = 9 pass, while 1 - 2 = -1 and 7 + 3 = 10 fail.
  EXPECT_FALSE(list.isValidLag(0, -2));
  EXPECT_FALSE(list.isValidLag(1, -2));
  EXPECT_TRUE(list.isValidLag(2, -2));
  EXPECT_TRUE(list.isValidLag(6, 3));
  EXPECT_FALSE(list.isValidLag(7, 3));
  EXPECT_TRUE(list.isValidLag(9, 0));

  ObjectDblVector series;
  series.length = 10;
  // The series carries its lag itself, so the caller passes only the observation: 1 reaches -1 and
  // fails, 2 reaches 0 and passes.
  series.observationOffset = -2;
  EXPECT_FALSE(series.isValidObservation(1));
  EXPECT_TRUE(series.isValidObservation(2));
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Selecting the entries of an index list by their data values, gathering
// data through a list, and reading a column list across at its row.
TEST(VectorSelection, SelectByValueGatherAndCurrentRow) {
  std::vector<double> values = {9.0, 1.0, 0.0, 1.0, NA, 1.0};
  const DblVector data = DblVector::overData(values.data(), 6);
  // The entries stop at 4 because the offset of 1 added below makes the last one read data[5], the
  // end of the vector.
  std::vector<int32_t> entries = {0, 1, 2, 3, 4};
  const IntVector index = IntVector::overData(entries.data(), 5);
  // Read at offset 1: the entries whose value is 1 keep their place.
  IntVector marked;
  // Entry e is tested through data[e + 1]. Entries 0, 2 and 4 find a 1; entry 1 finds 0 and entry
  // 3 finds NA, so both become kNAIndex. The last argument, 1, keeps the length at 5.
  marked.initSelectByValue(index, data, kTestEqual, 1.0, 1, 1);
  ASSERT_EQ(marked.length, 5);
  const int32_t wantMarked[] = {0, kNAIndex, 2, kNAIndex, 4};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(marked[i], wantMarked[i]) << i;
  IntVector compact;
  // With 0 as the last argument the failing entries are dropped instead, leaving 0, 2, 4.
  compact.initSelectByValue(index, data, kTestEqual, 1.0, 1, 0);
  ASSERT_EQ(compact.length, 3);
  EXPECT_EQ(compact[0], 0);
  EXPECT_EQ(compact[2], 4);

  DblVector gathered;
  // The gather adds no offset: it reads data[0], data[2] and data[4], and the NA at 4 is passed on
  // as it is.
  gathered.initGather(data, compact);
  ASSERT_EQ(gathered.length, 3);
  EXPECT_EQ(gathered[0], 9.0);
  EXPECT_EQ(gathered[1], 0.0);
  EXPECT_TRUE(isNA(gathered[2]));
  DblVector none;
  none.initGather(data, IntVector());
  EXPECT_EQ(none.length, 0);

  std::vector<double> a = {1.0, 2.0, 3.0};
  std::vector<double> b = {4.0, 5.0, 6.0};
  ColumnList list(3, 2);
  list.columns[0] = a.data();
  list.columns[1] = b.data();
  DblVector across;
  // The row chosen by atRow decides which element of each column is read, here the last of the
  // three.
  list.atRow(2).currentRowVector(across);
  ASSERT_EQ(across.length, 2);
  EXPECT_EQ(across[0], 3.0);
  EXPECT_EQ(across[1], 6.0);
}

}  // namespace
}  // namespace tamrix
