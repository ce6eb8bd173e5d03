#include "formulon/rules/set_rules.h"

#include <utility>

#include "formulon/rules/element_order.h"
#include "formulon/support/scratch_array.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

using rules::applicationOf;
using rules::isPlain;
using rules::isPlainApplication;
using rules::replaceInContext;

using rules::dropCopiesOf;
using rules::dropRepeats;
using rules::sameElement;

// Dissolves the operands of `list` that are lists into it, one level: the
// elements they bring up are not opened again.
void openLists(ExprNode* list, const FunctionEntry* listEntry) {
  for (ExprNode* c = list->firstChild; c != nullptr;) {
    ExprNode* next = c->next;
    if (isPlain(c, listEntry)) spliceOperands(c);
    c = next;
  }
}

// A new list of the operands from `from` on, moved in order.
ExprNode* moveArguments(ExprNode* from, FunctionEntry* listEntry) {
  ExprNode* list = applicationOf(listEntry, {});
  while (from != nullptr) {
    ExprNode* next = from->next;
    detach(from);
    appendChild(list, from);
    from = next;
  }
  return list;
}

// The cursors of "@test": the current element of each argument (null when
// exhausted, which counts as larger than any element) and a min-heap of
// cursor indices ordered by those elements.
class CursorHeap {
 public:
  CursorHeap(ScratchArray<ExprNode*>& current, int32_t capacity) : current_(current), heap_(capacity) {}

  // Searches for an element common to the cursors `members`: the cursor
  // with the smallest element is the candidate; while the smallest of the
  // others differs from it, the candidate steps on and goes back among the
  // others, and that smallest one becomes the candidate. On success the
  // candidate and every other cursor on an equal element form `group`.
  bool findCommon(const ScratchArray<int32_t>& members, int32_t count, ScratchArray<int32_t>& group,
                  int32_t& groupSize) {
    size_ = 0;
    for (int32_t i = 0; i < count; ++i) push(members[i]);
    if (size_ == 0) return false;
    int32_t candidate = pop();
    for (;;) {
      if (size_ == 0) return false;
      const int32_t m = heap_[0];
      if (current_[m] == nullptr || current_[candidate] == nullptr) return false;
      if (sameElement(current_[m], current_[candidate])) {
        groupSize = 0;
        group[groupSize++] = candidate;
        for (int32_t i = 0; i < size_; ++i) {
          const int32_t c = heap_[i];
          if (current_[c] != nullptr && sameElement(current_[c], current_[candidate])) group[groupSize++] = c;
        }
        return true;
      }
      current_[candidate] = current_[candidate]->next;
      (void)pop();
      push(candidate);
      candidate = m;
    }
  }

 private:
  bool less(int32_t a, int32_t b) const {
    if (current_[a] == nullptr) return false;
    if (current_[b] == nullptr) return true;
    return compareCanonical(current_[a], current_[b]) < 0;
  }
  void push(int32_t c) {
    int32_t i = size_++;
    heap_[i] = c;
    while (i > 0) {
      const int32_t up = (i - 1) / 2;
      if (!less(heap_[i], heap_[up])) break;
      std::swap(heap_[i], heap_[up]);
      i = up;
    }
  }
  int32_t pop() {
    const int32_t top = heap_[0];
    heap_[0] = heap_[--size_];
    for (int32_t i = 0;;) {
      const int32_t l = 2 * i + 1;
      const int32_t r = l + 1;
      int32_t least = i;
      if (l < size_ && less(heap_[l], heap_[least])) least = l;
      if (r < size_ && less(heap_[r], heap_[least])) least = r;
      if (least == i) break;
      std::swap(heap_[i], heap_[least]);
      i = least;
    }
    return top;
  }

  ScratchArray<ExprNode*>& current_;
  ScratchArray<int32_t> heap_;
  int32_t size_ = 0;
};

}  // namespace

int32_t SetRule::apply(RewriteContext& context) {
  if (!isPlainApplication(context.node)) return 0;
  switch (operation_) {
    case SetOperation::Sort: return sort(context);
    case SetOperation::Join: return join(context, false);
    case SetOperation::Union: return join(context, true);
    case SetOperation::Intersection: return intersection(context);
    case SetOperation::Complement: return complement(context);
  }
  return 0;
}

