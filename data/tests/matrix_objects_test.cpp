// The matrix object family: storage order, shapes, the size rule, resizing,
// element access and its errors, filling and copying, views over the
// elements, the record form of NA and the declaration shapes. Positions are
// checked against the closed forms i + j rows (dense) and j n - j(j+1)/2 + i
// (packed lower triangle).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/matrix_declarations.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/tests/matrix_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_pool.h"
#include "platform/testing/test_support.h"
#include "runtime/dbl_array.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::elementsOf;
using testing::setElements;
using testing::str;
using testing::TestPage;
using testing::ThreadErrorFixture;

using MatrixObjects = ThreadErrorFixture;

TEST_F(MatrixObjects, DenseStorageIsColumnMajorWithColumnsFirstInTheConstructor) {
  Matrix m(3, 2, true);
  EXPECT_EQ(m.typeCode(), typecode::kMatrix);
  EXPECT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.columnCount(), 3);
  EXPECT_EQ(m.elementCount(), 6);
  EXPECT_EQ(m.capacity(), 6);
  EXPECT_EQ(m.rowOrigin(), 0);
  EXPECT_THAT(elementsOf(m), ::testing::Each(0.0));
  // Element (1, 2) is the sixth double; column 2 starts at the fifth.
  EXPECT_EQ(m.elementAt(1, 2), m.elements() + 5);
  EXPECT_EQ(m.elementAddress(2, 1), m.elements() + 5);
  EXPECT_EQ(m.linearIndex(2, 1), 5);
  double* const* starts = m.columnPointers(0);
  ASSERT_NE(starts, nullptr);
  EXPECT_EQ(starts[0], m.elements());
  EXPECT_EQ(starts[2], m.elements() + 4);
  EXPECT_EQ(m.columnPointers(0), starts) << "the array is cached for offset 0";
  EXPECT_EQ(m.columnPointers(1)[2], m.elements() + 5);
  // The table of column starts lies in the block behind the elements.
  EXPECT_EQ(reinterpret_cast<const char*>(starts), reinterpret_cast<const char*>(m.elements() + 6));
  EXPECT_EQ(m.elementAddress(3, 0), nullptr);
  EXPECT_TRUE(isNA(m.elementValue(0, 2)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(MatrixObjects, PackedSymmetricPositions) {
  TriangularMatrix s(3);
  EXPECT_EQ(s.typeCode(), typecode::kSymmetricMatrix);
  EXPECT_EQ(s.elementCount(), 6);
  struct Case {
    int32_t row, column, position;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{2, 0, 2}, Case{1, 1, 3}, Case{2, 1, 4}, Case{1, 2, 4},
                        Case{2, 2, 5}, Case{0, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
    EXPECT_EQ(s.elementAddress(c.column, c.row), s.elements() + c.position);
    EXPECT_EQ(s.linearIndex(c.column, c.row), c.position);
    EXPECT_EQ(s.packedElementAt(c.row, c.column), s.elements() + c.position);
  }
  EXPECT_EQ(s.columnPointers(0), nullptr) << "a symmetric matrix has no column starts";
  EXPECT_THAT(0, HasPendingError(errorcode::kInternalFault));
}

TEST_F(MatrixObjects, SizesPastTheLimitGiveOneByOne) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<BaseMatrix>()> make;
  };
  const Case cases[] = {
      {"20,000 x 20,000 matrix", [] { return std::make_unique<Matrix>(20000, 20000, true); }},
      {"negative matrix", [] { return std::make_unique<Matrix>(-1, 3, true); }},
      {"vector of 300 million", [] { return std::make_unique<Vector>(300000000, true, true); }},
      {"symmetric of order 40,000", [] { return std::make_unique<TriangularMatrix>(40000); }},
      {"symmetric of negative order", [] { return std::make_unique<TriangularMatrix>(-2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    const std::unique_ptr<BaseMatrix> m = c.make();
    EXPECT_THAT(0, HasPendingError(kMatrixDimensionsTooLarge));
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->columnCount(), 1);
    EXPECT_EQ(m->elementCount(), 1);
  }
  threadErrorClear();
  // The limit itself: 0x7FFFFF00 bytes with the column table still fit.
  const int32_t rows = (0x7FFFFF00 - 8) / 8;
  EXPECT_EQ(checkedDenseShape(1, rows).rows, rows);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(checkedDenseShape(1, rows + 1).rows, 1);
  EXPECT_THAT(0, HasPendingError(kMatrixDimensionsTooLarge));
}

TEST_F(MatrixObjects, ResizeWithPreserveKeepsTheOverlap) {
  Matrix m(2, 2, true);
  setElements(m, {1, 2, 3, 4});
  (void)m.columnPointers(0);
  ASSERT_EQ(m.resizeFill(3, 3, 7.0, true), 1);
  EXPECT_EQ(elementsOf(m), (std::vector<double>{1, 2, 7, 3, 4, 7, 7, 7, 7}));
  EXPECT_EQ(m.columnPointers(0)[2], m.elements() + 6) << "the cache was cleared by the resize";

  // The same shape with preserve keeps everything and does not fill.
  ASSERT_EQ(m.resizeFill(3, 3, -1.0, true), 1);
  EXPECT_EQ(elementsOf(m), (std::vector<double>{1, 2, 7, 3, 4, 7, 7, 7, 7}));
  // Without preserve every element takes the value.
  ASSERT_EQ(m.resizeFill(3, 3, -1.0, false), 1);
  EXPECT_THAT(elementsOf(m), ::testing::Each(-1.0));
  // Shrinking keeps the top-left block and sizes the block exactly.
  setElements(m, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_EQ(m.resizeFill(1, 2, 0.0, true), 1);
  EXPECT_EQ(elementsOf(m), (std::vector<double>{1, 2}));
  EXPECT_EQ(m.capacity(), 2);
}

TEST_F(MatrixObjects, ResizeErrors) {
  Matrix m(2, 2, true);
  setElements(m, {1, 2, 3, 4});
  EXPECT_EQ(m.resizeFill(0, 2, 0.0, true), 0);
  EXPECT_THAT(0, HasPendingError(kNonPositiveDimension));
  threadErrorClear();
  EXPECT_EQ(m.resizeFill(20000, 20000, 5.0, false), 0);
  EXPECT_THAT(0, HasPendingError(kMatrixDimensionsTooLarge));
  EXPECT_EQ(m.rowCount(), 1);
  EXPECT_TRUE(isNA(m.elementValue(0, 0))) << "nothing is read while the error is pending";
  threadErrorClear();
  EXPECT_EQ(m.elementValue(0, 0), 5.0);

  Vector v(3, true, true);
  setElements(v, {1, 2, 3});
  EXPECT_EQ(v.resizeFill(3, 2, 0.0, true), 0);
  EXPECT_THAT(0, HasPendingError(kNotOneDimensional));
  EXPECT_EQ(elementsOf(v), (std::vector<double>{1, 2, 3})) << "the vector is left unchanged";
  threadErrorClear();

  TriangularMatrix s(2);
  EXPECT_EQ(s.resizeFill(2, 3, 0.0, false), 0);
  EXPECT_THAT(0, HasPendingError(kTriangularMismatch));
  threadErrorClear();
  EXPECT_EQ(s.resize(0, 0.0, false), 0);
  EXPECT_THAT(0, HasPendingError(kNonPositiveDimension));
}

TEST_F(MatrixObjects, VectorOrientationFollowsItsShape) {
  Vector v(4, false, true);
  EXPECT_FALSE(v.isColumn());
  EXPECT_EQ(v.rowCount(), 1);
  EXPECT_EQ(v.columnCount(), 4);
  setElements(v, {1, 2, 3, 4});
  // The column is the index when above 0, else the row.
  EXPECT_EQ(v.elementValue(2, 0), 3.0);
  EXPECT_EQ(v.elementValue(0, 3), 4.0);
  EXPECT_EQ(v.linearIndex(2, 9), 2);
  ASSERT_EQ(v.resizeFill(1, 6, 0.0, true), 1);
  EXPECT_TRUE(v.isColumn());
  EXPECT_EQ(elementsOf(v), (std::vector<double>{1, 0, 0, 0, 0, 0}))
      << "a row turned column keeps the overlap of the two shapes";
  ASSERT_EQ(v.resizeFill(5, 1, 0.0, false), 1);
  EXPECT_FALSE(v.isColumn());
  ASSERT_EQ(v.resizeFill(1, 1, 0.0, false), 1);
  EXPECT_FALSE(v.isColumn()) << "a 1 x 1 result keeps its orientation";
  v.setOrientation(true);
  EXPECT_TRUE(v.isColumn());

  v.setUnitVector(3, 2);
  EXPECT_EQ(elementsOf(v), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(v.rowCount(), 3);
  v.setUnitVector(3, 4);
  EXPECT_THAT(0, HasPendingError(errorcode::kMatrixIndexOutOfRange));
  EXPECT_EQ(elementsOf(v), (std::vector<double>{0, 1, 0}));
  threadErrorClear();
  Matrix m(2, 2, true);
  m.setUnitVector(2, 1);
  EXPECT_THAT(0, HasPendingError(kBadArgumentToFunction)) << "only vectors have unit vectors";
}

TEST_F(MatrixObjects, SymmetricShrinkKeepsItsBlock) {
  TriangularMatrix s(4);
  for (int32_t i = 0; i < 10; ++i) s.elements()[i] = i + 1;
  ASSERT_EQ(s.resize(2, 0.0, true), 1);
  EXPECT_EQ(s.elementCount(), 3);
  EXPECT_EQ(s.capacity(), 10);
  // (0,0), (1,0) and (1,1) sat at 0, 1 and 4 in order 4.
  EXPECT_EQ(elementsOf(s), (std::vector<double>{1, 2, 5}));
  ASSERT_EQ(s.resize(3, 9.0, true), 1);
  EXPECT_EQ(elementsOf(s), (std::vector<double>{1, 2, 9, 5, 9, 9}));
  EXPECT_EQ(s.capacity(), 10) << "growing within the block keeps it";
  s.setIdentity(3);
  EXPECT_EQ(elementsOf(s), (std::vector<double>{1, 0, 0, 1, 0, 1}));
}

TEST_F(MatrixObjects, IndexErrorsNameTheElementAndTheObject) {
  TestPage page;
  auto* m = Matrix::constructNamed(vstring("M"), 3, 3, true, true, true);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isValidIndex(2, 2, true));
  EXPECT_FALSE(m->isValidIndex(5, 0, true));
  EXPECT_THAT(0, HasPendingError(kInvalidIndexFor));
  EXPECT_EQ(str(threadErrorRecord().subject), "(1,6)");
  EXPECT_EQ(str(threadErrorRecord().detail), "matrix M");
  threadErrorClear();

  auto* v = Vector::constructNamed(vstring("V"), 4, true, true, true, true);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isValidIndex(0, 3, true));
  EXPECT_TRUE(v->isValidIndex(3, 0, true));
  EXPECT_FALSE(v->isValidIndex(2, 2, true));
  EXPECT_EQ(str(threadErrorRecord().subject), "5");
  EXPECT_EQ(str(threadErrorRecord().detail), "vector-series-coefficient V");
  threadErrorClear();

  auto* s = new TriangularMatrix(2);
  ASSERT_TRUE(s->assignName(vstring("S"), true, true));
  EXPECT_FALSE(s->isValidIndex(0, 2, true));
  EXPECT_EQ(str(threadErrorRecord().subject), "(3,1)");
  threadErrorClear();

  dblArray plain(2);
  EXPECT_FALSE(static_cast<vmatrix&>(plain).isValidIndex(0, 5, true));
  EXPECT_THAT(0, HasPendingError(errorcode::kMatrixIndexOutOfRange));
}

TEST_F(MatrixObjects, ColumnHeadersAndLabels) {
  TestPage page;
  auto* v = Vector::constructNamed(vstring("V"), 3, true, true, true, true);
  auto* m = Matrix::constructNamed(vstring("M"), 3, 2, true, true, true);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(m, nullptr);
  v->setDisplayName(vstring("Vee"));
  EXPECT_EQ(str(v->columnHeader(0, true)), "V");
  EXPECT_EQ(str(v->columnHeader(0, false)), "Vee");
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(str(m->columnHeader(j, true)), "C" + std::to_string(j + 1));
}

TEST_F(MatrixObjects, FillReplaceAndTheNACheck) {
  Matrix m(2, 2, true);
  m.fill(NA);
  for (const double x : elementsOf(m)) EXPECT_EQ(std::bit_cast<uint64_t>(x), kNABits);
  EXPECT_TRUE(m.reportIfHasNA());
  EXPECT_THAT(0, HasPendingError(kNAFoundInMatrix));
  EXPECT_FALSE(m.reportIfHasNA()) << "false after an earlier error";
  threadErrorClear();

  setElements(m, {NA, 2, 0, std::bit_cast<double>(uint64_t{0x7FF0000000000000})});
  m.replaceNA(-9);
  // An infinity counts as NA as well.
  EXPECT_EQ(elementsOf(m), (std::vector<double>{-9, 2, 0, -9}));
  m.replaceValue(2, 3);
  m.replaceValue(-0.0, 5);
  EXPECT_EQ(elementsOf(m), (std::vector<double>{-9, 3, 5, -9}));
  EXPECT_FALSE(m.reportIfHasNA());

  m.setIdentity(3);
  EXPECT_EQ(elementsOf(m), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

  threadErrorSet(5);
  m.fill(2.0);
  m.fillNA();
  threadErrorClear();
  EXPECT_EQ(elementsOf(m), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(MatrixObjects, CopiesKeepClassShapeValuesAndDisplay) {
  TestPage page;
  auto* v = Vector::constructNamed(vstring("V"), 3, true, true, false, true);
  ASSERT_NE(v, nullptr);
  setElements(*v, {1, NA, 3});
  v->displayFormatRecord()->numberWord = 0x33;
  nobject* copied = v->copy(vstring("W"));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(page->findObject(vstring("W"), 0, false), copied);
  auto* w = dynamic_cast<Vector*>(copied);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->typeCode(), typecode::kVector);
  EXPECT_FALSE(w->isColumn());
  EXPECT_EQ(w->displayFormat().numberWord, 0x33);
  ASSERT_EQ(w->elementSpan().size(), 3u);
  EXPECT_TRUE(isNA(w->elements()[1]));
  EXPECT_NE(w->elements(), v->elements());

  TriangularMatrix s(2);
  setElements(s, {1, 2, 3});
  std::unique_ptr<nobject> sc(s.copy(vstring()));
  auto* sym = dynamic_cast<TriangularMatrix*>(sc.get());
  ASSERT_NE(sym, nullptr);
  EXPECT_EQ(elementsOf(*sym), (std::vector<double>{1, 2, 3}));

  coefficient c(2);
  std::unique_ptr<nobject> cc(c.copy(vstring()));
  EXPECT_EQ(cc->typeCode(), typecode::kCoefficientVector);
}

TEST_F(MatrixObjects, ConstructionFromOtherObjects) {
  TriangularMatrix s(3);
  setElements(s, {1, 2, 3, 4, 5, 6});
  const std::unique_ptr<Matrix> full = Matrix::constructFrom(s);
  EXPECT_EQ(elementsOf(*full), (std::vector<double>{1, 2, 3, 2, 4, 5, 3, 5, 6}));

  Matrix square(2, 2, true);
  setElements(square, {1, 2, 8, 4});
  const std::unique_ptr<TriangularMatrix> lower = TriangularMatrix::constructFrom(square);
  EXPECT_EQ(elementsOf(*lower), (std::vector<double>{1, 2, 4}));
  EXPECT_EQ(currentThreadErrorCode(), 0);

  Matrix wide(3, 2, true);
  (void)TriangularMatrix::constructFrom(wide);
  EXPECT_THAT(0, HasPendingError(kTriangularMismatch));
  threadErrorClear();

  Vector row(3, false, true);
  setElements(row, {4, 5, 6});
  const std::unique_ptr<coefficient> c = coefficient::constructFrom(row);
  EXPECT_EQ(c->rowCount(), 1) << "the source's shape is taken as it is";
  EXPECT_EQ(c->columnCount(), 3);
  EXPECT_EQ(elementsOf(*c), (std::vector<double>{4, 5, 6}));
}

TEST_F(MatrixObjects, EngineViewsShareTheElements) {
  Matrix m(2, 3, true);
  const DblMatrix view = m.matrixView();
  EXPECT_EQ(view.data, m.elements());
  EXPECT_EQ(view.rows, 3);
  EXPECT_EQ(view.ld, 3);
  EXPECT_EQ(view.cols, 2);
  view.at(2, 1) = 8.0;
  EXPECT_EQ(m.elementValue(1, 2), 8.0);

  TriangularMatrix s(3);
  const SymmMatrix packed = s.symmetricView();
  EXPECT_EQ(packed.order, 3);
  *packed.elementAddress(2, 1) = 4.0;
  EXPECT_EQ(s.elementValue(2, 1), 4.0);
  EXPECT_EQ(s.elementValue(1, 2), 4.0);
}

TEST_F(MatrixObjects, DeclarationShapes) {
  struct Case {
    const char* word;
    int32_t rows, columns;
    int32_t type, wantRows, wantColumns;
  };
  const Case cases[] = {
      {"MATRIX", 2, 3, typecode::kMatrix, 2, 3},          {"MATRIX", 4, 0, typecode::kMatrix, 4, 1},
      {"ROWVECTOR", 5, 0, typecode::kVector, 1, 5},       {"VECTOR", 5, 0, typecode::kVector, 5, 1},
      {"VECTOR", 2, 7, typecode::kVector, 1, 7},          {"VECTOR", 7, 2, typecode::kVector, 7, 1},
      {"ROWVECTOR", 3, 3, typecode::kVector, 3, 1},       {"SYM", 2, 4, typecode::kSymmetricMatrix, 4, 4},
      {"COEF", 6, 0, typecode::kCoefficientVector, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.word << " " << c.rows << " " << c.columns);
    const std::unique_ptr<BaseMatrix> m = makeDeclaredMatrix(c.word, c.rows, c.columns);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->typeCode(), c.type);
    EXPECT_EQ(m->rowCount(), c.wantRows);
    EXPECT_EQ(m->columnCount(), c.wantColumns);
    EXPECT_THAT(elementsOf(*m), ::testing::Each(0.0));
  }
  EXPECT_EQ(makeDeclaredMatrix("TABLE", 2, 2), nullptr);
}

TEST_F(MatrixObjects, DisplayModeReadsThePage) {
  Matrix m(1, 1, true);
  m.displayFormatRecord()->settings[2] = 4;
  EXPECT_EQ(m.displayMode(), 4) << "without a page the stored mode stands";
  TestPage page{"u 5"};
  EXPECT_EQ(m.displayMode(), 3) << "an undated page";
  m.displayFormatRecord()->settings[2] = 2;
  EXPECT_EQ(m.displayMode(), 1);
  m.displayFormatRecord()->settings[2] = 8;
  EXPECT_EQ(m.displayMode(), 8);
  TestPage quarterly{"q 1990q1 1991q4"};  // the active page from here on
  m.displayFormatRecord()->settings[2] = 2;
  EXPECT_EQ(m.displayMode(), 2) << "a quarterly page keeps the stored mode";
}

TEST_F(MatrixObjects, CopyColumnRangeChecksBothSides) {
  Matrix target(2, 5, true);
  Matrix source(1, 5, true);
  setElements(source, {1, 2, 3, 4, 5});
  target.copyColumnRange(source, 2, 4, 1, 0, 1);
  EXPECT_EQ(elementsOf(target), (std::vector<double>{0, 0, 0, 0, 0, 0, 2, 3, 4, 5}));
  struct Case {
    int32_t first, last, targetColumn, sourceColumn, lag;
  };
  for (const Case& c : {Case{0, 4, 2, 0, 0}, Case{0, 4, 0, 1, 0}, Case{0, 5, 0, 0, 0}, Case{1, 3, 0, 0, 2}}) {
    threadErrorClear();
    target.copyColumnRange(source, c.first, c.last, c.targetColumn, c.sourceColumn, c.lag);
    EXPECT_THAT(0, HasPendingError(kMatrixSizeError));
  }
  EXPECT_EQ(elementsOf(target), (std::vector<double>{0, 0, 0, 0, 0, 0, 2, 3, 4, 5}));
}

class MatrixRecords : public ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::testRunDirectory() / "matrix_records.bin"));
  }
  // A record as the workfile stores a matrix: the 22-byte header block,
  // then the elements.
  ObjRef write(const BaseMatrix& m) {
    diskBuffer record(file_, m.recordTypeCode(), 22);
    record.writeInt32(m.rowCount());
    record.writeInt32(m.columnCount());
    record.writeInt32(0);
    record.writeInt32(0);
    record.writeInt32(m.elementCount());
    record.writeInt16(0);
    ObjRef ref;
    (void)m.finishRecordWithElements(record, ref);
    return ref;
  }
  std::vector<double> storedElements(const ObjRef& ref) {
    std::vector<double> values(static_cast<size_t>(ref.trailingSize / 8));
    EXPECT_TRUE(file_.readAt(ref.trailingPosition(), ref.trailingSize, values.data()));
    return values;
  }

  workIOFile file_;
};

