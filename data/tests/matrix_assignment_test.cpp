// Assignment between matrix objects and their conversions: the dispatch by
// type codes with its shape rules and errors, vectors and matrices to and
// from series over samples, transposing, copies into buffers of doubles, and
// that a refused assignment leaves its destination exactly as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "data/tests/matrix_test_support.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/dbl_array.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::elementsOf;
using testing::SameValues;
using testing::setElements;
using testing::str;
using testing::TestPage;
using testing::ThreadErrorFixture;

// The shape words and the element bits of an object, to show it unchanged.
struct Snapshot {
  int32_t rows;
  int32_t columns;
  // Kept beside the shape because packed storage holds fewer elements than rows times columns: 6
  // for a symmetric matrix of order 3.
  int32_t count;
  // Bits rather than doubles, because as doubles -0.0 equals 0.0 and a NaN differs from itself;
  // either would spoil an exact comparison.
  std::vector<uint64_t> bits;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const BaseMatrix& m) {
  Snapshot s{m.rows(), m.columns(), m.elementCount(), {}};
  for (const double x : m.elementSpan()) s.bits.push_back(std::bit_cast<uint64_t>(x));
  return s;
}

enum class Kind { kMatrix, kVector, kSymmetric, kCoefficient };

// Builds an object from columns and rows, in the constructors' order. A vector takes the larger of
// the two as its length and is a column when columns is 1, so 1 and 3 give a column of three. The
// symmetric and coefficient kinds use the rows alone.
std::unique_ptr<BaseMatrix> make(Kind kind, int32_t columns, int32_t rows) {
  switch (kind) {
    case Kind::kMatrix: return std::make_unique<Matrix>(columns, rows, true);
    case Kind::kVector: return std::make_unique<Vector>(std::max(columns, rows), columns == 1, true);
    case Kind::kSymmetric: return std::make_unique<TriangularMatrix>(rows);
    case Kind::kCoefficient: return std::make_unique<coefficient>(rows);
  }
  // Reached only by a value outside the enumerators, as the switch returns for all four.
  return nullptr;
}

// Elements 1, 2, 3 ... in storage order.
void number(BaseMatrix& m) {
  double v = 1.0;
  // Runs over the stored elements, so a symmetric matrix is numbered along its packed lower
  // triangle and not by rows and columns.
  for (double& x : m.elementSpan()) x = v++;
}

struct AssignCase {
  const char* what;
  Kind source;
  int32_t sourceColumns;
  int32_t sourceRows;
  Kind destination;
  int32_t destinationColumns;
  int32_t destinationRows;
  // When false, the destination must already have the shape of the result; otherwise the
  // assignment is refused.
  bool resize;
  int32_t error;
  // The expected shape is given as rows, then columns, the reverse of the order used for the
  // source and destination above.
  int32_t rows;  // the destination's shape afterwards
  int32_t columns;
  std::vector<double> elements;
};

using MatrixAssignment = ThreadErrorFixture;

