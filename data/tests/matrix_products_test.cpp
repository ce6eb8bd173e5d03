// Products of matrix objects against numpy's on small fixtures
// (data/matrix_products.txt, made by make_matrix_products.py beside it), the
// shapes and errors of each product, the packed order of X'X, and the cross
// product over a sample on the thread pool against a second computation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/tests/matrix_test_support.h"
#include "matrix/views/int_vector.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::Block;
using testing::TestPage;
using testing::ThreadErrorFixture;

// The function-local static is filled on the first call and kept for the life of the process, so
// the file is read once and references into the map stay valid in each test.
const std::map<std::string, Block>& fixtures() {
  static const std::map<std::string, Block> blocks =
      testing::readBlocks(std::string(TAMRIX_TEST_DATA_DIR) + "/matrix_products.txt");
  return blocks;
}

// An unknown name records a failure without ending the test, and the caller goes on with an empty
// block. ASSERT_ macros cannot be used here, since they return from a void function only. Callers
// that index values directly need a name that exists.
const Block& productFixture(const std::string& name) {
  const auto found = fixtures().find(name);
  if (found == fixtures().end()) {
    ADD_FAILURE() << "no fixture " << name;
    // Static, because the caller receives a reference that has to outlive this call.
    static const Block none;
    return none;
  }
  return found->second;
}

// The Matrix constructor takes columns before rows. Values are copied straight across, so the
// fixture holds them column by column, in the order of the matrix elements.
std::unique_ptr<Matrix> matrixOf(const std::string& name) {
  const Block& b = productFixture(name);
  auto m = std::make_unique<Matrix>(b.columns, b.rows, true);
  // The copy has no bound but the block's own length, so the number of values must equal rows
  // times columns.
  std::copy(b.values.begin(), b.values.end(), m->elements());
  return m;
}

// The lower triangle of a full symmetric fixture, packed.
std::unique_ptr<TriangularMatrix> symmetricOf(const std::string& name) {
  // The full matrix is only an intermediate and dies here; with no target given, toTriangular
  // returns a new object that the caller owns.
  const std::unique_ptr<Matrix> full = matrixOf(name);
  return std::unique_ptr<TriangularMatrix>(full->toTriangular(nullptr, true));
}

// Every element within a few units in the last place of the reference.
void expectNear(const BaseMatrix& m, const std::string& name) {
  const Block& b = productFixture(name);
  // The shape is settled first because the loops run over the fixture's dimensions. A failed
  // ASSERT leaves this helper only, and the calling test continues.
  ASSERT_EQ(m.rows(), b.rows) << name;
  ASSERT_EQ(m.columns(), b.columns) << name;
  for (int32_t j = 0; j < b.columns; ++j) {
    for (int32_t i = 0; i < b.rows; ++i) {
      // Column-major position: element (1, 2) of a block with 2 rows is value 1 + 2 * 2 = 5.
      const double expected = b.values[static_cast<size_t>(i + j * b.rows)];
      // elementValue takes the column first. The tolerance is absolute up to magnitude 1 and
      // relative above it: an expected 250 allows 2.5e-11.
      EXPECT_NEAR(m.elementValue(j, i), expected, 1e-13 * std::max(1.0, std::fabs(expected)))
          << name << " (" << i << ", " << j << ")";
    }
  }
}

using MatrixProducts = ThreadErrorFixture;

TEST_F(MatrixProducts, ProductOperatorAndItsShapes) {
  const auto a = matrixOf("A");
  const auto b = matrixOf("B");
  // Without a target the operator returns a new object, which the test takes over.
  std::unique_ptr<BaseMatrix> ab(a->arithmetic(b.get(), nullptr, '*'));
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(ab->typeCode(), typecode::kMatrix);
  expectNear(*ab, "AB");

  // One column: a column vector; one row: a row vector.
  const auto x = matrixOf("x");
  // 2 x 3 times 3 x 1 gives 2 x 1, and the result changes class from Matrix to Vector.
  std::unique_ptr<BaseMatrix> column(a->arithmetic(x.get(), nullptr, '*'));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->typeCode(), typecode::kVector);
  EXPECT_TRUE(static_cast<Vector&>(*column).isColumn());
  // Two columns and one row, so the product with the 2 x 3 matrix is 1 x 3. Its elements are not
  // set because only the orientation and width of the result are read.
  Matrix rowLeft(2, 1, true);
  std::unique_ptr<BaseMatrix> row(rowLeft.arithmetic(a.get(), nullptr, '*'));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(static_cast<Vector&>(*row).isColumn());
  EXPECT_EQ(row->columns(), 3);

  // A symmetric operand is unpacked first.
  const auto s = symmetricOf("S");
  std::unique_ptr<BaseMatrix> as(a->arithmetic(s.get(), nullptr, '*'));
  ASSERT_NE(as, nullptr);
  expectNear(*as, "AS");
}

