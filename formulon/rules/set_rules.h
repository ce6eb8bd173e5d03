#pragma once
// Lists as ordered sets: the host keeps lists of variables, regressors and
// the symbols of equations as "@list" applications, and these functions
// sort and combine them. Elements are ordered and compared by the canonical
// order of trees, so two elements are the same element only when they have
// the same structure: 2 and 2.0 differ, and so do x and x(-1); constants
// sort before symbols.
//
// An argument that is a list contributes its elements, any other argument
// is one element; only one level of lists is opened. Results are built from
// the arguments' own nodes, moved rather than copied.

#include <cstdint>

#include "formulon/rules/rule_support.h"

namespace tamrix::formulon {

enum class SetOperation {
  Sort,          // "@sort"(e): e with its elements sorted when it is a list
  Join,          // "@join"(...): all elements in argument order
  Union,         // "@union"(...): the sorted distinct elements of all arguments
  Intersection,  // "@intersection"(...): the sorted distinct elements every argument holds
  Complement,    // "@complement"(a, b...): the sorted distinct elements of a in none of the b
};

class SetRule final : public EntryRule {
 public:
  SetRule(const RuleEntries& entries, SetOperation operation)
      : EntryRule(ModeSimplify, entries), operation_(operation) {}
  int32_t apply(RewriteContext& context) override;

 private:
  int32_t sort(RewriteContext& context);
  int32_t join(RewriteContext& context, bool distinct);
  int32_t intersection(RewriteContext& context);
  int32_t complement(RewriteContext& context);

  SetOperation operation_;
};

// "@test"(l1, l2, ...), a test on argument lists that never reports a
// rewrite (the engine takes the node as it is afterwards, with its operands
// changed). It looks for an element common to the arguments, walking a
// cursor per argument through its operands in a min-heap ordered by the
// current elements; when it finds one it deletes the further common
// elements that follow it in the arguments that share them, and puts the
// placeholder #1 in place of the first common element of each argument that
// matched to the end. With fewer than two arguments it leaves them alone.
class ListTestRule final : public EntryRule {
 public:
  explicit ListTestRule(const RuleEntries& entries) : EntryRule(ModeSimplify, entries) {}
  int32_t apply(RewriteContext& context) override;
};

}  // namespace tamrix::formulon
