/*
 * Rewrites applications of lags, differences, moving sums and percentage changes on the expression
 * tree, either into another form of the same function or into sums, products and powers over
 * shifted copies of the operand. Each rule tests the shape of the node first and answers 0 with
 * the tree untouched when it does not fit. Otherwise it changes the tree, leaves context.node on
 * the node that now stands there and answers 1. The operand itself is moved into the result, and
 * only its lagged occurrences are copies. ExpandTimeRule writes nothing out: it flags nodes with
 * ModeTimeExpand and steps aside.
 */
#include "formulon/rules/time_series_rules.h"

#include <limits>

namespace tamrix::formulon {
namespace {

using rules::applicationOf;
using rules::integerValue;
using rules::isIntegerNode;
using rules::isIntegerValue;
using rules::isPlain;
using rules::isPlainApplication;
using rules::replaceInContext;
using rules::rewrap;

constexpr int32_t kAllKinds = 0x7FFFFFFF;

// An integer operand whose negation exists: the shift of a lag, a span or
// a window.
bool isShiftInteger(const ExprNode* n) {
  return isIntegerNode(n) && integerValue(n) != std::numeric_limits<int32_t>::min();
}

// The operand, detached, takes the place of the node in the context.
int32_t promote(RewriteContext& context, ExprNode* operand) {
  detach(operand);
  return replaceInContext(context, operand);
}

// x + (-1)*x(-s): one factor (1 - L^s) applied to x.
ExprNode* seasonalDifference(ExprNode* x, int32_t s, const RuleEntries& e) {
  // With s = 4 this yields x + (-1)*x(-4). s must have passed isShiftInteger, since it is negated
  // here.
  ExprNode* shifted = copyShifted(x, -s);
  return applicationOf(e.plus, {x, applicationOf(e.times, {new IntegerNode(-1), shifted})});
}

}  // namespace

// The shift is made inside x itself, so no copy is needed: a second operand of 2 shifts x by -2,
// and x then replaces the application.
int32_t LagRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 2 || !isShiftInteger(n->lastChild)) return 0;
  ExprNode* x = n->firstChild;
  shiftTime(x, -integerValue(n->lastChild));
  return promote(context, x);
}

int32_t LagByListRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 2 || !isPlain(n->lastChild, entries_.list)) return 0;
  ExprNode* list = n->lastChild;
  liftOverParent(list);
  context.node = list;
  return 1;
}

// Supplies the order 1 when it is absent and drops orders of 0 that do nothing: (x) becomes (x,
// 1), while (x, 0) and (x, 0, 0) become x.
int32_t DifferenceNormalFormRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n)) return 0;
  if (n->childCount == 1) {
    appendChild(n, new IntegerNode(1));
    return 1;
  }
  if (n->childCount < 2) return 0;
  ExprNode* x = n->firstChild;
  ExprNode* order = x->next;
  if (n->childCount == 2 && isIntegerValue(order, 0)) return promote(context, x);
  if (n->childCount == 3 && isIntegerValue(order, 0) && isIntegerNode(n->lastChild)) {
    const int32_t span = integerValue(n->lastChild);
    if (span == 0) return promote(context, x);
    if (span == 1) {
      // Without the 0, the span 1 slides into the order's place: (x, 0, 1) becomes (x, 1), as one
      // difference over one period is a first difference.
      deleteTree(order);
      return 1;
    }
  }
  return 0;
}

int32_t NestedDifferencesRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount < 2) return 0;
  ExprNode* inner = n->firstChild;
  if (!isPlain(inner, entries_.d) || inner->childCount < 2) return 0;
  ExprNode* outerOrder = inner->next;
  // The outer order must leave before the splice, or it would end up among the spans. d(d(x, 1,
  // 4), 2, 12) becomes d(x, 2 + 1, 4, 12), with the sum of orders left as a node.
  detach(outerOrder);
  ExprNode* innerOrder = inner->firstChild->next;
  rewrap(innerOrder, [&](ExprNode* p) { return applicationOf(entries_.plus, {outerOrder, p}); });
  spliceOperands(inner);
  return 1;
}