TEST_F(MatrixProducts, MultiplyIntoTheFourTransposeCases) {
  const auto a = matrixOf("A");
  const auto b = matrixOf("B");
  const auto p = matrixOf("P");
  const auto r = matrixOf("R");
  // The pointers do not own their matrices; a, b, p and r above must outlive the loop. Each pair
  // is shaped so that the product is 2 x 4 once the flags are applied: P is 3 x 2 and R is 4 x 3.
  struct Case {
    const Matrix* left;
    const Matrix* right;
    bool ta;
    bool tb;
    const char* expected;
  };
  for (const Case& c :
       {Case{a.get(), b.get(), false, false, "AB"}, Case{p.get(), b.get(), true, false, "PtB"},
        Case{a.get(), r.get(), false, true, "ARt"}, Case{p.get(), r.get(), true, true, "PtRt"}}) {
    SCOPED_TRACE(c.expected);
    // A new target for each case, so that no case can pass on values left by the one before.
    Matrix out(4, 2, true);
    // The return value is 2 on success and 0 on refusal.
    EXPECT_EQ(c.left->multiplyInto(*c.right, out, c.ta, c.tb), 2);
    expectNear(out, c.expected);
  }
  // A result of the wrong shape is refused and left as it was.
  Matrix wrong(3, 2, true);
  // A marker value that shows whether the refused call wrote anything.
  wrong.fill(7.0);
  EXPECT_EQ(a->multiplyInto(*b, wrong, false, false), 0);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  EXPECT_THAT(std::vector<double>(wrong.elementSpan().begin(), wrong.elementSpan().end()),
              ::testing::Each(7.0));
  // The next refusal raises the same code, so without clearing it the check below could pass on
  // the old error.
  threadErrorClear();
  Matrix out(4, 2, true);
  EXPECT_EQ(a->multiplyInto(*b, out, true, false), 0) << "A' has 3 columns against B's 3 rows but 3 rows";
  EXPECT_EQ(currentThreadErrorCode(), 127);
}

TEST_F(MatrixProducts, SymmetricTimesMatrixAndBack) {
  const auto s = symmetricOf("S");
  const auto a = matrixOf("A");
  const auto b = matrixOf("B");
  const auto p = matrixOf("P");
  const auto r = matrixOf("R");
  Matrix sb(4, 3, true);
  s->symmetricTimesMatrix(*b, sb, false);
  expectNear(sb, "SB");
  // The target still holds SB; the call has to overwrite it rather than add to it. The flag
  // transposes the dense operand, turning the 4 x 3 R into 3 x 4.
  s->symmetricTimesMatrix(*r, sb, true);
  expectNear(sb, "SRt");
  Matrix as(3, 2, true);
  a->matrixTimesSymmetric(*s, as, false);
  expectNear(as, "AS");
  // P is 3 x 2, so only its transpose fits on the left of an order of 3.
  p->matrixTimesSymmetric(*s, as, true);
  expectNear(as, "PtS");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  s->symmetricTimesMatrix(*a, sb, false);
  EXPECT_EQ(currentThreadErrorCode(), 127) << "A has 2 rows against an order of 3";
}

TEST_F(MatrixProducts, KroneckerOuterAndDot) {
  const auto a2 = matrixOf("A2");
  const auto b3 = matrixOf("B3");
  // Dimensions multiply: the 2 rows of A2 and the 3 rows of B3 give 6.
  std::unique_ptr<BaseMatrix> k(a2->kronecker(b3.get(), nullptr));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->rows(), 6);
  EXPECT_EQ(k->columns(), 2);
  expectNear(*k, "kronA2B3");
  const auto s = symmetricOf("S");
  // Starts as 1 x 1 and is resized by the call. The returned pointer is the target itself, so it
  // must not be given to a second owner.
  Matrix target(1, 1, true);
  EXPECT_EQ(a2->kronecker(s.get(), &target), &target);
  expectNear(target, "kronA2S");
  std::unique_ptr<BaseMatrix> fromSymmetric(s->kronecker(a2.get(), nullptr));
  ASSERT_NE(fromSymmetric, nullptr);
  EXPECT_EQ(fromSymmetric->rows(), 6);
  Scalar scalar(2.0);
  // A scalar is not accepted as a Kronecker operand, although it could be read as a 1 x 1 matrix.
  EXPECT_EQ(a2->kronecker(&scalar, nullptr), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 114);
  threadErrorClear();

  const auto x = matrixOf("x");
  const auto y = matrixOf("y");
  const std::unique_ptr<Matrix> outer = x->outerProduct(*y);
  ASSERT_NE(outer, nullptr);
  expectNear(*outer, "outerxy");
  // An outer product of 3 and 4 elements exists mathematically, but this method demands equal
  // lengths and returns null.
  Vector four(4, true, true);
  EXPECT_EQ(x->outerProduct(four), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  threadErrorClear();

  // dot is called on a Vector, while the fixture loads as a one-column Matrix, so its elements are
  // copied over. The argument may remain a Matrix.
  Vector xv(3, true, true);
  std::copy(x->elementSpan().begin(), x->elementSpan().end(), xv.elements());
  EXPECT_NEAR(static_cast<double>(xv.dot(*y)), productFixture("dotxy").values[0], 1e-14);
  // Zero is also a legitimate dot product, so only the error code tells a refusal from a result.
  EXPECT_EQ(xv.dot(four), 0.0L);
  EXPECT_EQ(currentThreadErrorCode(), 127);
}

