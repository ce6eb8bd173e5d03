/*
 * Rewrites derivative applications one step at a time, with law_ choosing the step a rule object
 * takes. Lists and several variables are first broken down to the form with two operands,
 * expression first and variable last, on which the other laws work. Each law either answers 0
 * before it touches the tree or rewrites in place, reusing the expression's nodes where it can and
 * leaving the derivatives still to be taken as new applications of the same entry. Operands and
 * variable are copied before the nodes that hold them are moved or replaced.
 */
#include "formulon/rules/derivative_rules.h"

#include <cstring>

#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

using rules::applicationOf;
using rules::freshCopy;
using rules::isPlain;
using rules::operandAt;
using rules::replaceInContext;
using rules::rewrap;

// Bit 13, for example, is bit 5 of byte 1. Different symbols can share a bit, so a clear bit rules
// a symbol out while a set bit only says that it may occur.
bool bitIsSet(const uint8_t* bits, uint32_t hash) {
  const uint32_t bit = hash % static_cast<uint32_t>(kGradientBits);
  return (bits[bit / 8] >> (bit % 8) & 1) != 0;
}

}  // namespace

int32_t DerivativeRule::apply(RewriteContext& context) {
  if (!isPlain(context.node, entries_.deriv)) return 0;
  // These two laws take other operand counts, so they are called before the test for exactly two
  // operands.
  if (law_ == DerivativeLaw::Lists) return lists(context);
  if (law_ == DerivativeLaw::SeveralVariables) return severalVariables(context);
  if (context.node->childCount != 2) return 0;
  switch (law_) {
    case DerivativeLaw::Sums: return sums(context);
    case DerivativeLaw::Products: return products(context);
    case DerivativeLaw::Powers: return powers(context);
    case DerivativeLaw::Conditional: return conditional(context);
    case DerivativeLaw::ChainRule: return chainRule(context);
    case DerivativeLaw::Trivial: return trivial(context);
    default: return 0;
  }
}

int32_t DerivativeRule::lists(RewriteContext& context) {
  ExprNode* n = context.node;
  ExprNode* e = n->firstChild;
  if (e == nullptr) return 0;
  // A list of expressions goes first: the derivative moves inside, around each element.
  if (isPlain(e, entries_.list)) {
    liftOverParent(e);
    context.node = e;
    return 1;
  }
  // Other variables may stand before or after the list; only the first list is handled in this
  // call.
  ExprNode* list = e->next;
  while (list != nullptr && !isPlain(list, entries_.list)) list = list->next;
  if (list == nullptr) return 0;

  uint8_t bits[kGradientBits / 8];
  markSymbolHashes(e, bits, kGradientBits, true);
  // The list takes the derivative's place; a hole marks where each of its
  // symbols goes in the derivative's copies.
  ExprNode* hole = new VoidNode();
  // The order matters: the list leaves n first, then takes n's place in the tree. From here on n
  // is a detached template from which the copies are made.
  swapPlaces(hole, list);
  swapPlaces(list, n);
  for (ExprNode* x = list->firstChild; x != nullptr;) {
    ExprNode* next = x->next;
    const SymbolNode* symbol = asSymbol(x);
    // An element that is no symbol, or whose bit is clear, gives 0 without a walk through the
    // expression.
    if (symbol == nullptr || !bitIsSet(bits, symbol->hashCode())) {
      replaceNode(x, new IntegerNode(0));
      x = next;
      continue;
    }
    ExprNode* copy = n->shallowCopy();
    copy->flags &= ~NodeDone;
    ExprNode* slot = nullptr;
    for (const ExprNode* o = n->firstChild; o != nullptr; o = o->next) {
      if (o == hole) {
        slot = new VoidNode();
        appendChild(copy, slot);
      } else if (o == e && isPlain(e, entries_.plus)) {
        // Only the terms that contain x are copied: for x*y + z and x that is x*y alone. If
        // another symbol set the bit, no term is copied and the sum stays empty, which
        // SumFoldingRule turns into 0.
        ExprNode* terms = new ApplyNode(entries_.plus);
        for (const ExprNode* t = e->firstChild; t != nullptr; t = t->next) {
          if (containsSymbol(t, x)) appendChild(terms, deepCopy(t, false));
        }
        appendChild(copy, terms);
      } else {
        appendChild(copy, deepCopy(o, false));
      }
    }
    // The copy takes x's place in the list, which frees x to fill the slot inside the copy.
    swapPlaces(copy, x);
    replaceNode(slot, x);
    x = next;
  }
  // The template goes only now, since each copy was made from its operands.
  deleteTree(n);
  list->flags &= ~NodeDone;
  context.node = list;
  return 1;
}