int32_t SetRule::sort(RewriteContext& context) {
  ExprNode* n = context.node;
  if (n->childCount != 1) return 0;
  ExprNode* e = n->firstChild;
  detach(e);
  if (isPlain(e, entries_.list)) (void)sortChildren(e);
  return replaceInContext(context, e);
}

int32_t SetRule::join(RewriteContext& context, bool distinct) {
  ExprNode* n = context.node;
  ExprNode* list = moveArguments(n->firstChild, entries_.list);
  openLists(list, entries_.list);
  if (distinct) {
    (void)sortChildren(list);
    dropRepeats(list);
  }
  return replaceInContext(context, list);
}

int32_t SetRule::intersection(RewriteContext& context) {
  ExprNode* n = context.node;
  const int32_t arguments = n->childCount;
  for (ExprNode* a = n->firstChild; a != nullptr; a = a->next) {
    if (!isPlain(a, entries_.list)) continue;
    (void)sortChildren(a);
    dropRepeats(a);
  }
  ExprNode* list = moveArguments(n->firstChild, entries_.list);
  openLists(list, entries_.list);
  (void)sortChildren(list);
  // An element survives when every argument holds it, that is when its run
  // is as long as the argument count.
  for (ExprNode* c = list->firstChild; c != nullptr;) {
    const int32_t holders = 1 + dropCopiesOf(c);
    ExprNode* next = c->next;
    if (holders < arguments) deleteTree(c);
    c = next;
  }
  return replaceInContext(context, list);
}

int32_t SetRule::complement(RewriteContext& context) {
  ExprNode* n = context.node;
  ExprNode* base = n->firstChild;
  ExprNode* removal = moveArguments(base != nullptr ? base->next : nullptr, entries_.list);
  openLists(removal, entries_.list);
  (void)sortChildren(removal);

  if (base == nullptr) {
    base = applicationOf(entries_.list, {});
  } else {
    detach(base);
    if (isPlain(base, entries_.list)) {
      (void)sortChildren(base);
    } else {
      base = applicationOf(entries_.list, {base});
    }
  }

  const ExprNode* b = removal->firstChild;
  for (ExprNode* a = base->firstChild; a != nullptr;) {
    while (b != nullptr && compareCanonical(b, a) < 0) b = b->next;
    bool removed = false;
    for (const ExprNode* t = b; t != nullptr && !removed && compareCanonical(t, a) == 0; t = t->next) {
      removed = equals(t, a) != 0;
    }
    (void)dropCopiesOf(a);
    ExprNode* next = a->next;
    if (removed) deleteTree(a);
    a = next;
  }
  deleteTree(removal);
  base->flags &= ~NodeDone;
  return replaceInContext(context, base);
}

int32_t ListTestRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount < 2) return 0;
  const int32_t count = n->childCount;
  ScratchArray<ExprNode*> current(count);
  ScratchArray<ExprNode*> firstMatch(count);
  ScratchArray<int32_t> members(count);
  ScratchArray<int32_t> group(count);
  CursorHeap heap(current, count);

  int32_t i = 0;
  for (ExprNode* a = n->firstChild; a != nullptr; a = a->next, ++i) {
    current[i] = a->firstChild;
    members[i] = i;
  }
  int32_t groupSize = 0;
  if (!heap.findCommon(members, count, group, groupSize)) return 0;

  int32_t memberCount = groupSize;
  for (int32_t g = 0; g < groupSize; ++g) {
    const int32_t a = group[g];
    members[g] = a;
    firstMatch[a] = current[a];
    current[a] = current[a]->next;
  }
  // The further elements common to the arguments that matched go, and the
  // group narrows to the arguments that share them.
  while (heap.findCommon(members, memberCount, group, groupSize)) {
    for (int32_t g = 0; g < groupSize; ++g) {
      const int32_t a = group[g];
      ExprNode* found = current[a];
      current[a] = found->next;
      deleteTree(found);
      members[g] = a;
    }
    memberCount = groupSize;
  }
  for (int32_t g = 0; g < memberCount; ++g) replaceNode(firstMatch[members[g]], new PlaceholderNode(1));
  // A test reports no rewrite: the node stays as it now is.
  return 0;
}

}  // namespace tamrix::formulon
