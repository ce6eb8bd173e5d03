/*
 * Fills an empty function table with the built-in operators, functions and aliases, then hangs the
 * rewrite rules on those entries. Registration returns pointers that are collected in one
 * BuiltinEntries value, and the attach functions pass these on to the code rules, while the
 * inverse pairs and the template rules find their entries by name. Names must therefore all be
 * registered before a rule is attached. Rules on one entry are tried in the order they were added,
 * so the order of the calls, and of the rows in the static tables, is part of the behaviour. The
 * finished table and the parser over it work as a pair, because the template texts are read
 * through that parser.
 */
#include "formulon/builtins/builtin_table.h"

#include <cassert>
#include <initializer_list>
#include <string_view>

#include "formulon/functions/function_table.h"
#include "formulon/parse/parser.h"
#include "formulon/parse/token.h"
#include "formulon/rewrite/template_rule.h"
#include "formulon/rules/arithmetic_rules.h"
#include "formulon/rules/common_factor_rule.h"
#include "formulon/rules/derivative_rules.h"
#include "formulon/rules/display_rules.h"
#include "formulon/rules/equation_list_rules.h"
#include "formulon/rules/normalize_rules.h"
#include "formulon/rules/question_rules.h"
#include "formulon/rules/set_rules.h"
#include "formulon/rules/time_series_rules.h"