TEST_F(MatrixRecords, WritingLeavesTheObjectAsItWas) {
  Matrix m(2, 2, true);
  setElements(m, {NA, kRecordNA, 2.5, NA});
  const ObjRef ref = write(m);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, recordtype::kMatrix);
  EXPECT_EQ(ref.trailingSize, 32);
  EXPECT_EQ(storedElements(ref),
            (std::vector<double>{kRecordNA, std::nextafter(kRecordNA, 1.0), 2.5, kRecordNA}));
  // A genuine 1e-37 stays a number in memory; NA stays NA.
  EXPECT_EQ(std::bit_cast<uint64_t>(m.elements()[0]), kNABits);
  EXPECT_EQ(m.elements()[1], kRecordNA);
  EXPECT_EQ(std::bit_cast<uint64_t>(m.elements()[3]), kNABits);

  Matrix back;
  diskBuffer record(file_);
  record.openRecord(ref);
  const int32_t rows = record.readInt32();
  const int32_t columns = record.readInt32();
  (void)record.readInt32();
  (void)record.readInt32();
  const int32_t count = record.readInt32();
  ASSERT_TRUE(back.takeRecordShape(rows, columns, count, record.readInt16()));
  ASSERT_TRUE(back.readElementsFromRecord(record));
  const std::vector<double> read = elementsOf(back);
  EXPECT_TRUE(isNA(read[0]));
  EXPECT_EQ(read[1], std::nextafter(kRecordNA, 1.0)) << "a genuine 1e-37 is saved as its neighbour, not NA";
  EXPECT_EQ(read[2], 2.5);
  EXPECT_TRUE(isNA(read[3]));
}

