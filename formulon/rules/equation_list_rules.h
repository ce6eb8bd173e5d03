#pragma once
// Rules that work on whole expressions and lists of equations:
// "@replace_expr"(e, equations) substitutes definitions into an expression,
// "@eqkeep"(equations, symbols) keeps the equations that depend on given
// symbols, and "@sub"(e) takes out the subexpressions that occur more than
// once. A host writes them into a text, @replace_expr(y, {y = a*x + b,
// x = z(-1)}), and rewrites it.
//
// An equation is "@eq"(s, rhs) with s a symbol without a second index; an
// equation list is a list of them or a single equation. A symbol matches an
// equation's left side when it is the same symbol with the same indices, or
// for a series (or series-like object) the same symbol at any lag: y(-1)
// matches y = ... for a series y, while c(1) does not match c(2) = ... for a
// coefficient vector c. The first matching equation counts.

#include <cstdint>

#include "formulon/rules/rule_support.h"

namespace tamrix::formulon {

// A substitution that would build a tree deeper than this, or copy more
// nodes than the limit below, ends in an error instead: definitions that
// refer to each other level upon level can double the expression at each
// level, and every later walk over the result must stay within the stack.
inline constexpr int32_t kMaxSubstitutionDepth = 1000;
inline constexpr int64_t kMaxSubstitutionNodes = 250000;

// "@replace_expr"(e, L): every symbol of e that matches an equation is
// replaced by a copy of that equation's right side, moved in time by the
// symbol's lag less the equation side's lag, and the copy is substituted in
// its turn. A symbol met again while its own equation is being expanded
// becomes the error "@replace() equation list has circular dependencies";
// an invalid list gives "@replace() equation list syntax invalid".
class ReplaceExprRule final : public EntryRule {
 public:
  explicit ReplaceExprRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@eqkeep"(L, K): the equations of L whose right side mentions a symbol of
// K, directly or through the other equations of L. K is a symbol or a list
// of symbols; anything else, or an invalid equation, gives "@eqkeep syntax
// invalid". A single equation that is not kept gives the empty list.
class EqKeepRule final : public EntryRule {
 public:
  explicit EqKeepRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@sub"(e): {reduced e, {s0, s1, ...}}. Applications that occur more than
// once are replaced by placeholders #0, #1, ... and listed once; they are
// taken out height by height, the lowest first, so that a listed
// subexpression refers to those before it by their placeholders.
class SharedSubexpressionRule final : public EntryRule {
 public:
  explicit SharedSubexpressionRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// The heap sort of "@sub", ascending in the canonical order.
void heapSortNodes(ExprNode** nodes, int32_t count);

}  // namespace tamrix::formulon
