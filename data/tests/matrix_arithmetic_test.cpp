// Element-wise arithmetic and comparisons of matrix objects with their
// missing-value rules and result kinds, operations with scalars, the
// in-place sums, and filling from a list with its options and errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/tests/matrix_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::elementsOf;
using testing::SameValues;
using testing::setElements;
using testing::ThreadErrorFixture;
using testing::vectorOf;

using MatrixArithmetic = ThreadErrorFixture;

// Each case runs one operator over two column vectors of equal length with no target, so the
// result is a new object. The codes show two rules: the ordinary comparisons and the arithmetic
// give NA wherever an operand is NA, while 1527 and 1537 treat NA as a value of its own and answer
// 0 or 1.
TEST_F(MatrixArithmetic, ElementWiseOperatorsAndComparisonsWithTheirNARules) {
  struct Case {
    const char* what;
    int32_t code;  // an operator character or a comparison code
    std::vector<double> left;
    std::vector<double> right;
    std::vector<double> expected;
  };
  // In the 1527 row NA against NA gives 1 and NA against 1 gives 0; 1526 gives NA for that second
  // pair. '#' divides element by element, and 1 / 0 is expected as NA although neither operand is.
  // The sum 0.1 + 0.2 is written as the double it really yields, since 0.3 is a different double.
  const std::vector<Case> cases = {
      {"@EGT", 1529, {1, NA, 3}, {0, 0, 3}, {1, NA, 0}},
      {"@EEQNA", 1527, {NA, NA, 2}, {NA, 1, 2}, {1, 0, 1}},
      {"@ENEQNA", 1537, {NA, NA, 2}, {NA, 1, 2}, {0, 1, 0}},
      {"@EEQ", 1526, {NA, 1, 2}, {NA, 1, 3}, {NA, 1, 0}},
      {"@ELE and @ELT", 1533, {1, 2, 3}, {2, 2, 2}, {1, 1, 0}},
      {"@ELT", 1534, {1, 2, 3}, {2, 2, 2}, {1, 0, 0}},
      {"@EGE", 1528, {1, 2, NA}, {2, 2, 2}, {0, 1, NA}},
      {"@ENEQ", 1536, {1, 2, NA}, {2, 2, 2}, {1, 0, NA}},
      {"@EDIV", '#', {4, 1, NA}, {2, 0, 1}, {2, NA, NA}},
      {"@EMULT", '$', {4, NA, 3}, {2, 1, 0.5}, {8, NA, 1.5}},
      {"+", '+', {1, NA, 0.1}, {2, 1, 0.2}, {3, NA, 0.30000000000000004}},
      {"-", '-', {1, 5, 0}, {2, 1, 0}, {-1, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto left = vectorOf(c.left);
    const auto right = vectorOf(c.right);
    // Operator characters fit in one byte and the comparison codes lie above 1500, so 255
    // separates the two calls. With a null target both return an object the caller owns, hence the
    // unique_ptr.
    std::unique_ptr<BaseMatrix> result(
        c.code > 255 ? left->compare(right.get(), c.code, nullptr)
                     : left->arithmetic(right.get(), nullptr, static_cast<char>(c.code)));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(result->typeCode(), typecode::kVector);
    EXPECT_THAT(elementsOf(*result), SameValues(c.expected));
  }
}

TEST_F(MatrixArithmetic, ResultKindsAndConformability) {
  TriangularMatrix s(3);
  TriangularMatrix t(3);
  setElements(s, {1, 2, 3, 4, 5, 6});
  setElements(t, {1, 1, 1, 1, 1, 1});
  // Two symmetric operands stay packed: the sum has six elements for order 3, the lower triangle
  // column by column, and not nine.
  std::unique_ptr<BaseMatrix> sum(s.arithmetic(&t, nullptr, '+'));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->typeCode(), typecode::kSymmetricMatrix);
  EXPECT_EQ(elementsOf(*sum), (std::vector<double>{2, 3, 4, 5, 6, 7}));

  // A symmetric and a dense operand give a dense result: S unpacked plus M.
  Matrix m(3, 3, true);
  setElements(m, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  std::unique_ptr<BaseMatrix> mixed(s.arithmetic(&m, nullptr, '+'));
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->typeCode(), typecode::kMatrix);
  // The packed 1..6 unpacks to the columns 1,2,3 / 2,4,5 / 3,5,6; adding the identity raises
  // elements 0, 4 and 8 by one.
  EXPECT_EQ(elementsOf(*mixed), (std::vector<double>{2, 2, 3, 2, 5, 5, 3, 5, 7}));

  // The constructor takes columns before rows, so a is 2 x 3 and b is 3 x 2. They hold six
  // elements each, yet the sum is refused: the shapes must agree, not just the counts.
  Matrix a(3, 2, true);
  Matrix b(2, 3, true);
  EXPECT_EQ(a.arithmetic(&b, nullptr, '+'), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 127);
  // The next call expects the same code, so without clearing, a leftover 127 could pass for its
  // error.
  threadErrorClear();
  EXPECT_EQ(a.arithmetic(&a, nullptr, '*'), nullptr) << "2 x 3 times 2 x 3";
  EXPECT_EQ(currentThreadErrorCode(), 127);
  threadErrorClear();

  // Comparisons need equal types: a matrix and a vector of the same shape.
  Matrix column(1, 3, true);
  Vector v(3, true, true);
  EXPECT_EQ(column.compare(&v, 1526, nullptr), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 18);
  threadErrorClear();
  // Both tests fail: the type error stands.
  Vector w(4, true, true);
  EXPECT_EQ(column.compare(&w, 1526, nullptr), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 18);
}

TEST_F(MatrixArithmetic, TargetsTakeTheResultOrReceiveItByAssignment) {
  Matrix a(2, 2, true);
  Matrix b(2, 2, true);
  setElements(a, {1, 2, 3, 4});
  setElements(b, {10, 20, 30, 40});
  Matrix target(1, 1, true);
  // With a target the call returns that same pointer instead of a new object, so it must not go
  // into a unique_ptr here. The 1 x 1 target grows to 2 x 2.
  EXPECT_EQ(a.arithmetic(&b, &target, '+'), &target);
  EXPECT_EQ(target.rows(), 2);
  EXPECT_EQ(elementsOf(target), (std::vector<double>{11, 22, 33, 44}));

  // A product into its own left operand reads the operand as it was.
  EXPECT_EQ(a.arithmetic(&b, &a, '-'), &a);
  EXPECT_EQ(elementsOf(a), (std::vector<double>{-9, -18, -27, -36}));
  setElements(a, {1, 2, 3, 4});
  // Here '*' is the matrix product. By columns a is (1,2),(3,4), so the first element is 1*1 + 3*2
  // = 7 and the second 2*1 + 4*2 = 10. Had the 7 been written into a at once, the second would
  // have come out as 2*7 + 4*2 = 22.
  EXPECT_EQ(a.arithmetic(&a, &a, '*'), &a);
  EXPECT_EQ(elementsOf(a), (std::vector<double>{7, 10, 15, 22}));

  // A symmetric target of a dense sum keeps its lower triangle.
  TriangularMatrix s(2);
  setElements(a, {1, 2, 2, 4});
  // The dense sum is 2, 4, 4, 8; packing drops the upper element and leaves 2, 4, 8.
  EXPECT_EQ(a.arithmetic(&a, &s, '+'), &s);
  EXPECT_EQ(elementsOf(s), (std::vector<double>{2, 4, 8}));
}

TEST_F(MatrixArithmetic, ScalarOperationsAndReciprocals) {
  const auto v = vectorOf({1, 2, NA, 0});
  struct Case {
    char op;
    std::vector<double> expected;
  };
  // The scalar is the right operand: 1 - 3 = -2 and 1 / 3, not the reverse. With a scalar '*'
  // scales each element, unlike '*' between two matrices, and NA stays NA under all four
  // operators.
  for (const Case& c : std::vector<Case>{{'*', {3, 6, NA, 0}},
                                         {'+', {4, 5, NA, 3}},
                                         {'-', {-2, -1, NA, -3}},
                                         {'/', {1.0 / 3, 2.0 / 3, NA, 0}}}) {
    SCOPED_TRACE(c.op);
    std::unique_ptr<BaseMatrix> r(v->scalarOperation(3.0, nullptr, c.op));
    ASSERT_NE(r, nullptr);
    EXPECT_THAT(elementsOf(*r), SameValues(c.expected));
  }
  // Division by 0 gives an infinity, which reads as NA.
  std::unique_ptr<BaseMatrix> byZero(v->scalarOperation(0.0, nullptr, '/'));
  EXPECT_TRUE(isNA(elementsOf(*byZero)[0]));

  // Both NA results have different causes: the third element was NA already, the fourth is the
  // reciprocal of 0.
  std::unique_ptr<BaseMatrix> inverse(v->elementInverse(nullptr));
  EXPECT_THAT(elementsOf(*inverse), SameValues(std::vector<double>{1, 0.5, NA, NA}));
  // The object may be its own target; from here on v holds the reciprocals, so its last element is
  // NA and no longer 0.
  EXPECT_EQ(v->elementInverse(v.get()), v.get());
  EXPECT_THAT(elementsOf(*v), SameValues(std::vector<double>{1, 0.5, NA, NA}));

  // A target of another shape is resized to the result.
  Matrix target(3, 3, true);
  EXPECT_EQ(v->scalarOperation(2.0, &target, '*'), &target);
  EXPECT_EQ(target.rows(), 4);
  EXPECT_EQ(target.columns(), 1);
}

TEST_F(MatrixArithmetic, InPlaceSums) {
  Matrix a(2, 2, true);
  Matrix b(2, 2, true);
  setElements(a, {1, 2, 3, 4});
  setElements(b, {10, 20, 30, 40});
  a.addMatrix(b, 1);
  EXPECT_EQ(elementsOf(a), (std::vector<double>{11, 22, 33, 44}));
  a.addMatrix(b, -1);
  EXPECT_EQ(elementsOf(a), (std::vector<double>{1, 2, 3, 4}));
  // The second argument is the factor applied to the operand, and true adds the operand
  // transposed: b's storage 10,20,30,40 is read as 10,30,20,40, so the second element is 2 + 30 =
  // 32.
  a.addMatrixOrTranspose(b, 1, true);
  EXPECT_EQ(elementsOf(a), (std::vector<double>{11, 32, 23, 44}));
  // Element 1 becomes 32 - 23 = 9. Reading the transpose from the live storage would then give 23
  // - 9 = 14 for element 2 instead of 23 - 32 = -9.
  a.addMatrixOrTranspose(a, -1, true);
  EXPECT_EQ(elementsOf(a), (std::vector<double>{0, 9, -9, 0})) << "its own transpose, read from a copy";

  Matrix c(2, 2, true);
  setElements(a, {1, 2, 3, 4});
  a.sumInto(b, c, -1);
  EXPECT_EQ(elementsOf(c), (std::vector<double>{-9, -18, -27, -36}));
  // The target b is also the operand read transposed. Storing 2 + 30 = 32 in element 1 before
  // reading it for element 2 would give 3 + 32 = 35 instead of 3 + 20 = 23. The left operand a is
  // left as it was, which the negation below relies on.
  a.sumIntoWithTranspose(b, b, 1, true);
  EXPECT_EQ(elementsOf(b), (std::vector<double>{11, 32, 23, 44})) << "a target that is the other operand";

  a.negate();
  EXPECT_EQ(elementsOf(a), (std::vector<double>{-1, -2, -3, -4}));
  a.scale(0.5);
  EXPECT_EQ(elementsOf(a), (std::vector<double>{-0.5, -1, -1.5, -2}));

  Vector shortOne(3, true, true);
  a.addMatrix(shortOne, 1);
  EXPECT_EQ(currentThreadErrorCode(), 127) << "a shorter operand is never read past its end";
}

// Turns literals into the option list that fillFromList takes, so that a case can state its
// options inline.
std::vector<vstring> optionsOf(std::initializer_list<const char*> texts) {
  std::vector<vstring> options;
  for (const char* t : texts) options.emplace_back(t);
  return options;
}

// Options are "b=r" or "b=c" for the order, "l" to repeat the list and "o=n" for a start counted
// from 1. A refused option leaves the matrix at 0, but an error met in the list keeps the items
// already stored: "1, 2+" ends with 1 and 0, and five items for four places fill all four and
// still report 282.
TEST_F(MatrixArithmetic, FillOrdersOptionsAndErrors) {
  struct Case {
    const char* what;
    int32_t columns;
    int32_t rows;
    const char* values;
    std::vector<vstring> options;
    int32_t error;
    std::vector<double> expected;  // storage order; the matrix starts as 0
  };
  // With "b=r" and "o=3" in a 2 x 3 matrix the start is the third place by rows, (0, 2). So 7 goes
  // to (0, 2), 8 to (1, 0) and 9 to (1, 1), which are storage positions 4, 1 and 3.
  const std::vector<Case> cases = {
      {"column by column", 3, 2, "1,2,3,4,5,6", {}, 0, {1, 2, 3, 4, 5, 6}},
      {"row by row", 3, 2, "1,2,3,4,5,6", optionsOf({"b=r"}), 0, {1, 4, 2, 5, 3, 6}},
      {"explicitly by column", 3, 2, "1,2,3,4,5,6", optionsOf({"b=c"}), 0, {1, 2, 3, 4, 5, 6}},
      {"short list keeps the rest", 2, 2, "1, 2", {}, 0, {1, 2, 0, 0}},
      {"looped list", 2, 2, "1,2", optionsOf({"l"}), 0, {1, 2, 1, 2}},
      {"an empty item ends the list", 2, 2, "1,,5", optionsOf({"l"}), 0, {1, 1, 1, 1}},
      {"offset", 2, 2, "7,8", optionsOf({"o=3"}), 0, {0, 0, 7, 8}},
      {"offset in row order", 3, 2, "7,8,9", optionsOf({"b=r", "o=3"}), 0, {0, 8, 0, 9, 7, 0}},
      {"NA and signed numbers", 2, 1, "NA, -2.5e1", {}, 0, {NA, -25}},
      {"five items into four elements", 2, 2, "1,2,3,4,5", {}, 282, {1, 2, 3, 4}},
      {"empty list", 2, 2, "", {}, 282, {0, 0, 0, 0}},
      {"offset 0", 2, 2, "1", optionsOf({"o=0"}), 33, {0, 0, 0, 0}},
      {"offset past the end", 2, 2, "1", optionsOf({"o=5"}), 33, {0, 0, 0, 0}},
      {"offset not a number", 2, 2, "1", optionsOf({"o=x"}), 286, {0, 0, 0, 0}},
      {"unknown order", 2, 2, "1", optionsOf({"b=d"}), 285, {0, 0, 0, 0}},
      {"sample option", 2, 2, "1", optionsOf({"s"}), 285, {0, 0, 0, 0}},
      {"an item is a compiled expression", 2, 1, "1, 2+3", {}, 0, {1, 5}},
      {"an item that does not compile", 2, 1, "1, 2+", {}, 14, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The error code outlasts a case, so a case that expects 0 needs it cleared first.
    threadErrorClear();
    Matrix m(c.columns, c.rows, true);
    m.fillFromList(vstring(c.values), c.options);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_THAT(elementsOf(m), SameValues(c.expected));
  }
}

TEST_F(MatrixArithmetic, SymmetricFillIsInPackedOrder) {
  TriangularMatrix s(3);
  s.fillFromList(vstring("1,2,3,4,5,6"), {});
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(s), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s.elementValue(0, 2), 3.0) << "(0, 2) reads (2, 0)";
  // A packed matrix has no row order to fill in, so the option that a dense matrix accepts is an
  // error here.
  const std::vector<vstring> byRow = optionsOf({"b=r"});
  s.fillFromList(vstring("1"), byRow);
  EXPECT_EQ(currentThreadErrorCode(), 285);
  threadErrorClear();
  // The loop runs from the offset to the end and does not wrap round: 9 lands in packed places 5
  // and 6, and the first four elements stay.
  const std::vector<vstring> loopFromFifth = optionsOf({"l", "o=5"});
  s.fillFromList(vstring("9"), loopFromFifth);
  EXPECT_EQ(elementsOf(s), (std::vector<double>{1, 2, 3, 4, 9, 9}));
}

TEST_F(MatrixArithmetic, FillItemsGoThroughTheInstalledEvaluation) {
  const NumberTextEvaluator previous =
      installNumberTextEvaluator([](const vstring& text) { return text.equalsChars("2+3") ? 5.0 : 1.0; });
  Vector v(2, true, true);
  v.fillFromList(vstring("1, (2+3)"), {});
  v.fillFromList(vstring("1,2+3"), {});
  (void)installNumberTextEvaluator(previous);
  // The second fill overwrote both elements, so the values checked are its own; the error code was
  // not cleared in between and so covers both fills.
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(v), (std::vector<double>{1, 5}));
}

}  // namespace
}  // namespace tamrix
