#pragma once
// The second factoring rule of sums: every non-integer factor that all terms
// share comes out in front, x*y + x*z is x*(y + z). It runs after the common
// numeric factor, so between them "@factor" takes both numbers and symbolic
// factors out of a sum.

#include <cstdint>

#include "formulon/rules/rule_support.h"

namespace tamrix::formulon {

// "@plus", factoring. The factors of every product are in canonical order,
// so the shared factors are found by one merge walk with a cursor per term.
// x + x*y is x*(1 + y); x*y*z + x*y*w is x*y*(w + z). Declines when two or
// more terms are not products (x + y + x*y), when nothing but integers is
// shared (those are the numeric rule's), and inside an expansion.
class CommonSymbolicFactorRule final : public EntryRule {
 public:
  explicit CommonSymbolicFactorRule(const RuleEntries& entries) : EntryRule(ModeFactor, entries) {}
  int32_t apply(RewriteContext& context) override;
};

}  // namespace tamrix::formulon
