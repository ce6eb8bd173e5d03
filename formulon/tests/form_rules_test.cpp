/*
 * Checks how formulas are rewritten for display, multiplied out and factored. Most cases parse a
 * text, evaluate it in a given mode and compare the printed result; where infix text would hide
 * the grouping, the tree is compared in prefix form instead. Other cases evaluate an expression
 * numerically before and after the rewrite at random points, which catches a changed value
 * whatever shape the result takes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"
#include "formulon_world.h"
#include "numeric_evaluator.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;
using testing::prefixText;

using Case = testing::RewriteCase;

class FormRulesTest : public testing::FormulonWorld {
 protected:
  // Shows the nesting of the evaluated tree: a-b-c reads the same in infix whether it is one
  // difference of three operands or two nested ones.
  static std::string inPrefix(std::string_view text, uint32_t mode) {
    MathExpr e = parse(text);
    evaluate(e, mode);
    return prefixText(e.node());
  }
  // The text and its display form, read back, have the same value at a
  // random point.
  static void expectSameValue(std::string_view text, std::mt19937& rng) {
    // Positive values keep roots such as v^(-1/2) real and single-name divisors away from zero.
    std::uniform_real_distribution<double> uniform(0.5, 2.0);
    const double values[] = {uniform(rng), uniform(rng), uniform(rng),
                             uniform(rng), uniform(rng), uniform(rng)};
    // A name is looked up by its first letter, and its position in the string selects the value.
    // Expressions passed here may therefore use no names but a, b, c, u, v and w; the lag is
    // ignored.
    const testing::SymbolValues at = [&](std::string_view name, int32_t) {
      const std::string_view names = "abcuvw";
      return values[names.find(name[0])];
    };
    const double before = testing::evaluateNumeric(parse(text).node(), at);
    // The display text is parsed again rather than evaluating the rewritten tree, so the printed
    // parentheses and signs are tested as well.
    const std::string shown = evaluated(text, kDisplayMode);
    const double after = testing::evaluateNumeric(parse(shown).node(), at);
    // The tolerance is relative for large values and close to 1e-12 near zero, where a purely
    // relative one would demand an exact match.
    EXPECT_NEAR(after, before, 1e-12 * (1 + std::fabs(before))) << text << " shown as " << shown;
  }
};

TEST_F(FormRulesTest, DisplayWritesDifferencesQuotientsSignsAndRoots) {
  const Case cases[] = {
      {"a + (-2)*b", "a-2*b"},
      {"a + (-1)*b", "a-b"},
      {"a - b - c", "a-b-c"},
      {"a - b + c", "a-b+c"},
      {"a + b + c", "a+b+c"},
      {"-a + b", "-a+b"},
      {"x*y^-1", "x/y"},
      {"x^-1", "1/x"},
      {"x*y^-2*z^-1", "x/(y^2*z)"},
      {"x^-2", "x^(-2)"},
      {"(-1)*x", "-x"},
      {"-x*y", "-x*y"},
      {"-(a/b)", "-a/b"},
      {"a - x/y", "a-x/y"},
      {"a - 2*x/y", "a-2*x/y"},
      {"a - 1/y", "a-1/y"},
      {"x^(1/2)", "@sqrt(x)"},
      {"@sqrt(x + y)", "@sqrt(x+y)"},
      {"x^(1/3)", "x^(1/3)"},
      // The negated exponent is shown again, so a square root in a
      // denominator reads as one.
      {"x*y^(-1/2)", "x/@sqrt(y)"},
      {"@log10(x)", "log(x)/log(10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
  // A difference with three operands, not two nested ones.
  EXPECT_EQ(inPrefix("a - b - c", kDisplayMode), "@minus(a,b,c)");
  // The subtraction forms its own @minus, which then becomes the first operand of the sum.
  EXPECT_EQ(inPrefix("a - b + c", kDisplayMode), "@plus(@minus(a,b),c)");
  // (-1)*x*y puts the sign on its first remaining factor.
  EXPECT_EQ(inPrefix("(-1)*x*y", kDisplayMode), "@times(@UnaryMinus(x),y)");
}

TEST_F(FormRulesTest, TheDisplayFormOfUnusualProductsKeepsTheirValue) {
  // Shapes simplification never leaves, shown by the display pass alone.
  const auto minusOneTimes = [&](const char* text) {
    // The product is built by hand so that the parser and simplification cannot reshape it first.
    // Surrendering the parsed tree lets it outlive the temporary MathExpr that held it.
    auto* product = new ApplyNode(entries().times);
    appendChild(product, new IntegerNode(-1));
    if (text != nullptr) appendChild(product, parse(text).surrender());
    MathExpr e(product);
    evaluate(e, ModeDisplay);
    return prefixText(e.node());
  };
  // With no other factor to carry the sign, the product must still show as -1.
  EXPECT_EQ(minusOneTimes(nullptr), "-1");
  // The sign goes to the numerator, not around the whole quotient.
  EXPECT_EQ(minusOneTimes("a/b"), "@divide(@UnaryMinus(a),b)");
  EXPECT_EQ(minusOneTimes("a"), "@UnaryMinus(a)");
  EXPECT_EQ(evaluated("@times(1/x, 1/y)", ModeDisplay), "1/(x*y)");

  // A fixed seed makes a failure repeatable. The generator is passed by reference, so each
  // expression gets new values.
  std::mt19937 rng(20240611);
  for (const char* text :
       {"a - 2*b + c/u - v^-3*w", "(a - b)/(c - u)^2", "-(a*b)/c + v^(-1/2)", "a*b^-1*c^-1*(-3)",
        "(a + b)^-1 - (c - u)^-2", "1/(1/a - b)", "-a^-1", "a - b - c + u - v"}) {
    expectSameValue(text, rng);
  }
}

TEST_F(FormRulesTest, ExpansionMultipliesOutInItsOrder) {
  // Before simplification sorts them, the terms come in the odometer order.
  EXPECT_EQ(inPrefix("@plus(a, b)*@plus(c, u)", ModeExpand),
            "@plus(@times(a,c),@times(a,u),@times(b,c),@times(b,u))");
  // Terms run through the exponents of (a, b, c) as 200, 110, 020, 101, 011, 002. The coefficient
  // of a*b is 2!/(1!*1!) = 2; a coefficient of 1 is not written, which leaves @times with a single
  // operand around each square.
  EXPECT_EQ(inPrefix("@plus(a, b, c)^2", ModeExpand),
            "@plus(@times(@pow(a,2)),@times(2,a,b),@times(@pow(b,2)),@times(2,a,c),@times(2,b,c),@times(@pow("
            "c,2)))");

  // In (a + b)*(a - b) the products -a*b and a*b cancel during simplification, leaving a^2-b^2.
  // The last row has no @expand and shows that the display mode does not multiply out by itself.
  const Case cases[] = {
      {"@expand((a + b)^2)", "a^2+2*a*b+b^2"},
      {"@expand((a + b)*(a - b))", "a^2-b^2"},
      {"@expand(u*(a + b))", "a*u+b*u"},
      {"@expand((a + b)^3)", "a^3+3*a^2*b+3*a*b^2+b^3"},
      {"@expand(((a + b)*(a - b))^2)", "a^4-2*a^2*b^2+b^4"},
      // Only integer powers from 2 to 12.
      {"@expand((a + b)^13)", "(a+b)^13"},
      {"@expand((a + b)^1)", "a+b"},
      {"@expand((a + b)^2.0)", "(a+b)^2"},
      {"@expand((a + b)^u)", "(a+b)^u"},
      {"@expand((a + b)^-2)", "(a+b)^(-2)"},
      {"(a + b)^2", "(a+b)^2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

// The last power has ten terms, and its expansion would need C(21, 9) = 293930 of them, far past
// the limit.
TEST_F(FormRulesTest, ExpandedPowersAndProductsKeepTheirValue) {
  // The multinomial coefficients of the largest power and of many terms.
  std::mt19937 rng(7);
  // Negative values are allowed because the powers here are positive integers, and they expose
  // sign errors in odd powers.
  std::uniform_real_distribution<double> uniform(-1.5, 1.5);
  for (const char* text : {"(a + b + c)^5", "(a - 2*b)^12", "(a + b + c + u + v)^4",
                           "(a + b)*(c - u)*(v + w + 2)", "(a + b)^2*(c + u)^3"}) {
    SCOPED_TRACE(text);
    MathExpr expanded = parse("@expand(" + std::string(text) + ")");
    evaluate(expanded, kEvaluateMode);
    // A parenthesis left in the text would mean that some sum was not multiplied out.
    EXPECT_EQ(printed(expanded).find('('), std::string::npos) << printed(expanded);
    for (int trial = 0; trial < 3; ++trial) {
      const double values[] = {uniform(rng), uniform(rng), uniform(rng),
                               uniform(rng), uniform(rng), uniform(rng)};
      const testing::SymbolValues at = [&](std::string_view name, int32_t) {
        const std::string_view names = "abcuvw";
        return values[names.find(name[0])];
      };
      const double direct = testing::evaluateNumeric(parse(text).node(), at);
      // Looser than the display check because expanded terms can cancel. For (a - 2*b)^12 at a =
      // 1.5 and b = 0.75 the value is 0, but the middle term alone is about 120000, so rounding
      // errors are far larger than the result.
      EXPECT_NEAR(testing::evaluateNumeric(expanded.node(), at), direct, 1e-9 * (1 + std::fabs(direct)));
    }
  }
  // An expansion beyond ten thousand terms is left alone.
  EXPECT_EQ(evaluated("@expand((a+b+c+u+v+w+x+y+z+gdp)^12)", kEvaluateMode), "(a+b+c+gdp+u+v+w+x+y+z)^12");
}

TEST_F(FormRulesTest, FactoringTakesOutTheCommonNumericFactor) {
  // For 6*x + 9*y the factor is gcd(6, 9) = 3. In 3/4*x + 3/2*y it is gcd(3, 3)/gcd(4, 2) = 3/2,
  // which leaves 1/2 and 1. The factor stays positive, so -6*x - 9*y keeps its signs inside, and a
  // factor of 1, as in x/2 + y/3, leaves the sum as it was. So does a real coefficient such as
  // 0.5.
  const Case cases[] = {
      {"@factor(6*x + 9*y)", "3*(2*x+3*y)"},
      {"@factor(6*x + 9)", "3*(3+2*x)"},
      {"@factor(6*x + y)", "6*x+y"},
      {"@factor(2/3*x + 4/9*y)", "(2/3)*(x+(2/3)*y)"},
      {"@factor(x/2 + y/3)", "(1/2)*x+(1/3)*y"},
      {"@factor(-6*x - 9*y)", "3*(-2*x-3*y)"},
      {"@factor(4*x + 6*y + 10*z)", "2*(2*x+3*y+5*z)"},
      {"@factor(6*x + 3*y)", "3*(2*x+y)"},
      // The factor of two fractions is the fraction of the greatest common
      // divisors of their numerators and of their denominators.
      {"@factor(3/4*x + 3/2*y)", "(3/2)*((1/2)*x+y)"},
      {"@factor(4*x + 2/3*y)", "2*(2*x+(1/3)*y)"},
      {"@factor(2*x + 0.5*y)", "2*x+0.5*y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

}  // namespace
}  // namespace tamrix::formulon