int32_t DerivativeRule::sums(RewriteContext& context) {
  ExprNode* n = context.node;
  ExprNode* e = n->firstChild;
  const ExprNode* v = n->lastChild;
  if (!isPlain(e, entries_.plus)) return 0;
  for (ExprNode* t = e->firstChild; t != nullptr;) {
    ExprNode* next = t->next;
    // A term free of v has the derivative 0. For x^2 + y by x only x^2 remains, and lifting the
    // sum gives that term its own derivative.
    if (!containsSymbol(t, v)) deleteTree(t);
    t = next;
  }
  e->flags &= ~NodeDone;
  liftOverParent(e);
  context.node = e;
  return 1;
}

int32_t DerivativeRule::products(RewriteContext& context) {
  ExprNode* n = context.node;
  ExprNode* e = n->firstChild;
  const ExprNode* v = n->lastChild;
  if (!isPlain(e, entries_.times)) return 0;
  e->flags &= ~NodeDone;

  // The factors free of v stand in front of the derivative of the rest.
  ExprNode* constants = nullptr;
  for (ExprNode* f = e->firstChild; f != nullptr;) {
    ExprNode* next = f->next;
    if (!containsSymbol(f, v)) {
      if (constants == nullptr) constants = new ApplyNode(entries_.times);
      detach(f);
      appendChild(constants, f);
    }
    f = next;
  }
  if (e->childCount == 0) {
    // The product of constants was never put into the tree, so it has to be deleted here.
    if (constants != nullptr) deleteTree(constants);
    return replaceInContext(context, new IntegerNode(0));
  }
  if (constants != nullptr) {
    // constants takes the position of n and then adopts it as its last factor: a*x*y by x becomes
    // (a*y) times the derivative of x.
    swapPlaces(constants, n);
    appendChild(constants, n);
    context.node = constants;
  }
  if (e->childCount == 1) {
    // With one factor left, the product around it is dropped and the derivative applies to the
    // factor itself.
    spliceOperands(e);
    return 1;
  }

  // The product rule: one term per factor, that factor differentiated; the
  // last term is the product itself with the derivative node as its last
  // factor.
  ExprNode* sum = new ApplyNode(entries_.plus);
  // For three factors this makes two terms, with the first and then the second factor
  // differentiated; the third term is built below from e and n themselves.
  for (int32_t i = 0; i < e->childCount - 1; ++i) {
    ExprNode* copy = freshCopy(e);
    rewrap(operandAt(copy, i), [&](ExprNode* f) {
      return applicationOf(entries_.deriv, {f, deepCopy(v, false)});
    });
    appendChild(sum, copy);
  }
  // sum takes n's place before n is reused. The last factor then moves from e to the front of n,
  // where v already stands, and n goes to the end of e: for f*g this gives f times the derivative
  // of g.
  swapPlaces(sum, n);
  detach(e);
  ExprNode* last = e->lastChild;
  detach(last);
  prependChild(n, last);
  appendChild(e, n);
  appendChild(sum, e);
  // With constants in front, they stay the top node and the sum is their last factor.
  if (constants == nullptr) context.node = sum;
  return 1;
}

int32_t DerivativeRule::powers(RewriteContext& context) {
  ExprNode* n = context.node;
  ExprNode* e = n->firstChild;
  const ExprNode* v = n->lastChild;
  if (!isPlain(e, entries_.pow) || e->childCount != 2) return 0;
  ExprNode* a = e->firstChild;
  ExprNode* b = e->lastChild;
  const bool inBase = containsSymbol(a, v) != 0;
  const bool inExponent = containsSymbol(b, v) != 0;
  // Copies both operands, because a, b and v still belong to the tree that is about to change.
  const auto derivativeOf = [&](const ExprNode* x) {
    return applicationOf(entries_.deriv, {deepCopy(x, false), deepCopy(v, false)});
  };
  const auto logOf = [&](const ExprNode* x) { return applicationOf(entries_.log, {deepCopy(x, false)}); };

  if (!inBase && !inExponent) return replaceInContext(context, new IntegerNode(0));
  ExprNode* result = nullptr;
  if (inBase && inExponent) {
    // The general case a^b gives (b * a^-1 * a' + b' * log(a)) * a^b, where e itself serves as the
    // last factor.
    ExprNode* reciprocal = applicationOf(entries_.pow, {deepCopy(a, false), new IntegerNode(-1)});
    ExprNode* first = applicationOf(entries_.times, {deepCopy(b, false), reciprocal, derivativeOf(a)});
    ExprNode* second = applicationOf(entries_.times, {derivativeOf(b), logOf(a)});
    detach(e);
    result = applicationOf(entries_.times, {applicationOf(entries_.plus, {first, second}), e});
  } else if (inBase) {
    // Copied before b is wrapped into -1 + b: x^3 becomes x^(-1 + 3) * 3 times the derivative of
    // x.
    ExprNode* exponent = deepCopy(b, false);
    ExprNode* da = derivativeOf(a);
    rewrap(b, [&](ExprNode* x) { return applicationOf(entries_.plus, {new IntegerNode(-1), x}); });
    e->flags &= ~NodeDone;
    detach(e);
    result = applicationOf(entries_.times, {e, exponent, da});
  } else {
    // With v in the exponent alone, 2^x becomes 2^x * log(2) times the derivative of x; e is
    // reused unchanged.
    ExprNode* logA = logOf(a);
    ExprNode* db = derivativeOf(b);
    detach(e);
    result = applicationOf(entries_.times, {e, logA, db});
  }
  return replaceInContext(context, result);
}