TEST_F(MatrixRecords, FilledWithNAEveryStoredElementIsTheRecordNA) {
  TriangularMatrix s(2);
  s.fillNA();
  const ObjRef ref = write(s);
  EXPECT_EQ(ref.type, recordtype::kSymmetricMatrix);
  EXPECT_EQ(storedElements(ref), (std::vector<double>(3, kRecordNA)));
  TriangularMatrix back(2);
  diskBuffer record(file_);
  record.openRecord(ref);
  ASSERT_TRUE(back.readElementsFromRecord(record));
  for (const double x : elementsOf(back)) EXPECT_EQ(std::bit_cast<uint64_t>(x), kNABits);
}

TEST_F(MatrixRecords, ShapeWordsMustDescribeTheStorage) {
  struct Case {
    const char* what;
    int32_t rows, columns, count;
    bool symmetric;
    bool accepted;
  };
  const Case cases[] = {
      {"dense 2 x 3", 2, 3, 6, false, true},
      {"count that is not rows x columns", 2, 3, 5, false, false},
      {"negative rows", -2, -3, 6, false, false},
      {"past the size limit", 40000, 10000, 400000000, false, false},
      {"symmetric of order 3", 3, 3, 6, true, true},
      {"symmetric counted as dense", 3, 3, 9, true, false},
      {"symmetric that is not square", 3, 2, 6, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    std::unique_ptr<BaseMatrix> m;
    if (c.symmetric) {
      m = std::make_unique<TriangularMatrix>(1);
    } else {
      m = std::make_unique<Vector>(1, true, true);
    }
    m->fill(5.0);
    EXPECT_EQ(m->takeRecordShape(c.rows, c.columns, c.count, 1), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(m->rowCount(), c.rows);
      EXPECT_EQ(m->elementCount(), c.count);
      EXPECT_EQ(m->capacity(), c.count);
      EXPECT_EQ(m->orientationWord(), 1);
    } else {
      EXPECT_THAT(0, HasPendingError(51));
      threadErrorClear();
      EXPECT_EQ(m->elementCount(), 1) << "the object is left as it was";
      EXPECT_EQ(m->elementValue(0, 0), 5.0);
    }
  }
  threadErrorClear();
}

// The storage is sized to the record without being filled first: whatever
// the object held before (fewer, as many or more values), the read leaves
// exactly the stored values, bit for bit.
TEST_F(MatrixRecords, ReadingTakesTheRecordsLengthAndEveryValueExactly) {
  const double stored[] = {1.0, NA, -0.0, 4.9406564584124654e-324, 1.7976931348623157e308};
  Vector source(5, true, true);
  setElements(source, {stored[0], stored[1], stored[2], stored[3], stored[4]});
  const ObjRef ref = write(source);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (const int32_t before : {1, 5, 9}) {
    SCOPED_TRACE(before);
    Vector target(before, true, true);
    target.fill(7.0);
    diskBuffer record(file_);
    record.openRecord(ref);
    ASSERT_TRUE(target.readMatrixRecord(record));
    ASSERT_EQ(target.elementCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(std::bit_cast<uint64_t>(target.elements()[i]), std::bit_cast<uint64_t>(stored[i])) << i;
    }
  }
}

TEST_F(MatrixRecords, ATrailingPartOfAnotherLengthIsRefused) {
  Matrix m(2, 2, true);
  const ObjRef ref = write(m);
  Matrix bigger(3, 2, true);
  bigger.fill(4.0);
  diskBuffer record(file_);
  record.openRecord(ref);
  EXPECT_FALSE(bigger.readElementsFromRecord(record));
  EXPECT_THAT(0, HasPendingError(502));
  threadErrorClear();
  EXPECT_THAT(elementsOf(bigger), ::testing::Each(4.0));
  Matrix base(1, 1, true);
  (void)static_cast<BaseMatrix&>(base).recordTypeCode();
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Large records are read in parts side by side on the pool. The values are
// known in closed form, so every element is checked against its own value,
// not against another read.
class LargeMatrixRecords : public ThreadErrorFixture {
 protected:
  // Four parts of 131,072 values and a few over, so that the last part is
  // longer and no part starts on a block of the reader.
  static constexpr int32_t kCount = 4 * 131072 + 5;

  // The record marker for NA at the first and last values and where the
  // parts meet; elsewhere a quarter step below -1000.
  static bool isMarked(int32_t i, int32_t count = kCount) {
    return i == 0 || i == count - 1 || i % 131072 == 0 || i % 131072 == 131071;
  }
  static double valueAt(int32_t i, int32_t count = kCount) {
    return isMarked(i, count) ? kRecordNA : i * 0.25 - 1000.0;
  }
  // The elements that are not their closed form (NA where marked).
  static int32_t wrongValues(const Vector& v) {
    const int32_t count = v.elementCount();
    int32_t wrong = 0;
    for (int32_t i = 0; i < count; ++i) {
      const double x = v.elements()[i];
      if (isMarked(i, count) ? std::bit_cast<uint64_t>(x) != kNABits : x != valueAt(i, count)) ++wrong;
    }
    return wrong;
  }

  // A file of one vector record of `count` values in the given byte order;
  // answers its reference.
  // The storage flags are stored little-endian in either byte order.
  ObjRef writeFile(const std::filesystem::path& path, bool bigEndian, int32_t count = kCount,
                   uint8_t flags = 0) {
    std::vector<uint8_t> fixed;
    const auto put = [bigEndian](std::vector<uint8_t>& out, uint64_t bits, int width) {
      for (int b = 0; b < width; ++b) out.push_back(static_cast<uint8_t>(bits >> (8 * (bigEndian ? width - 1 - b : b))));
    };
    for (const int32_t word : {count, 1, 0, 0, count}) put(fixed, static_cast<uint32_t>(word), 4);
    fixed.push_back(flags);
    fixed.push_back(0);
    std::vector<uint8_t> values;
    values.reserve(static_cast<size_t>(count) * 8);
    for (int32_t i = 0; i < count; ++i) put(values, std::bit_cast<uint64_t>(valueAt(i, count)), 8);
    workIOFile out;
    EXPECT_TRUE(out.create(path));
    ObjRef ref;
    (void)out.writeRecord(ref, recordtype::kVector, fixed.data(), static_cast<int32_t>(fixed.size()), values.data(),
                          static_cast<int32_t>(values.size()));
    out.close();
    return ref;
  }

  testing::TestPool pool_{4};
};

TEST_F(LargeMatrixRecords, AVectorStoredAsARowComesBackAsARowInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::filesystem::path path = testing::testRunDirectory() / "row_record.bin";
    const ObjRef ref = writeFile(path, bigEndian, 6, 1);
    workIOFile file;
    ASSERT_TRUE(file.open(path));
    file.setBigEndian(bigEndian);
    Vector back(3, true, true);
    diskBuffer record(file);
    record.openRecord(ref);
    ASSERT_TRUE(back.readMatrixRecord(record));
    ASSERT_EQ(back.elementCount(), 6);
    EXPECT_FALSE(back.isColumn());
    EXPECT_EQ(wrongValues(back), 0);
  }
}

TEST_F(LargeMatrixRecords, EveryValueIsReadExactlyInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::filesystem::path path = testing::testRunDirectory() / "large_record.bin";
    const ObjRef ref = writeFile(path, bigEndian);
    workIOFile file;
    ASSERT_TRUE(file.open(path));
    file.setBigEndian(bigEndian);
    Vector back(3, true, true);
    back.fill(7.0);
    diskBuffer record(file);
    record.openRecord(ref);
    ASSERT_TRUE(back.readMatrixRecord(record));
    ASSERT_EQ(back.elementCount(), kCount);
    int32_t wrong = 0;
    for (int32_t i = 0; i < kCount; ++i) {
      const double x = back.elements()[i];
      if (isMarked(i) ? std::bit_cast<uint64_t>(x) != kNABits : x != valueAt(i)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A file cut short after it was opened: the parts cannot read their bytes,
// and the read reports what the read in order reports, the short read, with
// no value of the file left in the object, on the pool and on one thread.
TEST_F(LargeMatrixRecords, AFileCutShortWhileOpenIsAShortReadWithNothingKept) {
  for (const bool pooled : {true, false}) {
    SCOPED_TRACE(pooled ? "on the pool" : "on one thread");
    std::unique_ptr<ThreadPool> pool = pooled ? nullptr : installThreadPool(nullptr);
    const std::filesystem::path path = testing::testRunDirectory() / "cut_record.bin";
    const ObjRef ref = writeFile(path, false);
    workIOFile file;
    ASSERT_TRUE(file.open(path));
    std::filesystem::resize_file(path, static_cast<uintmax_t>(ref.trailingPosition()) + 8 * 300000);
    Vector back(3, true, true);
    diskBuffer record(file);
    record.openRecord(ref);
    EXPECT_FALSE(back.readMatrixRecord(record));
    EXPECT_THAT(0, HasPendingError(2101));
    threadErrorClear();
    const std::span<double> values(back.elements(), static_cast<size_t>(back.elementCount()));
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double x) { return x == 0.0; }));
    if (!pooled) (void)installThreadPool(std::move(pool));
  }
}

// The threads of the process, as the system lists them.
int32_t processThreads() {
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<int32_t>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// A pool's workers start with the first read long enough to share: short
// records, read alone or under an open batch, start none (their values
// still come back), and the first long one starts them.
TEST_F(LargeMatrixRecords, ShortReadsStartNoWorkersOfThePool) {
  testing::TestPool fresh(4);
  const int32_t before = processThreads();
  // The record's values read back, as the number of them that came back wrong.
  const auto readBack = [](const std::filesystem::path& path, const ObjRef& ref, ElementReadBatch* batch) {
    workIOFile file;
    EXPECT_TRUE(file.open(path));
    Vector back(3, true, true);
    diskBuffer record(file);
    record.openRecord(ref);
    EXPECT_TRUE(back.readMatrixRecord(record));
    if (batch != nullptr) {
      EXPECT_TRUE(batch->finish());
    }
    return wrongValues(back);
  };
  const std::filesystem::path path = testing::testRunDirectory() / "short_record.bin";
  const ObjRef shortRef = writeFile(path, false, 20);
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "under a batch" : "alone");
    std::unique_ptr<ElementReadBatch> batch = batched ? std::make_unique<ElementReadBatch>() : nullptr;
    EXPECT_EQ(readBack(path, shortRef, batch.get()), 0);
    EXPECT_EQ(processThreads(), before);
  }
  const std::filesystem::path longPath = testing::testRunDirectory() / "long_record.bin";
  EXPECT_EQ(readBack(longPath, writeFile(longPath, false), nullptr), 0);
  EXPECT_GT(processThreads(), before);
}

