#pragma once
// Equations in normalised and implicit form. "@normalize"(y := f, v) solves
// the equation for the symbol v by small steps, one rule application each:
// an operation moves from the left side to the right (a sum, a product, a
// power, a function with a known inverse), a time-series operator on the
// left is written out, or the sides are swapped. The engine simplifies after
// every step and offers the node to the rules again, until the left side is
// v and the right side is free of v; then the solved equation replaces the
// "@normalize" node. When no step applies the node stays, with the equation
// as far as it got: that is how a caller sees that it could not be solved.
// Inversion does not check domains: a power, logarithm or quantile is
// inverted without conditions.
//
// "@implicit"(l := r) is l + (-1)*r, to be set to zero.

#include <cstdint>

#include "formulon/rules/rule_support.h"
#include "formulon/rules/time_series_rules.h"

namespace tamrix::formulon {

// The pairs of mutually inverse functions: "log" and "exp", and each
// distribution function with its quantile function. Each pair is entered in
// both directions; the first position holding a function decides.
class InverseFunctions {
 public:
  static constexpr int32_t kCapacity = 40;

  // Enters f as the inverse of g and g as the inverse of f.
  void addPair(FunctionEntry* f, FunctionEntry* g);
  // The inverse of f; null when f has none.
  [[nodiscard]] FunctionEntry* inverseOf(const FunctionEntry* f) const;
  [[nodiscard]] int32_t size() const { return count_; }

 private:
  FunctionEntry* from_[kCapacity] = {};
  FunctionEntry* to_[kCapacity] = {};
  int32_t count_ = 0;
};

// The rules of "@normalize"(equation, v), in their order of trial. Each
// needs exactly two operands, an "@assign" of two operands and a symbol.
enum class NormalizeStep {
  // The left side is v and the right side free of v: solved. Otherwise a
  // sum, product or power on the left gives up the part without v.
  Inversion,
  // f(u, p...) = r with f invertible and v in u: u = g(r, p...).
  InverseFunction,
  // d, @pch, @movsum or @movav on the left: written out as shifted terms.
  TimeSeriesLeftSide,
  // v only on the right: the sides change places.
  SwapSides,
};

class NormalizeRule final : public EntryRule {
 public:
  NormalizeRule(const RuleEntries& entries, NormalizeStep step, const InverseFunctions& inverses)
      : EntryRule(ModeSimplify, entries),
        step_(step),
        inverses_(inverses),
        differenceWriteOut_(entries),
        movingSumWriteOut_(entries, false),
        movingAverageWriteOut_(entries, true),
        percentChangeWriteOut_(entries, PercentChange::OnePeriod) {}
  int32_t apply(RewriteContext& context) override;

 private:
  int32_t inversion(RewriteContext& context, ExprNode* equation, const ExprNode* v);
  int32_t inverseFunction(ExprNode* equation, const ExprNode* v);
  int32_t timeSeriesLeftSide(RewriteContext& context, ExprNode* equation);
  int32_t swapSides(ExprNode* equation, const ExprNode* v);

  NormalizeStep step_;
  // Filled with the function table, before any rule runs.
  InverseFunctions inverses_;
  DifferenceWriteOutRule differenceWriteOut_;
  MovingSumWriteOutRule movingSumWriteOut_;
  MovingSumWriteOutRule movingAverageWriteOut_;
  PercentChangeWriteOutRule percentChangeWriteOut_;
};

// "@normalize"(equation), primitive: the variable is the first series in
// the equation (depth first, left to right), else its first symbol of any
// class; a copy of it becomes the second operand. Without a symbol the
// rule declines.
class NormalizeVariableRule final : public EntryRule {
 public:
  explicit NormalizeVariableRule(const RuleEntries& entries) : EntryRule(ModePrimitive, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@implicit"(l := r): l + (-1)*r. Any other single operand stands for
// itself.
class ImplicitRule final : public EntryRule {
 public:
  explicit ImplicitRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

}  // namespace tamrix::formulon
