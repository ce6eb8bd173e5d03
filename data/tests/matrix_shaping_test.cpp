// Extraction, placement and reshaping of matrix objects, checked against
// values written out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/tests/matrix_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::denseOf;
using testing::elementsOf;
using testing::pendingDetail;
using testing::SameValues;
using testing::ThreadErrorFixture;
using testing::vectorOf;

// [[1, 2, 3], [2, 4, 5], [3, 5, 6]] packed.
std::unique_ptr<TriangularMatrix> symmetric3() {
  // The packed order runs down each column from the diagonal: 1, 2, 3, then 4, 5, then 6.
  auto s = std::make_unique<TriangularMatrix>(3);
  const double packed[] = {1, 2, 3, 4, 5, 6};
  std::copy(std::begin(packed), std::end(packed), s->elements());
  return s;
}

// [[1, 3, 5], [2, 4, 6]].
std::unique_ptr<Matrix> wide() { return denseOf(2, 3, {1, 2, 3, 4, 5, 6}); }

using MatrixShaping = ThreadErrorFixture;

TEST_F(MatrixShaping, RowsAndColumnsComeOutAsVectors) {
  // Indexes are zero-based. The temporary matrix is gone after this statement, so the extracted
  // vector must hold its own elements.
  auto column = wide()->columnExtract(2);
  ASSERT_NE(column, nullptr);
  EXPECT_TRUE(column->isColumn());
  EXPECT_EQ(elementsOf(*column), (std::vector<double>{5, 6}));
  auto row = wide()->rowExtract(1);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isColumn());
  EXPECT_EQ(elementsOf(*row), (std::vector<double>{2, 4, 6}));
  // A symmetric matrix gives both triangles.
  EXPECT_EQ(elementsOf(*symmetric3()->rowExtract(0)), (std::vector<double>{1, 2, 3}));
  // The leading 2 lies above the diagonal and is taken from its mirror image (1, 0), since only
  // the lower triangle is stored.
  EXPECT_EQ(elementsOf(*symmetric3()->columnExtract(1)), (std::vector<double>{2, 4, 5}));

  // The nearest invalid index on either side of the columns 0 to 2.
  for (int32_t bad : {-1, 3}) {
    EXPECT_EQ(wide()->columnExtract(bad), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 119);
    // Cleared on each pass, or the second index could pass on the first one's error.
    threadErrorClear();
  }
  EXPECT_EQ(symmetric3()->rowExtract(3), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 119);
}

// Arguments are first column, first row, last column, last row, with both ends included. An end of
// -1 stands for the last row or column.
TEST_F(MatrixShaping, SubExtractKindFollowsTheShape) {
  auto m = denseOf(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  const struct {
    int32_t c1, r1, c2, r2;
    int32_t type;
    std::vector<double> values;
  } cases[] = {
      {1, 1, 1, 1, 41, {5}},                           // one element: a 1 x 1 matrix
      {2, 0, 2, 1, 42, {7, 8}},                        // one column: a column vector
      {0, 2, 2, 2, 42, {3, 6, 9}},                     // one row: a row vector
      {1, 1, -1, -1, 41, {5, 6, 8, 9}},                // to the last row and column
      {0, 0, -1, -1, 41, {1, 2, 3, 4, 5, 6, 7, 8, 9}}  // the whole matrix
  };
  for (const auto& c : cases) {
    auto out = m->subExtract(c.c1, c.r1, c.c2, c.r2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->typeCode(), c.type);
    EXPECT_EQ(elementsOf(*out), c.values);
  }
  // A single element off the diagonal is still a 1 x 1 matrix, not a vector.
  EXPECT_EQ(m->subExtract(0, 1, 0, 1)->typeCode(), 41);
  auto row = m->subExtract(0, 2, 2, 2);
  // Type 42 covers both orientations, so the direction is checked separately.
  EXPECT_FALSE(static_cast<Vector&>(*row).isColumn());
  EXPECT_EQ(row->columns(), 3);

  // In turn: end before start in columns and in rows, end past the last column and past the last
  // row, and a negative start. The -1 shorthand is valid for an end only.
  const int32_t bad[][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 3}, {-1, 0, 0, 0}};
  for (const auto& b : bad) {
    EXPECT_EQ(m->subExtract(b[0], b[1], b[2], b[3]), nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 119);
    threadErrorClear();
  }
}