// A batch reads its records when it finishes, side by side, a long record in
// parts of 524,288 values: records of both byte orders, one a little over
// four parts, one under the size a batch takes (read at once), and a run of
// records a little over one part each, so that the workers and the caller
// share more parts than there are threads, come back value for value.
TEST_F(LargeMatrixRecords, ABatchReadsEveryQueuedRecordExactly) {
  struct Case {
    std::string name;
    bool bigEndian;
    int32_t count;
  };
  std::vector<Case> cases = {{"little-endian", false, kCount},
                             {"big-endian", true, kCount},
                             {"over four parts", false, 4 * 524288 + 3},
                             {"read at once", true, 20000}};
  for (int32_t k = 1; k <= 5; ++k) cases.push_back({"one of many " + std::to_string(k), k % 2 == 0, 524288 + 7 * k});
  std::vector<std::unique_ptr<workIOFile>> files;
  std::vector<std::unique_ptr<Vector>> read;
  ElementReadBatch batch;
  for (const Case& c : cases) {
    const std::filesystem::path path = testing::testRunDirectory() / ("batch_" + c.name + ".bin");
    const ObjRef ref = writeFile(path, c.bigEndian, c.count);
    auto& file = *files.emplace_back(std::make_unique<workIOFile>());
    ASSERT_TRUE(file.open(path));
    file.setBigEndian(c.bigEndian);
    auto& back = *read.emplace_back(std::make_unique<Vector>(3, true, true));
    diskBuffer record(file);
    record.openRecord(ref);
    ASSERT_TRUE(back.readMatrixRecord(record)) << c.name;
  }
  // Only the small record is read before the batch finishes.
  EXPECT_EQ(wrongValues(*read[3]), 0);
  EXPECT_TRUE(batch.finish());
  EXPECT_FALSE(threadErrorPending());
  for (size_t k = 0; k < read.size(); ++k) {
    EXPECT_EQ(read[k]->elementCount(), cases[k].count) << cases[k].name;
    EXPECT_EQ(wrongValues(*read[k]), 0) << cases[k].name;
  }
}

