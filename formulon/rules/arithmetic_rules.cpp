/*
 * Rewrites one node of an expression tree per call, for sums, products, powers, logical
 * connectives, log, exp and the signs. Each apply tests the shape of context.node first and
 * answers 0 with the tree untouched when it does not fit; otherwise it edits in place and moves
 * context.node on when another node now stands there. Folding reads only the leading run of
 * constants, and collecting compares only neighbours, so both rely on constants coming first and
 * like operands standing side by side. Collected coefficients and exponents stay as unevaluated
 * sums, which the folding rules can then reduce.
 */
#include "formulon/rules/arithmetic_rules.h"

#include <cmath>

#include "formulon/functions/function_table.h"
#include "formulon/numbers/checked_int.h"
#include "formulon/numbers/rational.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

enum class Fold { Sum, Product };

// Null answers false, so foldLeadingConstants can use this both for an empty operand list and as
// the end test of its loop.
bool isNumber(const ExprNode* n) { return n != nullptr && (n->kind() & kNumberKinds) != 0; }

bool isKind(const ExprNode* n, int32_t kinds) { return n != nullptr && (n->kind() & kinds) != 0; }

// An application of `entry` without derivative orders.
bool isPlain(const ExprNode* n, const FunctionEntry* entry) {
  const ApplyNode* a = asApply(n);
  // Functions are compared by the address of their table entry, not by name.
  return a != nullptr && a->entry == entry && a->derivOrders == 0;
}

// Matches the integer kind alone. A real 1.0 or a logical true does not count, so x^1 is reduced
// where x^1.0 is not.
bool isIntegerValue(const ExprNode* n, int32_t value) {
  return n != nullptr && n->kind() == KindInteger && static_cast<const IntegerNode*>(n)->value == value;
}

// A numeric constant read as a fraction: a logical or integer v as v/1.
Rational exactValue(const ExprNode* n) {
  switch (n->kind()) {
    case KindLogical: return Rational(static_cast<const LogicalNode*>(n)->value);
    case KindInteger: return Rational(static_cast<const IntegerNode*>(n)->value);
    case KindRational: {
      const auto* r = static_cast<const RationalNode*>(n);
      return Rational::fromParts(r->num, r->den);
    }
    // foldInto and PowerFoldingRule both test the kinds before they call, so a real does not reach
    // this case.
    default: return Rational::undefined();
  }
}

// The node of an exact result: an integer for a whole number, else a rational.
ExprNode* exactNode(Rational v) {
  // A sum such as 1/2 + 1/2, once reduced to 1/1, becomes the integer 1, which the rules that test
  // for KindInteger can then match.
  if (v.den == 1) return new IntegerNode(v.num);
  return new RationalNode(v);
}

// Replaces the node in the context by `replacement` (detached); answers 1.
int32_t replaceInContext(RewriteContext& context, ExprNode* replacement) {
  replaceNode(context.node, replacement);
  // The context must name the node that stands in the tree now, not the one that was replaced.
  context.node = replacement;
  return 1;
}

// The operand, detached, takes the place of the node in the context.
int32_t promoteOperand(RewriteContext& context, ExprNode* operand) {
  detach(operand);
  return replaceInContext(context, operand);
}

// Hands back the new node so that foldInto can carry on with it; the caller must drop its old
// pointer.
ExprNode* replaced(ExprNode* old, ExprNode* replacement) {
  replaceNode(old, replacement);
  return replacement;
}

