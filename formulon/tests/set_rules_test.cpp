#include <gtest/gtest.h>

#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/node_classes.h"
#include "formulon_world.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;

class SetRulesTest : public testing::FormulonWorld {};

using Case = testing::RewriteCase;

TEST_F(SetRulesTest, ListsCombineAsOrderedSets) {
  const Case cases[] = {
      {"@join({a, b}, {b, c})", "{a,b,b,c}"},
      {"@join(a, {b})", "{a,b}"},
      {"@join({{a}})", "{{a}}"},
      {"@join()", "{}"},
      {"@union({c, a}, {a, b})", "{a,b,c}"},
      {"@union({b, a, b})", "{a,b}"},
      {"@union(a, b, {c, {a}})", "{a,b,c,{a}}"},
      {"@union({x}, {x(-1)})", "{x,x(-1)}"},
      // Kinds in order: integers, rationals, reals, then symbols.
      {"@union({x(-1), x, 3, a, 2.5, 1/2})", "{3,(1/2),2.5,a,x,x(-1)}"},
      {"@intersection({a, b, c}, {b, c, u}, {c, b})", "{b,c}"},
      {"@intersection({a, a}, {b})", "{}"},
      {"@intersection({b, a, b})", "{a,b}"},
      {"@intersection()", "{}"},
      {"@intersection({a, b}, b)", "{b}"},
      {"@complement({a, b, c, a}, {b})", "{a,c}"},
      {"@complement(a, {a})", "{}"},
      {"@complement({b, a})", "{a,b}"},
      {"@complement({a, 2, x(-1)}, 2.0, x)", "{2,a,x(-1)}"},
      {"@complement()", "{}"},
      {"@sort({x(-1), 3, x})", "{3,x,x(-1)}"},
      // Series with two indices tie in the order by their lag, and are
      // still different elements.
      {"@union({gs(1,2), gs(1,3)}, {gs(1,2), gs(1,4)})", "{gs(1,2),gs(1,3),gs(1,4)}"},
      {"@intersection({gs(1,2), gs(1,3)}, {gs(1,3), gs(1,4)})", "{gs(1,3)}"},
      {"@complement({gs(1,2), gs(1,3), gs(1,2)}, gs(1,3))", "{gs(1,2)}"},
      {"@sort(b + a)", "a+b"},
      {"@sort(a, b)", "@sort(a,b)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(SetRulesTest, AnIntegerAndARealOfEqualValueAreTwoElements) {
  // Both print as 2; the list keeps one of each kind.
  MathExpr e = parse("@union({2.0, 2}, {2, 2.0})");
  evaluate(e, kEvaluateMode);
  ASSERT_EQ(e.node()->childCount, 2) << printed(e);
  EXPECT_EQ(e.node()->firstChild->kind(), KindInteger);
  EXPECT_EQ(e.node()->lastChild->kind(), KindReal);
  MathExpr rest = parse("@complement({2, 2.0}, 2.0)");
  evaluate(rest, kEvaluateMode);
  ASSERT_EQ(rest.node()->childCount, 1) << printed(rest);
  EXPECT_EQ(rest.node()->firstChild->kind(), KindInteger);
}

TEST_F(SetRulesTest, TheListTestMarksTheFirstCommonElementAndDropsTheFollowingOnes) {
  const Case cases[] = {
      // b is common; c, common after it, goes from both.
      {"@test({a, b, c}, {b, c, u})", "@test({a,#1},{#1,u})"},
      // The third argument holds b only before c, and drops out of the group.
      {"@test({a, b, c}, {b, c, u}, {c, b})", "@test({a,#1},{#1,u},{c,b})"},
      {"@test({a, b, c, u}, {b, c}, {b, u})", "@test({a,#1,u},{#1},{b,u})"},
      {"@test({b, a}, {a, b})", "@test({#1,a},{a,#1})"},
      {"@test({gs(1,2), a}, {gs(1,3), a})", "@test({gs(1,2),#1},{gs(1,3),#1})"},
      // Nothing in common, or an argument without operands: no change.
      {"@test({a, b}, {u, v})", "@test({a,b},{u,v})"},
      {"@test(x, {a})", "@test(x,{a})"},
      // Fewer than two arguments: nothing to compare.
      {"@test({a, a})", "@test({a,a})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

}  // namespace
}  // namespace tamrix::formulon
