#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formulon/names/symbol_table.h"
#include "formulon/parse/parser.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/rules/equation_list_rules.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"
#include "formulon_world.h"

namespace tamrix::formulon {
namespace {

using testing::kDisplayMode;
using testing::kEvaluateMode;

class EquationListRulesTest : public testing::FormulonWorld {
 protected:
  // The text evaluated and printed with names declared on the fly, for
  // lists of generated names; the names go with the table.
  static std::string evaluatedWithNames(const std::string& text) {
    SymbolTable* names = SymbolTable::create(nullptr, 1);
    (void)names->addSymbol("x", 44, 0, false);
    std::string result;
    {
      MathExpr e(parser().parseText(text, names));
      evaluate(e, kDisplayMode);
      result = printed(e);
    }
    SymbolTable::destroy(names);
    return result;
  }
};

using Case = testing::RewriteCase;

TEST_F(EquationListRulesTest, DefinitionsAreSubstitutedAtEveryOccurrence) {
  const Case cases[] = {
      // y and x are series, a is a plain name.
      {"@replace_expr(y + y(-1), y = a*x)", "a*x+a*x(-1)"},
      {"@replace_expr(y, {y = x + 1, x = z ^ 2})", "1+z^2"},
      {"@replace_expr(y, {y = x + x, x = z + z})", "4*z"},
      {"@replace_expr(x + 1, {})", "1+x"},
      // Every lag of a series takes the first equation of its name.
      {"@replace_expr(y, {y = 1, y(-1) = 2})", "1"},
      {"@replace_expr(y(-2)*a, {y = x + z(-1)})", "a*(x(-2)+z(-3))"},
      // A definition written at a lag holds at that lag.
      {"@replace_expr(y(-1), {y(-1) = x(-1)})", "x(-1)"},
      {"@replace_expr(y, {y(-1) = x(-1)})", "x"},
      // Elements of a coefficient vector are distinct and have no lag.
      {"@replace_expr(coefs(2) + coefs(1), {coefs(2) = x})", "coefs(1)+x"},
      // Sample statistics are not moved in time.
      {"@replace_expr(y(-1), {y = @mean(x) + x})", "x(-1)+@mean(x)"},
      {"@replace_expr(y, {y = x, x = y})", "<\"@replace() equation list has circular dependencies\">"},
      {"@replace_expr(y, y = y + 1)", "<\"@replace() equation list has circular dependencies\">"},
      {"@replace_expr(y, {3 = y})", "<\"@replace() equation list syntax invalid\">"},
      {"@replace_expr(y, {y})", "<\"@replace() equation list syntax invalid\">"},
      {"@replace_expr(y, {m(1,2) = 3})", "<\"@replace() equation list syntax invalid\">"},
      {"@replace_expr(y, {y := 3})", "<\"@replace() equation list syntax invalid\">"},
      // The error spreads to the whole expression.
      {"1 + @sin(@replace_expr(y, {y = z, z = y}))",
       "<\"@replace() equation list has circular dependencies\">"},
      {"@replace_expr(y, {y = z, z = 4}, 1)", "@replace_expr(y,{y=z,z=4},1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(EquationListRulesTest, ASubstitutionThatGrowsTooFarEndsInAnError) {
  // Each definition doubles the one before: 2^40 leaves.
  std::string doubling = "@replace_expr(e1, {";
  for (int i = 1; i <= 40; ++i) {
    doubling += "e" + std::to_string(i) + " = @sin(e" + std::to_string(i + 1) + ") + @cos(e" +
                std::to_string(i + 1) + "), ";
  }
  doubling += "e41 = x})";
  EXPECT_EQ(evaluatedWithNames(doubling), "<\"@replace() equation list expands too far\">");

  // A chain of definitions nests deeper than any later walk may go.
  std::string chain = "@replace_expr(e1, {";
  for (int i = 1; i <= kMaxSubstitutionDepth + 1; ++i) {
    chain += "e" + std::to_string(i) + " = @sin(e" + std::to_string(i + 1) + "), ";
  }
  chain += "e" + std::to_string(kMaxSubstitutionDepth + 2) + " = x})";
  EXPECT_EQ(evaluatedWithNames(chain), "<\"@replace() equation list expands too far\">");

  // Within the limits the same chain goes through.
  EXPECT_EQ(evaluatedWithNames("@replace_expr(e1, {e1 = @sin(e2), e2 = @sin(e3), e3 = x})"), "@sin(@sin(x))");
}

TEST_F(EquationListRulesTest, KeptEquationsAreThoseThatDependOnTheSymbols) {
  const Case cases[] = {
      {"@eqkeep({a = x, b = a + 1, c = u}, x)", "{a=x,b=1+a}"},
      {"@eqkeep({a = b, b = a}, x)", "{}"},
      {"@eqkeep({a = x, b = y}, {})", "{}"},
      {"@eqkeep({c = b, b = a, a = x, u = v}, {x, v})", "{c=b,b=a,a=x,u=v}"},
      // Dependence through a cycle counts, whatever the order of the list.
      {"@eqkeep({a = b + c, b = a, c = x}, x)", "{a=b+c,b=a,c=x}"},
      {"@eqkeep({b = a, a = b + c, c = x}, x)", "{b=a,a=b+c,c=x}"},
      // Any lag of a series is the series; coefficient elements are distinct.
      {"@eqkeep({y = x(-1)}, x)", "{y=x(-1)}"},
      {"@eqkeep({a = coefs(2)}, coefs(1))", "{}"},
      {"@eqkeep(a = x, x)", "a=x"},
      {"@eqkeep(a = b, x)", "{}"},
      {"@eqkeep({a = x}, {x, 2})", "<\"@eqkeep syntax invalid\">"},
      {"@eqkeep({a = x}, 3)", "<\"@eqkeep syntax invalid\">"},
      {"@eqkeep({a = x, 3}, x)", "<\"@eqkeep syntax invalid\">"},
      {"@eqkeep({a = x})", "@eqkeep({a=x})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

TEST_F(EquationListRulesTest, ALongChainOfDefinitionsIsFollowedToItsEnd) {
  // e1 depends on x through 20000 definitions listed from the far end, and
  // a cycle beside them depends on nothing.
  constexpr int kLength = 20000;
  std::string text = "@eqkeep({u = v, v = u, ";
  for (int i = 1; i < kLength; ++i) text += "e" + std::to_string(i) + " = e" + std::to_string(i + 1) + ", ";
  text += "e" + std::to_string(kLength) + " = x}, x)";
  const std::string kept = evaluatedWithNames(text);
  EXPECT_EQ(kept.rfind("{e1=e2,e2=e3,", 0), 0U);
  EXPECT_EQ(kept.find("u="), std::string::npos);
  EXPECT_NE(kept.find(",e" + std::to_string(kLength) + "=x}"), std::string::npos);
}

TEST_F(EquationListRulesTest, RepeatedSubexpressionsBecomePlaceholders) {
  const Case cases[] = {
      {"@sub(@sin(x + y) + @cos(x + y))", "{@cos(#0)+@sin(#0),{x+y}}"},
      {"@sub(x)", "{x,{}}"},
      {"@sub(x + y)", "{x+y,{}}"},
      // Inner ones first: x + y is #0, then #0*z is #1.
      {"@sub((x + y)*z + @sin((x + y)*z) + @cos(x + y))", "{#1+@cos(#0)+@sin(#1),{x+y,#0*z}}"},
      {"@sub({x + y, x + y})", "{{#0,#0},{x+y}}"},
      // Applications that tie in the order are shared only when they are
      // the same.
      {"@sub(@sin(gs(1,2)) + @sin(gs(1,3))*@sin(gs(1,2)))", "{#0+@sin(gs(1,3))*#0,{@sin(gs(1,2))}}"},
      {"@sub(x, y)", "@sub(x,y)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text, kDisplayMode), c.result);
  }
}

// e with every placeholder #k replaced by what it stands for, expanded in
// its turn.
ExprNode* expandPlaceholders(const ExprNode* e, const std::vector<const ExprNode*>& extracted) {
  if (e->kind() == KindPlaceholder) {
    return expandPlaceholders(extracted.at(static_cast<const PlaceholderNode*>(e)->index), extracted);
  }
  ExprNode* copy = e->shallowCopy();
  for (const ExprNode* c = e->firstChild; c != nullptr; c = c->next) {
    appendChild(copy, expandPlaceholders(c, extracted));
  }
  return copy;
}

int countPlaceholder(const ExprNode* e, int32_t index) {
  int n = e->kind() == KindPlaceholder && static_cast<const PlaceholderNode*>(e)->index == index ? 1 : 0;
  for (const ExprNode* c = e->firstChild; c != nullptr; c = c->next) n += countPlaceholder(c, index);
  return n;
}

int countOccurrences(const ExprNode* e, const ExprNode* target) {
  int n = equals(e, target) ? 1 : 0;
  for (const ExprNode* c = e->firstChild; c != nullptr; c = c->next) n += countOccurrences(c, target);
  return n;
}

TEST_F(EquationListRulesTest, PlaceholdersExpandBackToTheExpression) {
  const char* const expressions[] = {
      "@sin(x + y)*@cos(x + y) + (x + y)^2 + log(x*y) + exp(x*y)*(x + y)",
      "(a + b)*(a + b + c) + @sin((a + b)*c) + (a + b)*c + @cos((a + b)*c)",
      "@sin(@sin(@sin(x))) + @cos(@sin(@sin(x))) + @sin(x)*@cos(@sin(x))",
      "{x^2 + y^2, @sqrt(x^2 + y^2), log(x^2 + y^2)*x^2}",
      "@recode(x > y, x - y, y - x) + @recode(x > y, x - y, y - x)^2",
  };
  for (const char* text : expressions) {
    SCOPED_TRACE(text);
    MathExpr simplified = parse(text);
    evaluate(simplified, kEvaluateMode);
    MathExpr reduced = parse(std::string("@sub(") + text + ")");
    evaluate(reduced, kEvaluateMode);
    ASSERT_EQ(reduced.node()->childCount, 2) << printed(reduced);
    const ExprNode* body = reduced.node()->firstChild;
    std::vector<const ExprNode*> extracted;
    for (const ExprNode* s = reduced.node()->lastChild->firstChild; s != nullptr; s = s->next) {
      extracted.push_back(s);
    }
    EXPECT_FALSE(extracted.empty()) << printed(reduced);
    MathExpr back(expandPlaceholders(body, extracted));
    EXPECT_TRUE(equals(back.node(), simplified.node()))
        << printed(back) << " against " << printed(simplified);
    for (size_t k = 0; k < extracted.size(); ++k) {
      // Each one taken out occurs more than once in the expression, is
      // referred to only by those after it, and differs from the others.
      MathExpr expanded(expandPlaceholders(extracted[k], extracted));
      EXPECT_GE(countOccurrences(simplified.node(), expanded.node()), 2) << printed(expanded);
      for (size_t j = 0; j <= k; ++j) EXPECT_EQ(countPlaceholder(extracted[j], static_cast<int32_t>(k)), 0);
      for (size_t j = 0; j < k; ++j) EXPECT_FALSE(equals(extracted[j], extracted[k])) << printed(reduced);
    }
  }
}

TEST_F(EquationListRulesTest, HeapSortOrdersNodesCanonically) {
  MathExpr list = parse("{x(-1), 3, b + a, 2.5, y, a, 1/2, x, @sin(x), a}");
  std::vector<ExprNode*> nodes;
  for (ExprNode* c = list.node()->firstChild; c != nullptr; c = c->next) nodes.push_back(c);
  heapSortNodes(nodes.data(), static_cast<int32_t>(nodes.size()));
  for (size_t i = 1; i < nodes.size(); ++i) EXPECT_LE(compareCanonical(nodes[i - 1], nodes[i]), 0);
  // The same order as the stable merge sort of operand lists.
  (void)sortChildren(list.node());
  size_t i = 0;
  for (const ExprNode* c = list.node()->firstChild; c != nullptr; c = c->next, ++i) {
    EXPECT_EQ(compareCanonical(c, nodes[i]), 0);
  }
}

}  // namespace
}  // namespace tamrix::formulon