// Folds the constant `operand` into the running constant r and answers the
// node that holds the running constant now: r itself, or the node of
// another kind that took its place. Reals fold in doubles; rationals
// exactly; logicals and integers in exact 32-bit arithmetic. A result that
// is not exact sends r to a real and folds the operand again in doubles.
ExprNode* foldInto(ExprNode* r, const ExprNode* operand, Fold fold) {
  // The union of both kinds picks the arithmetic: one real sends the pair to doubles, one rational
  // sends it to fractions. So 1/2 + 1 is added as 1/2 + 1/1 and gives 3/2.
  const int32_t kinds = r->kind() | operand->kind();
  if ((kinds & KindReal) == 0) {
    int32_t status = StatusExact;
    if ((kinds & KindRational) != 0) {
      const Rational a = exactValue(r);
      const Rational b = exactValue(operand);
      const Rational v = fold == Fold::Sum ? Rational::add(a, b, status) : Rational::mul(a, b, status);
      // On any other status r still holds its old value, so the double path below can fold the
      // same operand again.
      if (status == StatusExact) return replaced(r, exactNode(v));
    } else {
      // Only logicals and integers get here; their denominator is 1, so the numerator is the whole
      // value.
      const int32_t a = exactValue(r).num;
      const int32_t b = exactValue(operand).num;
      const int32_t v = fold == Fold::Sum ? checkedAdd(a, b, status) : checkedMul(a, b, status);
      if (status == StatusExact) {
        // The kind of r, not of the operand, decides what happens to the result: an integer is
        // updated in place, while for a logical TRUE + TRUE gives the integer 2 and TRUE + 0 stays
        // TRUE.
        if (r->kind() == KindInteger) {
          static_cast<IntegerNode*>(r)->value = v;
          return r;
        }
        // A logical constant stays one while the result is a truth value;
        // any other number would print as TRUE and read back as 1.
        if (v == 0 || v == 1) {
          static_cast<LogicalNode*>(r)->value = v;
          return r;
        }
        return replaced(r, new IntegerNode(v));
      }
    }
  }
  // r may be real already from an earlier operand. Otherwise it is converted before the operand is
  // applied: 2147483647 + 1 does not fit 32 bits, so r becomes 2147483647.0 and then 2147483648.0.
  if (r->kind() != KindReal) r = replaced(r, new RealNode(r->asReal()));
  auto* real = static_cast<RealNode*>(r);
  real->value = fold == Fold::Sum ? real->value + operand->asReal() : real->value * operand->asReal();
  return r;
}

// Folds the numeric constants at the front of the node's operands into the
// first one; answers that constant, or null when the first operand is none.
ExprNode* foldLeadingConstants(ExprNode* n, Fold fold, bool& changed) {
  ExprNode* r = n->firstChild;
  if (!isNumber(r)) return nullptr;
  // The next operand is read again from r after each deletion, and r itself from foldInto, because
  // a change of kind puts a new node in its place. For 2 + 3 + 1/2 + x the constant runs through
  // 2, 5 and 11/2, and the loop stops at x.
  for (ExprNode* operand = r->next; isNumber(operand); operand = r->next) {
    r = foldInto(r, operand, fold);
    deleteTree(operand);
    changed = true;
  }
  return r;
}

// The key of a term for collecting like terms: its factors after a leading
// numeric coefficient when it is a product, else the term alone.
struct TermKey {
  const ExprNode* first;
  // True for a term that is its own key. Its next sibling is another term of the sum and must not
  // be read as a further factor.
  bool single;
};

bool hasCoefficient(const ExprNode* product) { return isNumber(product->firstChild); }

// 2*x*y and 5*x*y both give the key x, y, and the bare term x has the same key as 2*x. A product
// with no factor besides a number is keyed as a whole, like a term that is no product.
TermKey termKey(const ExprNode* term, const FunctionEntry* times) {
  if (isPlain(term, times)) {
    const ExprNode* first = hasCoefficient(term) ? term->firstChild->next : term->firstChild;
    if (first != nullptr) return {first, false};
  }
  return {term, true};
}

bool sameKey(TermKey a, TermKey b) {
  const ExprNode* x = a.first;
  const ExprNode* y = b.first;
  while (x != nullptr && y != nullptr) {
    if (!equals(x, y)) return false;
    x = a.single ? nullptr : x->next;
    y = b.single ? nullptr : y->next;
  }
  // Both keys must run out together: x*y against x*y*z leaves z over and does not match.
  return x == nullptr && y == nullptr;
}

// The operand count matters to the callers, which take the first child as the base and the last
// child as the exponent.
bool isPower(const ExprNode* n, const FunctionEntry* pow) { return isPlain(n, pow) && n->childCount == 2; }

// A factor that is no power is its own base, which lets x stand in one run with x^2.
const ExprNode* powerBase(const ExprNode* factor, const FunctionEntry* pow) {
  return isPower(factor, pow) ? factor->firstChild : factor;
}

// A new application of entry to the given detached operands.
ExprNode* applicationOf(FunctionEntry* entry, std::initializer_list<ExprNode*> operands) {
  ExprNode* a = new ApplyNode(entry);
  for (ExprNode* c : operands) appendChild(a, c);
  return a;
}

// An exponent b for which (a^b)^c = a^(b*c) holds whatever c is: an
// integer or finite rational with an odd numerator, since x -> x^b then
// keeps the sign of x.
bool hasOddNumerator(const ExprNode* b) {
  // The remainder of a negative odd number is -1 in C++, so the comparison is with 0 and not with
  // 1.
  if (b->kind() == KindInteger) return static_cast<const IntegerNode*>(b)->value % 2 != 0;
  if (b->kind() == KindRational) {
    const auto* r = static_cast<const RationalNode*>(b);
    // A zero denominator marks a value that is not finite, and it is refused whatever its
    // numerator is.
    return r->den != 0 && r->num % 2 != 0;
  }
  return false;
}

}  // namespace