int32_t DifferenceSpansFormRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount <= 3) return 0;
  // Spans are taken from the end, so the last one lands innermost: (x, n, 4, 12) becomes (d(x, 0,
  // 12), n, 4). Each turn removes one operand and wraps the first in place, so the loop ends at
  // three.
  while (n->childCount > 3) {
    ExprNode* span = n->lastChild;
    detach(span);
    rewrap(n->firstChild, [&](ExprNode* x) {
      return applicationOf(entries_.d, {x, new IntegerNode(0), span});
    });
  }
  return 1;
}

int32_t DifferenceOrderOneFormRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 2 || !isIntegerValue(n->lastChild, 1)) return 0;
  deleteTree(n->lastChild);
  return 1;
}

int32_t DifferenceOfLogFormRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount < 1) return 0;
  ExprNode* log = n->firstChild;
  // A log with another number of operands is refused, because splicing it would push its extra
  // operand into the place of the order.
  if (!isPlain(log, entries_.log) || log->childCount != 1) return 0;
  spliceOperands(log);
  static_cast<ApplyNode*>(n)->entry = entries_.dlog;
  return 1;
}

int32_t DifferenceWriteOutRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount < 2) return 0;
  for (const ExprNode* c = n->firstChild->next; c != nullptr; c = c->next) {
    if (!isShiftInteger(c)) return 0;
  }
  // The coefficients (-1)^i C(n, i) must fit in 32 bits: that bounds the
  // order, and with it the number of terms, before anything changes.
  const int32_t order = integerValue(n->firstChild->next);
  if (order > kMaxWrittenOutLength) return 0;
  for (int64_t c = 1, i = 1; i <= order; ++i) {
    // The division is exact, and the product cannot overflow 64 bits because c was held to 32 bits
    // on the turn before. Order 3 gives -3, 3, -1.
    c = -(c * (order - i + 1) / i);
    if (c > std::numeric_limits<int32_t>::max() || c < std::numeric_limits<int32_t>::min()) return 0;
  }

  bool removedSpan = false;
  // Spans go before the order, each turning the first operand y into y + (-1)*y(-s), so every span
  // doubles the occurrences of x.
  while (n->childCount > 2) {
    ExprNode* span = n->lastChild;
    const int32_t s = integerValue(span);
    deleteTree(span);
    rewrap(n->firstChild, [&](ExprNode* x) { return seasonalDifference(x, s, entries_); });
    removedSpan = true;
  }
  // An order of 0 or less stays on the node. Answering 0 when no span was removed keeps the rule
  // from reporting a rewrite again on its own result.
  if (order <= 0) {
    if (!removedSpan) return 0;
    n->firstChild->flags &= ~NodeDone;
    return 1;
  }
  ExprNode* x = n->firstChild;
  detach(x);
  ExprNode* sum = applicationOf(entries_.plus, {});
  int64_t c = 1;
  for (int32_t i = 1; i <= order; ++i) {
    c = -(c * (order - i + 1) / i);
    appendChild(
        sum, applicationOf(entries_.times, {new IntegerNode(static_cast<int32_t>(c)), copyShifted(x, -i)}));
  }
  // x itself is the term for i = 0, with coefficient 1. Order 2 gives x + (-2)*x(-1) + 1*x(-2).
  prependChild(sum, x);
  return replaceInContext(context, sum);
}

// Only the first operand is wrapped and the entry exchanged, so order and spans keep their places;
// DifferenceOfLogFormRule goes the other way.
int32_t LogDifferenceRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount < 1) return 0;
  rewrap(n->firstChild, [&](ExprNode* x) { return applicationOf(entries_.log, {x}); });
  static_cast<ApplyNode*>(n)->entry = entries_.d;
  return 1;
}

