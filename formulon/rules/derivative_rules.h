#pragma once
// Symbolic differentiation by rewriting "@deriv"(e, v). The rules take the
// derivative apart step by step: lists (gradients), sums, products, powers
// and "@recode" by their own laws, every other function by the chain rule,
// which leaves a marked application such as "@sin"[1](x) for the function
// table's templates to resolve. What no template resolves stays marked and
// "@HasUnknownDerivs" finds it. The variable is a symbol; a lagged symbol
// y(-1) is a variable of its own.
//
// "@deriv" hands its operands the time-expansion mode, so lags,
// differences and moving sums are written out before they are
// differentiated.

#include <cstdint>

#include "formulon/rules/rule_support.h"

namespace tamrix::formulon {

// Bits of the gradient's symbol set: a symbol sets bit (hash mod 8192).
inline constexpr int32_t kGradientBits = 8192;

// The rules in their order of trial on "@deriv".
enum class DerivativeLaw {
  Lists,             // "@deriv"({f, g}, v) and "@deriv"(e, {x, y})
  Sums,              // (a + b)' = a' + b'
  Products,          // constant factors out, then the product rule
  Powers,            // a^b by which of a and b contain v
  Conditional,       // "@recode"(c, x, y)' = "@recode"(c, x', y')
  ChainRule,         // f(a...)' = sum of f[..1..](a...) * a_i'
  Trivial,           // v' = 1; a constant's derivative is 0
  SeveralVariables,  // "@deriv"(e, x, y) = "@deriv"("@deriv"(e, x), y)
};

class DerivativeRule final : public EntryRule {
 public:
  DerivativeRule(const RuleEntries& entries, DerivativeLaw law)
      : EntryRule(ModeSimplify, entries), law_(law) {}
  int32_t apply(RewriteContext& context) override;

 private:
  int32_t lists(RewriteContext& context);
  int32_t sums(RewriteContext& context);
  int32_t products(RewriteContext& context);
  int32_t powers(RewriteContext& context);
  int32_t conditional(RewriteContext& context);
  int32_t chainRule(RewriteContext& context);
  int32_t trivial(RewriteContext& context);
  int32_t severalVariables(RewriteContext& context);

  DerivativeLaw law_;
};

// "@HasUnknownDerivs"(e): true when some application of e is marked with
// derivative orders that no template resolved, else false.
class HasUnknownDerivsRule final : public RewriteRule {
 public:
  HasUnknownDerivsRule() : RewriteRule(ModeSimplify) {}
  int32_t apply(RewriteContext& context) override;
};

}  // namespace tamrix::formulon
