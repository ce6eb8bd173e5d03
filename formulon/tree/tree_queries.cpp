/*
 * Reads expression trees without changing them, either by its own recursion over operand chains or
 * by handing walkSubtree a test for each node. The yes-or-no questions use the result of that
 * walk: a test returning false ends it early. equals and equalChains call each other down the tree
 * and stop at the first difference, while compareCanonical orders nodes and looks through
 * order-transparent applications on the way. The summaries add to what the caller's storage
 * already holds unless reset is set, so several trees can be gathered into one result.
 */
#include "formulon/tree/tree_queries.h"

#include <algorithm>
#include <cstring>

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_walk.h"

namespace tamrix::formulon {
namespace {

// The operand an order-transparent application is compared through; null
// for every other node (and for such an application without operands).
const ExprNode* representative(const ExprNode* n) {
  const uint32_t fn = applyFlags(n);
  if ((fn & FnOrderTransparent) == 0) return nullptr;
  return (fn & FnCompareFromLast) ? n->lastChild : n->firstChild;
}

int32_t compareOperands(const ExprNode* a, const ExprNode* b) {
  // The direction is read from a alone; compareCanonical comes here only after kind and payload
  // have tied.
  const bool fromLast = (applyFlags(a) & FnCompareFromLast) != 0;
  const ExprNode* x = fromLast ? a->lastChild : a->firstChild;
  const ExprNode* y = fromLast ? b->lastChild : b->firstChild;
  while (x != nullptr && y != nullptr) {
    if (const int32_t c = compareCanonical(x, y)) return c;
    x = fromLast ? x->prev : x->next;
    y = fromLast ? y->prev : y->next;
  }
  if (x == nullptr && y == nullptr) return 0;
  return x == nullptr ? -1 : 1;
}

int32_t heightCounts(const ExprNode* n, int32_t* counts, int32_t size) {
  int32_t height = 0;
  if (n->kind() == KindApply) {
    height = 1;
    for (const ExprNode* c = n->firstChild; c != nullptr; c = c->next) {
      height = std::max(height, heightCounts(c, counts, size) + 1);
    }
  }
  // Only the cell is limited, not the height returned: with size 3 a node of height 5 counts in
  // cell 2, yet its parent still sees 5.
  ++counts[std::min(height, size - 1)];
  return height;
}

}  // namespace

int32_t equals(const ExprNode* a, const ExprNode* b) {
  // The cheap tests come first, and samePayload is reached only for two nodes of the same kind.
  if (a->kind() != b->kind() || a->childCount != b->childCount || !a->samePayload(*b)) return 0;
  return equalChains(a->firstChild, b->firstChild);
}

int32_t equalChains(const ExprNode* a, const ExprNode* b) {
  while (a != nullptr && b != nullptr) {
    if (!equals(a, b)) return 0;
    a = a->next;
    b = b->next;
  }
  return a == nullptr && b == nullptr;
}

int32_t compareKindThenPayload(const ExprNode* a, const ExprNode* b) {
  const int32_t ka = a->kind();
  const int32_t kb = b->kind();
  if (ka != kb) return ka < kb ? -1 : 1;
  return a->comparePayload(*b);
}

int32_t compareCanonical(const ExprNode* a, const ExprNode* b) {
  const ExprNode* ra = representative(a);
  const ExprNode* rb = representative(b);
  const FunctionEntry* ea = applyEntry(a);
  const FunctionEntry* eb = applyEntry(b);
  const bool sameEntry = ra != nullptr && rb != nullptr && ea == eb;
  // Of two different order-transparent entries, the one with the smaller priority is looked
  // through first. Each such step goes down to an operand, so the recursion ends.
  if (ra != nullptr && !sameEntry && (rb == nullptr || ea->priority < eb->priority)) {
    const int32_t c = compareCanonical(ra, b);
    // A tie must not give 0, since the wrapper and what it wraps are different nodes: for an
    // order-transparent T, T(x) against x gives 1, and x against T(x) gives -1.
    return c == 0 ? 1 : c;
  }
  if (rb != nullptr && !sameEntry) {
    const int32_t c = compareCanonical(a, rb);
    return c == 0 ? -1 : c;
  }
  // Two applications of the same order-transparent entry also arrive here and are compared like
  // ordinary ones.
  if (const int32_t c = compareKindThenPayload(a, b)) return c;
  if (a->firstChild == nullptr && b->firstChild == nullptr) return 0;
  return compareOperands(a, b);
}

int32_t containsSymbol(const ExprNode* e, const ExprNode* v) {
  switch (e->kind()) {
    case KindApply:
      for (const ExprNode* c = e->firstChild; c != nullptr; c = c->next) {
        if (containsSymbol(c, v)) return 1;
      }
      return 0;
    case KindSymbol:
      if (equals(v, e)) return 1;
      for (const ExprNode* c = v->firstChild; c != nullptr; c = c->next) {
        if (equals(c, e)) return 1;
      }
      return 0;
    // A placeholder can stand for any expression, so the answer has to be yes.
    case KindPlaceholder: return 1;
    default: return 0;
  }
}

const SymbolNode* findSymbolOfClass(const ExprNode* n, uint32_t mask) {
  const SymbolNode* found = nullptr;
  walkSubtree(n, [&](const ExprNode* m) {
    const SymbolNode* s = asSymbol(m);
    if (s != nullptr && (s->entry->classBits & mask) != 0) found = s;
    // Ending the walk at the first hit keeps a later symbol from overwriting it.
    return found == nullptr;
  });
  return found;
}

int32_t hasDerivOrders(const ExprNode* n) {
  // The test asks for the absence of derivative orders, so a completed walk means 0 and a broken
  // one 1.
  return walkSubtree(n,
                     [](const ExprNode* m) {
                       const ApplyNode* a = asApply(m);
                       return a == nullptr || a->derivOrders == 0;
                     })
             ? 0
             : 1;
}

int32_t kindFilter(const ExprNode* n, int32_t kinds, int32_t within, uint32_t fnFlags, int32_t fnSubset) {
  return walkSubtree(n,
                     [&](const ExprNode* m) {
                       const bool inKinds = (m->kind() & kinds) != 0;
                       if (inKinds != (within != 0)) return false;
                       const ApplyNode* a = asApply(m);
                       if (a == nullptr) return true;
                       const uint32_t fn = a->entry->flags;
                       // Function flags 5 with fnFlags 4 fail both ways: 4 is shared, and 1 lies
                       // outside. Flags 4 pass only as a subset, flags 1 only as disjoint.
                       return fnSubset != 0 ? (fn & ~fnFlags) == 0 : (fn & fnFlags) == 0;
                     })
             ? 1
             : 0;
}

void collectAttributes(const ExprNode* n, NodeAttributes& attributes, bool reset) {
  if (reset) attributes = NodeAttributes{};
  walkSubtree(n, [&](const ExprNode* m) {
    ++attributes.nodes;
    attributes.nodeFlags |= m->flags;
    attributes.kinds |= m->kind();
    if (const ApplyNode* a = asApply(m)) {
      attributes.fnFlags |= a->entry->flags;
      if (a->derivOrders != 0) attributes.fnFlags |= kAttributeDerivOrders;
    } else if (const SymbolNode* s = asSymbol(m)) {
      attributes.symFlags |= s->entry->classBits;
    }
    return true;
  });
}

void markSymbolHashes(const ExprNode* n, uint8_t* bits, int32_t nbits, bool reset) {
  if (nbits <= 0) return;
  // The byte count is rounded up, so 10 bits clear 2 bytes.
  if (reset) std::memset(bits, 0, static_cast<size_t>((nbits + 7) / 8));
  walkSubtree(n, [&](const ExprNode* m) {
    if (const SymbolNode* s = asSymbol(m)) {
      // With nbits 10 a hash of 19 gives bit 9, which is value 2 in byte 1. Different symbols can
      // share a bit, so a clear bit proves absence but a set one does not prove presence.
      const uint32_t bit = s->hashCode() % static_cast<uint32_t>(nbits);
      bits[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    }
    return true;
  });
}

int32_t depthProfile(const ExprNode* n, int32_t* counts, int32_t size, bool reset) {
  // Without a cell there is no last one to count in, so nothing is walked and the height is given
  // as 0.
  if (size <= 0) return 0;
  if (reset) std::fill(counts, counts + size, 0);
  return heightCounts(n, counts, size);
}

}  // namespace tamrix::formulon