TEST_F(MatrixProducts, CrossProductsArePackedLowerTriangles) {
  const auto x = matrixOf("X");
  const std::unique_ptr<TriangularMatrix> xtx(x->crossProductToSymmetric(nullptr));
  ASSERT_NE(xtx, nullptr);
  const Block& full = productFixture("XtX");
  // Packed: (0,0), (1,0), (2,0), (1,1), (2,1), (2,2).
  const std::vector<std::pair<int, int>> order = {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}, {2, 2}};
  // Must hold before the loop, which indexes the span by the length of order.
  ASSERT_EQ(xtx->elementSpan().size(), order.size());
  for (size_t n = 0; n < order.size(); ++n) {
    const double expected = full.values[static_cast<size_t>(order[n].first + 3 * order[n].second)];
    EXPECT_NEAR(xtx->elementSpan()[n], expected, 1e-12 * std::fabs(expected)) << n;
  }
  // X has 3 columns. A dense source does not resize a target of another order; it refuses and
  // leaves the order at 2.
  TriangularMatrix wrongOrder(2);
  EXPECT_EQ(x->crossProductToSymmetric(&wrongOrder), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 125);
  EXPECT_EQ(wrongOrder.order(), 2);
  threadErrorClear();

  const auto s = symmetricOf("S");
  // A symmetric source does resize its target, here from order 1 to 3. Since S equals its
  // transpose, the cross product is S times S.
  TriangularMatrix into(1);
  EXPECT_EQ(s->crossProductToSymmetric(&into), &into);
  const std::unique_ptr<Matrix> ss(into.toFullMatrix(nullptr));
  expectNear(*ss, "SS");
}

// A group of the member series, each read at lag 0.
std::unique_ptr<series_list> groupOf(const std::vector<series*>& members) {
  auto group = std::make_unique<series_list>(static_cast<int32_t>(members.size()));
  // Members enter in the order of the vector, so row i of a group's cross product belongs to
  // members[i], which the comparison with reference(i, j) relies on.
  for (series* s : members) (void)group->addMember(s, 0, false, -1, true, nullptr);
  return group;
}

// Builds a page, series and a gapped sample, then compares the library's cross products with a
// plain serial sum over the same observations. GoogleTest makes a new fixture object for each
// test, so members and positions start empty.
class ThreadedCrossProduct : public ThreadErrorFixture {
 protected:
  // k series of n observations with values that do not repeat, and every
  // seventh observation left out of the sample.
  void build(int32_t n, int32_t k) {
    page_.reset();  // first, so that the old page's end leaves the new one active
    page_ = std::make_unique<TestPage>(testing::undatedOf(n));
    for (int32_t j = 0; j < k; ++j) {
      const std::string name = "X" + std::to_string(j);
      // The ASSERT below returns from build only, which is possible because build is void.
      series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      // The index j shifts the sine and scales the ramp, so columns differ: series 1 at t = 3 is
      // sin(2.11) + 0.06.
      for (int32_t t = 0; t < n; ++t) s->elements()[t] = std::sin(0.37 * t + j) + 0.01 * (j + 1) * (t % 13);
      members_.push_back(s);
    }
    for (int32_t t = 0; t < n; ++t) {
      // Drops t = 3, 10, 17 and so on; of 50 observations 43 remain. Positions are zero-based and
      // ascending, and reference uses them directly as element indexes.
      if (t % 7 != 3) included_.push_back(t);
    }
    IntVector positions = IntVector::overData(included_.data(), static_cast<int32_t>(included_.size()));
    sample_ = std::make_unique<sample>(&page_->page(), positions);
  }
  // X'X over the included observations, summed in extended precision.
  long double reference(int32_t i, int32_t j) const {
    long double sum = 0.0L;
    // Casting the first factor makes the multiplication itself long double, not just the sum.
    for (const int32_t t : included_)
      sum += static_cast<long double>(members_[i]->elements()[t]) * members_[j]->elements()[t];
    return sum;
  }

