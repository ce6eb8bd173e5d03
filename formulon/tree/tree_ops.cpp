/*
 * Relinks, copies and deletes expression trees through the parent and sibling pointers kept in the
 * nodes themselves. Most rearrangements are built from detach and the linking functions, which
 * keep childCount and both ends of the operand list in step; a node must be loose before it is
 * linked elsewhere. The hold count decides what deletion may free: deleteTree cuts held nodes
 * loose, and a later releaseNode frees them if they are still without a parent. Copying starts
 * from shallowCopy and adds operands one by one, whereas lifting, flattening and sorting move the
 * existing nodes.
 */
#include "formulon/tree/tree_ops.h"

#include <cassert>
#include <limits>

#include "formulon/functions/function_table.h"
#include "formulon/names/symbol_table.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/placeholder_bindings.h"
#include "formulon/tree/tree_queries.h"
#include "formulon/tree/tree_walk.h"

namespace tamrix::formulon {
namespace {

// Bindings that are placeholders are followed at most this far, so that a
// place bound (through others) to its own marker cannot loop.
constexpr int32_t kMaxBindingChain = kPlaceholderPlaces;

// The lag index moved by k, held at the 32-bit limits.
int32_t shiftedIndex(int32_t index, int32_t k) {
  int32_t sum = 0;
  if (!__builtin_add_overflow(index, k, &sum)) return sum;
  // Overflow needs both numbers to have the same sign, so k alone tells which limit was passed:
  // 2147483647 moved by 1 stays 2147483647.
  return k > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

bool isSampleStatistic(const ExprNode* n) { return (applyFlags(n) & FnSampleStatistic) != 0; }

// What a placeholder stands for in a substituting copy: a node to move into
// the copy as it is (moved set), or a node to copy.
const ExprNode* resolveBinding(const ExprNode* n, bool& moved) {
  moved = false;
  for (int32_t step = 0; step < kMaxBindingChain; ++step) {
    if (n->kind() != KindPlaceholder || (n->flags & NodeFrozen) != 0) return n;
    ExprNode* bound = placeholderBinding(static_cast<const PlaceholderNode*>(n)->index);
    if (bound == nullptr) return n;
    // Once moved, the node has a parent, so the next use of the same placeholder is copied
    // instead. With #0 bound to a loose x, f(#0, #0) becomes f(x, copy of x).
    if (bound->kind() != KindPlaceholder && bound->parent == nullptr) {
      moved = true;
      return bound;
    }
    n = bound;
  }
  return n;
}

// Copies source's operands under copy, each by `copyOperand`; on a failure
// the partial copy is freed before the failure goes on.
template <class CopyOperand>
ExprNode* withCopiedOperands(const ExprNode* source, ExprNode* copy, CopyOperand&& copyOperand) {
  try {
    for (const ExprNode* c = source->firstChild; c != nullptr; c = c->next) appendChild(copy, copyOperand(c));
  } catch (...) {
    // A binding already moved into the copy is still held by the table, so deleteTree detaches it
    // rather than freeing it.
    deleteTree(copy);
    throw;
  }
  return copy;
}

bool matchesListedSymbol(const SymbolNode* s, const ExprNode* list) {
  for (const ExprNode* item = list; item != nullptr; item = item->next) {
    const SymbolNode* v = asSymbol(item);
    if (v == nullptr || v->entry != s->entry) continue;
    // A symbol with a lag matches on its entry alone, so index1 of -1 is matched by a listed 0;
    // other symbols need both indices equal.
    if (s->hasLag() || (v->index1() == s->index1() && v->index2() == s->index2())) return true;
  }
  return false;
}

}  // namespace

void holdNode(ExprNode* n) { ++n->refCount; }

void releaseNode(ExprNode* n) {
  assert(n->refCount > 0 && "releasing a node nobody holds");
  --n->refCount;
  // Inside a tree the node stays where it is, even with no holder left, because the tree then owns
  // it.
  if (n->parent == nullptr) deleteTree(n);
}

void prependChild(ExprNode* n, ExprNode* c) {
  assert(c->parent == nullptr && "the new operand is still attached");
  c->parent = n;
  c->prev = nullptr;
  c->next = n->firstChild;
  if (n->firstChild != nullptr) {
    n->firstChild->prev = c;
  } else {
    n->lastChild = c;
  }
  n->firstChild = c;
  ++n->childCount;
}

void appendChild(ExprNode* n, ExprNode* c) {
  assert(c->parent == nullptr && "the new operand is still attached");
  c->parent = n;
  c->next = nullptr;
  c->prev = n->lastChild;
  if (n->lastChild != nullptr) {
    n->lastChild->next = c;
  } else {
    n->firstChild = c;
  }
  n->lastChild = c;
  ++n->childCount;
}

void insertBefore(ExprNode* anchor, ExprNode* c) {
  assert(c->parent == nullptr && "the new operand is still attached");
  // The anchor must have a parent, whose first operand and count may change here.
  ExprNode* p = anchor->parent;
  c->parent = p;
  c->next = anchor;
  c->prev = anchor->prev;
  if (anchor->prev != nullptr) {
    anchor->prev->next = c;
  } else {
    p->firstChild = c;
  }
  anchor->prev = c;
  ++p->childCount;
}

void detach(ExprNode* n) {
  ExprNode* p = n->parent;
  // A loose node is accepted and left alone, so callers need not test for a parent.
  if (p == nullptr) return;
  if (n->prev != nullptr) {
    n->prev->next = n->next;
  } else {
    p->firstChild = n->next;
  }
  if (n->next != nullptr) {
    n->next->prev = n->prev;
  } else {
    p->lastChild = n->prev;
  }
  --p->childCount;
  // The links are cleared because the linking functions take a null parent as the sign of a loose
  // node.
  n->parent = nullptr;
  n->prev = nullptr;
  n->next = nullptr;
}

void swapPlaces(ExprNode* a, ExprNode* b) {
  if (a == b) return;
  if (a->parent == nullptr && b->parent == nullptr) return;
  if (a->parent == nullptr || b->parent == nullptr) {
    ExprNode* placed = a->parent == nullptr ? b : a;
    ExprNode* loose = a->parent == nullptr ? a : b;
    // Linking the loose node before the placed one leaves is what keeps the position; no neighbour
    // has to be remembered.
    insertBefore(placed, loose);
    detach(placed);
    return;
  }
  // Neighbours need their own path: the general one would remember b as the node after a and then
  // use it as an anchor when it is already loose.
  if (a->next == b) {
    detach(b);
    insertBefore(a, b);
    return;
  }
  if (b->next == a) {
    detach(a);
    insertBefore(b, a);
    return;
  }
  // A place is remembered as parent plus right neighbour, null meaning the end of the list. For
  // the operands a, x, b the steps give x, then x, a, then b, x, a. Neither node may lie inside
  // the other, or the outer one would end up beneath itself.
  ExprNode* parentA = a->parent;
  ExprNode* nextA = a->next;
  ExprNode* parentB = b->parent;
  ExprNode* nextB = b->next;
  detach(a);
  detach(b);
  if (nextB != nullptr) {
    insertBefore(nextB, a);
  } else {
    appendChild(parentB, a);
  }
  if (nextA != nullptr) {
    insertBefore(nextA, b);
  } else {
    appendChild(parentA, b);
  }
}

void dissolve(ExprNode* n) {
  assert(n->refCount == 0 && "dissolving a held node");
  if (n->parent == nullptr) {
    if (n->childCount != 1) return;
    detach(n->firstChild);
    delete n;
    return;
  }
  // Each operand goes directly before n, after those moved earlier, so the order is kept: n
  // becomes c1, n and then c1, c2, n.
  while (ExprNode* c = n->firstChild) {
    detach(c);
    insertBefore(n, c);
  }
  delete n;
}

void deleteTree(ExprNode* root) {
  if (root->refCount > 0) {
    detach(root);
    return;
  }
  // Depth first without a stack: descend to an operand-free node, free it,
  // and go back up; held operands are cut loose on the way down.
  ExprNode* n = root;
  for (;;) {
    if (ExprNode* c = n->firstChild) {
      if (c->refCount > 0) {
        // The walk does not enter a held operand, so everything below it survives with it.
        detach(c);
      } else {
        n = c;
      }
      continue;
    }
    // Parent and end test are read before n is freed. The loop goes on from up->firstChild, so it
    // depends on delete taking n out of its parent's list.
    ExprNode* up = n->parent;
    const bool done = n == root;
    delete n;
    if (done) return;
    n = up;
  }
}

void replaceNode(ExprNode* old, ExprNode* replacement) {
  // When old is a root the swap changes nothing, and the caller has to carry on with replacement
  // as the new root.
  swapPlaces(replacement, old);
  deleteTree(old);
}

void spliceOperands(ExprNode* n) {
  assert(n->parent != nullptr && "splicing the operands of a root");
  if (n->refCount == 0) {
    dissolve(n);
    return;
  }
  while (ExprNode* c = n->firstChild) {
    detach(c);
    insertBefore(n, c);
  }
  // Since n is held, this only detaches the emptied node.
  deleteTree(n);
}

void regroupChildren(ExprNode* n, int32_t k, bool keepSingles) {
  if (k <= 0 || k >= n->childCount) return;
  const int32_t rest = n->childCount - k;
  ExprNode* groups[2] = {nullptr, nullptr};
  const int32_t sizes[2] = {k, rest};
  for (int32_t g = 0; g < 2; ++g) {
    if (keepSingles && sizes[g] == 1) continue;
    groups[g] = n->shallowCopy();
  }
  for (int32_t g = 0; g < 2; ++g) {
    for (int32_t i = 0; i < sizes[g]; ++i) {
      ExprNode* c = n->firstChild;
      detach(c);
      // A null group has a single operand, which stands for the group unwrapped. With k = 1 and
      // keepSingles, n(a, b, c) becomes n(a, n''(b, c)).
      if (groups[g] == nullptr) {
        groups[g] = c;
      } else {
        appendChild(groups[g], c);
      }
    }
  }
  // Both loops together took k + rest = childCount operands, so n is empty here and ends with
  // exactly these two.
  appendChild(n, groups[0]);
  appendChild(n, groups[1]);
}

ExprNode* deepCopy(const ExprNode* n, bool substitute) {
  const ExprNode* source = n;
  if (substitute) {
    bool moved = false;
    source = resolveBinding(n, moved);
    if (moved) return const_cast<ExprNode*>(source);
  }
  // The operands of a copied binding are substituted too, so placeholders inside it are resolved
  // in turn.
  return withCopiedOperands(source, source->shallowCopy(),
                            [substitute](const ExprNode* c) { return deepCopy(c, substitute); });
}

ExprNode* copyShifted(const ExprNode* n, int32_t k) {
  // The whole application is left unshifted, including symbols with a lag deep inside its
  // operands.
  if (isSampleStatistic(n)) return deepCopy(n, false);
  ExprNode* copy = n->shallowCopy();
  if (SymbolNode* s = asSymbol(copy); s != nullptr && s->hasLag()) s->setIndex1(shiftedIndex(s->index1(), k));
  return withCopiedOperands(n, copy, [k](const ExprNode* c) { return copyShifted(c, k); });
}

void shiftTime(ExprNode* n, int32_t k) {
  if (isSampleStatistic(n)) return;
  if (SymbolNode* s = asSymbol(n); s != nullptr && s->hasLag()) s->setIndex1(shiftedIndex(s->index1(), k));
  for (ExprNode* c = n->firstChild; c != nullptr; c = c->next) shiftTime(c, k);
}

int32_t sortChildren(ExprNode* n) {
  ExprNode* list = n->firstChild;
  if (list == nullptr) return 0;
  int32_t outOfOrder = 0;
  ExprNode* tail = nullptr;
  // Bottom-up merge sort on the linked operands: runs of width 1, 2, 4, ...
  // merged pairwise until one run is left.
  for (int32_t width = 1;; width *= 2) {
    ExprNode* p = list;
    list = nullptr;
    tail = nullptr;
    int32_t merges = 0;
    while (p != nullptr) {
      ++merges;
      ExprNode* q = p;
      int32_t leftSize = 0;
      // Moves q to the start of the right run; the left run is shorter than width when the list
      // ends early.
      for (int32_t i = 0; i < width && q != nullptr; ++i) {
        ++leftSize;
        q = q->next;
      }
      int32_t rightSize = width;
      while (leftSize > 0 || (rightSize > 0 && q != nullptr)) {
        ExprNode* e = nullptr;
        if (leftSize == 0) {
          e = q;
          q = q->next;
          // Taking the left node on a tie is what makes the sort stable.
          --rightSize;
        } else if (rightSize == 0 || q == nullptr || compareCanonical(p, q) <= 0) {
          e = p;
          p = p->next;
          --leftSize;
        } else {
          e = q;
          q = q->next;
          --rightSize;
          // Set only when a later operand is strictly smaller than an earlier one, so equal
          // operands do not count as out of order.
          outOfOrder = 1;
        }
        if (tail != nullptr) {
          tail->next = e;
        } else {
          list = e;
        }
        e->prev = tail;
        tail = e;
      }
      p = q;
    }
    // The last node may still point to its old neighbour. The list is not empty, so tail is set.
    tail->next = nullptr;
    if (merges <= 1) break;
  }
  n->firstChild = list;
  n->lastChild = tail;
  return outOfOrder;
}

void liftOverParent(ExprNode* n) {
  ExprNode* parent = n->parent;
  assert(parent != nullptr && "lifting a node that has no parent");
  // Counted while n is still in place, since the copies of the parent are searched by this
  // position later.
  int32_t position = 0;
  for (const ExprNode* c = parent->firstChild; c != n; c = c->next) ++position;

  // swapPlaces needs n loose here, as it would otherwise be exchanging a node with its own parent.
  if (n->childCount == 0) {
    detach(n);
    swapPlaces(n, parent);
    deleteTree(parent);
    n->flags &= ~NodeDone;
    return;
  }

  // The last operand takes n's place in the parent, and n the parent's.
  const int32_t copies = n->childCount - 1;
  // For f(x, n(c1, c2), y) the parent becomes f(x, c2, y) and n, holding c1, stands in its place.
  // The loop then adds f(x, c1, y), and the parent itself is appended last, keeping the order of
  // the operands.
  ExprNode* last = n->lastChild;
  detach(last);
  swapPlaces(last, n);
  swapPlaces(n, parent);
  // Every other operand goes into a copy of the parent, in the same place.
  for (int32_t i = 0; i < copies; ++i) {
    ExprNode* operand = n->firstChild;
    detach(operand);
    ExprNode* copy = deepCopy(parent, false);
    // The copy contains a duplicate of last at this position; it is exchanged for the operand and
    // freed.
    ExprNode* stale = copy->firstChild;
    for (int32_t j = 0; j < position; ++j) stale = stale->next;
    swapPlaces(operand, stale);
    deleteTree(stale);
    operand->flags &= ~NodeDone;
    copy->flags &= ~NodeDone;
    appendChild(n, copy);
  }
  last->flags &= ~NodeDone;
  parent->flags &= ~NodeDone;
  appendChild(n, parent);
  n->flags &= ~NodeDone;
}

int32_t flattenSame(ExprNode* n) {
  const ApplyNode* self = asApply(n);
  if (self == nullptr) return 0;
  int32_t dissolved = 0;
  ExprNode* c = n->firstChild;
  while (c != nullptr) {
    const ApplyNode* a = asApply(c);
    if (a != nullptr && a->entry == self->entry && a->derivOrders == self->derivOrders) {
      // The operands of c are examined next because they take its place and may apply the same
      // entry: s(s(s(a), b), c) ends as s(a, b, c). Such an operand must not be held, as dissolve
      // destroys it.
      ExprNode* resume = c->firstChild != nullptr ? c->firstChild : c->next;
      dissolve(c);
      dissolved = 1;
      c = resume;
      continue;
    }
    c = c->next;
  }
  return dissolved;
}

void setFlagsOfKind(ExprNode* n, int32_t kinds, uint32_t bits) {
  walkSubtree(n, [&](ExprNode* m) {
    if (m->kind() & kinds) m->flags |= bits;
    return true;
  });
}

void clearFlagsOfKind(ExprNode* n, int32_t kinds, uint32_t bits) {
  walkSubtree(n, [&](ExprNode* m) {
    if (m->kind() & kinds) m->flags &= ~bits;
    return true;
  });
}

int32_t markIfContains(ExprNode* n, const ExprNode* list, uint32_t setBits, uint32_t keepMask) {
  int32_t contains = 0;
  if (const SymbolNode* s = asSymbol(n)) contains = matchesListedSymbol(s, list) ? 1 : 0;
  for (ExprNode* c = n->firstChild; c != nullptr; c = c->next) {
    // The search does not stop at the first hit, because every operand containing a match needs
    // its own flags changed.
    if (markIfContains(c, list, setBits, keepMask)) contains = 1;
  }
  // With flags 6, keepMask ~2 and setBits 8 the result is 12.
  if (contains) n->flags = (n->flags & keepMask) | setBits;
  return contains;
}

}  // namespace tamrix::formulon