int32_t SumFoldingRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlain(n, entries_.plus)) return 0;
  if (n->childCount == 0) return replaceInContext(context, new IntegerNode(0));
  bool changed = false;
  ExprNode* r = foldLeadingConstants(n, Fold::Sum, changed);
  if (r == nullptr) return 0;
  // A zero that stands alone stays, since dropping it would empty the sum. The comparison is in
  // doubles, so 0.0 and FALSE go as well. The sum node itself remains: 0 + x is left as a plus
  // with the one operand x.
  if (r->next != nullptr && r->asReal() == 0.0) {
    deleteTree(r);
    changed = true;
  }
  return changed ? 1 : 0;
}

int32_t LikeTermsRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlain(n, entries_.plus)) return 0;
  bool changed = false;
  for (ExprNode* r = n->firstChild; r != nullptr;) {
    // The key points into r's own factors, so the whole run has to be found before r is edited.
    const TermKey key = termKey(r, entries_.times);
    ExprNode* end = r->next;
    while (end != nullptr && sameKey(key, termKey(end, entries_.times))) end = end->next;
    // A run of one term has nothing to collect.
    if (end == r->next) {
      r = end;
      continue;
    }
    // The sum of coefficients s goes where r's coefficient stands.
    ExprNode* s = new ApplyNode(entries_.plus);
    ExprNode* term = r;
    // Three shapes of r follow. In 2*x the sum s takes the place of the 2, and the swap leaves the
    // 2 detached, ready to go into s.
    if (isPlain(r, entries_.times) && hasCoefficient(r) && r->firstChild->next != nullptr) {
      ExprNode* coefficient = r->firstChild;
      swapPlaces(s, coefficient);
      appendChild(s, coefficient);
    } else if (isPlain(r, entries_.times) && r->firstChild != nullptr) {
      // A product without a separate coefficient, such as x*y, gets s in front with an implied 1.
      prependChild(r, s);
      appendChild(s, new IntegerNode(1));
    } else {
      // A bare term needs a product around it. The product takes r's place in the sum first, and
      // only then receives s and r as factors.
      term = new ApplyNode(entries_.times);
      swapPlaces(term, r);
      appendChild(term, s);
      appendChild(term, r);
      appendChild(s, new IntegerNode(1));
    }
    // The other terms give up their coefficients and go: 2*x + x + 5*x ends as (2 + 1 + 5)*x. The
    // node at end is not touched, so it stays a valid stop mark.
    while (term->next != end) {
      ExprNode* other = term->next;
      ExprNode* coefficient = nullptr;
      if (isPlain(other, entries_.times) && hasCoefficient(other) && other->firstChild->next != nullptr) {
        coefficient = other->firstChild;
        // Detached before its product is deleted, or it would go with it.
        detach(coefficient);
      } else {
        coefficient = new IntegerNode(1);
      }
      appendChild(s, coefficient);
      deleteTree(other);
    }
    // r may be a product that was already marked done, but its new coefficient still has to be
    // folded.
    term->flags &= ~NodeDone;
    changed = true;
    r = end;
  }
  return changed ? 1 : 0;
}

int32_t ProductFoldingRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlain(n, entries_.times)) return 0;
  if (n->childCount == 0) return replaceInContext(context, new IntegerNode(1));
  bool changed = false;
  ExprNode* r = foldLeadingConstants(n, Fold::Product, changed);
  if (r == nullptr) return 0;
  const double value = r->asReal();
  // Tested as a double, so a real 0.0 and FALSE count as zero too.
  if (value == 0.0) {
    // Zero times anything is zero.
    while (r->next != nullptr) {
      deleteTree(r->next);
      changed = true;
    }
    // Only a real change is reported: a product that already holds just the integer 0 answers 0.
    if (r->kind() != KindInteger) {
      r = replaced(r, new IntegerNode(0));
      changed = true;
    }
  } else if (value == 1.0 && r->next != nullptr) {
    deleteTree(r);
    changed = true;
  }
  return changed ? 1 : 0;
}

int32_t MinusOneOverSumRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlain(n, entries_.times) || n->childCount != 2) return 0;
  ExprNode* sum = n->lastChild;
  // Only the integer -1 in front of a sum qualifies, with no further factor: 2*(a + b) and
  // (-1)*x*(a + b) keep their form.
  if (!isIntegerValue(n->firstChild, -1) || !isPlain(sum, entries_.plus)) return 0;
  liftOverParent(sum);
  // The sum now stands above the products made from its terms, so it is the node the context must
  // name.
  context.node = sum;
  return 1;
}

