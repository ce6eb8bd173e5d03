/*
 * Checks how shared factors are taken out of a sum, from three sides: through "@factor" in
 * formulas, by calling the symbolic rule directly without the engine, and by comparing values
 * before and after at random points. The first two compare printed or prefix text and so fix the
 * shape of the result, while the last only asks for a product that keeps its value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/rules/common_factor_rule.h"
#include "formulon_world.h"
#include "numeric_evaluator.h"
#include "random_point.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;

class CommonFactorRuleTest : public testing::FormulonWorld {};

TEST_F(CommonFactorRuleTest, FactoringTakesOutNumbersAndSharedFactors) {
  struct Case {
    const char* text;
    const char* result;
  };
  // A factor comes out only if every term has it. In 6*x*y + 9*x the numbers share 3 and the terms
  // share x, which leaves 2*y and 3, so the result is 3*x*(3+2*y). A term that is used up leaves a
  // 1, as in x*(1+y). Powers count as whole factors: x^2*y and x^2*z share x^2, but x^2 + x has
  // nothing in common.
  const Case cases[] = {
      {"@factor(x*y*z + x*y*w)", "x*y*(w+z)"},
      {"@factor(x*y + y*z)", "y*(x+z)"},
      {"@factor(y*z + x*y)", "y*(x+z)"},
      {"@factor(x + x*y)", "x*(1+y)"},
      {"@factor(2*x*y + 3*x*z)", "x*(2*y+3*z)"},
      {"@factor(2*x + 2*y)", "2*(x+y)"},
      {"@factor(2*x*y + 4*x*z)", "2*x*(y+2*z)"},
      {"@factor(6*x*y + 9*x)", "3*x*(3+2*y)"},
      {"@factor(x^2*y + x^2*z)", "x^2*(y+z)"},
      {"@factor(x*@sin(y) + @sin(y)*z)", "(x+z)*@sin(y)"},
      {"@factor(a*b*c + a*b + a)", "a*(1+b+b*c)"},
      {"@factor(x*y*z + u*x*z + v*x*z)", "x*(u+v+y)*z"},
      // Nothing to take out.
      {"@factor(x + y + x*y)", "x+y+x*y"},
      {"@factor(x^2 + x)", "x+x^2"},
      {"@factor(x*y + z*w)", "x*y+w*z"},
      // gs(1,2) and gs(1,3) tie in the order of factors (a series is
      // ordered by its lag) without being the same factor.
      {"@factor(gs(1,2)*a + gs(1,3)*b)", "a*gs(1,2)+b*gs(1,3)"},
      {"@factor(gs(1,2)*a + gs(1,3)*a)", "a*(gs(1,2)+gs(1,3))"},
      {"@factor(gs(1,2)*a + gs(1,2)*b)", "(a+b)*gs(1,2)"},
      // Inside an expansion nothing is taken out, or the two would undo
      // each other for ever.
      {"@factor(@expand(x*(y + z)))", "x*y+x*z"},
      {"@factor(@expand(2*(y + z)))", "2*y+2*z"},
      {"@expand(@factor(x*y + x*z))", "x*y+x*z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(CommonFactorRuleTest, TheRuleAloneLeavesIntegersToTheNumericRule) {
  // The rule is given just the two entries it needs to build its result, a product around a sum.
  RuleEntries r;
  r.plus = entries().plus;
  r.times = entries().times;
  CommonSymbolicFactorRule rule(r);
  struct Case {
    const char* sum;
    int32_t rewrote;
    const char* result;
  };
  // With 2*x*y + 2*x*z only x may come out and both terms keep their 2; 2*x + 2*y shares nothing
  // but the number, so the rule has to answer 0 and leave the tree alone.
  const Case cases[] = {
      {"2*x + 2*y", 0, "@plus(@times(2,x),@times(2,y))"},
      {"x + y + x*y", 0, "@plus(x,y,@times(x,y))"},
      {"x^2 + x", 0, "@plus(x,@pow(x,2))"},
      {"2*x*y + 2*x*z", 1, "@times(x,@plus(@times(2,y),@times(2,z)))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sum);
    MathExpr e = parse(c.sum);
    evaluate(e, kEvaluateMode);
    // The rule may put a new node at the root, so the tree is taken away from e first. Whatever
    // context.node holds afterwards is handed to a new MathExpr, which owns it from then on.
    ExprNode* root = e.surrender();
    RewriteContext context{root, ModeFactor, 0};
    EXPECT_EQ(rule.apply(context), c.rewrote);
    MathExpr result(context.node);
    EXPECT_EQ(testing::prefixText(result.node()), c.result);
  }
}

TEST_F(CommonFactorRuleTest, FactoredFormsKeepTheirValue) {
  const char* const sums[] = {
      "x*y*z*u + x*y*z*v + x*z*w*y", "a*x^2*@sin(y) + b*x^2*@sin(y)*z + x^2*@sin(y)",
      "2*a*b + 6*a*b*c - 4*a*b*x",   "x*y(-1) + z*y(-1) + y(-1)",
      "exp(a)*b*c + exp(a)*c*d(x)",
  };
  // The fixed seed repeats the same points on every run with one standard library.
  std::mt19937 rng(119);
  for (const char* text : sums) {
    SCOPED_TRACE(text);
    // The original is parsed but never evaluated, so the comparison does not lean on the rules
    // under test.
    MathExpr original = parse(text);
    MathExpr factored = parse(std::string("@factor(") + text + ")");
    evaluate(factored, kEvaluateMode);
    // Something came out: the result is a product.
    EXPECT_EQ(testing::prefixText(factored.node()).rfind("@times(", 0), 0U) << printed(factored);
    for (int trial = 0; trial < 4; ++trial) {
      // Both trees are valued at this one point. Values from 0.5 to 2 stay away from zero, where a
      // wrong factor could hide.
      testing::RandomPoint point(rng, 0.5, 2.0);
      const double expected = testing::evaluateNumeric(original.node(), point.values());
      EXPECT_NEAR(testing::evaluateNumeric(factored.node(), point.values()), expected,
                  1e-12 * (1 + std::fabs(expected)));
    }
  }
}

}  // namespace
}  // namespace tamrix::formulon
