#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "formulon/functions/function_table.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_queries.h"
#include "formulon_world.h"
#include "numeric_evaluator.h"
#include "random_point.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;

class NormalizeRulesTest : public testing::FormulonWorld {};

using Case = testing::RewriteCase;

TEST_F(NormalizeRulesTest, EquationsAreSolvedStepByStep) {
  const Case cases[] = {
      // Swap, then the sum, then the product.
      {"@normalize(y := 2*x + 1, x)", "x:=(1/2)*(-1+y)"},
      {"@normalize(a := 3*y + x, y)", "y:=(1/3)*(a-x)"},
      {"@normalize(log(y) := a, y)", "y:=exp(a)"},
      {"@normalize(exp(2*y) := a, y)", "y:=(1/2)*log(a)"},
      {"@normalize(@cnorm(y) := a, y)", "y:=@qnorm(a)"},
      {"@normalize(@qnorm(y) := a, y)", "y:=@cnorm(a)"},
      {"@normalize(@cchisq(y, c) := a, y)", "y:=@qchisq(a,c)"},
      {"@normalize(@cweib(y, a, b) := c, y)", "y:=@qweib(c,a,b)"},
      {"@normalize(@clogistic(3*y + 1) := b, y)", "y:=(1/3)*(-1+@qlogistic(b))"},
      {"@normalize(y^2 := a, y)", "y:=@sqrt(a)"},
      {"@normalize(sqr(y) := a, y)", "y:=a^2"},
      {"@normalize(1/y := a, y)", "y:=1/a"},
      {"@normalize(2^y := a, y)", "y:=log(a)/log(2)"},
      // Time-series left sides are written out.
      {"@normalize(d(y) := a, y)", "y:=a+y(-1)"},
      {"@normalize(dlog(y) := a, y)", "y:=exp(a+log(y(-1)))"},
      {"@normalize(@movsum(y, 3) := a, y)", "y:=a-y(-1)-y(-2)"},
      {"@normalize(@movav(y, 2) := a, y)", "y:=2*a-y(-1)"},
      {"@normalize(@pch(y) := a, y)", "y:=y(-1)+a*y(-1)"},
      // A lagged y on the right is not y.
      {"@normalize(y := a + y(-1), y)", "y:=a+y(-1)"},
      // The variable by default: the first series, else the first symbol.
      {"@normalize(y := 3)", "y:=3"},
      {"@normalize(a := y + b)", "y:=a-b"},
      {"@normalize(a := 2*b)", "a:=2*b"},
      {"@implicit(y := x + 1)", "-1-x+y"},
      {"@implicit(z)", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(NormalizeRulesTest, AnEquationThatCannotBeSolvedKeepsItsNormalizeApplication) {
  const Case cases[] = {
      {"@normalize(@sin(y) := a, y)", "@normalize(@sin(y):=a,y)"},
      {"@normalize(d(y, x) := a, y)", "@normalize(d(y,x):=a,y)"},
      // The left side is y, but the right side still holds y: no solution.
      {"@normalize(x*y := y, y)", "@normalize(y:=y/x,y)"},
      {"@normalize(y*x + y := a, y)", "@normalize(y:=a-x*y,y)"},
      // Functions without an inverse, and operators not written out.
      {"@normalize(@cbinom(y, 3, 0.5) := a, y)", "@normalize(@cbinom(y,3,0.5):=a,y)"},
      {"@normalize(@pchy(y, 4) := a, y)", "@normalize(@pchy(y,4):=a,y)"},
      // The variable does not occur.
      {"@normalize(a := b, y)", "@normalize(a:=b,y)"},
      {"@normalize(y := 3, x)", "@normalize(y:=3,x)"},
      // Not an assignment, not a symbol, the wrong count.
      {"@normalize(y = 3, y)", "@normalize(y=3,y)"},
      {"@normalize(y := 3, 4)", "@normalize(y:=3,4)"},
      {"@normalize(y := 3, y, y)", "@normalize(y:=3,y,y)"},
      {"@normalize(3)", "@normalize(3)"},
      {"@implicit(y := x + 1, z)", "@implicit(y:=1+x,z)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(NormalizeRulesTest, EveryFunctionOfAnInversePairIsInvertedByTheOther) {
  const char* const pairs[][2] = {
      {"log", "exp"},
      {"@cnorm", "@qnorm"},
      {"@cbeta", "@qbeta"},
      {"@cchisq", "@qchisq"},
      {"@cexp", "@qexp"},
      {"@cextreme", "@qextreme"},
      {"@cfdist", "@qfdist"},
      {"@cgamma", "@qgamma"},
      {"@cged", "@qged"},
      {"@claplace", "@qlaplace"},
      {"@clogistic", "@qlogistic"},
      {"@clognorm", "@qlognorm"},
      {"@cnegbin", "@qnegbin"},
      {"@cpareto", "@qpareto"},
      {"@ctdist", "@qtdist"},
      {"@cunif", "@qunif"},
      {"@cweib", "@qweib"},
  };
  for (const auto& pair : pairs) {
    for (int direction = 0; direction < 2; ++direction) {
      const std::string f = pair[direction];
      const std::string g = pair[1 - direction];
      SCOPED_TRACE(f);
      EXPECT_EQ(evaluated("@normalize(" + f + "(2*y, a, b) := c, y)", kDisplayMode),
                "y:=(1/2)*" + g + "(c,a,b)");
    }
  }
  // The binomial and Poisson functions have no inverse here.
  EXPECT_EQ(evaluated("@normalize(@cpoisson(y, a) := c, y)", kDisplayMode),
            "@normalize(@cpoisson(y,a):=c,y)");
  EXPECT_EQ(evaluated("@normalize(@qbinom(y, a, b) := c, y)", kDisplayMode),
            "@normalize(@qbinom(y,a,b):=c,y)");
}

// The operations the generated equations wrap around y; U is the
// expression so far. Each must keep the value finite at the point where it
// is accepted. The powers take only a positive U, since inversion takes the
// principal root, which is U itself only then; the distribution functions
// only a small U, whose probability the quantile can still tell from 1.
enum class Domain { Any, Positive, Small };
struct Wrap {
  const char* before;
  const char* after;
  Domain domain;
};
constexpr Wrap kWraps[] = {
    {"(", ") + a", Domain::Any},        {"a - (", ")", Domain::Any},
    {"3*(", ")", Domain::Any},          {"(", ")/x", Domain::Any},
    {"x*(", ")", Domain::Any},          {"(", ")^2", Domain::Positive},
    {"(", ")^3", Domain::Positive},     {"2^(", ")", Domain::Any},
    {"exp(", ")", Domain::Any},         {"log(", ")", Domain::Positive},
    {"@cnorm(", ")", Domain::Small},    {"@qnorm(", ")", Domain::Any},
    {"@sqrt(", ")", Domain::Positive},  {"@clogistic(", ")", Domain::Small},
    {"@cextreme(", ")", Domain::Small}, {"(", ") + @sin(z)*x", Domain::Any},
    {"z(-1)*(", ") - x", Domain::Any},  {"@inv(", ")", Domain::Any},
    {"@qlogistic(", ")", Domain::Any},  {"(", ")*exp(x)", Domain::Any},
};
constexpr const char* kStarts[] = {"y",           "y", "y", "d(y)", "dlog(y)", "@pch(y)", "@movsum(y, 2)",
                                   "@movav(y, 3)"};

TEST_F(NormalizeRulesTest, SolutionsOfGeneratedEquationsSatisfyThemAtRandomPoints) {
  // Equations f(y) = b built from invertible steps around y, solved for y;
  // the solution put back into f must give b. Putting the solution back
  // checks it whatever branch an even power or a periodic function takes.
  std::mt19937 rng(115);
  std::uniform_int_distribution<int> pickWrap(0, static_cast<int>(std::size(kWraps)) - 1);
  std::uniform_int_distribution<int> pickStart(0, static_cast<int>(std::size(kStarts)) - 1);
  int solved = 0;
  for (int equation = 0; equation < 150; ++equation) {
    testing::RandomPoint point(rng, 0.5, 2.0);
    std::string left = kStarts[pickStart(rng)];
    const int steps = 1 + equation % 4;
    for (int step = 0, tries = 0; step < steps && tries < 40; ++tries) {
      const Wrap& w = kWraps[pickWrap(rng)];
      MathExpr inner = parse(left);
      const double u = testing::evaluateNumeric(inner.node(), point.values());
      if (w.domain == Domain::Positive && !(u > 0)) continue;
      if (w.domain == Domain::Small && !(std::fabs(u) < 3)) continue;
      const std::string candidate = std::string(w.before) + left + w.after;
      MathExpr e = parse(candidate);
      const double value = testing::evaluateNumeric(e.node(), point.values());
      if (!std::isfinite(value) || std::fabs(value) > 50 || std::fabs(value) < 1e-3) continue;
      left = candidate;
      ++step;
    }
    MathExpr original = parse(left);
    const double b = testing::evaluateNumeric(original.node(), point.values());
    point.set("b", 0, b);
    const bool swapped = equation % 3 == 0;
    const std::string text =
        swapped ? "@normalize(b := " + left + ", y)" : "@normalize(" + left + " := b, y)";
    SCOPED_TRACE(text);

    MathExpr solution = parse(text);
    evaluate(solution, kEvaluateMode);
    const ExprNode* root = solution.node();
    MathExpr y = parse("y");
    ASSERT_EQ(applyEntry(root), entries().assign) << printed(solution);
    ASSERT_TRUE(equals(root->firstChild, y.node())) << printed(solution);
    ASSERT_FALSE(containsSymbol(root->lastChild, y.node())) << printed(solution);

    const double s = testing::evaluateNumeric(root->lastChild, point.values());
    ASSERT_TRUE(std::isfinite(s)) << printed(solution);
    point.set("y", 0, s);
    EXPECT_NEAR(testing::evaluateNumeric(original.node(), point.values()), b, 1e-7 * (1 + std::fabs(b)))
        << printed(solution);
    ++solved;
  }
  EXPECT_EQ(solved, 150);
}

}  // namespace
}  // namespace tamrix::formulon