TEST_F(MatrixShaping, PlacementChecksEverythingBeforeWriting) {
  auto m = denseOf(2, 3, {0, 0, 0, 0, 0, 0});
  m->columnPlace(vectorOf({7, 8}).get(), 1);
  // Row 0 is written after column 1, so its 2 replaces the 7 placed there while the 8 below stays.
  m->rowPlace(vectorOf({1, 2, 3}, false).get(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(*m), (std::vector<double>{1, 0, 2, 8, 3, 0}));
  // The position is column first: the block covers columns 1 and 2 from row 0.
  m->matrixPlace(denseOf(2, 2, {5, 6, 7, 8}).get(), 1, 0);
  EXPECT_EQ(elementsOf(*m), (std::vector<double>{1, 0, 5, 6, 7, 8}));

  // Each refused placement below is compared with this snapshot, so one stray write would show in
  // its own case.
  const std::vector<double> before = elementsOf(*m);
  auto rowVector = vectorOf({1, 2}, false);
  auto column2 = vectorOf({1, 2});
  auto block = denseOf(2, 2, {1, 1, 1, 1});
  auto packed = symmetric3();
  // The call is wrapped so that the loop can run it and then inspect the error and the matrix. The
  // lambdas capture by reference, so the sources above must stay alive through the loop.
  struct Case {
    const char* what;
    std::function<void()> place;
    int32_t error;
  };
  // Error 117 marks a missing or unsuitable source, 119 a position outside the matrix and 16 a
  // shape that does not fit. Position is judged before shape: the two-element row at row 2 is also
  // too narrow, yet gives 119. A block at column 2 starts inside, but would need columns 2 and 3
  // of a matrix with three, hence 16.
  const Case cases[] = {
      {"row vector as a column", [&] { m->columnPlace(rowVector.get(), 0); }, 16},
      {"column out of range", [&] { m->columnPlace(column2.get(), 3); }, 119},
      {"missing source", [&] { m->columnPlace(nullptr, 0); }, 117},
      {"symmetric source", [&] { m->matrixPlace(packed.get(), 0, 0); }, 117},
      {"row of another width", [&] { m->rowPlace(column2.get(), 0); }, 16},
      {"row out of range", [&] { m->rowPlace(rowVector.get(), 2); }, 119},
      {"block past the edge", [&] { m->matrixPlace(block.get(), 2, 0); }, 16},
      {"block start outside", [&] { m->matrixPlace(block.get(), 0, -1); }, 119},
  };
  for (const Case& c : cases) {
    c.place();
    EXPECT_EQ(currentThreadErrorCode(), c.error) << c.what;
    EXPECT_EQ(elementsOf(*m), before) << c.what;
    threadErrorClear();
  }
}

TEST_F(MatrixShaping, VecAndVech) {
  EXPECT_EQ(elementsOf(*wide()->vec()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // The symmetric matrix is unpacked to all nine elements, with the mirrored values repeated.
  EXPECT_EQ(elementsOf(*symmetric3()->vec()), (std::vector<double>{1, 2, 3, 2, 4, 5, 3, 5, 6}));

  // 3 x 2: rows 0..2 of column 0, rows 1..2 of column 1.
  EXPECT_EQ(elementsOf(*denseOf(3, 2, {1, 2, 3, 4, 5, 6})->vech()), (std::vector<double>{1, 2, 3, 5, 6}));
  // 2 x 3: the third column lies past the last row.
  EXPECT_EQ(elementsOf(*wide()->vech()), (std::vector<double>{1, 2, 4}));
  // For a symmetric matrix the result equals the packed storage.
  EXPECT_EQ(elementsOf(*symmetric3()->vech()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MatrixShaping, Diagonals) {
  // The diagonal of a matrix that is not square has as many elements as its shorter side, here 2.
  std::unique_ptr<BaseMatrix> made(wide()->mainDiagonal(nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(elementsOf(*made), (std::vector<double>{1, 4}));
  // Wrong in both length and orientation on purpose: the call turns it into a column of 3 and
  // returns the same object.
  auto out = vectorOf({9, 9, 9, 9, 9}, false);
  EXPECT_EQ(symmetric3()->mainDiagonal(out.get()), out.get());
  EXPECT_TRUE(out->isColumn());
  EXPECT_EQ(elementsOf(*out), (std::vector<double>{1, 4, 6}));

  auto v = vectorOf({3, 4});
  // Offset 0 gives a packed symmetric matrix, so three elements are stored for 2 x 2. The other
  // offsets give full matrices.
  auto zero = v->makeDiagonal(0);
  EXPECT_EQ(zero->typeCode(), 40);
  EXPECT_EQ(elementsOf(*zero), (std::vector<double>{3, 0, 4}));
  // Below the diagonal: (1, 0) and (2, 1) of a 3 x 3 matrix.
  EXPECT_EQ(elementsOf(*v->makeDiagonal(-1)), (std::vector<double>{0, 3, 0, 0, 0, 4, 0, 0, 0}));
  // Above it: (0, 2) and (1, 3) of a 4 x 4 matrix.
  auto above = v->makeDiagonal(2);
  // The order is the vector's length plus the size of the offset: 2 + 2.
  EXPECT_EQ(above->rows(), 4);
  std::vector<double> expected(16, 0.0);
  expected[0 + 2 * 4] = 3;
  expected[1 + 3 * 4] = 4;
  EXPECT_EQ(elementsOf(*above), expected);
}

TEST_F(MatrixShaping, ScalingByAVectorPower) {
  auto m = denseOf(2, 2, {1, 1, 1, 1});
  // A column vector scales the rows, in place when the target is the object.
  EXPECT_EQ(m->scaleByVectorPower(vectorOf({2, 3}).get(), 2.0, m.get()), m.get());
  // The factors are 2 squared and 3 squared, one for each row, repeated in both columns.
  EXPECT_EQ(elementsOf(*m), (std::vector<double>{4, 9, 4, 9}));

  // A row vector scales the columns; the result is a new copy.
  const struct {
    double power;
    double scale;  // of column 1, whose factor is 4
  } powers[] = {{-0.5, 0.5}, {0.5, 2}, {-1, 0.25}, {-2, 0.0625}, {1, 4}, {3, 64}, {1.5, 8}};
  // Column 0 has factor 1, which no power changes, so only column 1 is checked. With power -0.5
  // the factor 4 becomes 0.5, and 4 and 9 become 2 and 4.5.
  for (const auto& p : powers) {
    std::unique_ptr<BaseMatrix> copy(m->scaleByVectorPower(vectorOf({1, 4}, false).get(), p.power, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(elementsOf(*copy)[2], 4 * p.scale) << p.power;
    EXPECT_DOUBLE_EQ(elementsOf(*copy)[3], 9 * p.scale) << p.power;
  }
  // Without a target the source must keep its values.
  EXPECT_EQ(elementsOf(*m), (std::vector<double>{4, 9, 4, 9}));

  // Symmetric: element (i, j) times s_i s_j, into another target.
  Matrix target(1, 1, true);
  EXPECT_EQ(symmetric3()->scaleByVectorPower(vectorOf({1, 2, NA}).get(), 1.0, &target), &target);
  // Element (1, 1) is 4 * 2 * 2 = 16. The single NA factor spreads over the whole of row 2 and
  // column 2.
  EXPECT_THAT(elementsOf(target), SameValues(std::vector<double>{1, 4, NA, 4, 16, NA, NA, NA, NA}));

  auto unchanged = elementsOf(*m);
  // Source and target are the same object, so a refusal after partial scaling would damage the
  // source. A 2 x 2 matrix is not accepted as the vector.
  EXPECT_EQ(m->scaleByVectorPower(denseOf(2, 2, {1, 1, 1, 1}).get(), 1.0, m.get()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 16);
  threadErrorClear();
  // Three factors do not fit the two rows.
  EXPECT_EQ(m->scaleByVectorPower(vectorOf({1, 2, 3}).get(), 1.0, m.get()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 16);
  EXPECT_EQ(elementsOf(*m), unchanged);
}

TEST_F(MatrixShaping, AppendingColumns) {
  auto m = denseOf(2, 2, {1, 2, 3, 4});
  // The flag allows differing row counts: the matrix grows to 3 rows, and the old columns get the
  // fill value in the new row.
  m->appendColumns(denseOf(3, 1, {5, 6, 7}).get(), true, NA);
  EXPECT_EQ(m->rows(), 3);
  EXPECT_EQ(m->columns(), 3);
  EXPECT_THAT(elementsOf(*m), SameValues(std::vector<double>{1, 2, NA, 3, 4, NA, 5, 6, 7}));

  // A null source is ignored and leaves the shape alone.
  m->appendColumns(nullptr, false, 0);
  EXPECT_EQ(m->columns(), 3);
  // With the flag off, 2 rows against 3 is an error and no column is added.
  m->appendColumns(vectorOf({1, 2}).get(), false, 0);
  EXPECT_EQ(currentThreadErrorCode(), 16);
  EXPECT_EQ(m->columns(), 3);
  threadErrorClear();

  // An object appended to itself.
  auto twice = denseOf(1, 2, {1, 2});
  // Source and target are one object, so its original columns must still be readable, and their
  // count known, while it grows.
  twice->appendColumns(twice.get(), false, 0);
  EXPECT_EQ(elementsOf(*twice), (std::vector<double>{1, 2, 1, 2}));
}

TEST_F(MatrixShaping, LowerTriangleIntoATarget) {
  auto m = denseOf(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  Matrix target(3, 3, true);
  // The marker proves that the zeros above the diagonal are written and not merely left over.
  target.fill(7.0);
  m->copyLowerTriangleInto(target);
  EXPECT_EQ(elementsOf(target), (std::vector<double>{1, 2, 3, 0, 5, 6, 0, 0, 9}));

  Matrix larger(4, 4, true);
  symmetric3()->copyLowerTriangleInto(larger);
  // elementAt takes the row first, unlike valueAt. A target larger than the source is accepted.
  EXPECT_EQ(larger.elementAt(2, 1)[0], 5.0);
  EXPECT_EQ(larger.elementAt(1, 2)[0], 0.0);

  // Too small: error 16 and nothing written.
  Matrix small(2, 3, true);
  small.fill(7.0);
  m->copyLowerTriangleInto(small);
  EXPECT_EQ(currentThreadErrorCode(), 16);
  EXPECT_EQ(elementsOf(small), std::vector<double>(6, 7.0));
}

TEST_F(MatrixShaping, CumulatingBlocksOfRows) {
  // Rows 0..5 of one column; blocks of 2.
  auto m = denseOf(6, 2, {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60});
  m->cumulateBlocks(2);
  // Each row adds the accumulated row two above it: 3 + 1 = 4, then 5 + 4 = 9. The second column
  // starts afresh at 10.
  EXPECT_EQ(elementsOf(*m), (std::vector<double>{1, 2, 4, 6, 9, 12, 10, 20, 40, 60, 90, 120}));

  auto one = denseOf(2, 1, {1, 2});
  // With a single block there is no earlier one to add, so nothing changes.
  one->cumulateBlocks(2);
  EXPECT_EQ(elementsOf(*one), (std::vector<double>{1, 2}));

  auto five = denseOf(5, 1, {1, 2, 3, 4, 5});
  five->cumulateBlocks(2);
  EXPECT_EQ(currentThreadErrorCode(), 19);
  EXPECT_EQ(pendingDetail(), "Number of rows must be an integer multiple of block argument");
  threadErrorClear();
  // A block size of zero gives the same error; it needs catching ahead of any remainder, which C++
  // leaves undefined for a zero divisor.
  five->cumulateBlocks(0);
  EXPECT_EQ(currentThreadErrorCode(), 19);
  EXPECT_EQ(elementsOf(*five), (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST_F(MatrixShaping, ValueAtTheAccessInterface) {
  auto m = wide();
  // Column 2, row 1 is element 1 + 2 * 2 = 5 in storage, the value 6.
  EXPECT_EQ(m->valueAt(2, 1), 6.0);  // column first
  EXPECT_EQ(symmetric3()->valueAt(0, 2), 3.0);
  // In a row vector the column index selects the element and the row index is 0.
  EXPECT_EQ(vectorOf({4, 5}, false)->valueAt(1, 0), 5.0);
}

}  // namespace
}  // namespace tamrix