int32_t LikeFactorsRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlain(n, entries_.times)) return 0;
  bool changed = false;
  for (ExprNode* q = n->firstChild; q != nullptr;) {
    // Numbers are bases like any other, so 2 * 2^x is a run with base 2 and becomes 2^(1 + x).
    const ExprNode* base = powerBase(q, entries_.pow);
    ExprNode* end = q->next;
    while (end != nullptr && equals(powerBase(end, entries_.pow), base)) end = end->next;
    if (end == q->next) {
      q = end;
      continue;
    }
    // The sum of exponents e goes where q's exponent stands.
    ExprNode* e = new ApplyNode(entries_.plus);
    ExprNode* power = q;
    if (isPower(q, entries_.pow)) {
      ExprNode* exponent = q->lastChild;
      // The swap puts e in the exponent's position and frees the old exponent, which then becomes
      // the first term of e.
      swapPlaces(e, exponent);
      appendChild(e, exponent);
      q->flags &= ~NodeDone;
    } else {
      // A bare factor x counts as x^1: the new power takes its place, then adopts it as the base.
      power = new ApplyNode(entries_.pow);
      swapPlaces(power, q);
      appendChild(power, q);
      appendChild(power, e);
      appendChild(e, new IntegerNode(1));
    }
    // The rest of the run gives only its exponents: x^2 * x * x^n ends as x^(2 + 1 + n).
    while (power->next != end) {
      ExprNode* other = power->next;
      ExprNode* exponent = nullptr;
      if (isPower(other, entries_.pow)) {
        exponent = other->lastChild;
        detach(exponent);
      } else {
        exponent = new IntegerNode(1);
      }
      appendChild(e, exponent);
      deleteTree(other);
    }
    changed = true;
    q = end;
  }
  return changed ? 1 : 0;
}

int32_t PowerFoldingRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlain(n, entries_.pow)) return 0;
  if (n->childCount == 0) return replaceInContext(context, new IntegerNode(1));
  if (n->childCount != 2) return 0;
  ExprNode* base = n->firstChild;
  const ExprNode* exponent = n->lastChild;
  // Reads both operands through references, so it has to run while they are still in the tree.
  const auto realPower = [&] { return new RealNode(std::pow(base->asReal(), exponent->asReal())); };
  // 0^x is 0 and 1^x is 1 whatever x is.
  const auto zeroOrOne = [&]() -> ExprNode* {
    const double v = base->asReal();
    if (v == 0.0) return new IntegerNode(0);
    if (v == 1.0) return new IntegerNode(1);
    return nullptr;
  };

  ExprNode* result = nullptr;
  if (isKind(base, KindInteger | KindRational)) {
    if (isKind(exponent, KindInteger | KindRational)) {
      int32_t status = StatusExact;
      const Rational v = Rational::powRational(exactValue(base), exactValue(exponent), status);
      // 2^3 gives the integer 8 exactly, while 2^(1/2) has no rational value and is computed in
      // doubles.
      result = status == StatusExact ? exactNode(v) : realPower();
    } else if (exponent->kind() == KindReal) {
      result = realPower();
    } else {
      result = zeroOrOne();
    }
  } else if (base->kind() == KindReal) {
    // With a real base, a numeric exponent gives a real; for a symbolic one only the bases 0 and 1
    // settle the result.
    result = isKind(exponent, KindInteger | KindRational | KindReal) ? realPower() : zeroOrOne();
  } else if (isKind(base, KindSymbol | KindApply)) {
    if (isIntegerValue(exponent, 0)) result = new IntegerNode(1);
    // Returns at once, because the base itself moves up and no new node is needed.
    if (isIntegerValue(exponent, 1)) return promoteOperand(context, base);
  }
  // Nothing applied, as for 3^x or for a logical base.
  if (result == nullptr) return 0;
  return replaceInContext(context, result);
}

int32_t PowerOfPowerRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPower(n, entries_.pow) || !isPower(n->firstChild, entries_.pow)) return 0;
  ExprNode* inner = n->firstChild;
  ExprNode* b = inner->lastChild;
  ExprNode* c = n->lastChild;
  // An integer c is enough by itself, otherwise b decides: (x^3)^(1/3) passes through the odd 3.
  if (c->kind() != KindInteger && !hasOddNumerator(b)) return 0;
  // With b and c taken out, n holds only inner with a in it. The product b*c is appended, then
  // splicing puts a in inner's place, so n ends as a^(b*c) and stays the top node.
  detach(b);
  detach(c);
  appendChild(n, applicationOf(entries_.times, {b, c}));
  spliceOperands(inner);
  return 1;
}

