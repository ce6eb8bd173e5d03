#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/parse/parser.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/rewrite/template_rule.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"
#include "formulon_world.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::prefixText;

// A rule that records each call and then declines, or rewrites with a
// given action.
class ProbeRule : public RewriteRule {
 public:
  ProbeRule(uint32_t mask, int32_t& calls) : RewriteRule(mask), calls_(calls) {}
  int32_t apply(RewriteContext&) override {
    ++calls_;
    return 0;
  }

 private:
  int32_t& calls_;
};

// Swaps the two operands of its node for ever: a rule that never settles.
class SwapRule : public RewriteRule {
 public:
  SwapRule() : RewriteRule(ModeSimplify) {}
  int32_t apply(RewriteContext& context) override {
    ExprNode* n = context.node;
    if (n->childCount != 2) return 0;
    swapPlaces(n->firstChild, n->lastChild);
    return 1;
  }
};

// Replaces its node by an error node.
class FailRule : public RewriteRule {
 public:
  FailRule() : RewriteRule(ModeSimplify) {}
  int32_t apply(RewriteContext& context) override {
    ExprNode* error = new ErrorNode(counted_string(std::string_view("cannot do that")));
    replaceNode(context.node, error);
    context.node = error;
    return 1;
  }
};

// The built-in table with a few more functions for the tests' own rules,
// made after the allocator's count is taken and freed before it is checked,
// so that the check sees what the test itself leaves behind.
class RewriteEngineTest : public testing::FormulonWorld {
 protected:
  struct Local {
    Local() : parser(functions) {
      (void)buildFunctionTable(functions, parser);
      for (const char* name : {"f", "g", "h", "k", "p", "q", "flip", "fail", "probe"}) {
        (void)functions.add(name, 0, 0, FormCall, 0, 0, kCallPriority, 0);
      }
      symbols = SymbolTable::create(nullptr, 0);
      for (const char* name : {"a", "b", "c"}) (void)symbols->addSymbol(name, 199, 0, false);
    }
    ~Local() { SymbolTable::destroy(symbols); }
    FunctionTable functions;
    Parser parser;
    SymbolTable* symbols = nullptr;
  };

  void SetUp() override {
    FormulonWorld::SetUp();
    local_ = std::make_unique<Local>();
  }
  void TearDown() override {
    local_.reset();
    FormulonWorld::TearDown();
  }

  FunctionEntry* entry(const char* name) { return local_->functions.find(name); }
  Parser& parserHere() { return local_->parser; }
  MathExpr parseHere(std::string_view text) {
    return MathExpr(local_->parser.parseText(text, local_->symbols));
  }
  std::string evaluatedHere(std::string_view text, uint32_t mode) {
    MathExpr e = parseHere(text);
    evaluate(e, mode);
    return prefixText(e.node());
  }

 private:
  std::unique_ptr<Local> local_;
};

TEST_F(RewriteEngineTest, AnErrorAmongTheOperandsBecomesTheWholeResult) {
  MathExpr e = parseHere("@sin(@mod(a, b) + 1) * c");
  ExprNode* b = e.node()->firstChild->firstChild->firstChild->lastChild;
  ASSERT_EQ(prefixText(b), "b");
  ExprNode* error = new ErrorNode(counted_string(std::string_view("no value")));
  replaceNode(b, error);
  evaluate(e, testing::kEvaluateMode);
  EXPECT_EQ(e.node(), error);
  EXPECT_EQ(e.node()->parent, nullptr);

  // An error that a rule meets replaces the whole result too.
  entry("fail")->addRule(new FailRule());
  EXPECT_EQ(evaluatedHere("1 + @sin(fail(a))", testing::kEvaluateMode), "<\"cannot do that\">");
}

TEST_F(RewriteEngineTest, SimplifyingFlattensUnwrapsAndSorts) {
  EXPECT_EQ(evaluatedHere("@plus(c, @plus(b, a))", ModeSimplify), "@plus(a,b,c)");
  EXPECT_EQ(evaluatedHere("@plus(@plus(@plus(c)))", ModeSimplify), "c");
  // Applications with derivative orders keep their operands where they are.
  EXPECT_EQ(evaluatedHere("@plus[1](@plus[1](c, b), a)", ModeSimplify), "@plus[1,0](@plus[1,0](c,b),a)");
  EXPECT_EQ(evaluatedHere("@plus[1](c)", ModeSimplify), "@plus[1](c)");
  // Without simplification nothing of the kind happens.
  EXPECT_EQ(evaluatedHere("@plus(c, @plus(b, a))", ModeDisplay), "@plus(c,@plus(b,a))");
}

TEST_F(RewriteEngineTest, RationalsBecomeRealsOnlyInANumericSimplification) {
  EXPECT_EQ(evaluated("1/4"), "(1/4)");
  EXPECT_EQ(evaluated("@N(1/4)"), "0.25");
  EXPECT_EQ(evaluated("@N(1/8) + 1/8"), "0.25");
}

