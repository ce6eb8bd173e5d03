#pragma once
// The entries the display, time-series and derivative rules recognise and
// build applications of, and the small tree helpers those rules share.

#include <cstdint>
#include <initializer_list>

#include "formulon/functions/rewrite_rule.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"

namespace tamrix::formulon {

class FunctionEntry;

struct RuleEntries {
  FunctionEntry* list = nullptr;
  FunctionEntry* plus = nullptr;
  FunctionEntry* minus = nullptr;
  FunctionEntry* times = nullptr;
  FunctionEntry* divide = nullptr;
  FunctionEntry* unaryMinus = nullptr;
  FunctionEntry* pow = nullptr;
  FunctionEntry* log = nullptr;
  FunctionEntry* recode = nullptr;
  FunctionEntry* lag = nullptr;
  FunctionEntry* d = nullptr;
  FunctionEntry* dlog = nullptr;
  FunctionEntry* deriv = nullptr;
  FunctionEntry* assign = nullptr;
  FunctionEntry* eq = nullptr;
  FunctionEntry* movav = nullptr;
  FunctionEntry* movsum = nullptr;
  FunctionEntry* pch = nullptr;
};

// A rule that knows the entries.
class EntryRule : public RewriteRule {
 public:
  EntryRule(uint32_t mask, const RuleEntries& entries) : RewriteRule(mask), entries_(entries) {}

 protected:
  RuleEntries entries_;
};

namespace rules {

// An application of `entry` without derivative orders.
inline bool isPlain(const ExprNode* n, const FunctionEntry* entry) {
  const ApplyNode* a = asApply(n);
  return a != nullptr && a->entry == entry && a->derivOrders == 0;
}

// An application of any entry without derivative orders.
inline bool isPlainApplication(const ExprNode* n) {
  const ApplyNode* a = asApply(n);
  return a != nullptr && a->derivOrders == 0;
}

inline bool isIntegerNode(const ExprNode* n) { return n != nullptr && n->kind() == KindInteger; }

inline int32_t integerValue(const ExprNode* n) { return static_cast<const IntegerNode*>(n)->value; }

inline bool isIntegerValue(const ExprNode* n, int32_t value) {
  return isIntegerNode(n) && integerValue(n) == value;
}

inline bool isNumber(const ExprNode* n) { return n != nullptr && (n->kind() & kNumberKinds) != 0; }

// A new application of entry to the given detached operands, without the
// done mark.
inline ExprNode* applicationOf(FunctionEntry* entry, std::initializer_list<ExprNode*> operands) {
  ExprNode* a = new ApplyNode(entry);
  for (ExprNode* c : operands) appendChild(a, c);
  return a;
}

// True when the node is rewritten for expansion as well, as the argument of
// "@factor" inside "@expand" or the other way round is. A factoring rule
// then leaves the sum alone: the product it made would be multiplied out
// again at once, and the two modes would undo each other without end.
inline bool insideExpansion(const RewriteContext& context) {
  return ((context.mode | (context.node->flags & kNodeModeBits)) & ModeExpand) != 0;
}

// Replaces the node in the context by `replacement` (detached) and answers 1.
inline int32_t replaceInContext(RewriteContext& context, ExprNode* replacement) {
  replaceNode(context.node, replacement);
  context.node = replacement;
  return 1;
}

// The operand at `position` (from 0); null past the end.
inline ExprNode* operandAt(const ExprNode* n, int32_t position) {
  ExprNode* c = n->firstChild;
  for (int32_t i = 0; i < position && c != nullptr; ++i) c = c->next;
  return c;
}

// A deep copy without the done mark on its root, so that the engine looks
// at it again.
inline ExprNode* freshCopy(const ExprNode* n) {
  ExprNode* copy = deepCopy(n, false);
  copy->flags &= ~NodeDone;
  return copy;
}

// x, an operand, is replaced in its place by what `wrap` makes of it (wrap
// receives x detached and answers a detached node).
template <class Wrap>
void rewrap(ExprNode* x, Wrap&& wrap) {
  ExprNode* holder = new VoidNode();
  swapPlaces(holder, x);
  ExprNode* wrapped = wrap(x);
  replaceNode(holder, wrapped);
}

}  // namespace rules
}  // namespace tamrix::formulon