// Each case numbers a source, assigns it to a fresh destination of zeros and checks error, shape
// and elements together. A refusal therefore shows as the old shape with zeros in it. For the
// packing case the 3 x 3 source has columns 1,2,3 / 4,5,6 / 7,8,9, whose lower triangle is
// 1,2,3,5,6,9.
TEST_F(MatrixAssignment, DispatchByTypeCodes) {
  const std::vector<AssignCase> cases = {
      {"vector into a matrix of another shape",
       Kind::kVector,
       1,
       3,
       Kind::kMatrix,
       2,
       2,
       true,
       0,
       3,
       1,
       {1, 2, 3}},
      {"the same without resizing", Kind::kVector, 1, 3, Kind::kMatrix, 2, 2, false, 116, 2, 2, {0, 0, 0, 0}},
      {"symmetric into a matrix unpacks",
       Kind::kSymmetric,
       3,
       3,
       Kind::kMatrix,
       2,
       2,
       true,
       0,
       3,
       3,
       {1, 2, 3, 2, 4, 5, 3, 5, 6}},
      {"square matrix into a symmetric one packs its lower triangle",
       Kind::kMatrix,
       3,
       3,
       Kind::kSymmetric,
       1,
       1,
       true,
       0,
       3,
       3,
       {1, 2, 3, 5, 6, 9}},
      {"2 x 3 matrix into a symmetric one",
       Kind::kMatrix,
       3,
       2,
       Kind::kSymmetric,
       2,
       2,
       true,
       124,
       2,
       2,
       {0, 0, 0}},
      {"2 x 3 matrix into a vector", Kind::kMatrix, 3, 2, Kind::kVector, 1, 2, true, 134, 2, 1, {0, 0}},
      {"matrix into a coefficient vector of the same shape",
       Kind::kMatrix,
       1,
       3,
       Kind::kCoefficient,
       1,
       3,
       false,
       0,
       3,
       1,
       {1, 2, 3}},
      {"symmetric into a symmetric of another order",
       Kind::kSymmetric,
       2,
       2,
       Kind::kSymmetric,
       3,
       3,
       true,
       0,
       2,
       2,
       {1, 2, 3}},
      {"symmetric into a vector has no conversion",
       Kind::kSymmetric,
       1,
       1,
       Kind::kVector,
       1,
       1,
       false,
       174,
       1,
       1,
       {0}},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    std::unique_ptr<BaseMatrix> source = make(c.source, c.sourceColumns, c.sourceRows);
    number(*source);
    std::unique_ptr<BaseMatrix> destination = make(c.destination, c.destinationColumns, c.destinationRows);
    // After the source and the resize flag come a sample, the lag for reading the source, a second
    // lag and the flag that drops NA observations. The sample and the lags matter for series and
    // are null here.
    destination->assignFrom(source.get(), c.resize, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(destination->rows(), c.rows);
    EXPECT_EQ(destination->columns(), c.columns);
    EXPECT_EQ(elementsOf(*destination), c.elements);
  }
}

TEST_F(MatrixAssignment, NullSourceReadOnlyDestinationAndSelfAssignment) {
  Matrix m(2, 2, true);
  // A null source is reported as an error and not dereferenced.
  m.assignFrom(nullptr, true, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(currentThreadErrorCode(), 158);
  threadErrorClear();
  number(m);
  // Source and destination share their storage here, so the elements must survive an assignment
  // that is allowed to resize.
  m.assignFrom(&m, true, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(m), (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(MatrixAssignment, TypeErrorNamesBothKinds) {
  TestPage page{"u 4"};
  // Four coefficients match the four observations of the page, so the length cannot be the reason
  // for the refusal. The object is a local one placed on the page by its name, and the test takes
  // it off again before it goes out of scope.
  coefficient c(4);
  ASSERT_TRUE(c.rename(vstring("C1"), true, true));
  series* s = series::constructNamed(vstring("S"), true, true, serieskind::kNumeric);
  ASSERT_NE(s, nullptr);
  const Snapshot before = snapshotOf(*s);
  s->assignFrom(&c, true, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(currentThreadErrorCode(), 174);
  // The error record carries the source as subject and the destination as detail, each with its
  // kind and its name.
  EXPECT_EQ(str(threadErrorRecord().subject), "COEF C1");
  EXPECT_EQ(str(threadErrorRecord().detail), "series S");
  EXPECT_EQ(snapshotOf(*s), before);
  (void)c.removeFromActivePage();
}

// A page of seven observations and series on it.
class SeriesConversions : public ThreadErrorFixture {
 protected:
  // Creates a series on the page and stores the values. ASSERT_NE cannot be used in a function
  // that returns a value, so a failed creation is recorded with EXPECT_NE and null is returned.
  series* named(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    if (s != nullptr) setElements(*s, values);
    return s;
  }
  // A sample of the page including the observations.
  std::unique_ptr<sample> including(std::vector<int32_t> observations) {
    // Positions count from 0, so on this page they run from 0 to 6. The IntVector is given the
    // address and length of the by-value argument, which lasts until the function returns.
    IntVector positions = IntVector::overData(observations.data(), static_cast<int32_t>(observations.size()));
    return std::make_unique<sample>(&*page_, positions);
  }

  // The samples are built on this page, so it has to exist before them; as a member it also
  // outlives those that a test body creates.
  TestPage page_{"u 7"};
  SettingsScope settings_;
};

// A vector goes into a series element by element over the included observations. Fewer elements
// than observations is accepted and the remaining observations keep their values; more elements
// than observations is an error.
TEST_F(SeriesConversions, VectorToSeriesFillsTheIncludedObservationsInOrder) {
  series* s = named("S", {9, 9, 9, 9, 9, 9, 9});
  Vector v(5, true, true);
  number(v);
  ASSERT_TRUE(v.rename(vstring("V"), true, true));
  // Switched on before the assignment, because the history line read back below is written during
  // it.
  globalSettings().recordObjectHistory = 1;

  // Seven observations: the first five take the elements, the last two stay.
  s->assignFrom(&v, true, nullptr, nullptr, nullptr, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(*s), (std::vector<double>{1, 2, 3, 4, 5, 9, 9}));
  EXPECT_EQ(str(s->lastHistoryLine()).find("Converted from the matrix/vector V") != std::string::npos, true)
      << str(s->lastHistoryLine());

  // A sample with gaps: observations 0, 2, 3, 5, 6 in turn.
  setElements(*s, {9, 9, 9, 9, 9, 9, 9});
  const std::unique_ptr<sample> gaps = including({0, 2, 3, 5, 6});
  // Five elements meet exactly five observations. The excluded ones, 1 and 4, keep their 9 and are
  // not set to NA.
  s->assignFrom(&v, true, gaps.get(), nullptr, nullptr, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(*s), (std::vector<double>{1, 9, 2, 3, 9, 4, 5}));

  // Four observations are too few for five elements; the series is kept.
  setElements(*s, {9, 9, 9, 9, 9, 9, 9});
  const std::unique_ptr<sample> four = including({1, 2, 3, 4});
  s->assignFrom(&v, true, four.get(), nullptr, nullptr, true);
  EXPECT_EQ(currentThreadErrorCode(), 129);
  EXPECT_EQ(str(threadErrorRecord().subject), "V");
  // All seven values are still 9, so the count is compared before the first element is stored, not
  // when the observations run out.
  EXPECT_EQ(elementsOf(*s), (std::vector<double>(7, 9.0)));
  threadErrorClear();

  // Lags are refused, and so is a two-dimensional source.
  const LagSpecification lag{-1};
  // The lag goes in the fifth argument here; the test that reads a series with a lag passes it in
  // the fourth, where it is accepted.
  s->assignFrom(&v, true, nullptr, nullptr, &lag, true);
  EXPECT_EQ(currentThreadErrorCode(), 135);
  threadErrorClear();
  // Two columns of three rows. The six elements would fit into seven observations, so it is the
  // second column that rules the source out.
  Matrix twoD(2, 3, true);
  s->assignFrom(&twoD, true, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(currentThreadErrorCode(), 429);
  EXPECT_EQ(elementsOf(*s), (std::vector<double>(7, 9.0)));
  (void)v.removeFromActivePage();
}

// The last argument decides what happens to NA: true drops those observations, so seven become
// five, and false keeps them in place. The result is a column resized to the number of
// observations kept.
TEST_F(SeriesConversions, SeriesToVectorTakesTheSampleAndDropsNAWhenAdjusting) {
  series* s = named("S", {1, NA, 3, 4, NA, 6, 7});
  Vector v;
  v.assignFrom(s, true, nullptr, nullptr, nullptr, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(v), (std::vector<double>{1, 3, 4, 6, 7}));
  EXPECT_TRUE(v.isColumn());

  Matrix m;
  const std::unique_ptr<sample> part = including({1, 2, 3});
  // Observations 1, 2 and 3 hold NA, 3 and 4; with false the NA keeps its row, so the matrix has
  // three rows.
  m.assignFrom(s, true, part.get(), nullptr, nullptr, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(m.rows(), 3);
  EXPECT_THAT(elementsOf(m), SameValues(std::vector<double>{NA, 3, 4}));

  // Read with a lag of one: observation t takes t - 1; the first has none.
  const LagSpecification lag{-1};
  // Observations 1, 2, 3 now read 0, 1, 2, which hold 1, NA and 3. The sample begins at 1, so each
  // has a predecessor.
  m.assignFrom(s, true, part.get(), &lag, nullptr, false);
  EXPECT_THAT(elementsOf(m), SameValues(std::vector<double>{1, NA, 3}));

  // Nothing left after the NA values go.
  const Snapshot before = snapshotOf(v);
  // Both observations are NA and dropping them leaves nothing to store. The vector then keeps its
  // five earlier elements and is not emptied.
  const std::unique_ptr<sample> onlyNA = including({1, 4});
  v.assignFrom(s, true, onlyNA.get(), nullptr, nullptr, true);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  EXPECT_EQ(snapshotOf(v), before);
}

// asNumericMatrix returns either a new object or the object itself, so a caller may delete the
// result only if it is a different pointer. A series gives a new dense matrix, a vector gives
// itself, and a symmetric matrix gives itself for false and an unpacked copy for true.
TEST_F(SeriesConversions, SeriesOperandsConvertForArithmetic) {
  series* s = named("S", {1, NA, 3, 4, 5, 6, 7});
  Vector v(6, true, true);
  std::unique_ptr<BaseMatrix> dense(s->asNumericMatrix(true));
  ASSERT_NE(dense, nullptr);
  EXPECT_EQ(dense->typeCode(), typecode::kMatrix);
  // Seven observations become six elements, because true also drops the NA.
  EXPECT_EQ(elementsOf(*dense), (std::vector<double>{1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(v.asNumericMatrix(true), &v);
  TriangularMatrix t(2);
  EXPECT_EQ(t.asNumericMatrix(false), &t);
  std::unique_ptr<BaseMatrix> unpacked(t.asNumericMatrix(true));
  EXPECT_EQ(unpacked->typeCode(), typecode::kMatrix);
}

TEST_F(MatrixAssignment, ConversionsBetweenShapesAndKinds) {
  Matrix m(3, 2, true);
  number(m);
  EXPECT_EQ(m.toVector(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 134);
  threadErrorClear();

  // Three columns and one row: the vector made from it keeps that orientation and is not turned
  // into a column.
  Matrix row(3, 1, true);
  number(row);
  const std::unique_ptr<Vector> v = row.toVector();
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->isColumn());
  EXPECT_EQ(elementsOf(*v), (std::vector<double>{1, 2, 3}));

  // The symmetry check refuses an asymmetric square matrix; without it the
  // lower triangle is taken.
  Matrix square(2, 2, true);
  setElements(square, {1, 2, 3, 4});
  // Element (1, 0) is 2 and (0, 1) is 3, so the checked conversion fails; the unchecked one below
  // keeps the 2 and loses the 3.
  EXPECT_EQ(square.toTriangular(nullptr, true), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 124);
  threadErrorClear();
  const std::unique_ptr<TriangularMatrix> lower(square.toTriangular(nullptr, false));
  EXPECT_EQ(elementsOf(*lower), (std::vector<double>{1, 2, 4}));
  setElements(square, {1, 2, 2, 4});
  const std::unique_ptr<TriangularMatrix> checked(square.toTriangular(nullptr, true));
  ASSERT_NE(checked, nullptr);

  Matrix full(1, 1, true);
  // Converts back into a given target, which grows from 1 x 1 to 2 x 2 and is itself returned, so
  // no new object has to be freed.
  EXPECT_EQ(checked->toFullMatrix(&full), &full);
  EXPECT_EQ(elementsOf(full), (std::vector<double>{1, 2, 2, 4}));
}

TEST_F(MatrixAssignment, TransposeInPlaceKeepsTheHeader) {
  TestPage page;
  Matrix* m = Matrix::constructNamed(vstring("M"), 3, 2, true, true, true);
  ASSERT_NE(m, nullptr);
  setElements(*m, {1, 2, 3, 4, 5, 6});
  // The columns (1,2), (3,4), (5,6) become (1,3,5), (2,4,6). The object keeps its address and its
  // name; only shape, element order and column starts change.
  m->transposeInPlace();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(m->rows(), 3);
  EXPECT_EQ(m->columns(), 2);
  EXPECT_EQ(elementsOf(*m), (std::vector<double>{1, 3, 5, 2, 4, 6}));
  EXPECT_EQ(str(m->nameTempString()), "M");
  ASSERT_NE(m->columnPointers(0), nullptr);
  // A column now has three elements, so the second starts at offset 3; with the old shape it
  // started at 2.
  EXPECT_EQ(m->columnPointers(0)[1], m->elements() + 3) << "the column starts follow the new shape";

  Vector v(3, true, true);
  // For a vector the elements keep their order and the orientation flips: a column of three
  // becomes a row with three columns.
  v.transposeInPlace();
  EXPECT_FALSE(v.isColumn());
  EXPECT_EQ(v.columns(), 3);
}

TEST_F(MatrixAssignment, CopyToDoubleBuffer) {
  dblArray buffer(3);
  Vector v(3, true, true);
  setElements(v, {1, 2, 3});
  v.copyToDoubleBuffer(buffer, false);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(std::vector<double>(buffer.elements().begin(), buffer.elements().end()),
            (std::vector<double>{1, 2, 3}));

  Vector one(1, true, true);
  setElements(one, {7});
  // With false, a single element is spread over the whole buffer, so all three places become 7.
  // With true below, the length has to match, and 1 is not 3.
  one.copyToDoubleBuffer(buffer, false);
  EXPECT_EQ(std::vector<double>(buffer.elements().begin(), buffer.elements().end()),
            std::vector<double>(3, 7.0));
  one.copyToDoubleBuffer(buffer, true);
  EXPECT_EQ(currentThreadErrorCode(), 16) << "as a scalar a 1 x 1 object is a vector of length 1";
  threadErrorClear();

  setElements(v, {1, NA, 3});
  v.copyToDoubleBuffer(buffer, false);
  EXPECT_EQ(currentThreadErrorCode(), 704);
  // The buffer held 7 in each place before this call, so the 3 behind the NA shows that the copy
  // went on past the missing value.
  EXPECT_EQ(buffer.elements()[2], 3.0) << "the copy is made before the error";
  threadErrorClear();

  Matrix twoD(2, 2, true);
  twoD.copyToDoubleBuffer(buffer, false);
  EXPECT_EQ(currentThreadErrorCode(), 16);
}

TEST_F(MatrixAssignment, RefusedResultsLeaveTheTargetBitForBitUnchanged) {
  Matrix a(2, 2, true);
  setElements(a, {1, 2, 3, 4});
  Vector target(3, true, true);
  // An NA and a negative zero are in the target because a rewrite that merely looks equal could
  // change their bits.
  setElements(target, {NA, -0.0, 5.5});
  const Snapshot before = snapshotOf(target);

  // A 2 x 2 sum cannot go into a vector.
  EXPECT_EQ(a.arithmetic(&a, &target, '+'), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 429);
  EXPECT_EQ(snapshotOf(target), before);
  threadErrorClear();

  // Nor a comparison's 2 x 2 result.
  EXPECT_EQ(a.compare(&a, 1526, &target), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 429);
  EXPECT_EQ(snapshotOf(target), before);
  threadErrorClear();

  // A product into one of its operands is assigned without resizing.
  Matrix c(3, 2, true);
  const Snapshot aBefore = snapshotOf(a);
  // The 2 x 2 matrix times the 2 x 3 one is a valid product of shape 2 x 3. It fails only on
  // storing, since a is also an operand and so keeps its 2 x 2 shape.
  EXPECT_EQ(a.arithmetic(&c, &a, '*'), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 116);
  EXPECT_EQ(snapshotOf(a), aBefore);
  threadErrorClear();

  // An object that may not be modified takes nothing, of any shape.
  Matrix locked(2, 2, true);
  locked.setStateByte(kStateUnchangeable);
  const Snapshot lockedBefore = snapshotOf(locked);
  // The product has just the shape of the target, so the refusal comes from the state byte alone.
  EXPECT_EQ(a.arithmetic(&a, &locked, '$'), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 481);
  locked.fillFromList(vstring("1"), {});
  EXPECT_EQ(currentThreadErrorCode(), 481);
  EXPECT_EQ(snapshotOf(locked), lockedBefore);
  threadErrorClear();

  // A page's own series keeps its shape.
  TestPage page{"u 3"};
  series* s = series::constructNamed(vstring("S"), true, true, serieskind::kNumeric);
  const Snapshot seriesBefore = snapshotOf(*s);
  // The 2 x 2 result does not fit a series of three observations, and the series is not reshaped
  // to take it.
  EXPECT_EQ(a.scalarOperation(2.0, s, '*'), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 429);
  EXPECT_EQ(snapshotOf(*s), seriesBefore);
}

}  // namespace
}  // namespace tamrix