int32_t PowerOfProductRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPower(n, entries_.pow)) return 0;
  ExprNode* product = n->firstChild;
  // The integer exponent is needed: for x = y = -1, (x*y)^(1/2) is 1, while x^(1/2) and y^(1/2)
  // have no real value.
  if (!isPlain(product, entries_.times) || n->lastChild->kind() != KindInteger) return 0;
  liftOverParent(product);
  context.node = product;
  return 1;
}

int32_t LogicalConstantsRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  const ApplyNode* a = asApply(n);
  // The entry is not tested, so the rule must be attached to the connective that matches neutral_.
  if (a == nullptr || a->derivOrders != 0) return 0;
  if (n->childCount == 0) return replaceInContext(context, new LogicalNode(neutral_));
  bool deleted = false;
  for (ExprNode* c = n->firstChild; c != nullptr;) {
    // Saved first, since c may be deleted below.
    ExprNode* next = c->next;
    if (c->kind() == KindLogical) {
      // One deciding constant ends the walk, and the remaining operands no longer matter.
      if (static_cast<const LogicalNode*>(c)->value != neutral_) return promoteOperand(context, c);
      // This can empty the application: a conjunction of nothing but TRUE ends without operands,
      // and a later call turns it into the neutral constant.
      deleteTree(c);
      deleted = true;
    }
    c = next;
  }
  return deleted ? 1 : 0;
}

int32_t LogOfConstantRule::apply(RewriteContext& context) {
  const ApplyNode* a = asApply(context.node);
  if (a == nullptr || a->derivOrders != 0 || a->childCount != 1) return 0;
  const ExprNode* x = a->firstChild;
  if (isIntegerValue(x, 1)) return replaceInContext(context, new IntegerNode(0));
  // std::log sets the result at the edges: 0.0 gives minus infinity and a negative real gives NaN,
  // and either is stored as a real constant.
  if (x->kind() == KindReal) return replaceInContext(context, new RealNode(std::log(x->asReal())));
  return 0;
}

int32_t ExpOfConstantRule::apply(RewriteContext& context) {
  const ApplyNode* a = asApply(context.node);
  if (a == nullptr || a->derivOrders != 0 || a->childCount != 1) return 0;
  const ExprNode* x = a->firstChild;
  if (isIntegerValue(x, 0)) return replaceInContext(context, new IntegerNode(1));
  // A large operand overflows to infinity, which is stored like any other real.
  if (x->kind() == KindReal) return replaceInContext(context, new RealNode(std::exp(x->asReal())));
  return 0;
}

int32_t UnaryPlusRule::apply(RewriteContext& context) {
  const ApplyNode* a = asApply(context.node);
  if (a == nullptr || a->derivOrders != 0 || a->childCount != 1) return 0;
  return promoteOperand(context, a->firstChild);
}

int32_t UnaryMinusRule::apply(RewriteContext& context) {
  const ApplyNode* a = asApply(context.node);
  if (a == nullptr || a->derivOrders != 0 || a->childCount != 1) return 0;
  ExprNode* operand = a->firstChild;
  // The operand has to leave the old node before it can go into the new product.
  detach(operand);
  return replaceInContext(context, applicationOf(entries_.times, {new IntegerNode(-1), operand}));
}

int32_t DifferenceRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  const ApplyNode* a = asApply(n);
  if (a == nullptr || a->derivOrders != 0 || a->childCount < 2) return 0;
  ExprNode* sum = new ApplyNode(entries_.plus);
  ExprNode* first = n->firstChild;
  detach(first);
  appendChild(sum, first);
  // Takes operands from the front until none are left, which keeps their order and empties n
  // before it is replaced.
  while (ExprNode* subtrahend = n->firstChild) {
    detach(subtrahend);
    appendChild(sum, applicationOf(entries_.times, {new IntegerNode(-1), subtrahend}));
  }
  return replaceInContext(context, sum);
}

int32_t QuotientRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  const ApplyNode* a = asApply(n);
  if (a == nullptr || a->derivOrders != 0 || a->childCount < 2) return 0;
  ExprNode* product = new ApplyNode(entries_.times);
  ExprNode* first = n->firstChild;
  detach(first);
  appendChild(product, first);
  while (ExprNode* divisor = n->firstChild) {
    detach(divisor);
    // Constants are not evaluated here: 6 divided by 2 becomes 6 * 2^-1, left to the simplifying
    // rules.
    appendChild(product, applicationOf(entries_.pow, {divisor, new IntegerNode(-1)}));
  }
  return replaceInContext(context, product);
}

}  // namespace tamrix::formulon
