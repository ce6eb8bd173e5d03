#include "lang/eval/expression_expansion.h"

#include <gtest/gtest.h>

#include <string>

#include "data/matrix/matrix.h"
#include "data/scalar/scalar.h"
#include "platform/testing/test_objects.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

class ExpressionExpansionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    for (const char* name : {"X", "A", "B"}) page_.add(name, 44);
    y_ = page_.add("Y", 44);
    setDefiningFormula(y_, "a+b");
    auto c = Scalar::constructWithValue(-2.0);
    ASSERT_TRUE(c->rename(vstring("K"), true, true));  // C is the page's coefficient vector
    c.release();
    Matrix* m = Matrix::constructNamed(vstring("M"), 3, 2, true, true, true);
    for (int32_t j = 0; j < 3; ++j) {
      for (int32_t i = 0; i < 2; ++i) *m->elementAddress(j, i) = 10.0 * (i + 1) + (j + 1);
    }
  }
  void TearDown() override {
    clearDefiningFormula(y_);
    threadErrorClear();
  }

  std::string expand(const std::string& text, int32_t lag, bool definitions = false) {
    std::string out;
    expandExpression(text, out, lag, definitions, true, true, false);
    return out;
  }

  testing::TestPage page_;
  nobject* y_ = nullptr;
};

TEST_F(ExpressionExpansionTest, ScalarsFoldIntoTheSignBeforeThem) {
  struct Row {
    const char* text;
    const char* expanded;
  } rows[] = {
      {"a+k", "a-2"}, {"a-k", "a+2"}, {"a*k", "a*-2"}, {"(-k)", "(2)"}, {"k", "-2"},
  };
  for (const Row& r : rows) EXPECT_EQ(expand(r.text, 0), r.expanded) << r.text;
}

TEST_F(ExpressionExpansionTest, ALagShiftsSeriesAndDateFunctions) {
  struct Row {
    const char* text;
    const char* expanded;
  } rows[] = {
      {"x", "x(-1)"},
      {"x(-2)", "x(-3)"},
      {"x(1)", "x"},
      {"x(n)", "x((n)+-1)"},
      {"@obsnum", "@obsnum(-1)"},
      {"@trend", "@trend(,-1)"},
      {"@trend(1990)", "@trend(1990,-1)"},
      {"@mean(x)", "@mean(x)"},
      {"log(x) AND x>1", "log(x(-1)) AND x(-1)>1"},
  };
  for (const Row& r : rows) EXPECT_EQ(expand(r.text, -1), r.expanded) << r.text;
}

TEST_F(ExpressionExpansionTest, MatrixElementsAndDefinitions) {
  std::string out;
  EXPECT_TRUE(expandExpression("m(2,3)", out, 0, false, true, true, false));
  EXPECT_EQ(out, "23");
  EXPECT_FALSE(expandExpression("m(9,9)", out, 0, false, true, true, false));
  EXPECT_EQ(out, "m(9,9)");
  EXPECT_FALSE(expandExpression("k+1", out, 0, false, true, true, false)) << "a scalar alone is no change";
  EXPECT_EQ(expand("2*y", 0, true), "2*(a+b)");
  EXPECT_EQ(expand("y+1", 0, true), "a+b+1");
  EXPECT_EQ(expand("y", -1, true), "a(-1)+b(-1)");
}

TEST_F(ExpressionExpansionTest, PartsAndLineBreaks) {
  EXPECT_EQ(expand("x\r\n\r\nx(2)", -1), "x(-1)\r\n\r\nx(1)");
  // Only the first line is expanded; the second follows without the break
  // and its leading blanks.
  EXPECT_EQ(expand("x\r\n   x", -1), "x(-1)x");
}

TEST_F(ExpressionExpansionTest, AFormulaCycleEndsWithACircularReference) {
  nobject* p = page_.add("P", 44);
  nobject* q = page_.add("Q", 44);
  setDefiningFormula(p, "q+1");
  setDefiningFormula(q, "2*p");
  std::string out;
  EXPECT_TRUE(expandExpression("x+p", out, 0, true, true, true, false));
  EXPECT_EQ(currentThreadErrorCode(), 1055);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "for P");
  EXPECT_EQ(out, "x+2*");  // the text built so far, the nested formula's part included
  clearDefiningFormula(p);
  clearDefiningFormula(q);
}

TEST_F(ExpressionExpansionTest, GroupMembersByConstantIndex) {
  // G holds X and Y(-1); Y is defined by a+b.
  auto* g = new series_list(2);
  ASSERT_TRUE(g->assignName(vstring("G"), true, true));
  g->addMember(page_->findObject(vstring("X"), 0, false), 0, false, -1, false, nullptr);
  g->addMember(y_, -1, false, -1, false, nullptr);
  ASSERT_EQ(g->count(), 2);
  struct Row {
    const char* text;
    int32_t lag;
    bool definitions;
    const char* expanded;
    bool changed;
  } rows[] = {
      {"g(1)", 0, false, "X", true},     {"g(1)", -2, false, "X(-2)", true},
      {"g(2)", 0, false, "Y(-1)", true}, {"x*g(2)", 0, true, "x*(a(-1)+b(-1))", true},
      {"g(2)", 1, true, "a+b", true},    {"g(3)", 0, false, "g(3)", false},
      {"g(0)", 0, false, "g(0)", false}, {"g(k)", 0, false, "g(k)", false},
  };
  for (const Row& r : rows) {
    std::string out;
    EXPECT_EQ(expandExpression(r.text, out, r.lag, r.definitions, true, true, false), r.changed) << r.text;
    EXPECT_EQ(out, r.expanded) << r.text;
    EXPECT_EQ(currentThreadErrorCode(), 0) << r.text;
  }
}

TEST(AppendSignedNumberTest, SignRules) {
  struct Row {
    const char* buffer;
    double x;
    const char* result;
  } rows[] = {
      {"", -3, "-3"},           {"a + ", -3, "a - 3"}, {"a-", -3, "a+3"},  {"a*-", -3, "a*3"},
      {"a^ -", -1.5, "a^ 1.5"}, {"a", 2, "a2"},        {"a+", NA, "a+NA"},
  };
  for (const Row& r : rows) {
    std::string b = r.buffer;
    appendSignedNumber(b, r.x);
    EXPECT_EQ(b, r.result) << r.buffer;
  }
}

}  // namespace
}  // namespace tamrix
