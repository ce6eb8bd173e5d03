/*
 * Feeds formula texts through the parser and the rewrite engine and compares the resulting tree,
 * in prefix form, with a written expectation. Both fixture helpers parse, evaluate in place and
 * then read the root node, so a row checks the rules working together rather than one rule alone.
 * The comparison is by text, so the order of operands matters as much as the value. Further tests
 * cover results that must become reals, a file of exact fractions, and a fraction that is read
 * back from its own printed form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "formulon/print/printer.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/node_classes.h"
#include "formulon_world.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::kEvaluateMode;
using testing::prefixText;

class ArithmeticRulesTest : public testing::FormulonWorld {
 protected:
  // The text evaluated in `mode`, in prefix form.
  static std::string simplified(std::string_view text, uint32_t mode = kEvaluateMode) {
    MathExpr e = parse(text);
    // The engine rewrites the expression in place and may replace its root, so node() is read only
    // afterwards.
    evaluate(e, mode);
    return prefixText(e.node());
  }
  // The text evaluated; expects a real and answers its value.
  static double realValue(std::string_view text) {
    MathExpr e = parse(text);
    evaluate(e, kEvaluateMode);
    // EXPECT and not ASSERT: a fatal GoogleTest assertion can stand only in a function that
    // returns void, and this one returns the value.
    EXPECT_EQ(e.node()->kind(), KindReal) << prefixText(e.node());
    return e.node()->asReal();
  }
};

TEST_F(ArithmeticRulesTest, ConstantsFoldAndLikeTermsAndFactorsCollect) {
  struct Case {
    const char* text;
    const char* result;
  };
  // (x*y)^2 splits because an integer power distributes over a product for every sign, while
  // (x*y)^(1/2) must stay whole: at x = y = -1 the product is 1, but neither factor has a real
  // root. A factor of -1 goes into a sum and -2 stays outside it. (8/27)^(2/3) is exact, since the
  // cube root is 2/3 and its square 4/9; log(2) and exp(1) have no exact value and remain as
  // calls.
  const Case cases[] = {
      {"1 + 2 + x", "@plus(3,x)"},
      {"0 + x", "x"},
      {"0.0 + x", "x"},
      {"1/2 + 1/3", "(5/6)"},
      {"1/2 + 1/2", "1"},
      {"2/3 + 1/6", "(5/6)"},
      {"0*x", "0"},
      {"0.0*x", "0"},
      {"1*x", "x"},
      {"1.0*x", "x"},
      {"x*x", "@pow(x,2)"},
      {"x*x^2", "@pow(x,3)"},
      {"x^a*x^b*y", "@times(@pow(x,@plus(a,b)),y)"},
      {"2*x + 3*x", "@times(5,x)"},
      {"x + x", "@times(2,x)"},
      {"x + 2*x", "@times(3,x)"},
      {"2*x*y + 3*x*y", "@times(5,x,y)"},
      {"x*y + x*y", "@times(2,x,y)"},
      {"a - a", "0"},
      {"(-1)*(a + b)", "@plus(@times(-1,a),@times(-1,b))"},
      {"-(a + b)", "@plus(@times(-1,a),@times(-1,b))"},
      {"(-2)*(a + b)", "@times(-2,@plus(a,b))"},
      {"2^3", "8"},
      {"2^-1", "(1/2)"},
      {"4^(1/2)", "2"},
      {"(8/27)^(2/3)", "(4/9)"},
      {"x^0", "1"},
      {"x^1", "x"},
      {"x^2", "@pow(x,2)"},
      {"0^x", "0"},
      {"1^x", "1"},
      {"0^-1", "@Inf"},
      {"(x*y)^2", "@times(@pow(x,2),@pow(y,2))"},
      {"(x*y)^(1/2)", "@pow(@times(x,y),(1/2))"},
      {"log(1)", "0"},
      {"log(2)", "log(2)"},
      {"exp(0)", "1"},
      {"exp(1)", "exp(1)"},
      {"true and a", "a"},
      {"false and a", "FALSE"},
      {"a and true and b", "@and(a,b)"},
      {"true or a", "TRUE"},
      {"false or a", "a"},
      {"@and()", "TRUE"},
      {"@or()", "FALSE"},
      {"@plus()", "0"},
      {"@times()", "1"},
      {"@pow()", "1"},
      // A logical running constant becomes an integer when the result is no truth value.
      {"TRUE + 1", "2"},
      {"TRUE + FALSE", "TRUE"},
      {"TRUE * 3", "3"},
      // Derivatives of functions are not the functions: log[1](1) is 1, not log(1).
      {"log[1](1)", "1"},
      {"log[1](2)", "(1/2)"},
      {"exp[1](0)", "1"},
      {"exp[1](2)", "exp(2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(simplified(c.text), c.result);
  }
}

TEST_F(ArithmeticRulesTest, InexactResultsFallBackToReals) {
  // One more than the largest 32-bit integer must become a real instead of wrapping round. 65536 *
  // 65536 is 2^32 and goes the same way; doubles hold both results exactly, so plain equality is
  // enough.
  EXPECT_EQ(realValue("2147483647 + 1"), 2147483648.0);
  EXPECT_EQ(realValue("65536 * 65536"), 4294967296.0);
  // One real operand makes the sum real even when it comes out whole: 0.5 + 1/2 is the real 1.0,
  // and realValue would reject an integer 1.
  EXPECT_EQ(realValue("0.5 + 1/2"), 1.0);
  EXPECT_EQ(realValue("1/3 + 0.5"), 1.0 / 3.0 + 0.5);
  EXPECT_NEAR(realValue("2^(1/2)"), 1.4142135623730951, 1e-15);
  EXPECT_NEAR(realValue("2^0.5"), 1.4142135623730951, 1e-15);
  EXPECT_NEAR(realValue("log(2.0)"), 0.69314718055994531, 1e-15);
  EXPECT_NEAR(realValue("exp(1.0)"), 2.7182818284590451, 1e-15);
  EXPECT_EQ(realValue("2^40"), 1099511627776.0);
  // NaN is unequal even to itself, so it needs isnan. The real base gives no cube root of -2 here.
  EXPECT_TRUE(std::isnan(realValue("(-8.0)^(1/3)")));
}

TEST_F(ArithmeticRulesTest, APowerOfAPowerMergesOnlyWhereTheLawHolds) {
  struct Case {
    const char* text;
    const char* result;
  };
  // Merging (x^2)^a into x^(2a) would be wrong for x = -1 and a = 1/2: the left side is 1, the
  // merged one -1. In ((x^2)^(1/2))^4 the outer integer merges first, 1/2 * 4 = 2, which leaves
  // (x^2)^2 and then x^4.
  const Case cases[] = {
      // c an integer: (a^b)^c = a^(b c) for every a.
      {"(x^2)^3", "@pow(x,6)"},
      {"(x^(1/2))^2", "x"},
      {"(x^a)^2", "@pow(x,@times(2,a))"},
      {"((x^2)^(1/2))^4", "@pow(x,4)"},
      // b with an odd numerator keeps the sign of x.
      {"(x^3)^(1/2)", "@pow(x,(3/2))"},
      {"(x^(1/3))^(3/2)", "@pow(x,(1/2))"},
      {"(x^-1)^a", "@pow(x,@times(-1,a))"},
      // Otherwise the law fails for some x, and the power stays: (x^2)^(1/2) is |x|.
      {"(x^2)^(1/2)", "@pow(@pow(x,2),(1/2))"},
      {"(x^(2/3))^(3/2)", "@pow(@pow(x,(2/3)),(3/2))"},
      {"(x^a)^b", "@pow(@pow(x,a),b)"},
      {"(x^2)^a", "@pow(@pow(x,2),a)"},
      {"(x^2.0)^0.5", "@pow(@pow(x,2),0.5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(simplified(c.text), c.result);
  }
}

TEST_F(ArithmeticRulesTest, ThePrimitivePassWritesSignsDifferencesAndQuotientsAsSumsProductsAndPowers) {
  struct Case {
    const char* text;
    const char* result;
  };
  // The first operand of @minus and @divide stays as it is and each later one gets the factor or
  // the exponent -1. The forms with too few operands, such as @minus(a) and @divide(), must come
  // back unchanged.
  const Case cases[] = {
      {"a - b", "@plus(a,@times(-1,b))"},
      {"a / b", "@times(a,@pow(b,-1))"},
      {"-a", "@times(-1,a)"},
      {"+a", "a"},
      {"@minus(a, b, c)", "@plus(a,@times(-1,b),@times(-1,c))"},
      {"@divide(a, b, c)", "@times(a,@pow(b,-1),@pow(c,-1))"},
      {"@minus(a)", "@minus(a)"},
      {"@divide()", "@divide()"},
      {"@UnaryMinus()", "@UnaryMinus()"},
      {"@sqrt(a) + @inv(b)", "@plus(@pow(a,(1/2)),@pow(b,-1))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(simplified(c.text, ModePrimitive), c.result);
  }
}

TEST_F(ArithmeticRulesTest, FoldedFractionsAgreeWithExactArithmetic) {
  // Expressions and values from data/make_folding_cases.py (Python fractions).
  std::ifstream cases(TAMRIX_TEST_DATA_DIR "/folding_cases.tsv");
  // Without the file the loop would not run at all; the count after it catches a file that was cut
  // short.
  ASSERT_TRUE(cases.is_open());
  std::string line;
  int32_t count = 0;
  while (std::getline(cases, line)) {
    // A line is an expression, a tab and the expected text. The value is compared as printed, so a
    // fraction that decayed to a decimal fails even if it is numerically close.
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    const std::string text = line.substr(0, tab);
    SCOPED_TRACE(text);
    EXPECT_EQ(evaluated(text), line.substr(tab + 1));
    ++count;
  }
  EXPECT_EQ(count, 300);
}

TEST_F(ArithmeticRulesTest, AFoldedFractionPrintsBackToItself) {
  const std::string once = evaluated("2/3 + 1/6");
  EXPECT_EQ(once, "(5/6)");
  // The printed fraction reads as a quotient in parentheses and has to fold to the same number
  // again, so that evaluating twice changes nothing.
  EXPECT_EQ(evaluated(once), once);
}

}  // namespace
}  // namespace tamrix::formulon