int32_t DerivativeRule::conditional(RewriteContext& context) {
  ExprNode* n = context.node;
  ExprNode* e = n->firstChild;
  const ExprNode* v = n->lastChild;
  if (!isPlain(e, entries_.recode) || e->childCount != 3) return 0;
  // The walk starts at the second operand, so the condition is kept as it is and only the two
  // branches are differentiated.
  for (ExprNode* branch = e->firstChild->next; branch != nullptr;) {
    // Read before the wrapping, after which the branch's next sibling would be the copy of v.
    ExprNode* next = branch->next;
    rewrap(branch, [&](ExprNode* x) { return applicationOf(entries_.deriv, {x, deepCopy(v, false)}); });
    branch = next;
  }
  e->flags &= ~NodeDone;
  detach(e);
  return replaceInContext(context, e);
}

int32_t DerivativeRule::chainRule(RewriteContext& context) {
  ExprNode* n = context.node;
  ExprNode* e = n->firstChild;
  const ExprNode* v = n->lastChild;
  ApplyNode* f = asApply(e);
  if (f == nullptr) return 0;

  // Every argument that contains v raises its counter by one; a counter
  // the field cannot hold leaves the derivative unevaluated.
  int32_t first = -1;
  int32_t position = 0;
  for (const ExprNode* a = f->firstChild; a != nullptr; a = a->next, ++position) {
    if (!containsSymbol(a, v)) continue;
    // Tested for all arguments before anything is edited, so a refusal leaves the tree as it was.
    if (position >= kDerivPositions || f->derivOrder(position) >= kMaxDerivOrder) return 0;
    if (first < 0) first = position;
  }
  if (first < 0) return replaceInContext(context, new IntegerNode(0));

  ExprNode* further = nullptr;
  position = 0;
  for (const ExprNode* a = f->firstChild; a != nullptr; a = a->next, ++position) {
    // The first argument that contains v is left out here; its term is built from f itself further
    // down.
    if (position <= first || !containsSymbol(a, v)) continue;
    // f still has its old counters at this point, so each copy raises just its own one.
    auto* raised = static_cast<ApplyNode*>(freshCopy(f));
    (void)raised->setDerivOrder(position, raised->derivOrder(position) + 1);
    if (further == nullptr) further = new ApplyNode(entries_.plus);
    appendChild(
        further,
        applicationOf(entries_.times,
                      {raised, applicationOf(entries_.deriv, {deepCopy(a, false), deepCopy(v, false)})}));
  }

  // A copy of the argument takes f's place, which turns n into the derivative of that argument and
  // frees f to become a factor.
  swapPlaces(deepCopy(operandAt(f, first), false), f);
  ExprNode* product = new ApplyNode(entries_.times);
  swapPlaces(product, n);
  appendChild(product, f);
  appendChild(product, n);
  context.node = product;
  if (further != nullptr) {
    // The first argument's product goes in front, so the terms follow the order of the arguments:
    // f(x, x) gives one term for each position.
    swapPlaces(further, product);
    prependChild(further, product);
    context.node = further;
  }
  (void)f->setDerivOrder(first, f->derivOrder(first) + 1);
  // The raised counter makes f a different application, so it has to be visited again.
  f->flags &= ~NodeDone;
  return 1;
}

int32_t DerivativeRule::trivial(RewriteContext& context) {
  const ExprNode* e = context.node->firstChild;
  const ExprNode* v = context.node->lastChild;
  if (equals(e, v)) return replaceInContext(context, new IntegerNode(1));
  // An expression that contains v without being equal to it is left to the other laws.
  if (!containsSymbol(e, v)) return replaceInContext(context, new IntegerNode(0));
  return 0;
}

int32_t DerivativeRule::severalVariables(RewriteContext& context) {
  ExprNode* n = context.node;
  if (n->childCount <= 2) return 0;
  ExprNode* inner = new ApplyNode(entries_.deriv);
  // Moves everything but the last variable inward: the derivative of e by x, y, z becomes the
  // derivative by z of the one by x, y. The inner one still has three operands and is split in
  // turn when the rule meets it.
  while (n->firstChild != n->lastChild) {
    ExprNode* c = n->firstChild;
    detach(c);
    appendChild(inner, c);
  }
  prependChild(n, inner);
  return 1;
}

int32_t HasUnknownDerivsRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!rules::isPlainApplication(n) || n->childCount != 1) return 0;
  // The operand is examined before the replacement, while it is still in the tree.
  return replaceInContext(context, new LogicalNode(hasDerivOrders(n->firstChild)));
}

}  // namespace tamrix::formulon
