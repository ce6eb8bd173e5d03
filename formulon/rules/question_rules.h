#pragma once
// The questions the host asks about an expression before it decides how to
// estimate or solve it: is it numeric, does it depend on given variables,
// is it linear or polynomial in them, what are its linear coefficients,
// which symbols occur in it and with which range of lags. Each question is
// a function of the expression language whose rule replaces the
// application by its answer: a logical constant, a rewritten expression or
// a list. The rules run after the engine has simplified the operands, so
// sums and products arrive flattened and sorted with their constants
// folded.
//
// The variables operand v is a symbol or a list of symbols; a lagged
// symbol x(-1) is a variable of its own. With another number of operands a
// question stays unevaluated.

#include <cstdint>

#include "formulon/rules/rule_support.h"

namespace tamrix::formulon {

// "@IsNumeric"(e): true when e holds only numbers and applications, and no
// application draws random numbers or is a trend or seasonal dummy.
class IsNumericRule final : public EntryRule {
 public:
  explicit IsNumericRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@IsConstant"(e, v): true when e does not contain v (a placeholder
// contains everything).
class IsConstantRule final : public EntryRule {
 public:
  explicit IsConstantRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@IsLinear"(e, v): every term of e holds v in at most one factor, and
// that factor is itself linear; v inside a power, a function or a nested
// sum makes it non-linear. a*(x + 1) is linear in x, x*y is not linear in
// {x, y}.
class IsLinearRule final : public EntryRule {
 public:
  explicit IsLinearRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@IsPolynomial"(e, v): v occurs only in sums, products and powers with a
// non-negative integer exponent. A power of more or fewer than two operands
// that holds v is not polynomial.
class IsPolynomialRule final : public EntryRule {
 public:
  explicit IsPolynomialRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@LinExpand"(e, v): the products of e multiplied out over their sums that
// contain v; sums free of v and everything below other functions stay.
// a*(x + b) is a*x + a*b in x.
class LinExpandRule final : public EntryRule {
 public:
  explicit LinExpandRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@LinCollect"(e, v): e multiplied out, then the terms of each variable
// collected behind it: 2*x + 3*x*y + 4 is 4 + (2 + 3*y)*x in x.
class LinCollectRule final : public EntryRule {
 public:
  explicit LinCollectRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@LinCoefs"(e, v): the list of the remainder (the terms free of a
// variable factor) and the coefficient of each variable in order, 0 for a
// variable that has none: 3*x + 2*y + 5 by {x, y} is {5, 3, 2}. A variable
// met only inside a power, a function or a nested sum is not collected:
// x^2 + x by x is {x^2, 1}.
class LinCoefsRule final : public EntryRule {
 public:
  explicit LinCoefsRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@SymList"(e [, mask]): the sorted list of the distinct symbols of e whose
// class meets the mask (an integer node, 63 when absent: every class).
class SymListRule final : public EntryRule {
 public:
  explicit SymListRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@IRange1D"(e, v): {smallest lag, largest lag} over the one-index uses of
// v (a symbol, or a list of symbols; any symbol when v is neither), whatever
// their lag. "@IRange2D"(e, v): {smallest first index, largest first index,
// smallest second index, largest second index} over the two-index uses.
// Without a use the range is empty: {2147483647, -2147483648}.
class IndexRangeRule final : public EntryRule {
 public:
  IndexRangeRule(const RuleEntries& entries, bool twoIndices)
      : EntryRule(ModeSimplify, entries), twoIndices_(twoIndices) {}
  int32_t apply(RewriteContext& context) override;

 private:
  bool twoIndices_;
};

namespace linear {

// Multiplies out the products of e (a sum, or a product standing alone) over
// their sums that contain v, in place; e must be an operand. Returns the
// node that now stands in e's place.
ExprNode* multiplyOut(ExprNode* e, const ExprNode* v, const RuleEntries& entries);

}  // namespace linear
}  // namespace tamrix::formulon
