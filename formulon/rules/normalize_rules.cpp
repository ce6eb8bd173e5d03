/*
 * Solves an equation for a symbol by rewriting its tree in place, and turns an equation into an
 * expression to be set to zero. A NormalizeRule performs the single step it was built with, and
 * answers 1 after a change or 0 when it declines. NormalizeVariableRule supplies the second
 * operand, without which those steps do not apply. Operands are moved, not copied, so each is
 * detached or swapped out before it is placed elsewhere. Changed nodes lose NodeDone so that the
 * engine simplifies them again.
 */
#include "formulon/rules/normalize_rules.h"

#include <cassert>

#include "formulon/names/symbol_table.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

using rules::applicationOf;
using rules::isPlain;
using rules::isPlainApplication;
using rules::replaceInContext;
using rules::rewrap;

// The part of a sum or product left on the left side: its other operands,
// which the engine simplifies again.
ExprNode* takeRest(ExprNode* side, ExprNode* kept) {
  // The side is still in the equation here and kept is already detached: the swap puts kept on the
  // left and leaves side loose, holding only the other operands.
  swapPlaces(kept, side);
  side->flags &= ~NodeDone;
  return side;
}

// The first operand of n that contains v; null when none does.
ExprNode* firstHolding(const ExprNode* n, const ExprNode* v) {
  for (ExprNode* c = n->firstChild; c != nullptr; c = c->next) {
    if (containsSymbol(c, v)) return c;
  }
  return nullptr;
}

}  // namespace

void InverseFunctions::addPair(FunctionEntry* f, FunctionEntry* g) {
  assert(count_ + 2 <= kCapacity && "too many inverse pairs");
  // A pair is entered whole or not at all. With 40 positions the twentieth pair still fits (38 +
  // 2); a further one is dropped when asserts are compiled out.
  if (f == nullptr || g == nullptr || count_ + 2 > kCapacity) return;
  from_[count_] = f;
  to_[count_++] = g;
  from_[count_] = g;
  to_[count_++] = f;
}

FunctionEntry* InverseFunctions::inverseOf(const FunctionEntry* f) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (from_[i] == f) return to_[i];
  }
  return nullptr;
}

int32_t NormalizeRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 2) return 0;
  ExprNode* equation = n->firstChild;
  const ExprNode* v = n->lastChild;
  if (!isPlain(equation, entries_.assign) || equation->childCount != 2 || v->kind() != KindSymbol) return 0;
  switch (step_) {
    case NormalizeStep::Inversion: return inversion(context, equation, v);
    case NormalizeStep::InverseFunction: return inverseFunction(equation, v);
    case NormalizeStep::TimeSeriesLeftSide: return timeSeriesLeftSide(context, equation);
    case NormalizeStep::SwapSides: return swapSides(equation, v);
  }
  return 0;
}

int32_t NormalizeRule::inversion(RewriteContext& context, ExprNode* equation, const ExprNode* v) {
  ExprNode* left = equation->firstChild;
  ExprNode* right = equation->lastChild;
  // Tested before any move, so a solved equation is not taken apart further.
  if (equals(left, v)) {
    // Solved only when the right side no longer holds v: y = x*y is no
    // solution for y.
    if (containsSymbol(right, v)) return 0;
    detach(equation);
    return replaceInContext(context, equation);
  }

  if (isPlain(left, entries_.plus) || isPlain(left, entries_.times)) {
    const bool sum = isPlain(left, entries_.plus);
    // Only the first operand holding v stays. With y + x*y = b the term x*y moves right, and the
    // test above then refuses y = (-1)*(x*y) + b as a solution.
    ExprNode* term = firstHolding(left, v);
    if (term == nullptr) return 0;
    detach(term);
    ExprNode* rest = takeRest(left, term);
    // For v = y, y + a = b becomes y = (-1)*a + b, and 4*y = 12 becomes y = 4^(-1)*12, which is 3.
    rewrap(right, [&](ExprNode* r) {
      if (sum)
        return applicationOf(entries_.plus, {applicationOf(entries_.times, {new IntegerNode(-1), rest}), r});
      return applicationOf(entries_.times, {applicationOf(entries_.pow, {rest, new IntegerNode(-1)}), r});
    });
  } else if (isPlain(left, entries_.pow) && left->childCount == 2) {
    ExprNode* base = left->firstChild;
    ExprNode* exponent = left->lastChild;
    if (containsSymbol(base, v)) {
      // Both operands must leave the power before it is replaced, since each is used again: y^2 =
      // b becomes y = b^(2^(-1)).
      detach(base);
      detach(exponent);
      replaceNode(left, base);
      rewrap(right, [&](ExprNode* r) {
        return applicationOf(entries_.pow, {r, applicationOf(entries_.pow, {exponent, new IntegerNode(-1)})});
      });
    } else if (containsSymbol(exponent, v)) {
      detach(base);
      detach(exponent);
      replaceNode(left, exponent);
      // Here v is only in the exponent: a^y = b becomes y = log(b)*log(a)^(-1).
      rewrap(right, [&](ExprNode* r) {
        ExprNode* logBase = applicationOf(entries_.log, {base});
        return applicationOf(entries_.times, {applicationOf(entries_.log, {r}),
                                              applicationOf(entries_.pow, {logBase, new IntegerNode(-1)})});
      });
    } else {
      return 0;
    }
  } else {
    return 0;
  }
  equation->flags &= ~NodeDone;
  // Read again from the equation, because left may no longer be the node standing there.
  equation->firstChild->flags &= ~NodeDone;
  return 1;
}

