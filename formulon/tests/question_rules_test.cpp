/*
 * Checks the rewrite rules that answer questions about an expression: whether it is numeric,
 * constant, linear or polynomial, what its linear coefficients are, and which symbols and index
 * ranges it holds. The first three tests are tables that pass a text through evaluated() in
 * display mode and compare the printed result, so they also fix the order in which operands print.
 * The last test works on trees instead: it takes the coefficient list apart and compares numeric
 * values at random points, which catches wrong algebra whatever the printed form looks like.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/tree_queries.h"
#include "formulon_world.h"
#include "numeric_evaluator.h"
#include "random_point.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;

class QuestionRulesTest : public testing::FormulonWorld {};

using Case = testing::RewriteCase;

// The second operand names the variables, one symbol or a list, and the answer depends on where
// they stand. With x as variable, x/y is linear because the divisor is free of x, while y/x is
// not. A lagged x(-1) counts as constant in x, since only the same name with the same lag is the
// variable.
TEST_F(QuestionRulesTest, TestsAnswerWithALogicalConstant) {
  const Case cases[] = {
      {"@IsNumeric(2 + 3.5)", "TRUE"},
      {"@IsNumeric(log(2) + 1/3)", "TRUE"},
      {"@IsNumeric(x)", "FALSE"},
      {"@IsNumeric(@rnorm(0, 1))", "FALSE"},
      {"@IsNumeric(@trend(1))", "FALSE"},
      {"@IsNumeric(\"abc\")", "FALSE"},
      {"@IsNumeric(#1)", "FALSE"},
      {"@IsConstant(3*y, x)", "TRUE"},
      {"@IsConstant(x(-1), x)", "TRUE"},
      {"@IsConstant(y, {x, y})", "FALSE"},
      {"@IsConstant(#1, x)", "FALSE"},
      {"@IsLinear(2*x + 3*y + @sin(z), {x, y})", "TRUE"},
      {"@IsLinear(x*y, {x, y})", "FALSE"},
      {"@IsLinear(x^2, x)", "FALSE"},
      {"@IsLinear(a*(x + 1), x)", "TRUE"},
      {"@IsLinear(x/y, x)", "TRUE"},
      {"@IsLinear(y/x, x)", "FALSE"},
      {"@IsLinear(@sin(x) + y, x)", "FALSE"},
      {"@IsPolynomial(x^2*y + x, x)", "TRUE"},
      {"@IsPolynomial((x + 1)^3*y + x, x)", "TRUE"},
      {"@IsPolynomial(x^-1, x)", "FALSE"},
      {"@IsPolynomial(x^0.5, x)", "FALSE"},
      {"@IsPolynomial(x^y, x)", "FALSE"},
      {"@IsPolynomial(2^x, x)", "FALSE"},
      {"@IsPolynomial(@sin(x), x)", "FALSE"},
      {"@IsPolynomial(@sin(y), x)", "TRUE"},
      // Other operand counts leave the question as it is.
      {"@IsConstant(x)", "@IsConstant(x)"},
      {"@IsNumeric(x, y)", "@IsNumeric(x,y)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

// @LinCoefs puts the remainder first and then one coefficient per variable, in the order of the
// list: a*(x + 2*y) + 3 over {x, y} gives 3, then a for x, then 2*a for y. A variable that does
// not occur gets 0. A term with no variable as a direct factor, such as x^2, goes to the remainder
// whole, so a nonlinear input still gets an answer and not an error.
TEST_F(QuestionRulesTest, LinearFormsMultiplyOutCollectAndListCoefficients) {
  const Case cases[] = {
      {"@LinExpand(a*(x + b), x)", "a*b+a*x"},
      {"@LinExpand(a*(c + b), x)", "a*(b+c)"},
      {"@LinExpand(a*(x + b)*(x + c), x)", "a*b*c+a*b*x+a*c*x+a*x^2"},
      {"@LinExpand(x, x)", "x"},
      {"@LinCollect(2*x, x)", "2*x"},
      {"@LinCollect(2*x + 3*x*y + 4, x)", "4+x*(2+3*y)"},
      {"@LinCollect(a*(x + b) + x, x)", "a*b+(1+a)*x"},
      {"@LinCoefs(3*x + 2*y + 5, {x, y})", "{5,3,2}"},
      {"@LinCoefs(5, {x, y})", "{5,0,0}"},
      {"@LinCoefs(x*y, {x, y})", "{0,y,0}"},
      {"@LinCoefs(x^2 + x, x)", "{x^2,1}"},
      {"@LinCoefs(x, x)", "{0,1}"},
      {"@LinCoefs(a*(x + 2*y) + 3, {x, y})", "{3,a,2*a}"},
      // A lag is a variable of its own.
      {"@LinCoefs(x(-1) + 2*x, x)", "{x(-1),2}"},
      // The first factor that is a variable decides, in factor order.
      {"@LinCoefs(x*y + 2*x, {y, x})", "{0,0,2+y}"},
      {"@LinCoefs(x)", "@LinCoefs(x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

// Symbol lists come out sorted and without duplicates. A range starts as the largest and the
// smallest 32-bit integer and is narrowed by the matches, so a result whose first number exceeds
// its second means that nothing matched. Two-index ranges give both bounds of the first index and
// then both of the second: m(1,2), m(3,4) and m(2,5) give 1,3 and 2,5.
TEST_F(QuestionRulesTest, SymbolListsAndIndexRanges) {
  const Case cases[] = {
      {"@SymList(y + x(-1) + x + y)", "{x,x(-1),y}"},
      {"@SymList(3)", "{}"},
      {"@SymList(gs(1,2) + gs(1,3) + gs(1,2))", "{gs(1,2),gs(1,3)}"},
      {"@SymList(x*y(-1) + coefs(2)*x + coefs(1)*y(-1))", "{coefs(1),coefs(2),x,y(-1)}"},
      // Class masks: coefficients, arrays with series-like objects, unknown
      // names with other objects.
      {"@SymList(x + y + coefs(1) + m(1,1) + sc + k(-1) + a, 2)", "{coefs(1)}"},
      {"@SymList(x + y + coefs(1) + m(1,1) + sc + k(-1) + a, 40)", "{k(-1),m(1,1),sc}"},
      {"@SymList(x + y + coefs(1) + m(1,1) + sc + k(-1) + a, 17)", "{a}"},
      {"@SymList(x + y, 2.5)", "@SymList(x+y,2.5)"},
      {"@IRange1D(y(-2) + y(3) + z(-7), y)", "{-2,3}"},
      {"@IRange1D(z(-7), y)", "{2147483647,-2147483648}"},
      {"@IRange1D(x(-1) + x(2) + y(-5), {x, y})", "{-5,2}"},
      {"@IRange1D(vec(7) + vec(2), vec(1))", "{2,7}"},
      // v neither a symbol nor a list: every symbol counts.
      {"@IRange1D(y(-2) + z(3), 3)", "{-2,3}"},
      {"@IRange2D(m(1,2) + m(3,4) + m(2,5) + vec(7), m(1,1))", "{1,3,2,5}"},
      {"@IRange2D(x(-3), m(1,1))", "{2147483647,-2147483648,2147483647,-2147483648}"},
      {"@IRange1D(x, y, z)", "@IRange1D(x,y,z)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(QuestionRulesTest, CoefficientsRebuildTheExpressionAtRandomPoints) {
  // Linear expressions in x, y and z with coefficients that hold other
  // names, nested sums and functions: the remainder plus the coefficients
  // times their variables must give the expression back, no coefficient may
  // hold a variable, and the multiplied-out form must be the same function.
  const char* const expressions[] = {
      "3*x + 2*y + 5",
      "a*(x + 2*y) + 3*(z - b) + @sin(a)*x",
      "(a + b)*(x - y)*c + z/b - x",
      "x*@cos(a + b) - (y + 1)*(a - 2)*b + z*z(-1)",
      "(x + y)*(a + 1) - (x - z)*(b - 2) + a*b",
      "exp(a)*(2*x + 3*(y - z/4)) + log(b)",
      "x(-1)*(x + y) + 7",
      "((x + a)*b + z)*c",
  };
  // The fixed seed makes the draws repeat from run to run, so a failing point can be reproduced.
  std::mt19937 rng(551);
  for (const char* e : expressions) {
    SCOPED_TRACE(e);
    // Stays unevaluated: it is the reference that both rewritten forms are measured against.
    MathExpr original = parse(e);
    MathExpr coefs = parse(std::string("@LinCoefs(") + e + ", {x, y, z})");
    evaluate(coefs, kEvaluateMode);
    // One remainder and three coefficients. This must be an ASSERT, because the loops below pair
    // the coefficients with three names by position and would read past names[] if the list were
    // longer.
    ASSERT_EQ(coefs.node()->childCount, 4) << printed(coefs);
    MathExpr expanded = parse(std::string("@LinExpand(") + e + ", {x, y, z})");
    evaluate(expanded, kEvaluateMode);

    const ExprNode* c = coefs.node()->firstChild;
    MathExpr variables = parse("{x, y, z}");
    // Starts after the remainder, which is not checked for variables. Lags may stay in a
    // coefficient: x(-1)*(x + y) + 7 has x(-1) as the coefficient of both x and y, and that is not
    // the variable x.
    for (const ExprNode* k = c->next; k != nullptr; k = k->next) {
      EXPECT_FALSE(containsSymbol(k, variables.node())) << printed(coefs);
    }
    for (int trial = 0; trial < 5; ++trial) {
      // The range from 0.5 to 2.0 keeps the values positive and away from zero, as log(b) and z/b
      // need. The generator is shared between trials, so a new point draws new values.
      testing::RandomPoint point(rng, 0.5, 2.0);
      // The function refers back to point, so it must not outlive this pass of the loop. Using it
      // for all three trees gives a symbol the same value in the original, the coefficients and
      // the expanded form.
      const auto values = point.values();
      const double expected = testing::evaluateNumeric(original.node(), values);
      double rebuilt = testing::evaluateNumeric(c, values);
      // Must keep the order of the {x, y, z} list in the questions above, since i advances
      // together with the coefficients.
      const char* names[] = {"x", "y", "z"};
      int i = 0;
      for (const ExprNode* k = c->next; k != nullptr; k = k->next, ++i) {
        // Lag 0 is the variable itself; z(-1) has a value of its own. For 3*x + 2*y + 5 at x = 1
        // and y = 2 the sum runs 5, 8, 12, and the coefficient 0 of z adds nothing.
        rebuilt += testing::evaluateNumeric(k, values) * point(names[i], 0);
      }
      // Acts as a relative bound for large values and as an absolute one near zero: an expected
      // value of 20 allows 2.1e-11.
      const double tolerance = 1e-12 * (1 + std::fabs(expected));
      EXPECT_NEAR(rebuilt, expected, tolerance) << printed(coefs);
      EXPECT_NEAR(testing::evaluateNumeric(expanded.node(), values), expected, tolerance)
          << printed(expanded);
    }
  }
}

}  // namespace
}  // namespace tamrix::formulon