  // X'X of three members on a pool of four threads, and X'WX of two of them
  // with the third as weights of 2, against the sums in extended precision.
  void checkOnThePool(int32_t n) {
    // Declared first, so the pool outlives the group and the matrices used below.
    testing::ScopedPool pool(4);
    build(n, 3);
    const std::unique_ptr<series_list> group = groupOf(members_);
    TriangularMatrix xtx(3);
    xtx.multiplyCrossProductThreaded(*group, sample_.get());
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // Only i >= j is visited: the six elements of the lower triangle.
    for (int32_t j = 0; j < 3; ++j) {
      for (int32_t i = j; i < 3; ++i) {
        const auto expected = static_cast<double>(reference(i, j));
        // A floating-point sum depends on the order of its terms, so the match is relative and not
        // exact.
        EXPECT_NEAR(xtx.elementValue(j, i), expected, 1e-12 * std::fabs(expected)) << i << ", " << j;
      }
    }
    series* w = members_[0];
    // Overwrites a series that the first check needed, so this has to come after it. The two
    // series in the weighted product keep their values.
    std::fill(w->elements(), w->elements() + n, 2.0);
    const std::unique_ptr<series_list> rest = groupOf({members_[1], members_[2]});
    TriangularMatrix weighted(2);
    weighted.weightedCrossProduct(rest.get(), sample_.get(), w, 0);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // A constant weight factors out of the sum. Weights applied twice would give a factor of 4 and
    // fail.
    const double expected = 2.0 * static_cast<double>(reference(2, 1));
    EXPECT_NEAR(weighted.elementValue(0, 1), expected, 1e-12 * std::fabs(expected));
  }

  // Members are destroyed in reverse order, so the sample goes before the page it was built on.
  std::unique_ptr<TestPage> page_;
  std::vector<series*> members_;
  std::vector<int32_t> included_;
  std::unique_ptr<sample> sample_;
};

// 857 of the 1000 observations are in the sample.
TEST_F(ThreadedCrossProduct, ThousandObservationsWithGaps) { checkOnThePool(1000); }

// The same check with 85714 included observations.
TEST_F(ThreadedCrossProduct, HundredThousandObservationsWithGaps) { checkOnThePool(100000); }

TEST_F(ThreadedCrossProduct, ASeriesIsOneColumnAndAShortTargetIsRefused) {
  build(50, 2);
  TriangularMatrix one(1);
  // A single series stands in for a group and gives a 1 x 1 result. No ScopedPool is set up in
  // this test.
  one.multiplyCrossProductThreaded(*members_[0], sample_.get());
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_NEAR(one.elementValue(0, 0), static_cast<double>(reference(0, 0)),
              1e-12 * static_cast<double>(reference(0, 0)));

  const std::unique_ptr<series_list> group = groupOf(members_);
  TriangularMatrix small(1);
  // Two series need order 2. The marker shows that the refused call neither resized nor wrote the
  // target.
  small.fill(5.0);
  small.multiplyCrossProductThreaded(*group, sample_.get());
  EXPECT_EQ(currentThreadErrorCode(), 16);
  threadErrorClear();
  EXPECT_EQ(small.order(), 1);
  EXPECT_EQ(small.elementValue(0, 0), 5.0);
}

TEST_F(MatrixProducts, WeightedCrossProductOfAMatrixAgainstNumpy) {
  TestPage page{"u 100"};
  series* w = series::constructNamed(vstring("W"), true, true, serieskind::kNumeric);
  const Block& weights = productFixture("w");
  std::copy(weights.values.begin(), weights.values.end(), w->elements());
  const auto x = matrixOf("X");
  TriangularMatrix s(3);
  // The null sample means that no observations are selected; the matrix supplies the rows and the
  // series the weights.
  s.weightedCrossProduct(x.get(), nullptr, w, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::unique_ptr<Matrix> full(s.toFullMatrix(nullptr));
  expectNear(*full, "XtWX");

  // From the second column on: the trailing 2 x 2 block.
  TriangularMatrix tail(2);
  tail.weightedCrossProduct(x.get(), nullptr, w, 1);
  // Value 4 of the 3 x 3 fixture is 1 + 3 * 1, element (1, 1), which becomes the first element of
  // the trailing block.
  EXPECT_NEAR(tail.elementValue(0, 0), productFixture("XtWX").values[4],
              1e-12 * productFixture("XtWX").values[4]);
}

}  // namespace
}  // namespace tamrix
