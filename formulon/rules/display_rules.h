#pragma once
// The rules that leave the primitive form of simplification: the display
// form (differences, quotients, unary minus and reciprocals, as a reader
// expects them), the expansion of products and integer powers of sums, and
// the common numeric factor of a sum.

#include <cstdint>

#include "formulon/rules/rule_support.h"

namespace tamrix::formulon {

// "@plus", display: a + (-2)*b + (-1)*c becomes a - 2*b - c. Terms that
// begin with a negative constant or a unary minus are subtracted; the sum is
// rebuilt left to right, so a - b + c is (a - b) + c. Declines when no term
// is subtracted.
class DifferenceFormRule final : public EntryRule {
 public:
  explicit DifferenceFormRule(const RuleEntries& entries) : EntryRule(ModeDisplay, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@times", display: the factors with a negative numeric exponent, and the
// reciprocals 1/b, go into a denominator: x*y^-2 becomes x / y^2.
class QuotientFormRule final : public EntryRule {
 public:
  explicit QuotientFormRule(const RuleEntries& entries) : EntryRule(ModeDisplay, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@times", display: a leading factor -1 becomes a unary minus on the next
// factor: (-1)*x is -x, (-1)*x*y is (-x)*y, (-1)*(a/b) is (-a)/b. A product
// of -1 alone is -1.
class LeadingMinusOneRule final : public EntryRule {
 public:
  explicit LeadingMinusOneRule(const RuleEntries& entries) : EntryRule(ModeDisplay, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@pow", display: x^-1 becomes 1 / x.
class ReciprocalFormRule final : public EntryRule {
 public:
  explicit ReciprocalFormRule(const RuleEntries& entries) : EntryRule(ModeDisplay, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@times", expansion: a product with a sum among its factors becomes the
// sum of the products of every choice of one term per factor, the last
// factor varying fastest.
class ProductOfSumsRule final : public EntryRule {
 public:
  explicit ProductOfSumsRule(const RuleEntries& entries) : EntryRule(ModeExpand, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@pow", expansion: a sum to an integer power n from 2 to 12 becomes the
// multinomial sum: (a + b)^2 is a^2 + 2*a*b + b^2.
class PowerOfSumRule final : public EntryRule {
 public:
  explicit PowerOfSumRule(const RuleEntries& entries) : EntryRule(ModeExpand, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@plus", factoring: the common numeric factor of the terms' coefficients
// comes out: 6*x + 9*y is 3*(2*x + 3*y), 2/3*x + 4/9*y is 2/3*(x + 2/3*y).
// Inside an expansion, which would multiply it out again, it declines.
class CommonNumericFactorRule final : public EntryRule {
 public:
  explicit CommonNumericFactorRule(const RuleEntries& entries) : EntryRule(ModeFactor, entries) {}
  int32_t apply(RewriteContext& context) override;
};

}  // namespace tamrix::formulon