TEST_F(RewriteEngineTest, RulesAreOfferedTheNodesWhoseModeMeetsTheirMask) {
  // Built first: its pattern is normalised with the rules attached so far.
  auto* rewriting = new TemplateRule(parserHere(), "probe(#1)", "g(#1)", ModeSimplify);
  int32_t displayCalls = 0;
  int32_t expandCalls = 0;
  int32_t simplifyCalls = 0;
  entry("probe")->addRule(new ProbeRule(ModeDisplay, displayCalls));
  entry("probe")->addRule(new ProbeRule(ModeExpand, expandCalls));
  entry("probe")->addRule(new ProbeRule(ModeSimplify, simplifyCalls));
  EXPECT_EQ(evaluatedHere("probe(a)", testing::kEvaluateMode), "probe(a)");
  EXPECT_EQ(displayCalls, 0);
  EXPECT_EQ(expandCalls, 0);
  EXPECT_EQ(simplifyCalls, 1);
  EXPECT_EQ(evaluatedHere("probe(a)", ModeDisplay), "probe(a)");
  EXPECT_EQ(displayCalls, 1);
  EXPECT_EQ(simplifyCalls, 1);
  // "@expand" hands its mode to its operands in both passes of mode 3; a
  // node's own mode bits add to the pass's mode.
  EXPECT_EQ(evaluatedHere("@expand(probe(a))", testing::kEvaluateMode), "probe(a)");
  EXPECT_EQ(expandCalls, 2);
  EXPECT_EQ(simplifyCalls, 2);
  MathExpr marked = parseHere("probe(b)");
  marked.node()->flags |= ModeExpand;
  evaluate(marked, ModeSimplify);
  EXPECT_EQ(expandCalls, 3);
  // A declining rule leaves the node for the next one.
  entry("probe")->addRule(rewriting);
  EXPECT_EQ(evaluatedHere("probe(a)", ModeSimplify), "g(a)");
  EXPECT_EQ(simplifyCalls, 4);
}

TEST_F(RewriteEngineTest, TemplatesBindPlaceholdersAndMoveTheBoundSubtrees) {
  entry("f")->addRule(new TemplateRule(parserHere(), "f(#1, #1)", "g(#1)", ModeSimplify));
  entry("h")->addRule(new TemplateRule(parserHere(), "h(#1)", "k(#1, #1 + 1)", ModeSimplify));
  EXPECT_EQ(evaluatedHere("f(a + b, b + a)", testing::kEvaluateMode), "g(@plus(a,b))");
  EXPECT_EQ(evaluatedHere("f(a, b)", testing::kEvaluateMode), "f(a,b)");

  MathExpr e = parseHere("h(@sin(a))");
  ExprNode* bound = e.node()->firstChild;
  evaluate(e, ModeSimplify);
  EXPECT_EQ(prefixText(e.node()), "k(@sin(a),@plus(1,@sin(a)))");
  // The bound subtree itself moved to its first use; the second is a copy.
  EXPECT_EQ(e.node()->firstChild, bound);
  EXPECT_NE(e.node()->lastChild->lastChild, bound);
}

TEST_F(RewriteEngineTest, TemplateTextsAreNormalisedAsTheTreesTheyMeet) {
  TemplateRule normalised(parserHere(), "f(#1 - #2, 2/4)", "g(#2 / #1, 1 + 1)", ModeSimplify);
  EXPECT_EQ(prefixText(normalised.pattern()), "f(@plus(#1,@times(-1,#2)),(1/2))");
  EXPECT_EQ(prefixText(normalised.replacement()), "g(@times(@pow(#1,-1),#2),2)");
  EXPECT_EQ(normalised.replacement()->firstChild->flags & (NodeDone | NodeFrozen), 0u);
  TemplateRule primitive(parserHere(), "f(#1 - #2)", "g(#1)", ModePrimitive);
  EXPECT_EQ(prefixText(primitive.pattern()), "f(@minus(#1,#2))");
  TemplateRule display(parserHere(), "f(#1)", "g(#1 - #1)", ModeDisplay);
  EXPECT_EQ(prefixText(display.replacement()), "g(@minus(#1,#1))");
}

TEST_F(RewriteEngineTest, RulesThatNeverSettleEndInAnErrorInsteadOfHanging) {
  entry("flip")->addRule(new SwapRule());
  MathExpr e = parseHere("1 + @sin(flip(a, b))");
  e.attach(evaluateTree(e.surrender(), testing::kEvaluateMode, 5000));
  EXPECT_EQ(prefixText(e.node()), "<\"rewrite does not terminate\">");

  // Two templates that undo each other.
  entry("p")->addRule(new TemplateRule(parserHere(), "p(#1)", "q(#1)", ModeSimplify));
  entry("q")->addRule(new TemplateRule(parserHere(), "q(#1)", "p(#1)", ModeSimplify));
  MathExpr list = parseHere("{a, p(b)}");
  list.attach(evaluateTree(list.surrender(), testing::kEvaluateMode, 5000));
  EXPECT_EQ(prefixText(list.node()), "<\"rewrite does not terminate\">");

  // The next evaluation starts with a full budget.
  EXPECT_EQ(evaluatedHere("f(a) + 1 + 1", testing::kEvaluateMode), "@plus(2,f(a))");
}

TEST_F(RewriteEngineTest, EvaluatingThroughAHandleRewritesTheTreeItSharesWithClones) {
  MathExpr e = parseHere("1 + 2 + a");
  MathExpr clone(e);
  evaluate(e, testing::kEvaluateMode);
  EXPECT_EQ(prefixText(e.node()), "@plus(3,a)");
  EXPECT_EQ(clone.node(), e.node());
  // A rule that replaces the shared root leaves the clone the old root,
  // detached, which lives until the clone lets go of it.
  MathExpr sum = parseHere("1 + 2");
  MathExpr held(sum);
  evaluate(sum, testing::kEvaluateMode);
  EXPECT_EQ(prefixText(sum.node()), "3");
  EXPECT_NE(held.node(), sum.node());
  EXPECT_EQ(held.node()->parent, nullptr);
}

}  // namespace
}  // namespace tamrix::formulon
