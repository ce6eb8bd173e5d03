#pragma once
// Elements of lists taken as sets, and subexpressions taken as shared, are
// ordered by the canonical order of trees and are the same element when they
// are equal in structure. The two almost always agree; they differ for a
// series written with two indices, whose canonical order looks at the lag
// only: g(1,2) and g(1,3) tie in the order without being the same element.
// So elements that tie are still compared by structure, and a sorted list
// keeps its equal elements within the run of ties they share.

#include <cstdint>

#include "formulon/tree/expr_node.h"
#include "formulon/tree/tree_ops.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon::rules {

inline bool sameElement(const ExprNode* a, const ExprNode* b) {
  return compareCanonical(a, b) == 0 && equals(a, b) != 0;
}

// Deletes the elements after `c` in its run of ties that are the same
// element as c; answers how many it deleted.
inline int32_t dropCopiesOf(ExprNode* c) {
  int32_t dropped = 0;
  for (ExprNode* d = c->next; d != nullptr && compareCanonical(c, d) == 0;) {
    ExprNode* next = d->next;
    if (equals(c, d)) {
      deleteTree(d);
      ++dropped;
    }
    d = next;
  }
  return dropped;
}

// Of the elements of a sorted list that are the same, only the first stays.
inline void dropRepeats(ExprNode* list) {
  for (ExprNode* c = list->firstChild; c != nullptr; c = c->next) (void)dropCopiesOf(c);
}

}  // namespace tamrix::formulon::rules
