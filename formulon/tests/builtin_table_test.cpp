/*
 * Checks the table of built-in functions: how many entries, aliases and rules it holds, which
 * slots and priorities the operators have, and what its template rules make of sample formulas.
 * Some tests walk the entries and follow each one's linked list of rules; others parse and
 * evaluate text, so that the engine has to find the rule through the table. The totals are exact,
 * so adding or removing a function, an alias or a rule means changing the numbers here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "formulon/functions/function_table.h"
#include "formulon/functions/rewrite_rule.h"
#include "formulon/parse/token.h"
#include "formulon/rewrite/rewrite_engine.h"
#include "formulon/rewrite/template_rule.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_queries.h"
#include "formulon_world.h"
#include "tree_test_support.h"

namespace tamrix::formulon {
namespace {

using testing::kEvaluateMode;
using testing::prefixText;

class BuiltinTableTest : public testing::FormulonWorld {
 protected:
  static std::string simplified(std::string_view text, uint32_t mode = kEvaluateMode) {
    MathExpr e = parse(text);
    evaluate(e, mode);
    return prefixText(e.node());
  }
  static int32_t ruleCount(const FunctionEntry* entry) {
    int32_t n = 0;
    // The rules of an entry form a list linked through next and ended by null; an entry without
    // rules counts 0.
    for (const RewriteRule* r = entry->rules; r != nullptr; r = r->next) ++n;
    return n;
  }
};

TEST_F(BuiltinTableTest, EveryEntryAndAliasIsEntered) {
  int32_t entriesSeen = 0;
  int32_t aliases = 0;
  int32_t rules = 0;
  table().names().forEach([&](const FunctionEntry& e) {
    // An alias must have no rules of its own, so each rule is counted once, at the entry that
    // holds it.
    if (e.aliasOf != nullptr) {
      ++aliases;
      EXPECT_EQ(e.rules, nullptr);
    } else {
      ++entriesSeen;
      // Counted through the entries' lists, so a rule that was created but never linked to an
      // entry is missing from the total. Only the sum is compared: a rule that moves from one
      // group to another goes unnoticed, a lost one does not.
      rules += ruleCount(&e);
    }
  });
  EXPECT_EQ(entriesSeen, 232);  // with the "@" forms of the draws and "@rlogistic"
  EXPECT_EQ(aliases, 14);
  // The code rules of arithmetic, display form, expansion and factoring,
  // time series, derivatives, questions, sets and equations, and every
  // template rule: 124 in all.
  EXPECT_EQ(rules, 16 + 7 + 15 + 9 + 26 + 51);
}

TEST_F(BuiltinTableTest, OperatorsHoldTheirSlotsFormsAndPriorities) {
  struct Case {
    int32_t form;
    int32_t token;
    const char* name;
    int32_t priority;
    int32_t rightAssoc;
    uint32_t flags;
  };
  // A slot is the pair of form and token, which is how one sign serves two operators: Plus as
  // infix is @plus at 200, as prefix @UnaryPlus at 600. The larger priority binds tighter, so
  // @times at 500 goes before @plus. Flags are compared as whole words; an extra bit fails as well
  // as a missing one.
  const Case cases[] = {
      {FormOutfix, tok::OpenBrace, "@list", kCallPriority, 0, 0},
      {FormInfix, tok::Assign, "@assign", 30, 1, 0},
      {FormInfix, tok::Or, "@or", 40, 0, 0x6},
      {FormInfix, tok::And, "@and", 50, 0, 0x6},
      {FormInfix, tok::Less, "@lt", 100, 0, 0},
      {FormInfix, tok::LessEqual, "@le", 100, 0, 0},
      {FormInfix, tok::Greater, "@gt", 100, 0, 0},
      {FormInfix, tok::GreaterEqual, "@ge", 100, 0, 0},
      {FormInfix, tok::Equal, "@eq", 100, 1, 0},
      {FormInfix, tok::NotEqual, "@neq", 100, 0, 0},
      {FormInfix, tok::Plus, "@plus", 200, 0, 0x37},
      {FormInfix, tok::Minus, "@minus", 200, 0, 0},
      {FormInfix, tok::Star, "@times", 500, 0, 0x37},
      {FormInfix, tok::Slash, "@divide", 500, 0, 0},
      {FormPrefix, tok::Plus, "@UnaryPlus", 600, 1, 0},
      {FormPrefix, tok::Minus, "@UnaryMinus", 600, 1, 0x20},
      {FormInfix, tok::Caret, "@pow", 700, 0, 0x24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FunctionEntry* e = table().operatorAt(c.form, c.token);
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nameText(), c.name);
    EXPECT_EQ(e->priority, c.priority);
    EXPECT_EQ(e->rightAssoc, c.rightAssoc);
    EXPECT_EQ(e->flags, c.flags);
  }
  EXPECT_EQ(table().operatorAt(FormOutfix, tok::OpenBrace)->closeToken, tok::CloseBrace);
  EXPECT_EQ(table().find("not")->form, FormCall);
  EXPECT_EQ(table().find("@deriv")->childMode, ModeTimeExpand);
  EXPECT_EQ(table().find("@N")->childMode, ModeNumeric);
  // Both spellings, @rlogisitc and @rlogistic, must be found, and each must carry FnRandom and no
  // other flag.
  for (const char* name : {"@rlogisitc", "@rlogistic", "@nrnd", "@rnd", "nrnd"}) {
    EXPECT_EQ(table().find(name)->flags, FnRandom) << name;
  }
  EXPECT_EQ(table().find("@nasby")->flags, FnSampleStatistic);
  EXPECT_EQ(table().find("@pchy")->flags, FnTimeSeries);
  EXPECT_EQ(table().find("@seas")->flags, FnTrendSeasonal);
  // This compares addresses: the name with "@" has to lead to the very entry that the rules hold
  // as dlog, not to a copy of it.
  EXPECT_EQ(table().find("@dlog"), entries().dlog);
}

TEST_F(BuiltinTableTest, TemplateRulesRewriteAsTheTableSays) {
  struct Case {
    const char* text;
    uint32_t mode;
    const char* result;
  };
  // The numbers in brackets count derivatives by argument position. @gammaincder[1,0,0] of kind 2
  // and [0,1,0] of kind 1 both arrive at kind 4, the same mixed derivative taken in either order.
  // Kind 6 has no template for its first argument, so that application keeps its marker, just as
  // @mod[1,0] does.
  const Case cases[] = {
      {"@SQRT(x)", ModePrimitive, "@pow(x,(1/2))"},
      {"@inv(x)", ModePrimitive, "@pow(x,-1)"},
      {"@log10(x)", ModePrimitive, "@times(@pow(log(10),-1),log(x))"},
      {"@logx(x, b)", ModePrimitive, "@times(log(x),@pow(log(b),-1))"},
      {"log(x^2)", kEvaluateMode, "@times(2,log(x))"},
      {"log(exp(y))", kEvaluateMode, "y"},
      {"exp(a)*exp(b)", kEvaluateMode, "exp(@plus(a,b))"},
      {"exp(a)^b", kEvaluateMode, "exp(@times(a,b))"},
      {"@cnorm[1](x)", kEvaluateMode, "@dnorm(x)"},
      {"@qnorm[1](x)", kEvaluateMode, "@pow(@dnorm(@qnorm(x)),-1)"},
      {"@abs[1](x)", kEvaluateMode, "@recode(@ge(x,0),1,-1)"},
      {"@tan[1](x)", kEvaluateMode, "@pow(@cos(x),-2)"},
      {"@cos[1](x)", kEvaluateMode, "@times(-1,@sin(x))"},
      {"@asin[1](x)", kEvaluateMode, "@pow(@plus(1,@times(-1,@pow(x,2))),(-1/2))"},
      {"@gammaincder[1,0,0](x, a, 2)", kEvaluateMode, "@gammaincder(x,a,4)"},
      {"@gammaincder[0,1,0](x, a, 1)", kEvaluateMode, "@gammaincder(x,a,4)"},
      {"@betaincder[0,1,0,0](x, a, b, 3)", kEvaluateMode, "@betaincder(x,a,b,8)"},
      {"@betaincder[0,0,1,0](x, a, b, 2)", kEvaluateMode, "@betaincder(x,a,b,8)"},
      {"@gammaincder[1,0,0](x, a, 6)", kEvaluateMode, "@gammaincder[1,0,0](x,a,6)"},
      {"@mod[1,0](x, y)", kEvaluateMode, "@mod[1,0](x,y)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(simplified(c.text, c.mode), c.result);
  }
}

TEST_F(BuiltinTableTest, EveryTemplateParsedAndNormalisedWithoutErrorOnItsOwnEntry) {
  int32_t templates = 0;
  table().names().forEach([&](const FunctionEntry& e) {
    for (const RewriteRule* r = e.rules; r != nullptr; r = r->next) {
      // An entry's list mixes rules written in code with template rules; the cast picks out the
      // templates and the others are passed over.
      const auto* rule = dynamic_cast<const TemplateRule*>(r);
      if (rule == nullptr) continue;
      ++templates;
      SCOPED_TRACE(std::string(e.nameText()) + ": " + prefixText(rule->pattern()));
      NodeAttributes pattern;
      NodeAttributes replacement;
      // The attributes gather the kinds of all nodes in the tree as bits, so a single error node
      // deep inside a template shows in the test of KindError.
      collectAttributes(rule->pattern(), pattern, true);
      collectAttributes(rule->replacement(), replacement, true);
      EXPECT_EQ(pattern.kinds & KindError, 0);
      EXPECT_EQ(replacement.kinds & KindError, 0);
      // The engine offers the rule only applications of its entry.
      EXPECT_EQ(applyEntry(rule->pattern()), &e);
    }
  });
  EXPECT_EQ(templates, 51);

  // Within one entry the templates are tried in the order of the table: the
  // kinds that the derivatives of the incomplete beta ratio land on.
  std::string kinds;
  for (const RewriteRule* r = table().find("@betaincder")->rules; r != nullptr; r = r->next) {
    if (const auto* rule = dynamic_cast<const TemplateRule*>(r))
      kinds += prefixText(rule->replacement()->lastChild);
  }
  // Read in threes, 456 578 689 is a symmetric table: 5, 6 and 8 occur twice because a mixed
  // second derivative does not depend on the order. Moving a template within the entry changes
  // this string even if every rule still works.
  EXPECT_EQ(kinds, "456578689");
}

TEST_F(BuiltinTableTest, TheDisplayPassShowsASquareRootAsTheFunction) {
  MathExpr e = parse("@sqrt(x) + 1");
  // The first pass turns @sqrt into a power of 1/2. The display pass then works on that same tree,
  // so it recognises the function from the power and not from the text that was typed.
  evaluate(e, kEvaluateMode);
  EXPECT_EQ(prefixText(e.node()), "@plus(1,@pow(x,(1/2)))");
  evaluate(e, ModeDisplay);
  EXPECT_EQ(printed(e), "1+@sqrt(x)");
}

}  // namespace
}  // namespace tamrix::formulon