int32_t MovingSumWriteOutRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 2 || !isIntegerNode(n->lastChild)) return 0;
  const int32_t length = integerValue(n->lastChild);
  // A window holds at least the current period, and the upper bound limits the copies made. Length
  // 3 gives x + 1*x(-1) + 1*x(-2), times 3^(-1) for the average.
  if (length <= 0 || length > kMaxWrittenOutLength) return 0;
  ExprNode* x = n->firstChild;
  detach(x);
  ExprNode* sum = applicationOf(entries_.plus, {x});
  for (int32_t i = 1; i < length; ++i) {
    appendChild(sum, applicationOf(entries_.times, {new IntegerNode(1), copyShifted(x, -i)}));
  }
  if (!average_) return replaceInContext(context, sum);
  ExprNode* reciprocal = applicationOf(entries_.pow, {new IntegerNode(length), new IntegerNode(-1)});
  return replaceInContext(context, applicationOf(entries_.times, {sum, reciprocal}));
}

int32_t PercentChangeWriteOutRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n)) return 0;
  int32_t shift = 1;
  if (kind_ == PercentChange::OnePeriod) {
    if (n->childCount != 1) return 0;
  } else {
    if (n->childCount != 2 || !isShiftInteger(n->lastChild)) return 0;
    // The annualised form keeps the shift of 1, as its second operand is the exponent and not a
    // lag.
    if (kind_ == PercentChange::OverPeriods) shift = integerValue(n->lastChild);
  }
  ExprNode* x = n->firstChild;
  detach(x);
  const auto reciprocalOfLagged = [&] {
    return applicationOf(entries_.pow, {copyShifted(x, -shift), new IntegerNode(-1)});
  };
  if (kind_ == PercentChange::Annualised) {
    ExprNode* periods = n->lastChild;
    detach(periods);
    ExprNode* ratio = applicationOf(entries_.times, {x, reciprocalOfLagged()});
    ExprNode* compounded = applicationOf(entries_.pow, {ratio, periods});
    // With x = 105 after 100 and 4 periods this is 1.05^4 - 1, about 0.2155. The other kinds give
    // 5/100 = 0.05, a fraction not scaled to percent.
    return replaceInContext(context, applicationOf(entries_.plus, {compounded, new IntegerNode(-1)}));
  }
  ExprNode* reciprocal = reciprocalOfLagged();
  ExprNode* change = applicationOf(
      entries_.plus, {x, applicationOf(entries_.times, {new IntegerNode(-1), copyShifted(x, -shift)})});
  return replaceInContext(context, applicationOf(entries_.times, {change, reciprocal}));
}

int32_t ExpandTimeRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n)) return 0;
  if (n->childCount == 1) {
    ExprNode* e = n->firstChild;
    setFlagsOfKind(e, kAllKinds, ModeTimeExpand);
    clearFlagsOfKind(e, kAllKinds, NodeDone);
    return promote(context, e);
  }
  if (n->childCount != 2) return 0;
  ExprNode* v = n->lastChild;
  const ExprNode* symbols = v;
  if (isPlain(v, entries_.list)) {
    // The whole list is checked before anything is detached, so one element that is not a symbol
    // leaves the node as it was.
    for (const ExprNode* c = v->firstChild; c != nullptr; c = c->next) {
      if (c->kind() != KindSymbol) return 0;
    }
    symbols = v->firstChild;
  } else if (v->kind() != KindSymbol) {
    return 0;
  }
  detach(v);
  ExprNode* e = n->firstChild;
  // symbols points into v, so v may be deleted only after the marking. An empty list marks
  // nothing, and e is still promoted.
  if (symbols != nullptr) (void)markIfContains(e, symbols, ModeTimeExpand, ~NodeDone);
  deleteTree(v);
  return promote(context, e);
}

}  // namespace tamrix::formulon
