#include "formulon/rules/display_rules.h"

#include <cstdlib>
#include <limits>

#include "formulon/numbers/checked_int.h"
#include "formulon/numbers/rational.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon {
namespace {

using rules::applicationOf;
using rules::isIntegerNode;
using rules::isIntegerValue;
using rules::isNumber;
using rules::isPlain;
using rules::replaceInContext;

// The most terms one expansion may create: beyond it the product or power
// stays as it is, so that a short formula cannot ask for more memory and
// time than any real model needs.
constexpr int64_t kMaxExpansionTerms = 10000;

// The factorials 1! to 12!, the exponents the power expansion allows.
constexpr int32_t kFactorials[13] = {1,    1,     2,      6,       24,       120,      720,
                                     5040, 40320, 362880, 3628800, 39916800, 479001600};
constexpr int32_t kMaxExpandedPower = 12;

// A numeric constant whose sign can be turned in place: the smallest 32-bit
// integer (and such a numerator) has no positive counterpart.
bool isNegatable(const ExprNode* n) {
  if (!isNumber(n) || n->isNegative() == 0) return false;
  if (n->kind() == KindInteger) return rules::integerValue(n) != std::numeric_limits<int32_t>::min();
  if (n->kind() == KindRational)
    return static_cast<const RationalNode*>(n)->num != std::numeric_limits<int32_t>::min();
  return true;
}

enum class TermSign { Plus, NegateConstant, DissolveMinus };

struct TermDecision {
  TermSign sign = TermSign::Plus;
  ExprNode* target = nullptr;
};

// How a term s of a sum after the first is written: subtracted when it
// begins with a negative constant or a unary minus.
TermDecision decideTerm(ExprNode* s, const RuleEntries& e) {
  const auto isUnaryMinus = [&](const ExprNode* n) { return isPlain(n, e.unaryMinus) && n->childCount == 1; };
  if (isPlain(s, e.times) || isPlain(s, e.divide)) {
    ExprNode* f = s->firstChild;
    if (f != nullptr && isPlain(f, e.times)) f = f->firstChild;
    if (f == nullptr) return {};
    if (isNegatable(f)) return {TermSign::NegateConstant, f};
    if (isUnaryMinus(f)) return {TermSign::DissolveMinus, f};
    return {};
  }
  if (isUnaryMinus(s)) return {TermSign::DissolveMinus, s};
  return {};
}

// The operand of a unary minus in its place; the unary minus is freed.
ExprNode* dissolveMinus(ExprNode* minus) {
  ExprNode* operand = minus->firstChild;
  detach(operand);
  if (minus->parent != nullptr) {
    insertBefore(minus, operand);
    detach(minus);
  }
  deleteTree(minus);
  return operand;
}

// The single operand of n in n's place, or n itself when it has several;
// with no operand, `empty`.
ExprNode* unwrapped(ExprNode* n, int32_t empty) {
  if (n->childCount == 0) {
    deleteTree(n);
    return new IntegerNode(empty);
  }
  if (n->childCount == 1) {
    ExprNode* only = n->firstChild;
    detach(only);
    deleteTree(n);
    return only;
  }
  n->flags &= ~NodeDone;
  return n;
}

// The numeric coefficient of a term: the term itself when it is a numeric
// constant, a product's first factor when that is one; else null.
ExprNode* coefficientOf(ExprNode* term, const FunctionEntry* times) {
  if (isNumber(term)) return term;
  if (isPlain(term, times) && isNumber(term->firstChild)) return term->firstChild;
  return nullptr;
}

int64_t gcd64(int64_t a, int64_t b) {
  a = std::llabs(a);
  b = std::llabs(b);
  while (b != 0) {
    const int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

Rational exactValue(const ExprNode* n) {
  if (n->kind() == KindInteger) return Rational(rules::integerValue(n));
  const auto* r = static_cast<const RationalNode*>(n);
  return Rational::fromParts(r->num, r->den);
}

ExprNode* exactNode(Rational v) {
  if (v.den == 1) return new IntegerNode(v.num);
  return new RationalNode(v);
}

// Takes the coefficient c out of its term: a term that is c itself becomes
// the integer 1, a product loses the factor (and its done mark).
void dropCoefficient(ExprNode* term, ExprNode* c) {
  if (term == c) {
    replaceNode(c, new IntegerNode(1));
    return;
  }
  deleteTree(c);
  term->flags &= ~NodeDone;
}

// Replaces the sum in the context by the product (factor, sum).
int32_t factorOut(RewriteContext& context, ExprNode* factor, FunctionEntry* times) {
  ExprNode* sum = context.node;
  ExprNode* product = new ApplyNode(times);
  swapPlaces(product, sum);
  appendChild(product, factor);
  sum->flags &= ~NodeDone;
  appendChild(product, sum);
  context.node = product;
  return 1;
}

// A block of counters from the counted allocator, freed with the scope.
class Counters {
 public:
  explicit Counters(int32_t count)
      : count_(count), data_(static_cast<int32_t*>(tracked_alloc(static_cast<int64_t>(count) * 4))) {
    for (int32_t i = 0; i < count; ++i) data_[i] = 0;
  }
  Counters(const Counters&) = delete;
  Counters& operator=(const Counters&) = delete;
  ~Counters() { tracked_free(data_, static_cast<int64_t>(count_) * 4); }
  int32_t& operator[](int32_t i) { return data_[i]; }

 private:
  int32_t count_;
  int32_t* data_;
};

// C(n + k - 1, k - 1), the number of terms of a power n of a sum of k
// terms, saturated just above the expansion limit.
int64_t multinomialTermCount(int32_t n, int32_t k) {
  int64_t count = 1;
  for (int32_t i = 1; i <= n; ++i) {
    count = count * (k - 1 + i) / i;
    if (count > kMaxExpansionTerms) return kMaxExpansionTerms + 1;
  }
  return count;
}

// The primitive pass sees sums as the parser built them, nested two terms
// at a time: expanding there would expand every level of a long sum on its
// own, so expansion waits for simplification to flatten them.
bool flattened(const RewriteContext& context) { return (context.mode & ModePrimitive) == 0; }

}  // namespace

int32_t DifferenceFormRule::apply(RewriteContext& context) {
  ExprNode* sum = context.node;
  if (!isPlain(sum, entries_.plus) || sum->childCount < 2) return 0;
  bool anyMinus = false;
  for (ExprNode* s = sum->firstChild->next; s != nullptr && !anyMinus; s = s->next) {
    anyMinus = decideTerm(s, entries_).sign != TermSign::Plus;
  }
  if (!anyMinus) return 0;

  ExprNode* acc = sum->firstChild;
  detach(acc);
  while (ExprNode* s = sum->firstChild) {
    const TermDecision decision = decideTerm(s, entries_);
    detach(s);
    FunctionEntry* op = entries_.plus;
    if (decision.sign == TermSign::NegateConstant) {
      decision.target->negate();
      op = entries_.minus;
    } else if (decision.sign == TermSign::DissolveMinus) {
      ExprNode* operand = dissolveMinus(decision.target);
      if (decision.target == s) s = operand;
      op = entries_.minus;
    }
    if (isPlain(acc, op)) {
      appendChild(acc, s);
    } else {
      acc = applicationOf(op, {acc, s});
    }
  }
  return replaceInContext(context, acc);
}

int32_t QuotientFormRule::apply(RewriteContext& context) {
  ExprNode* product = context.node;
  if (!isPlain(product, entries_.times)) return 0;
  ExprNode* denominator = nullptr;
  for (ExprNode* c = product->firstChild; c != nullptr;) {
    ExprNode* next = c->next;
    ExprNode* taken = nullptr;
    if (isPlain(c, entries_.pow) && c->childCount == 2 && isNegatable(c->lastChild)) {
      ExprNode* exponent = c->lastChild;
      if (isIntegerValue(exponent, -1)) {
        taken = c->firstChild;
        detach(taken);
        deleteTree(c);
      } else {
        exponent->negate();
        c->flags &= ~NodeDone;
        detach(c);
        taken = c;
      }
    } else if (isPlain(c, entries_.divide) && c->childCount == 2 && isIntegerValue(c->firstChild, 1)) {
      taken = c->lastChild;
      detach(taken);
      deleteTree(c);
    }
    if (taken != nullptr) {
      if (denominator == nullptr) denominator = new ApplyNode(entries_.times);
      appendChild(denominator, taken);
    }
    c = next;
  }
  if (denominator == nullptr) return 0;

  ExprNode* quotient = new ApplyNode(entries_.divide);
  swapPlaces(quotient, product);
  appendChild(quotient, unwrapped(product, 1));
  appendChild(quotient, unwrapped(denominator, 1));
  context.node = quotient;
  return 1;
}

int32_t LeadingMinusOneRule::apply(RewriteContext& context) {
  ExprNode* product = context.node;
  if (!isPlain(product, entries_.times) || !isIntegerValue(product->firstChild, -1)) return 0;
  deleteTree(product->firstChild);
  if (product->childCount == 0) return replaceInContext(context, new IntegerNode(-1));
  ExprNode* first = product->firstChild;
  if (product->childCount >= 2) {
    ExprNode* minus = new ApplyNode(entries_.unaryMinus);
    swapPlaces(minus, first);
    appendChild(minus, first);
    return 1;
  }
  detach(first);
  if (isPlain(first, entries_.divide) && first->childCount >= 1) {
    ExprNode* numerator = first->firstChild;
    ExprNode* minus = new ApplyNode(entries_.unaryMinus);
    swapPlaces(minus, numerator);
    appendChild(minus, numerator);
    first->flags &= ~NodeDone;
    return replaceInContext(context, first);
  }
  return replaceInContext(context, applicationOf(entries_.unaryMinus, {first}));
}

int32_t ReciprocalFormRule::apply(RewriteContext& context) {
  ExprNode* power = context.node;
  if (!isPlain(power, entries_.pow) || power->childCount != 2 || !isIntegerValue(power->lastChild, -1))
    return 0;
  ExprNode* base = power->firstChild;
  detach(base);
  return replaceInContext(context, applicationOf(entries_.divide, {new IntegerNode(1), base}));
}

int32_t ProductOfSumsRule::apply(RewriteContext& context) {
  ExprNode* product = context.node;
  if (!isPlain(product, entries_.times) || !flattened(context)) return 0;
  const auto isSum = [&](const ExprNode* f) { return isPlain(f, entries_.plus) && f->childCount > 0; };
  bool anySum = false;
  int64_t terms = 1;
  for (const ExprNode* f = product->firstChild; f != nullptr; f = f->next) {
    if (!isSum(f)) continue;
    anySum = true;
    terms *= f->childCount;
    if (terms > kMaxExpansionTerms) return 0;
  }
  if (!anySum) return 0;

  // The products built so far, one per choice for the factors before f;
  // each f multiplies every one of them by each of its choices in turn, so
  // the last factor varies fastest.
  ExprNode* result = applicationOf(entries_.plus, {new ApplyNode(entries_.times)});
  for (const ExprNode* f = product->firstChild; f != nullptr; f = f->next) {
    ExprNode* next = new ApplyNode(entries_.plus);
    while (ExprNode* partial = result->firstChild) {
      detach(partial);
      const ExprNode* firstChoice = isSum(f) ? f->firstChild : f;
      for (const ExprNode* choice = firstChoice; choice != nullptr;
           choice = isSum(f) ? choice->next : nullptr) {
        ExprNode* extended = deepCopy(partial, false);
        appendChild(extended, deepCopy(choice, false));
        appendChild(next, extended);
      }
      deleteTree(partial);
    }
    deleteTree(result);
    result = next;
  }
  return replaceInContext(context, result);
}

int32_t PowerOfSumRule::apply(RewriteContext& context) {
  ExprNode* power = context.node;
  if (!isPlain(power, entries_.pow) || power->childCount != 2 || !flattened(context)) return 0;
  const ExprNode* base = power->firstChild;
  const ExprNode* exponent = power->lastChild;
  if (!isPlain(base, entries_.plus) || base->childCount == 0 || !isIntegerNode(exponent)) return 0;
  const int32_t n = rules::integerValue(exponent);
  if (n < 2 || n > kMaxExpandedPower) return 0;
  const int32_t k = base->childCount;
  if (multinomialTermCount(n, k) > kMaxExpansionTerms) return 0;

  Counters e(k);
  e[0] = n;
  ExprNode* result = new ApplyNode(entries_.plus);
  for (;;) {
    int32_t coefficient = kFactorials[n];
    for (int32_t i = 0; i < k; ++i) {
      if (e[i] > 0) coefficient /= kFactorials[e[i]];
    }
    ExprNode* term = new ApplyNode(entries_.times);
    if (coefficient != 1) appendChild(term, new IntegerNode(coefficient));
    int32_t i = 0;
    for (const ExprNode* t = base->firstChild; t != nullptr; t = t->next, ++i) {
      if (e[i] == 0) continue;
      ExprNode* copy = deepCopy(t, false);
      appendChild(term, e[i] == 1 ? copy : applicationOf(entries_.pow, {copy, new IntegerNode(e[i])}));
    }
    appendChild(result, term);

    int32_t first = 0;
    while (e[first] == 0) ++first;
    if (first == k - 1) break;
    if (first > 0) {
      e[0] = e[first] - 1;
      e[first] = 0;
      e[first + 1] += 1;
    } else {
      e[0] -= 1;
      e[1] += 1;
    }
  }
  return replaceInContext(context, result);
}

int32_t CommonNumericFactorRule::apply(RewriteContext& context) {
  ExprNode* sum = context.node;
  if (!isPlain(sum, entries_.plus) || sum->childCount < 2) return 0;
  if (rules::insideExpansion(context)) return 0;

  // The integer pass: the gcd of the leading integer coefficients.
  int64_t g = 0;
  bool seen = false;
  ExprNode* term = sum->firstChild;
  for (; term != nullptr; term = term->next) {
    const ExprNode* c = coefficientOf(term, entries_.times);
    if (!isIntegerNode(c)) break;
    g = seen ? gcd64(g, rules::integerValue(c)) : rules::integerValue(c);
    seen = true;
    if (g == 1 || g == -1) return 0;
  }
  if (term == nullptr) {
    if (g == 0) return 0;
    for (ExprNode* t = sum->firstChild; t != nullptr;) {
      ExprNode* next = t->next;
      ExprNode* c = coefficientOf(t, entries_.times);
      const int64_t value = rules::integerValue(c);
      if (value == g) {
        dropCoefficient(t, c);
      } else {
        static_cast<IntegerNode*>(c)->value = static_cast<int32_t>(value / g);
      }
      t = next;
    }
    return factorOut(context, new IntegerNode(static_cast<int32_t>(g)), entries_.times);
  }

  // The rational pass, from the first term whose coefficient is no integer.
  Rational f = seen ? Rational(static_cast<int32_t>(g)) : Rational::fromParts(0, 1);
  for (; term != nullptr; term = term->next) {
    const ExprNode* c = coefficientOf(term, entries_.times);
    if (c == nullptr || (c->kind() & (KindInteger | KindRational)) == 0) return 0;
    const Rational value = exactValue(c);
    if (!value.isFinite()) return 0;
    f = f.num == 0 ? value : Rational::gcdPair(f, value);
    if (Rational::isInteger(f, 1)) return 0;
  }
  if (f.num == 0) return 0;
  f = Rational(f.num, f.den);

  // Every coefficient must divide exactly before anything changes.
  for (const ExprNode* t = sum->firstChild; t != nullptr; t = t->next) {
    int32_t status = StatusExact;
    (void)Rational::div(exactValue(coefficientOf(const_cast<ExprNode*>(t), entries_.times)), f, status);
    if (status != StatusExact) return 0;
  }
  for (ExprNode* t = sum->firstChild; t != nullptr;) {
    ExprNode* next = t->next;
    ExprNode* c = coefficientOf(t, entries_.times);
    const Rational value = exactValue(c);
    if (Rational::equals(value, f)) {
      dropCoefficient(t, c);
    } else {
      int32_t status = StatusExact;
      const bool termIsCoefficient = t == c;
      replaceNode(c, exactNode(Rational::div(value, f, status)));
      if (!termIsCoefficient) t->flags &= ~NodeDone;
    }
    t = next;
  }
  return factorOut(context, exactNode(f), entries_.times);
}

}  // namespace tamrix::formulon
