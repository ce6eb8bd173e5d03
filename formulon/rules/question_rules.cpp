#include "formulon/rules/question_rules.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/rules/element_order.h"
#include "formulon/support/scratch_array.h"
#include "formulon/tree/tree_queries.h"
#include "formulon/tree/tree_walk.h"

namespace tamrix::formulon {
namespace {

using rules::applicationOf;
using rules::isIntegerNode;
using rules::isPlain;
using rules::isPlainApplication;
using rules::replaceInContext;

// The question node with exactly `count` operands, else null.
ExprNode* questionWith(RewriteContext& context, int32_t count) {
  ExprNode* n = context.node;
  return isPlainApplication(n) && n->childCount == count ? n : nullptr;
}

int32_t answerLogical(RewriteContext& context, bool value) {
  return replaceInContext(context, new LogicalNode(value ? 1 : 0));
}

// The operand, detached, takes the question's place.
int32_t answerWith(RewriteContext& context, ExprNode* operand) {
  detach(operand);
  return replaceInContext(context, operand);
}

// The variables of v: the operands of a list, else v itself.
class Variables {
 public:
  Variables(const ExprNode* v, const FunctionEntry* list)
      : first_(isPlain(v, list) ? v->firstChild : v), count_(isPlain(v, list) ? v->childCount : 1) {}
  [[nodiscard]] int32_t count() const { return count_; }
  // The index of the first variable equal to n, or -1.
  [[nodiscard]] int32_t indexOf(const ExprNode* n) const {
    int32_t i = 0;
    for (const ExprNode* x = first_; x != nullptr && i < count_; x = x->next, ++i) {
      if (equals(x, n)) return i;
    }
    return -1;
  }
  [[nodiscard]] const ExprNode* at(int32_t i) const {
    const ExprNode* x = first_;
    for (int32_t k = 0; k < i; ++k) x = x->next;
    return x;
  }

 private:
  const ExprNode* first_;
  int32_t count_;
};

bool isLinearIn(const ExprNode* e, const ExprNode* v, const RuleEntries& entries);

// A term of a sum (or the whole expression) that is an application.
bool linearTerm(const ExprNode* t, const ExprNode* v, const RuleEntries& entries) {
  if (t->kind() != KindApply) return true;
  if (!isPlain(t, entries.times)) return containsSymbol(t, v) == 0;
  const ExprNode* holder = nullptr;
  for (const ExprNode* f = t->firstChild; f != nullptr; f = f->next) {
    if (!containsSymbol(f, v)) continue;
    if (holder != nullptr) return false;
    holder = f;
  }
  return holder == nullptr || isLinearIn(holder, v, entries);
}

bool isLinearIn(const ExprNode* e, const ExprNode* v, const RuleEntries& entries) {
  if (e->kind() != KindApply) return true;
  if (isPlain(e, entries.plus)) {
    for (const ExprNode* t = e->firstChild; t != nullptr; t = t->next) {
      if (!linearTerm(t, v, entries)) return false;
    }
    return true;
  }
  if (isPlain(e, entries.times)) return linearTerm(e, v, entries);
  return containsSymbol(e, v) == 0;
}

bool isPolynomialIn(const ExprNode* e, const ExprNode* v, const RuleEntries& entries);

// A factor of a term: free of v, or a polynomial in it, a power only with a
// non-negative integer exponent (its base examined in its place).
bool polynomialFactor(const ExprNode* f, const ExprNode* v, const RuleEntries& entries) {
  if (!containsSymbol(f, v)) return true;
  if (isPlain(f, entries.pow)) {
    // A power of other than two operands has no base and exponent to
    // examine: it is not a polynomial, which also ends the test.
    if (f->childCount != 2) return false;
    const ExprNode* exponent = f->lastChild;
    if (!isIntegerNode(exponent) || rules::integerValue(exponent) < 0) return false;
    return isPolynomialIn(f->firstChild, v, entries);
  }
  return isPolynomialIn(f, v, entries);
}

bool polynomialTerm(const ExprNode* t, const ExprNode* v, const RuleEntries& entries) {
  if (t->kind() != KindApply) return true;
  if (isPlain(t, entries.times)) {
    for (const ExprNode* f = t->firstChild; f != nullptr; f = f->next) {
      if (!polynomialFactor(f, v, entries)) return false;
    }
    return true;
  }
  if (isPlain(t, entries.pow)) return polynomialFactor(t, v, entries);
  return containsSymbol(t, v) == 0;
}

bool isPolynomialIn(const ExprNode* e, const ExprNode* v, const RuleEntries& entries) {
  if (e->kind() != KindApply) return true;
  if (isPlain(e, entries.plus)) {
    for (const ExprNode* t = e->firstChild; t != nullptr; t = t->next) {
      if (!polynomialTerm(t, v, entries)) return false;
    }
    return true;
  }
  if (isPlain(e, entries.times) || isPlain(e, entries.pow)) return polynomialTerm(e, v, entries);
  return containsSymbol(e, v) == 0;
}

// Scans the factors of the product `term`: factors that are products are
// dissolved into it; at the first sum that contains v the term is
// distributed over that sum's terms, and the new sum, standing in the
// term's place, is answered. Null when no factor was such a sum.
ExprNode* distributeOnce(ExprNode* term, const ExprNode* v, const RuleEntries& entries) {
  for (ExprNode* f = term->firstChild; f != nullptr;) {
    if (isPlain(f, entries.times)) {
      ExprNode* resume = f->firstChild != nullptr ? f->firstChild : f->next;
      spliceOperands(f);
      term->flags &= ~NodeDone;
      f = resume;
      continue;
    }
    if (isPlain(f, entries.plus) && containsSymbol(f, v)) {
      liftOverParent(f);
      return f;
    }
    f = f->next;
  }
  return nullptr;
}

// Multiplies out every product term of `sum`; the products a distribution
// makes are dissolved into the sum and scanned in their turn.
void multiplyOutSum(ExprNode* sum, const ExprNode* v, const RuleEntries& entries) {
  for (ExprNode* t = sum->firstChild; t != nullptr;) {
    ExprNode* spread = isPlain(t, entries.times) ? distributeOnce(t, v, entries) : nullptr;
    if (spread == nullptr) {
      t = t->next;
      continue;
    }
    ExprNode* first = spread->firstChild;
    spliceOperands(spread);
    sum->flags &= ~NodeDone;
    t = first;
  }
}

// Collects, for each variable, the terms of e that hold it as a factor.
// A term goes to the first variable that one of its factors (in order)
// equals; in that variable's sum it appears without that factor (a term that
// was the variable alone appears as 1). Terms without such a factor stay in
// e, which is then the remainder.
class Coefficients {
 public:
  Coefficients(const Variables& variables, const RuleEntries& entries)
      : variables_(variables), entries_(entries), slots_(variables.count()) {}
  Coefficients(const Coefficients&) = delete;
  Coefficients& operator=(const Coefficients&) = delete;
  ~Coefficients() {
    for (ExprNode* slot : slots_) {
      if (slot != nullptr) deleteTree(slot);
    }
  }