// Records queued in a batch whose files were cut short after they were
// opened: the first in record order reports the short read the read in
// order reports, in place of an error a later record raised before the
// batch finished; each failed record keeps zeros, not what its storage held,
// and a record between them that could be read keeps its values. A user
// break stays the error (and nothing is read after it). An object destroyed
// before the batch finishes is left alone.
TEST_F(LargeMatrixRecords, ABatchReportsTheFirstFailedRecordAsAReadInOrder) {
  constexpr int32_t kLaterError = 51;
  for (const int32_t pending : {0, kLaterError, 1}) {
    SCOPED_TRACE(pending);
    const std::filesystem::path cut = testing::testRunDirectory() / "batch_cut.bin";
    const std::filesystem::path whole = testing::testRunDirectory() / "batch_whole.bin";
    const ObjRef cutRef = writeFile(cut, false);
    const ObjRef wholeRef = writeFile(whole, false);
    workIOFile cutFile;
    workIOFile wholeFile;
    ASSERT_TRUE(cutFile.open(cut));
    ASSERT_TRUE(wholeFile.open(whole));
    std::filesystem::resize_file(cut, static_cast<uintmax_t>(cutRef.trailingPosition()) + 8 * 300000);
    Vector first(3, true, true);
    Vector readable(3, true, true);
    Vector last(3, true, true);
    auto gone = std::make_unique<Vector>(3, true, true);
    ElementReadBatch batch;
    for (auto [target, file, ref] : {std::tuple{&first, &cutFile, cutRef}, std::tuple{&readable, &wholeFile, wholeRef},
                                     std::tuple{gone.get(), &cutFile, cutRef}, std::tuple{&last, &cutFile, cutRef}}) {
      target->fill(7.0);
      diskBuffer record(*file);
      record.openRecord(ref);
      ASSERT_TRUE(target->readMatrixRecord(record));
    }
    gone.reset();
    if (pending != 0) threadErrorSet(pending);
    EXPECT_FALSE(batch.finish());
    EXPECT_THAT(0, HasPendingError(pending == 1 ? 1 : 2101));
    threadErrorClear();
    for (const Vector* v : {&first, &last}) {
      const std::span<double> values(v->elements(), static_cast<size_t>(v->elementCount()));
      EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double x) { return x == 0.0; }));
    }
    if (pending != 1) {
      EXPECT_EQ(wrongValues(readable), 0);
    }
  }
}

}  // namespace
}  // namespace tamrix