namespace tamrix::formulon {
namespace {

// Without FnCommutative, "and" and "or" may be regrouped but are not marked as free to swap their
// operands, unlike sums and products.
constexpr uint32_t kLogicalFlags = FnAssociative | FnUnwrapSingle;
constexpr uint32_t kArithmeticFlags =
    FnCommutative | FnAssociative | FnUnwrapSingle | FnCompareFromLast | FnOrderTransparent;

// Registers a name written as a call, f(x, y). The two zeros before the priority are the opening
// and closing token, which a call does not need, and the last zero is the associativity that
// addInfix passes in the same place.
FunctionEntry* addCall(FunctionTable& table, std::string_view name, uint32_t flags = 0,
                       uint32_t childMode = 0) {
  return table.add(name, flags, childMode, FormCall, 0, 0, kCallPriority, 0);
}

// Gives every name its own entry with the same flags and drops the returned pointers. Use it for
// functions that no code rule has to recognise or build; a function that a rule must hold needs a
// field in BuiltinEntries and its own addCall.
void addCalls(FunctionTable& table, std::initializer_list<std::string_view> names, uint32_t flags = 0) {
  for (std::string_view name : names) addCall(table, name, flags);
}

// Registers a binary operator with a single token and no closing one. Its child mode is fixed at
// 0, so the operands get no extra mode bits from it. Operators group to the left unless rightAssoc
// is 1.
FunctionEntry* addInfix(FunctionTable& table, std::string_view name, uint32_t flags, int32_t token,
                        int32_t priority, int32_t rightAssoc = 0) {
  return table.add(name, flags, 0, FormInfix, token, 0, priority, rightAssoc);
}

// The priorities and the associativity decide how a text is grouped, so changing one changes the
// meaning of formulas that still parse. Names such as "@plus" are the entries' names in the table;
// in a formula the token stands for the operator.
void addOperators(FunctionTable& table, BuiltinEntries& e) {
  e.list = table.add("@list", 0, 0, FormOutfix, tok::OpenBrace, tok::CloseBrace, kCallPriority, 0);
  // Assignment groups to the right, so a := b := c reads as a := (b := c). Equality below does the
  // same, while the other comparisons share its priority but group to the left.
  e.assign = addInfix(table, "@assign", 0, tok::Assign, kAssignPriority, 1);
  e.orOp = addInfix(table, "@or", kLogicalFlags, tok::Or, kOrPriority);
  e.andOp = addInfix(table, "@and", kLogicalFlags, tok::And, kAndPriority);
  e.lt = addInfix(table, "@lt", 0, tok::Less, kComparisonPriority);
  e.le = addInfix(table, "@le", 0, tok::LessEqual, kComparisonPriority);
  e.gt = addInfix(table, "@gt", 0, tok::Greater, kComparisonPriority);
  e.ge = addInfix(table, "@ge", 0, tok::GreaterEqual, kComparisonPriority);
  e.eq = addInfix(table, "@eq", 0, tok::Equal, kComparisonPriority, 1);
  e.neq = addInfix(table, "@neq", 0, tok::NotEqual, kComparisonPriority);
  e.notOp = addCall(table, "not");
  e.plus = addInfix(table, "@plus", kArithmeticFlags, tok::Plus, kSumPriority);
  // Minus and divide carry no flags because their operands can be neither swapped nor regrouped:
  // (5 - 3) - 1 is 1, but 5 - (3 - 1) is 3. Marking them like plus and times would change values.
  e.minus = addInfix(table, "@minus", 0, tok::Minus, kSumPriority);
  e.times = addInfix(table, "@times", kArithmeticFlags, tok::Star, kProductPriority);
  e.divide = addInfix(table, "@divide", 0, tok::Slash, kProductPriority);
  // The signs use the same tokens as the binary plus and minus; the form, prefix against infix,
  // tells the entries apart, so each token has two entries. Grouping to the right lets signs
  // stack, as in - - a.
  e.unaryPlus = table.add("@UnaryPlus", 0, 0, FormPrefix, tok::Plus, 0, kUnarySignPriority, 1);
  e.unaryMinus =
      table.add("@UnaryMinus", FnOrderTransparent, 0, FormPrefix, tok::Minus, 0, kUnarySignPriority, 1);
  // Power is not marked associative or commutative, since (2^3)^2 is 64 while 2^(3^2) is 512. With
  // rightAssoc left at 0, a^b^c groups as (a^b)^c, so 2^3^2 gives 64.
  e.pow = addInfix(table, "@pow", FnUnwrapSingle | FnOrderTransparent, tok::Caret, kPowerPriority);
}

// The functions that code rules need are stored in the matching field of e; the rest are
// registered by name alone. Names used by kAliases, kTemplates and the inverse pairs have to
// appear here, because those tables are resolved by lookup later.
void addFunctions(FunctionTable& table, BuiltinEntries& e) {
  e.sqrt = addCall(table, "@sqrt");
  e.inv = addCall(table, "@inv");
  e.log = addCall(table, "log");
  e.exp = addCall(table, "exp");
  addCalls(table, {"@log10", "@logx", "@sin", "@cos", "@tan", "@asin", "@acos", "@atan", "@abs", "@ceiling"});
  e.recode = addCall(table, "@recode");
  addCalls(table,
           {"@gamma", "@gammalog", "@digamma", "@gammainc", "@gammaincder", "@betainc", "@betaincder"});
  // The language also takes the draws with an "@" and spells the logistic
  // draw "@rlogistic"; both forms must count as random.
  addCalls(table, {"rnd", "nrnd", "@rnd", "@nrnd", "@rlogistic"}, FnRandom);
  // No rule is attached to the draws in this file. FnRandom is what sets them apart from an
  // ordinary call, so a draw added without it would be treated as a plain function of its
  // arguments.
  addCalls(table,
           {"@rbeta", "@rbinom", "@rchisq", "@rexp", "@rextreme", "@rfdist", "@rgamma", "@rged", "@rlaplace",
            "@rlogisitc", "@rlognorm", "@rnegbin", "@rnorm", "@rpareto", "@rpoisson", "@rtdist", "@runif",
            "@rweib"},
           FnRandom);
  // Each of these has a derivative template in kTemplates. The distribution functions go over to
  // the matching density, so @cnorm[1](x) becomes @dnorm(x), and @qnorm[1](x) becomes
  // 1/@dnorm(@qnorm(x)).
  addCalls(table, {"@cbeta", "@cchisq", "@cexp", "@cextreme", "@cfdist", "@cgamma", "@cged", "@clogistic",
                   "@clognorm", "@cnorm", "@qnorm", "@ctdist"});
  // Needed under this name twice more: as the target of the alias "@cloglog" and as the inverse of
  // "@cextreme".
  addCall(table, "@qextreme");
  e.lag = addCall(table, "@lag", FnTimeSeries);
  e.d = addCall(table, "d", FnTimeSeries);
  e.dlog = addCall(table, "dlog", FnTimeSeries);
  e.movav = addCall(table, "@movav", FnTimeSeries);
  e.movsum = addCall(table, "@movsum", FnTimeSeries);
  e.pch = addCall(table, "@pch", FnTimeSeries);
  e.pcha = addCall(table, "@pcha", FnTimeSeries);
  e.pchy = addCall(table, "@pchy", FnTimeSeries);
  addCalls(table, {"@trend", "@seas"}, FnTrendSeasonal);
  addCalls(table, {"@elem",    "@cor",       "@cov",    "@inner",    "@obs",         "@mean",
                   "@median",  "@min",       "@max",    "@quantile", "@stdev",       "@sum",
                   "@sumsq",   "@var",       "@skew",   "@kurt",     "@nas",         "@obsby",
                   "@meansby", "@mediansby", "@minsby", "@maxsby",   "@quantilesby", "@stdevsby",
                   "@sumsby",  "@sumsqby",   "@varsby", "@skewsby",  "@kurtsby",     "@nasby"},
           FnSampleStatistic);
  // The last argument is the mode that the entry hands to its operands, here time expansion, so
  // the operand is rewritten in that mode as well before the derivative laws see it.
  e.deriv = addCall(table, "@deriv", FnUnwrapSingle, ModeTimeExpand);
  e.hasUnknownDerivs = addCall(table, "@HasUnknownDerivs");
  e.isNumeric = addCall(table, "@IsNumeric");
  e.isConstant = addCall(table, "@IsConstant");
  e.isLinear = addCall(table, "@IsLinear");
  e.isPolynomial = addCall(table, "@IsPolynomial");
  e.linExpand = addCall(table, "@LinExpand");
  e.linCollect = addCall(table, "@LinCollect");
  e.symList = addCall(table, "@SymList");
  e.iRange1D = addCall(table, "@IRange1D");
  e.iRange2D = addCall(table, "@IRange2D");
  e.linCoefs = addCall(table, "@LinCoefs");
  e.sort = addCall(table, "@sort");
  e.join = addCall(table, "@join");
  e.unionOp = addCall(table, "@union");
  e.intersection = addCall(table, "@intersection");
  e.complement = addCall(table, "@complement");
  // @N, @expand and @factor get no rule of their own. Their effect comes from the mode bits they
  // hand to the argument, under which the rules of the entries inside it work, and from
  // FnUnwrapSingle, which lets the wrapper give way to its single operand.
  e.numeric = addCall(table, "@N", FnUnwrapSingle, ModeNumeric);
  e.expand = addCall(table, "@expand", FnUnwrapSingle, ModeExpand);
  e.factor = addCall(table, "@factor", FnUnwrapSingle, ModeFactor);
  e.expandTime = addCall(table, "@expandtime");
  e.sub = addCall(table, "@sub");
  e.test = addCall(table, "@test");
  e.replaceExpr = addCall(table, "@replace_expr");
  e.eqKeep = addCall(table, "@eqkeep");
  e.normalize = addCall(table, "@normalize");
  e.implicit = addCall(table, "@implicit");

  // Functions no rule acts on: they parse, print, sort and take the chain
  // rule like any other.
  addCalls(table, {"@floor", "@round", "@mod", "@nan", "@isna"});
  // Although no rule is attached to these, several are results of rules: the templates write
  // @gammader and @trigamma, and the densities in the next group. The quantile functions there
  // serve as inverses in normalisation. Removing a name can therefore break a template or a pair.
  addCalls(table, {"@fact", "@factlog", "@gammader", "@trigamma", "@gammaincinv", "@beta", "@betalog",
                   "@betainv", "@binom", "@binomlog", "@erf", "@erfc", "@logit"});
  addCalls(table,
           {"@dbeta",    "@qbeta",    "@cbinom",   "@dbinom",   "@qbinom",   "@dchisq",    "@qchisq",
            "@dexp",     "@qexp",     "@dextreme", "@dfdist",   "@qfdist",   "@dgamma",    "@qgamma",
            "@dged",     "@qged",     "@claplace", "@dlaplace", "@qlaplace", "@dlogistic", "@qlogistic",
            "@dlognorm", "@qlognorm", "@cnegbin",  "@dnegbin",  "@qnegbin",  "@dnorm",     "@cpareto",
            "@dpareto",  "@qpareto",  "@cpoisson", "@dpoisson", "@qpoisson", "@dtdist",    "@qtdist",
            "@cunif",    "@dunif",    "@qunif",    "@cweib",    "@dweib",    "@qweib",     "@chisq",
            "@fdist",    "@tdist",    "@cbvnorm",  "@dbvnorm"});
  addCalls(table, {"@len", "@val", "@str", "@ltrim", "@rtrim", "@trim", "@upper", "@lower", "@left", "@right",
                   "@mid", "@replace", "@instr", "@insert"});
  addCalls(table, {"@dateadd", "@datediff", "@datefloor", "@datepart", "@dateval", "@datestr", "@strnow",
                   "@map", "@unmap", "@unmaptxt", "@isperiod"});
}

// Lets other spellings reach an existing entry. The alias is given the target's own pointer, so no
// second entry is made, and rules attached later to the target hold for both spellings.
void addAliases(FunctionTable& table) {
  static constexpr std::string_view kAliases[][2] = {
      {"@not", "not"},       {"@sqr", "@sqrt"},   {"sqr", "@sqrt"},     {"@log", "log"},
      {"@exp", "exp"},       {"sin", "@sin"},     {"cos", "@cos"},      {"abs", "@abs"},
      {"@ceil", "@ceiling"}, {"@iif", "@recode"}, {"@psi", "@digamma"}, {"@cloglog", "@qextreme"},
      {"@d", "d"},           {"@dlog", "dlog"}};
  for (const auto& [alias, target] : kAliases) {
    // The target has to be in the table by now, which is why the aliases come after the operators
    // and functions. Each target in the list is a registered name, not another alias.
    FunctionEntry* entry = table.find(target);
    assert(entry != nullptr && "an alias of an unknown entry");
    table.addAlias(alias, entry);
  }
}

// One row of kTemplates. The entry must be the root of the pattern: Exp(#1) * Exp(#2) belongs to
// "@times", not to "exp". #1, #2 and so on stand for operands carried into the replacement, and
// brackets give the derivative order for each argument, so @Gammainc[0,1](#1, #2) is the first
// derivative by the second argument. A plain number in a pattern, such as the last 1 in
// @Gammaincder[1,0,0](#1, #2, 1), matches that value only.
struct Template {
  std::string_view entry;
  uint32_t mask;
  std::string_view pattern;
  std::string_view replacement;
};

// The template rules in their order of attachment; within one entry this is
// their order of trial.
constexpr Template kTemplates[] = {
    {"@sqrt", ModePrimitive, "@sqrt(#1)", "@pow(#1, 1/2)"},
    {"@inv", ModePrimitive, "@inv(#1)", "@pow(#1, -1)"},
    {"@pow", ModeDisplay, "@pow(#1, 1/2)", "@sqrt(#1)"},
    {"log", ModeSimplify, "Log(#1 ^ #2)", "#2 * Log(#1)"},
    {"log", ModeSimplify, "Log(Exp(#1))", "#1"},
    {"log", ModeSimplify, "Log[1](#1)", "#1 ^ -1"},
    {"@times", ModeSimplify, "Exp(#1) * Exp(#2)", "Exp(#1 + #2)"},
    {"@pow", ModeSimplify, "Exp(#1)^#2", "Exp(#2 * #1)"},
    {"exp", ModeSimplify, "Exp[1](#1)", "Exp(#1)"},
    {"@log10", ModePrimitive, "@Log10(#1)", "Log(#1)/Log(10)"},
    {"@logx", ModePrimitive, "@Logx(#1,#2)", "Log(#1)/Log(#2)"},
    {"@sin", ModeSimplify, "@sin[1](#1)", "@cos(#1)"},
    {"@cos", ModeSimplify, "@cos[1](#1)", "-@sin(#1)"},
    {"@tan", ModeSimplify, "@tan[1](#1)", "@cos(#1)^-2"},
    {"@asin", ModeSimplify, "@asin[1](#1)", "(1 - #1^2)^(-1/2)"},
    {"@acos", ModeSimplify, "@acos[1](#1)", "-((1 - #1^2)^(-1/2))"},
    {"@atan", ModeSimplify, "@atan[1](#1)", "(1+#1^2)^-1"},
    {"@abs", ModeSimplify, "@abs[1](#1)", "@recode(#1>=0, 1, -1)"},
    {"@gamma", ModeSimplify, "@Gamma[1](#1)", "@Gammader(#1)"},
    {"@gammalog", ModeSimplify, "@Gammalog[1](#1)", "@Digamma(#1)"},
    {"@digamma", ModeSimplify, "@Digamma[1](#1)", "@Trigamma(#1)"},
    {"@gammainc", ModeSimplify, "@Gammainc[1,0](#1, #2)", "@Gammaincder(#1, #2, 1)"},
    {"@gammaincder", ModeSimplify, "@Gammaincder[1,0,0](#1, #2, 1)", "@Gammaincder(#1, #2, 3)"},
    {"@gammaincder", ModeSimplify, "@Gammaincder[0,1,0](#1, #2, 1)", "@Gammaincder(#1, #2, 4)"},
    {"@gammainc", ModeSimplify, "@Gammainc[0,1](#1, #2)", "@Gammaincder(#1, #2, 2)"},
    {"@gammaincder", ModeSimplify, "@Gammaincder[1,0,0](#1, #2, 2)", "@Gammaincder(#1, #2, 4)"},
    {"@gammaincder", ModeSimplify, "@Gammaincder[0,1,0](#1, #2, 2)", "@Gammaincder(#1, #2, 5)"},
    {"@betainc", ModeSimplify, "@Betainc[1,0,0](#1, #2, #3)", "@Betaincder(#1, #2, #3, 1)"},
    {"@betaincder", ModeSimplify, "@Betaincder[1,0,0,0](#1, #2, #3, 1)", "@Betaincder(#1, #2, #3, 4)"},
    {"@betaincder", ModeSimplify, "@Betaincder[0,1,0,0](#1, #2, #3, 1)", "@Betaincder(#1, #2, #3, 5)"},
    {"@betaincder", ModeSimplify, "@Betaincder[0,0,1,0](#1, #2, #3, 1)", "@Betaincder(#1, #2, #3, 6)"},
    {"@betainc", ModeSimplify, "@Betainc[0,1,0](#1, #2, #3)", "@Betaincder(#1, #2, #3, 2)"},
    {"@betaincder", ModeSimplify, "@Betaincder[1,0,0,0](#1, #2, #3, 2)", "@Betaincder(#1, #2, #3, 5)"},
    {"@betaincder", ModeSimplify, "@Betaincder[0,1,0,0](#1, #2, #3, 2)", "@Betaincder(#1, #2, #3, 7)"},
    {"@betaincder", ModeSimplify, "@Betaincder[0,0,1,0](#1, #2, #3, 2)", "@Betaincder(#1, #2, #3, 8)"},
    {"@betainc", ModeSimplify, "@Betainc[0,0,1](#1, #2, #3)", "@Betaincder(#1, #2, #3, 3)"},
    {"@betaincder", ModeSimplify, "@Betaincder[1,0,0,0](#1, #2, #3, 3)", "@Betaincder(#1, #2, #3, 6)"},
    {"@betaincder", ModeSimplify, "@Betaincder[0,1,0,0](#1, #2, #3, 3)", "@Betaincder(#1, #2, #3, 8)"},
    {"@betaincder", ModeSimplify, "@Betaincder[0,0,1,0](#1, #2, #3, 3)", "@Betaincder(#1, #2, #3, 9)"},
    {"@cbeta", ModeSimplify, "@cbeta[1,0,0](#1, #2, #3)", "@dbeta(#1, #2, #3)"},
    {"@cchisq", ModeSimplify, "@cchisq[1,0](#1, #2)", "@dchisq(#1, #2)"},
    {"@cexp", ModeSimplify, "@cexp[1,0,0](#1, #2, #3)", "@dexp(#1, #2, #3)"},
    {"@cextreme", ModeSimplify, "@cextreme[1](#1)", "@dextreme(#1)"},
    {"@cfdist", ModeSimplify, "@cfdist[1, 0, 0](#1, #2, #3)", "@dfdist(#1, #2, #3)"},
    {"@cgamma", ModeSimplify, "@cgamma[1, 0, 0](#1, #2, #3)", "@dgamma(#1, #2, #3)"},
    {"@cged", ModeSimplify, "@cged[1, 0](#1, #2)", "@dged(#1, #2)"},
    {"@clogistic", ModeSimplify, "@clogistic[1](#1)", "@dlogistic(#1)"},
    {"@clognorm", ModeSimplify, "@clognorm[1, 0, 0](#1, #2, #3)", "@dlognorm(#1, #2, #3)"},
    {"@cnorm", ModeSimplify, "@cnorm[1](#1)", "@dnorm(#1)"},
    {"@qnorm", ModeSimplify, "@qnorm[1](#1)", "1/@dnorm(@qnorm(#1))"},
    {"@ctdist", ModeSimplify, "@ctdist[1,0](#1,#2)", "@dtdist(#1, #2)"},
};

// Runs first, so that on plus, times, power, log and exp these rules are tried before any form
// rule or template. The entries in e must be filled in, as they are used without a null check.
void attachArithmeticRules(const BuiltinEntries& e) {
  const ArithmeticEntries arithmetic{e.plus, e.times, e.pow};
  // The argument is the neutral value of the operator: x or 0 has the truth value of x, and so has
  // x and 1.
  e.orOp->addRule(new LogicalConstantsRule(0));
  e.andOp->addRule(new LogicalConstantsRule(1));
  e.plus->addRule(new SumFoldingRule(arithmetic));
  e.plus->addRule(new LikeTermsRule(arithmetic));
  e.minus->addRule(new DifferenceRule(arithmetic));
  e.times->addRule(new ProductFoldingRule(arithmetic));
  e.times->addRule(new MinusOneOverSumRule(arithmetic));
  e.times->addRule(new LikeFactorsRule(arithmetic));
  e.divide->addRule(new QuotientRule(arithmetic));
  e.unaryPlus->addRule(new UnaryPlusRule(arithmetic));
  e.unaryMinus->addRule(new UnaryMinusRule(arithmetic));
  e.pow->addRule(new PowerFoldingRule(arithmetic));
  e.pow->addRule(new PowerOfPowerRule(arithmetic));
  e.pow->addRule(new PowerOfProductRule(arithmetic));
  e.log->addRule(new LogOfConstantRule());
  e.exp->addRule(new ExpOfConstantRule());
}

// Copies the subset of entries that the non-arithmetic rules recognise or build. A rule that needs
// another entry needs a field in RuleEntries and a line here; without the line the rule would not
// receive the registered entry.
RuleEntries ruleEntries(const BuiltinEntries& e) {
  RuleEntries r;
  r.list = e.list;
  r.plus = e.plus;
  r.minus = e.minus;
  r.times = e.times;
  r.divide = e.divide;
  r.unaryMinus = e.unaryMinus;
  r.pow = e.pow;
  r.log = e.log;
  r.recode = e.recode;
  r.lag = e.lag;
  r.d = e.d;
  r.dlog = e.dlog;
  r.deriv = e.deriv;
  r.assign = e.assign;
  r.eq = e.eq;
  r.movav = e.movav;
  r.movsum = e.movsum;
  r.pch = e.pch;
  return r;
}

// Display form, expansion and factoring: after the arithmetic rules of the
// same entries, before their templates.
void attachFormRules(const BuiltinEntries& e) {
  const RuleEntries r = ruleEntries(e);
  e.plus->addRule(new CommonNumericFactorRule(r));
  e.plus->addRule(new DifferenceFormRule(r));
  e.times->addRule(new ProductOfSumsRule(r));
  e.times->addRule(new QuotientFormRule(r));
  e.times->addRule(new LeadingMinusOneRule(r));
  e.pow->addRule(new PowerOfSumRule(r));
  e.pow->addRule(new ReciprocalFormRule(r));
}

// The rules on d are order-sensitive: the normal form and the nested differences come before the
// display-like forms, and writing out as lags comes last.
void attachTimeSeriesRules(const BuiltinEntries& e) {
  const RuleEntries r = ruleEntries(e);
  e.lag->addRule(new LagRule(r));
  e.lag->addRule(new LagByListRule(r));
  e.d->addRule(new DifferenceNormalFormRule(r));
  e.d->addRule(new NestedDifferencesRule(r));
  e.d->addRule(new DifferenceSpansFormRule(r));
  e.d->addRule(new DifferenceOrderOneFormRule(r));
  e.d->addRule(new DifferenceOfLogFormRule(r));
  e.d->addRule(new DifferenceWriteOutRule(r));
  e.dlog->addRule(new LogDifferenceRule(r));
  // Moving average and moving sum share one rule class; true selects the average, which also
  // divides by the window length, and false the plain sum.
  e.movav->addRule(new MovingSumWriteOutRule(r, true));
  e.movsum->addRule(new MovingSumWriteOutRule(r, false));
  e.pch->addRule(new PercentChangeWriteOutRule(r, PercentChange::OnePeriod));
  e.pcha->addRule(new PercentChangeWriteOutRule(r, PercentChange::Annualised));
  e.pchy->addRule(new PercentChangeWriteOutRule(r, PercentChange::OverPeriods));
  e.expandTime->addRule(new ExpandTimeRule(r));
}

void attachDerivativeRules(const BuiltinEntries& e) {
  const RuleEntries r = ruleEntries(e);
  // Each law becomes a rule object of its own on the same entry, and the order in the braces is
  // their order of trial. The specific laws for lists, sums, products, powers and conditionals
  // come before the general chain rule; moving the chain rule forward would let it take cases
  // meant for them.
  for (DerivativeLaw law : {DerivativeLaw::Lists, DerivativeLaw::Sums, DerivativeLaw::Products,
                            DerivativeLaw::Powers, DerivativeLaw::Conditional, DerivativeLaw::ChainRule,
                            DerivativeLaw::Trivial, DerivativeLaw::SeveralVariables}) {
    e.deriv->addRule(new DerivativeRule(r, law));
  }
  e.hasUnknownDerivs->addRule(new HasUnknownDerivsRule());
}

void attachQuestionRules(const BuiltinEntries& e) {
  const RuleEntries r = ruleEntries(e);
  e.isNumeric->addRule(new IsNumericRule(r));
  e.isConstant->addRule(new IsConstantRule(r));
  e.isLinear->addRule(new IsLinearRule(r));
  e.isPolynomial->addRule(new IsPolynomialRule(r));
  e.linExpand->addRule(new LinExpandRule(r));
  e.linCollect->addRule(new LinCollectRule(r));
  e.symList->addRule(new SymListRule(r));
  // The flag picks the number of dimensions: false for the one-dimensional range, true for the
  // two-dimensional one.
  e.iRange1D->addRule(new IndexRangeRule(r, false));
  e.iRange2D->addRule(new IndexRangeRule(r, true));
  e.linCoefs->addRule(new LinCoefsRule(r));
  // After the common numeric factor of the same entry.
  e.plus->addRule(new CommonSymbolicFactorRule(r));
}

void attachSetRules(const BuiltinEntries& e) {
  const RuleEntries r = ruleEntries(e);
  // The five set functions share one rule class, told apart by the operation, so a change in
  // SetRule reaches all of them.
  e.sort->addRule(new SetRule(r, SetOperation::Sort));
  e.join->addRule(new SetRule(r, SetOperation::Join));
  e.unionOp->addRule(new SetRule(r, SetOperation::Union));
  e.intersection->addRule(new SetRule(r, SetOperation::Intersection));
  e.complement->addRule(new SetRule(r, SetOperation::Complement));
  e.test->addRule(new ListTestRule(r));
}

// The functions that normalisation inverts, each pair in both directions.
// Built here, with the table, so that no rule fills it while it runs.
InverseFunctions inverseFunctions(const FunctionTable& table) {
  // One row per pair is enough, since addPair is called once for both directions; do not add the
  // mirrored row. Both names must be registered functions.
  static constexpr std::string_view kPairs[][2] = {{"log", "exp"},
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
                                                   {"@cweib", "@qweib"}};
  InverseFunctions inverses;
  for (const auto& [f, g] : kPairs) {
    FunctionEntry* from = table.find(f);
    FunctionEntry* to = table.find(g);
    assert(from != nullptr && to != nullptr && "an inverse pair of unknown entries");
    inverses.addPair(from, to);
  }
  return inverses;
}

void attachEquationRules(const BuiltinEntries& e, const FunctionTable& table) {
  const RuleEntries r = ruleEntries(e);
  // Built once and handed to all four steps below, so they work from the same set of pairs.
  const InverseFunctions inverses = inverseFunctions(table);
  // The braces give the order of trial of the steps, and NormalizeVariableRule follows them as the
  // last rule on the entry.
  for (NormalizeStep step : {NormalizeStep::Inversion, NormalizeStep::InverseFunction,
                             NormalizeStep::TimeSeriesLeftSide, NormalizeStep::SwapSides}) {
    e.normalize->addRule(new NormalizeRule(r, step, inverses));
  }
  e.normalize->addRule(new NormalizeVariableRule(r));
  e.implicit->addRule(new ImplicitRule(r));
  e.sub->addRule(new SharedSubexpressionRule(r));
  e.replaceExpr->addRule(new ReplaceExprRule(r));
  e.eqKeep->addRule(new EqKeepRule(r));
}

// Must come last, because the texts use functions and operators from the whole table. The mask
// keeps opposite rewrites apart: @sqrt(x) becomes @pow(x, 1/2) in primitive mode, and the way back
// belongs to display mode, so the two do not undo each other within a single mode.
void attachTemplateRules(Parser& parser) {
  const FunctionTable& table = parser.functions();
  // Rows chain through the last argument. Differentiating @gammainc by its first argument gives
  // @gammaincder with code 1, and then by its second gives code 4; the other order goes through
  // code 2 and also ends at 4. A changed code has to be changed in every row that produces or
  // matches it.
  for (const Template& t : kTemplates) {
    FunctionEntry* entry = table.find(t.entry);
    assert(entry != nullptr && "a template rule of an unknown entry");
    entry->addRule(new TemplateRule(parser, t.pattern, t.replacement, t.mask));
  }
}

}  // namespace

// Expects an empty table and returns pointers to entries of that table, so the result is of use
// only together with it. Aliases come last because they look up their targets.
BuiltinEntries addBuiltinEntries(FunctionTable& table) {
  BuiltinEntries entries;
  addOperators(table, entries);
  addFunctions(table, entries);
  addAliases(table);
  return entries;
}

// The parser must work over the table that the entries belong to, because the inverse pairs and
// the templates are looked up through parser.functions(). The order shows on shared entries:
// "@times" gets three arithmetic rules, three form rules and then its template, while "@plus" gets
// its symbolic factor rule from attachQuestionRules, after the numeric one from attachFormRules.
// Call it once per table, or each rule is attached twice.
void attachBuiltinRules(const BuiltinEntries& entries, Parser& parser) {
  attachArithmeticRules(entries);
  attachFormRules(entries);
  attachTimeSeriesRules(entries);
  attachDerivativeRules(entries);
  attachQuestionRules(entries);
  attachSetRules(entries);
  attachEquationRules(entries, parser.functions());
  attachTemplateRules(parser);
}

// The parser may be created while the table is still empty, as it is first used after the names
// are in. An exception leaves the table partly filled; the caller then discards both objects
// instead of calling this again on them.
BuiltinEntries buildFunctionTable(FunctionTable& table, Parser& parser) {
  BuiltinEntries entries = addBuiltinEntries(table);
  attachBuiltinRules(entries, parser);
  return entries;
}

}  // namespace tamrix::formulon
