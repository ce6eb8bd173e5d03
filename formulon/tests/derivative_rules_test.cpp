/*
 * Checks "@deriv" in two ways: the exact display text for the laws of differentiation, and numbers
 * for longer expressions. For the numeric checks a Point gives each pair of symbol and lag a
 * random value, and checkNumerically compares the derivative there with its re-read display form,
 * with a reference where there is one, and with central differences of the untouched expression.
 * The last test holds the evaluator's own special functions against closed forms, since the
 * numeric checks are only as good as these.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/tree_queries.h"
#include "formulon_world.h"
#include "numeric_evaluator.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;

// Values of the symbols at one point: every (name, lag) gets its own value.
class Point {
 public:
  // The generator is held by reference and must outlive the point. Its stream runs on from one
  // point to the next, so each point draws new values.
  Point(std::mt19937& rng, double low, double high) : rng_(rng), uniform_(low, high) {}
  double operator()(std::string_view name, int32_t lag) {
    const auto key = std::make_pair(std::string(name), lag);
    auto found = values_.find(key);
    // A value is drawn when a symbol is first asked for and kept afterwards, so all expressions
    // valued at this point agree on it. y and y(-1) are different keys and get independent values.
    if (found == values_.end()) found = values_.emplace(key, uniform_(rng_)).first;
    return found->second;
  }
  // The call draws the value if there is none yet; the index alone would insert 0. Entries of a
  // std::map don't move, so the reference stays good while later evaluations add symbols.
  double& at(const std::string& name, int32_t lag) {
    (void)(*this)(name, lag);
    return values_[{name, lag}];
  }

 private:
  std::mt19937& rng_;
  std::uniform_real_distribution<double> uniform_;
  std::map<std::pair<std::string, int32_t>, double> values_;
};

class DerivativeRulesTest : public testing::FormulonWorld {
 protected:
  // The derivative of `expression` with respect to the symbol `name` at
  // `lag`, compared at a few random points with central differences of the
  // expression (and, when given, with the value of `expected`).
  static void checkNumerically(const std::string& expression, const std::string& name, int32_t lag,
                               const std::string& expected, std::mt19937& rng) {
    // Lag 0 gives the bare name and lag -4 gives "y(-4)", the form in which the formula language
    // writes a shifted series.
    const std::string variable = lag == 0 ? name : name + "(" + std::to_string(lag) + ")";
    MathExpr derivative = parse("@deriv(" + expression + ", " + variable + ")");
    evaluate(derivative, kEvaluateMode);
    // A marker left over, as in @mod[1,0], would mean that a function in the expression has no
    // template for its derivative.
    EXPECT_FALSE(hasDerivOrders(derivative.node())) << printed(derivative);
    // The display form reads back as the same function.
    MathExpr shown = parse(evaluated("@deriv(" + expression + ", " + variable + ")", kDisplayMode));
    // Only parsed, never evaluated: the central differences must not depend on the rules that
    // produced the derivative.
    MathExpr original = parse(expression);
    MathExpr reference = expected.empty() ? MathExpr() : parse(expected);

    for (int trial = 0; trial < 4; ++trial) {
      Point point(rng, 0.3, 1.2);
      // The lambda holds the point by reference, so a later change of v is seen by the next
      // evaluation.
      const testing::SymbolValues values = [&](std::string_view n, int32_t l) { return point(n, l); };
      const double value = testing::evaluateNumeric(derivative.node(), values);
      ASSERT_TRUE(std::isfinite(value)) << printed(derivative);
      // Relative for large values and absolute near zero, where a purely relative bound would
      // shrink to nothing.
      const double tolerance = 1e-9 * (1 + std::fabs(value));
      EXPECT_NEAR(testing::evaluateNumeric(shown.node(), values), value, tolerance) << printed(shown);
      if (!reference.isNull()) {
        EXPECT_NEAR(testing::evaluateNumeric(reference.node(), values), value, tolerance);
      }

      double& v = point.at(name, lag);
      const double center = v;
      // The error of a central difference falls with h squared, about 1e-10 here, and rounding
      // adds roughly 1e-16 / 1e-5 = 1e-11. The bound of 1e-6 below leaves room for large higher
      // derivatives.
      const double h = 1e-5;
      v = center + h;
      const double up = testing::evaluateNumeric(original.node(), values);
      v = center - h;
      const double down = testing::evaluateNumeric(original.node(), values);
      v = center;
      EXPECT_NEAR((up - down) / (2 * h), value, 1e-6 * (1 + std::fabs(value))) << printed(derivative);
    }
  }
};

TEST_F(DerivativeRulesTest, TheLawsGiveTheDerivativesInDisplayForm) {
  struct Case {
    const char* text;
    const char* result;
  };
  // Variables are applied from left to right: x^2*y^3 by x, y, y goes through 2*x*y^3 and 6*x*y^2
  // to 12*x*y. A list of variables gives a list in the same order, with 0 for an entry such as the
  // number 3. x(-1) is another variable than x, so its derivative by x is 0. @movav(y, 4) reaches
  // back only to y(-3), hence the 0 for y(-5).
  const Case cases[] = {
      {"@deriv(x, x)", "1"},
      {"@deriv(y, x)", "0"},
      {"@deriv(x(-1), x)", "0"},
      {"@deriv(3, x)", "0"},
      {"@deriv(x^2, x)", "2*x"},
      {"@deriv(3*x*y, x)", "3*y"},
      {"@deriv(x*x, x)", "2*x"},
      {"@deriv(2^x, x)", "2^x*log(2)"},
      {"@deriv(x^x, x)", "x^x*(1+log(x))"},
      {"@deriv(@sin(x^2), x)", "2*x*@cos(x^2)"},
      {"@deriv(x*y*z, y)", "x*z"},
      {"@deriv(x*@sin(x)*exp(x), x)", "x*@cos(x)*exp(x)+@sin(x)*exp(x)+x*@sin(x)*exp(x)"},
      {"@deriv(@recode(x > 0, x^2, -x), x)", "@recode(x>0,2*x,-1)"},
      {"@deriv(@cnorm(x), x)", "@dnorm(x)"},
      {"@deriv(@qnorm(x), x)", "1/@dnorm(@qnorm(x))"},
      {"@deriv(@abs(x), x)", "@recode(x>=0,1,-1)"},
      {"@deriv(@tan(x), x)", "@cos(x)^(-2)"},
      {"@deriv(@gammainc(x, a), x, a)", "@gammaincder(x,a,4)"},
      {"@deriv(@gammainc(x, a), a, x)", "@gammaincder(x,a,4)"},
      {"@deriv(@betainc(x, a, b), a, b)", "@betaincder(x,a,b,8)"},
      {"@deriv(@betainc(x, a, b), b, a)", "@betaincder(x,a,b,8)"},
      // Functions without a template keep a marked application.
      {"@deriv(@mod(x, y), x)", "@mod[1,0](x,y)"},
      {"@deriv(@mod(x, x), x)", "@mod[1,0](x,x)+@mod[0,1](x,x)"},
      {"@deriv(@round(x^2), x)", "2*x*@round[1](x^2)"},
      {"@deriv(@mod(x, y), x, y)", "@mod[1,1](x,y)"},
      {"@HasUnknownDerivs(@deriv(@mod(x, y), x))", "TRUE"},
      {"@HasUnknownDerivs(@deriv(@sin(x), x))", "FALSE"},
      {"@HasUnknownDerivs(x, y)", "@HasUnknownDerivs(x,y)"},
      // Gradients and lists.
      {"@deriv(x^2 + y, {x, y, z})", "{2*x,1,0}"},
      {"@deriv(x^2 + y, {x, y, 3})", "{2*x,1,0}"},
      {"@deriv(x*y, {x, y(-1), y})", "{y,0,x}"},
      {"@deriv({x^2, y}, x)", "{2*x,0}"},
      {"@deriv(x^2*y, {x, y}, x)", "{2*y,2*x}"},
      // Several variables, in order.
      {"@deriv(x^3, x, x)", "6*x"},
      {"@deriv(x*y, x, y)", "1"},
      {"@deriv(x^2*y^3, x, y, y)", "12*x*y"},
      // Lagged symbols are variables of their own; time is written out.
      {"@deriv(d(y), y(-1))", "-1"},
      {"@deriv(d(y), y)", "1"},
      {"@deriv(x*x(-1), x(-1))", "x"},
      {"@deriv(@movsum(y, 3), y(-2))", "1"},
      {"@deriv(@movav(y, 4), y(-5))", "0"},
      {"@deriv(dlog(y), y(-1))", "-1/y(-1)"},
      {"@deriv(@lag(y, 2)^2, y(-2))", "2*y(-2)"},
      {"@deriv(@lag(x, {1, 2}), x(-1))", "{1,0}"},
      // A placeholder contains everything and is not differentiated.
      {"@deriv(#1, x)", "@deriv(#1,x)"},
      {"@deriv(x)", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(DerivativeRulesTest, CountersBeyondTheFieldLeaveTheDerivativeUnevaluated) {
  // Fifteen derivatives by one argument fit in its counter; the sixteenth
  // stays as "@deriv".
  std::string fifteen = "@deriv(@mod(x, y)";
  // The closing parenthesis is left off so that the checks below can either close the call or add
  // a sixteenth variable.
  for (int i = 0; i < 15; ++i) fifteen += ", x";
  EXPECT_EQ(evaluated(fifteen + ")", kDisplayMode), "@mod[15,0](x,y)");
  // The fifteen derivatives already taken are kept in the marker; only the one that no longer fits
  // remains around it.
  EXPECT_EQ(evaluated(fifteen + ", x)", kDisplayMode), "@deriv(@mod[15,0](x,y),x)");
  // Only eight argument positions have counters.
  EXPECT_EQ(evaluated("@deriv(@mod(a, b, c, u, v, w, y, z, x), x)", kDisplayMode),
            "@deriv(@mod(a,b,c,u,v,w,y,z,x),x)");
  // Here x is the eighth argument and still has a counter, while above it was the ninth. The
  // marker lists nine orders all the same, one for each argument of the call.
  EXPECT_EQ(evaluated("@deriv(@mod(a, b, c, u, v, w, y, x, z), x)", kDisplayMode),
            "@mod[0,0,0,0,0,0,0,1,0](a,b,c,u,v,w,y,x,z)");
}

TEST_F(DerivativeRulesTest, DerivativesAgreeWithSympyAndWithCentralDifferences) {
  // Expressions and derivatives from data/make_derivative_cases.py.
  std::ifstream file(TAMRIX_TEST_DATA_DIR "/derivative_cases.tsv");
  ASSERT_TRUE(file.is_open());
  // All lines draw from this one generator, so a line added in the middle of the file changes the
  // points of those after it.
  std::mt19937 rng(111);
  std::string line;
  int32_t cases = 0;
  while (std::getline(file, line)) {
    // Empty lines and lines that begin with # are not cases and are not counted.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string expression;
    std::string variable;
    std::string expected;
    // The fields are the expression, the variable and the expected derivative, divided by tabs.
    std::getline(fields, expression, '\t');
    std::getline(fields, variable, '\t');
    std::getline(fields, expected, '\t');
    SCOPED_TRACE(expression + " by " + variable);
    checkNumerically(expression, variable, 0, expected, rng);
    ++cases;
  }
  // A file that opens but holds few or no cases would otherwise pass without checking anything.
  EXPECT_GT(cases, 30);
}

TEST_F(DerivativeRulesTest, DistributionTemplatesAndTimeOperatorsAgreeWithCentralDifferences) {
  struct Case {
    const char* expression;
    const char* name;
    int32_t lag;
  };
  // Arguments are scaled to stay in each function's domain: points lie between 0.3 and 1.2, so x/2
  // is at most 0.6 for @asin and @qnorm. d(y^2, 1, 4) is y^2 - y(-1)^2 - y(-4)^2 + y(-5)^2, so
  // lags -4 and -5 test terms of opposite sign, -2*y(-4) and 2*y(-5).
  const Case cases[] = {
      {"@ctdist(3*x - 1, 5)", "x", 0},
      {"@cchisq(4*x, 3)", "x", 0},
      {"@cgamma(x + 1, 2, 3)", "x", 0},
      {"@cbeta(x/2, 2, 3)", "x", 0},
      {"@cfdist(2*x, 4, 6)", "x", 0},
      {"@cextreme(x*y)", "y", 0},
      {"@clogistic(x)*@cnorm(x)", "x", 0},
      {"@clognorm(x*y, 0.2, 1.5)", "x", 0},
      {"@qnorm(x/2)^2", "x", 0},
      {"@gammalog(x^2)", "x", 0},
      {"@asin(x/2)*@acos(y/2)", "y", 0},
      {"exp(x)^y*exp(y)", "y", 0},
      {"log(x^3)", "x", 0},
      {"@log10(x*y) + @logx(x, 3)", "x", 0},
      {"@inv(x + y) + @sqrt(x*y)", "y", 0},
      {"@abs(x - 0.75)^3", "x", 0},
      {"@recode(x > 0.7, x^2, -x)*y", "x", 0},
      {"d(y)", "y", -1},
      {"d(y^2, 1, 4)", "y", -4},
      {"d(y^2, 1, 4)", "y", -5},
      {"dlog(y, 2)", "y", -1},
      {"@pch(y)", "y", -1},
      {"@pch(y)", "y", 0},
      {"@pchy(y, 4)", "y", -4},
      {"@pcha(y, 4)", "y", -1},
      {"@pcha(y, 4)", "y", 0},
      {"@movav(y*z, 3)", "z", -2},
      {"@lag(y, 2)*y", "y", -2},
      {"y*@sin(y(-1))", "y", -1},
  };
  // For @recode(x > 0.7, ...) a central difference means something only if x - h and x + h fall on
  // the same side of 0.7; a fixed seed keeps the drawn points from changing between runs.
  std::mt19937 rng(222);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " by " + c.name + "(" + std::to_string(c.lag) + ")");
    checkNumerically(c.expression, c.name, c.lag, "", rng);
  }
}

TEST_F(DerivativeRulesTest, TheEvaluatorsFunctionsMatchClosedForms) {
  // The reference functions of the numeric checks, at values known in
  // closed form.
  EXPECT_NEAR(testing::normalQuantile(0.975), 1.959963984540054, 1e-12);
  EXPECT_NEAR(testing::normalCdf(1.0), 0.8413447460685429, 1e-15);
  // With shape 1 the ratio is 1 - exp(-x), and with shape 1/2 it is erf(sqrt(x)), which gives
  // erf(sqrt(2)) at x = 2.
  EXPECT_NEAR(testing::gammaRatio(1.0, 0.7), 1 - std::exp(-0.7), 1e-14);
  EXPECT_NEAR(testing::gammaRatio(1.0, 5.0), 1 - std::exp(-5.0), 1e-14);
  EXPECT_NEAR(testing::gammaRatio(0.5, 2.0), std::erf(std::sqrt(2.0)), 1e-14);
  // With second parameter 1 the ratio is x^a, and with first parameter 1 it is 1 - (1 - x)^b: at
  // 0.8 and b = 3 that is 1 - 0.2^3 = 0.992.
  EXPECT_NEAR(testing::betaRatio(0.3, 1.0, 1.0), 0.3, 1e-14);
  EXPECT_NEAR(testing::betaRatio(0.3, 2.5, 1.0), std::pow(0.3, 2.5), 1e-14);
  EXPECT_NEAR(testing::betaRatio(0.8, 1.0, 3.0), 1 - std::pow(0.2, 3.0), 1e-14);
  // Student t with one degree of freedom is the Cauchy distribution.
  EXPECT_NEAR(1 - 0.5 * testing::betaRatio(1 / (1 + 4.0), 0.5, 0.5), 0.5 + std::atan(2.0) / M_PI, 1e-13);
  // At 1 the digamma function is minus Euler's constant, and at 1/2 it is lower by 2 log 2.
  EXPECT_NEAR(testing::digammaValue(1.0), -0.5772156649015329, 1e-13);
  EXPECT_NEAR(testing::digammaValue(0.5), -0.5772156649015329 - 2 * std::log(2.0), 1e-13);
}

}  // namespace
}  // namespace tamrix::formulon