  // e is an operand; answers the remainder now standing in its place.
  ExprNode* extract(ExprNode* e) {
    if (!isPlain(e, entries_.plus)) {
      (void)take(e, true);
      return e;
    }
    bool changed = false;
    for (ExprNode* t = e->firstChild; t != nullptr;) {
      ExprNode* next = t->next;
      changed = take(t, false) || changed;
      t = next;
    }
    if (changed) e->flags &= ~NodeDone;
    return e;
  }

  // The sum of slot i, handed over detached; null when empty.
  ExprNode* release(int32_t i) { return std::exchange(slots_[i], nullptr); }

 private:
  // Moves the term t into the sum of its variable; a term that was the whole
  // expression leaves 0 in its place (and t becomes that 0). False when no
  // factor is a variable.
  bool take(ExprNode*& t, bool wholeExpression) {
    ExprNode* factor = nullptr;
    int32_t slot = -1;
    if (isPlain(t, entries_.times)) {
      for (ExprNode* f = t->firstChild; f != nullptr && slot < 0; f = f->next) {
        slot = variables_.indexOf(f);
        factor = f;
      }
    } else {
      slot = variables_.indexOf(t);
      factor = t;
    }
    if (slot < 0) return false;

    ExprNode* term = t;
    if (wholeExpression) {
      ExprNode* zero = new IntegerNode(0);
      swapPlaces(zero, term);
      t = zero;
    } else {
      detach(term);
    }
    if (slots_[slot] == nullptr) slots_[slot] = new ApplyNode(entries_.plus);
    if (factor == term) {
      deleteTree(term);
      appendChild(slots_[slot], new IntegerNode(1));
    } else {
      deleteTree(factor);
      term->flags &= ~NodeDone;
      appendChild(slots_[slot], term);
    }
    return true;
  }

  const Variables& variables_;
  const RuleEntries& entries_;
  ScratchArray<ExprNode*> slots_;
};

}  // namespace

namespace linear {

ExprNode* multiplyOut(ExprNode* e, const ExprNode* v, const RuleEntries& entries) {
  if (isPlain(e, entries.plus)) {
    multiplyOutSum(e, v, entries);
    return e;
  }
  if (!isPlain(e, entries.times)) return e;
  ExprNode* spread = distributeOnce(e, v, entries);
  if (spread == nullptr) return e;
  multiplyOutSum(spread, v, entries);
  return spread;
}

}  // namespace linear

int32_t IsNumericRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 1);
  if (n == nullptr) return 0;
  const bool numeric =
      kindFilter(n->firstChild, kNumberKinds | KindApply, 1, FnRandom | FnTrendSeasonal, 0) != 0;
  return answerLogical(context, numeric);
}

