#pragma once
// The code rules that make arithmetic canonical: constant folding, like
// terms and like factors, the power laws, the logical connectives, log and
// exp of constants, and the primitive forms in which subtraction, division
// and the signs become sums, products and powers. Each keeps the contract
// of every code rule: it sees an application whose operands are rewritten,
// answers 1 exactly when it changed the tree, and leaves the applications
// it builds without the done mark.
//
// None of them acts on an application with derivative orders: a marked
// application stands for a derivative of its function, not the function.

#include <cstdint>

#include "formulon/functions/rewrite_rule.h"

namespace tamrix::formulon {

class FunctionEntry;

// The entries the rules recognise and build applications of.
struct ArithmeticEntries {
  FunctionEntry* plus = nullptr;
  FunctionEntry* times = nullptr;
  FunctionEntry* pow = nullptr;
};

// A rule that knows the arithmetic entries.
class ArithmeticRule : public RewriteRule {
 public:
  ArithmeticRule(uint32_t mask, const ArithmeticEntries& entries) : RewriteRule(mask), entries_(entries) {}

 protected:
  ArithmeticEntries entries_;
};

// "@plus": numeric constants at the front folded into one; a zero dropped
// when other terms follow; no operands give 0.
class SumFoldingRule final : public ArithmeticRule {
 public:
  explicit SumFoldingRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@plus": runs of terms that differ only in their numeric coefficient
// become one product with a sum of coefficients: x + x is (1 + 1)*x.
class LikeTermsRule final : public ArithmeticRule {
 public:
  explicit LikeTermsRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@times": numeric constants folded into one; a zero constant makes the
// product 0, a one is dropped when other factors follow; no operands give 1.
class ProductFoldingRule final : public ArithmeticRule {
 public:
  explicit ProductFoldingRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@times": (-1)*(a + b) becomes (-1)*a + (-1)*b.
class MinusOneOverSumRule final : public ArithmeticRule {
 public:
  explicit MinusOneOverSumRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@times": runs of factors with one base become one power with a sum of
// exponents: x*x is x^(1 + 1).
class LikeFactorsRule final : public ArithmeticRule {
 public:
  explicit LikeFactorsRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@pow": powers of constants (exact where the rational power is), x^0,
// x^1, 0^x and 1^x.
class PowerFoldingRule final : public ArithmeticRule {
 public:
  explicit PowerFoldingRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@pow": (a^b)^c becomes a^(b*c) where the law holds for every a: c an
// integer, or b an integer or finite rational with an odd numerator. So
// (x^2)^3 is x^6, while (x^2)^(1/2), which is |x|, stays.
class PowerOfPowerRule final : public ArithmeticRule {
 public:
  explicit PowerOfPowerRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@pow": (x*y)^n for an integer n becomes x^n * y^n.
class PowerOfProductRule final : public ArithmeticRule {
 public:
  explicit PowerOfProductRule(const ArithmeticEntries& entries) : ArithmeticRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

// "@and" and "@or" of logical constants: the neutral constant (true for
// "@and", false for "@or") is dropped, the other one decides the whole.
class LogicalConstantsRule final : public RewriteRule {
 public:
  // neutral: 1 for "@and", 0 for "@or".
  explicit LogicalConstantsRule(int32_t neutral) : RewriteRule(ModeSimplify), neutral_(neutral) {}
  int32_t apply(RewriteContext& context) override;

 private:
  int32_t neutral_;
};

// "log": log(1) is 0 and the log of a real is folded; "exp": exp(0) is 1
// and exp of a real is folded. Other operands stay symbolic.
class LogOfConstantRule final : public RewriteRule {
 public:
  LogOfConstantRule() : RewriteRule(ModeSimplify) {}
  int32_t apply(RewriteContext& context) override;
};

class ExpOfConstantRule final : public RewriteRule {
 public:
  ExpOfConstantRule() : RewriteRule(ModeSimplify) {}
  int32_t apply(RewriteContext& context) override;
};

// Primitive forms. "@UnaryPlus"(a) is a; "@UnaryMinus"(a) is (-1)*a;
// "@minus"(a, b, c ...) is a + (-1)*b + (-1)*c ...; "@divide"(a, b, c ...)
// is a * b^-1 * c^-1 .... Applications without the operands these need
// (which no operator syntax makes) stay as they are.
class UnaryPlusRule final : public ArithmeticRule {
 public:
  explicit UnaryPlusRule(const ArithmeticEntries& entries) : ArithmeticRule(ModePrimitive, entries) {}
  int32_t apply(RewriteContext& context) override;
};

class UnaryMinusRule final : public ArithmeticRule {
 public:
  explicit UnaryMinusRule(const ArithmeticEntries& entries) : ArithmeticRule(ModePrimitive, entries) {}
  int32_t apply(RewriteContext& context) override;
};

class DifferenceRule final : public ArithmeticRule {
 public:
  explicit DifferenceRule(const ArithmeticEntries& entries) : ArithmeticRule(ModePrimitive, entries) {}
  int32_t apply(RewriteContext& context) override;
};

class QuotientRule final : public ArithmeticRule {
 public:
  explicit QuotientRule(const ArithmeticEntries& entries) : ArithmeticRule(ModePrimitive, entries) {}
  int32_t apply(RewriteContext& context) override;
};

}  // namespace tamrix::formulon