int32_t NormalizeRule::inverseFunction(ExprNode* equation, const ExprNode* v) {
  ExprNode* left = equation->firstChild;
  ApplyNode* f = asApply(left);
  // A v that occurs only in a later operand does not count, as just the first operand is inverted.
  if (f == nullptr || f->derivOrders != 0 || f->firstChild == nullptr || !containsSymbol(f->firstChild, v)) {
    return 0;
  }
  FunctionEntry* inverse = inverses_.inverseOf(f->entry);
  if (inverse == nullptr) return 0;
  // f(u, p...) = r becomes u = g(r, p...): the node of f becomes g, with r in
  // u's place, and changes sides with u.
  ExprNode* u = f->firstChild;
  ExprNode* right = equation->lastChild;
  // With the right side out, the equation holds only its left side, so appending f at the end
  // makes it the new right side. Thus log(y) = b becomes y = exp(b).
  detach(right);
  swapPlaces(right, u);
  f->entry = inverse;
  f->flags &= ~NodeDone;
  swapPlaces(u, f);
  appendChild(equation, f);
  equation->flags &= ~NodeDone;
  return 1;
}

int32_t NormalizeRule::timeSeriesLeftSide(RewriteContext& context, ExprNode* equation) {
  ExprNode* left = equation->firstChild;
  RewriteRule* writeOut = nullptr;
  if (isPlain(left, entries_.d)) {
    writeOut = &differenceWriteOut_;
  } else if (isPlain(left, entries_.pch)) {
    writeOut = &percentChangeWriteOut_;
  } else if (isPlain(left, entries_.movsum)) {
    writeOut = &movingSumWriteOut_;
  } else if (isPlain(left, entries_.movav)) {
    writeOut = &movingAverageWriteOut_;
  } else {
    return 0;
  }
  // Applied directly, whatever the mode of the pass.
  RewriteContext side{left, ModeTimeExpand, context.depth + 2};
  if (writeOut->apply(side) == 0) return 0;
  side.node->flags &= ~NodeDone;
  equation->flags &= ~NodeDone;
  return 1;
}

int32_t NormalizeRule::swapSides(ExprNode* equation, const ExprNode* v) {
  ExprNode* left = equation->firstChild;
  // After a swap v is on the left, so this test keeps the step from swapping back. It also
  // declines when both sides hold v, or neither does.
  if (containsSymbol(left, v) || !containsSymbol(equation->lastChild, v)) return 0;
  detach(left);
  appendChild(equation, left);
  equation->flags &= ~NodeDone;
  return 1;
}

int32_t NormalizeVariableRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 1) return 0;
  const SymbolNode* variable = findSymbolOfClass(n->firstChild, SymSeries);
  if (variable == nullptr) variable = findSymbolOfClass(n->firstChild, kSymbolClassMask);
  if (variable == nullptr) return 0;
  // The node now has two operands, so this rule cannot apply to it a second time.
  appendChild(n, variable->shallowCopy());
  return 1;
}

int32_t ImplicitRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 1) return 0;
  ExprNode* operand = n->firstChild;
  if (isPlain(operand, entries_.assign) && operand->childCount == 2) {
    // The equation's own node becomes the sum, with the left side kept as its first term: y := 3
    // turns into y + (-1)*3.
    static_cast<ApplyNode*>(operand)->entry = entries_.plus;
    rewrap(operand->lastChild, [&](ExprNode* r) {
      return applicationOf(entries_.times, {new IntegerNode(-1), r});
    });
    operand->flags &= ~NodeDone;
  }
  detach(operand);
  return replaceInContext(context, operand);
}

}  // namespace tamrix::formulon