int32_t IsConstantRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 2);
  if (n == nullptr) return 0;
  return answerLogical(context, containsSymbol(n->firstChild, n->lastChild) == 0);
}

int32_t IsLinearRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 2);
  if (n == nullptr) return 0;
  return answerLogical(context, isLinearIn(n->firstChild, n->lastChild, entries_));
}

int32_t IsPolynomialRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 2);
  if (n == nullptr) return 0;
  return answerLogical(context, isPolynomialIn(n->firstChild, n->lastChild, entries_));
}

int32_t LinExpandRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 2);
  if (n == nullptr) return 0;
  return answerWith(context, linear::multiplyOut(n->firstChild, n->lastChild, entries_));
}

int32_t LinCollectRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 2);
  if (n == nullptr) return 0;
  const ExprNode* v = n->lastChild;
  const Variables variables(v, entries_.list);
  Coefficients coefficients(variables, entries_);
  ExprNode* remainder = coefficients.extract(linear::multiplyOut(n->firstChild, v, entries_));
  detach(remainder);
  ExprNode* result = remainder;
  for (int32_t i = 0; i < variables.count(); ++i) {
    ExprNode* slot = coefficients.release(i);
    if (slot == nullptr) continue;
    if (!isPlain(result, entries_.plus)) result = applicationOf(entries_.plus, {result});
    appendChild(result, applicationOf(entries_.times, {slot, deepCopy(variables.at(i), false)}));
    result->flags &= ~NodeDone;
  }
  return replaceInContext(context, result);
}

int32_t LinCoefsRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 2);
  if (n == nullptr) return 0;
  const ExprNode* v = n->lastChild;
  const Variables variables(v, entries_.list);
  Coefficients coefficients(variables, entries_);
  ExprNode* remainder = coefficients.extract(linear::multiplyOut(n->firstChild, v, entries_));
  detach(remainder);
  remainder->flags &= ~NodeDone;
  ExprNode* list = applicationOf(entries_.list, {remainder});
  for (int32_t i = 0; i < variables.count(); ++i) {
    ExprNode* slot = coefficients.release(i);
    appendChild(list, slot != nullptr ? slot : new IntegerNode(0));
  }
  return replaceInContext(context, list);
}

int32_t SymListRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount < 1 || n->childCount > 2) return 0;
  uint32_t classMask = kSymbolClassMask;
  if (n->childCount == 2) {
    if (!isIntegerNode(n->lastChild)) return 0;
    classMask = static_cast<uint32_t>(rules::integerValue(n->lastChild)) & kSymbolClassMask;
  }
  ExprNode* list = applicationOf(entries_.list, {});
  walkSubtree(static_cast<const ExprNode*>(n->firstChild), [&](const ExprNode* m) {
    const SymbolNode* s = asSymbol(m);
    if (s != nullptr && (s->entry->classBits & classMask) != 0) appendChild(list, s->shallowCopy());
    return true;
  });
  (void)sortChildren(list);
  rules::dropRepeats(list);
  return replaceInContext(context, list);
}

int32_t IndexRangeRule::apply(RewriteContext& context) {
  ExprNode* n = questionWith(context, 2);
  if (n == nullptr) return 0;
  const ExprNode* v = n->lastChild;
  const bool vIsList = isPlain(v, entries_.list);
  const bool anySymbol = !vIsList && v->kind() != KindSymbol;
  const auto refersToV = [&](const SymbolNode* s) {
    if (anySymbol) return true;
    if (!vIsList) return static_cast<const SymbolNode*>(v)->entry == s->entry;
    for (const ExprNode* x = v->firstChild; x != nullptr; x = x->next) {
      const SymbolNode* sx = asSymbol(x);
      if (sx != nullptr && sx->entry == s->entry) return true;
    }
    return false;
  };

  int32_t low1 = std::numeric_limits<int32_t>::max();
  int32_t high1 = std::numeric_limits<int32_t>::min();
  int32_t low2 = low1;
  int32_t high2 = high1;
  walkSubtree(static_cast<const ExprNode*>(n->firstChild), [&](const ExprNode* m) {
    const SymbolNode* s = asSymbol(m);
    if (s == nullptr || (s->index2() != -1) != twoIndices_ || !refersToV(s)) return true;
    low1 = std::min(low1, s->index1());
    high1 = std::max(high1, s->index1());
    low2 = std::min(low2, s->index2());
    high2 = std::max(high2, s->index2());
    return true;
  });
  ExprNode* list = applicationOf(entries_.list, {new IntegerNode(low1), new IntegerNode(high1)});
  if (twoIndices_) {
    appendChild(list, new IntegerNode(low2));
    appendChild(list, new IntegerNode(high2));
  }
  return replaceInContext(context, list);
}

}  // namespace tamrix::formulon
