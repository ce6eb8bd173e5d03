// Lists of numbers typed by the user: numbers, expressions, scalars and the
// first columns of matrix-like objects of the page, sorting and the error
// for an item that is none of these.

#include "data/matrix/number_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "lang/rpn/rpn_drivers.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Checks how a typed list of items becomes a vector of doubles, against a page holding a vector V,
// a matrix M and a scalar S. The fixture first swaps in the expression evaluator, then builds the
// objects, and puts the earlier evaluator back at the end. One test runs good lists through the
// parser and compares values; the other checks the result code, the pending error and the
// untouched output when parsing fails.
class NumberLists : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    // Clearing the slot hands back the evaluator in force, which TearDown needs to restore.
    previous_ = installNumberTextEvaluator(nullptr);
    installExpressionNumberEvaluator();
    Vector* v = Vector::constructNamed(vstring("V"), 4, true, true, true, true);
    ASSERT_NE(v, nullptr);
    const double values[] = {4, NA, 2, 8};
    std::copy(std::begin(values), std::end(values), v->elements());
    Matrix* m = Matrix::constructNamed(vstring("M"), 2, 3, true, true, true);
    ASSERT_NE(m, nullptr);
    // Stored column by column in 2 columns of 3 rows, so 7, 5, 6 is the first column; a value of
    // 100 or more in a result would mean the second was read too.
    const double cells[] = {7, 5, 6, 100, 200, 300};
    std::copy(std::begin(cells), std::end(cells), m->elements());
    std::unique_ptr<Scalar> s = Scalar::constructWithValue(0.5);
    ASSERT_TRUE(s->assignName(vstring("S"), true, true));
    (void)s.release();  // the page owns it now
  }
  void TearDown() override { (void)installNumberTextEvaluator(previous_); }

  TestPage page_;
  NumberTextEvaluator previous_ = nullptr;
};

TEST_F(NumberLists, ItemsOfEveryKindInOrderOrSorted) {
  struct Case {
    const char* text;
    int32_t sortOrder;
    std::vector<double> values;
  };
  // Lower-case names find the page's objects, and "s (1+2)*2" is two items: 0.5 from S, then 3*2 =
  // 6.
  const Case cases[] = {
      {".90 .95 .99", 0, {0.90, 0.95, 0.99}},
      {"3 1 2", 1, {1, 2, 3}},
      {"3 1 2", -1, {3, 2, 1}},
      {"v 10", 0, {4, NA, 2, 8, 10}},
      {"M", 0, {7, 5, 6}},
      {"s (1+2)*2", 0, {0.5, 6}},
      {"", 0, {}},
      {"  ", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The -1 must be gone afterwards, even for an empty list, which succeeds with no values.
    std::vector<double> out{-1};
    EXPECT_EQ(parseNumberListToVector(out, vstring(c.text), vstring("for limit values"), c.sortOrder, true),
              1);
    EXPECT_FALSE(threadErrorPending());
    // Stops here on a size mismatch, since the loop indexes both vectors by the size of one.
    ASSERT_EQ(out.size(), c.values.size());
    for (size_t i = 0; i < out.size(); ++i) {
      if (isNA(c.values[i])) {
        EXPECT_TRUE(isNA(out[i])) << i;
      } else {
        EXPECT_DOUBLE_EQ(out[i], c.values[i]) << i;
      }
    }
  }
}

TEST_F(NumberLists, AnItemThatIsNothingFailsBeforeAnythingIsWritten) {
  // The leading 1 is valid, yet 42 must survive the failure at the second item.
  std::vector<double> out{42};
  EXPECT_EQ(parseNumberListToVector(out, vstring("1 abc 2"), vstring("for limit values"), 0, true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 713);
  const std::string detail = testing::str(threadErrorRecord().detail);
  EXPECT_EQ(detail,
            "for limit values: 'ABC' is not a number, nor is it a matrix, vector, or scalar in the workfile");
  threadErrorClear();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], 42);
  // Without reporting only the result says so.
  EXPECT_EQ(parseNumberListToVector(out, vstring("NA"), vstring("x"), 0, false), 0);
  EXPECT_FALSE(threadErrorPending());
  // A pending error returns at once.
  threadErrorSet(33);
  // The text is valid, so the 0 comes from the pending error, whose code 33 must remain.
  EXPECT_EQ(parseNumberListToVector(out, vstring("1"), vstring("x"), 0, true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 33);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
