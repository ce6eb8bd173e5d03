#include "formulon/rules/common_factor_rule.h"

#include "formulon/support/scratch_array.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

using rules::isPlain;

// One term of the sum: the term node, whether it is a product, and the
// factor under examination (a product's factor, or the term itself; null
// when its factors are used up).
struct TermCursor {
  ExprNode* term;
  ExprNode* cursor;
  bool product;
};

bool below(const ExprNode* a, const ExprNode* b) { return compareCanonical(a, b) < 0; }

}  // namespace

int32_t CommonSymbolicFactorRule::apply(RewriteContext& context) {
  ExprNode* sum = context.node;
  if (!isPlain(sum, entries_.plus) || sum->childCount < 2) return 0;
  if (rules::insideExpansion(context)) return 0;
  const int32_t n = sum->childCount;
  ScratchArray<TermCursor> terms(n);
  int32_t singles = 0;
  int32_t k = 0;
  for (ExprNode* t = sum->firstChild; t != nullptr; t = t->next, ++k) {
    const bool product = isPlain(t, entries_.times) && t->firstChild != nullptr;
    terms[k] = {t, product ? t->firstChild : t, product};
    if (!product) ++singles;
  }
  if (singles > 1) return 0;

  const auto advance = [&](TermCursor& c) { c.cursor = c.product ? c.cursor->next : nullptr; };
  ExprNode* common = nullptr;
  for (;;) {
    TermCursor& first = terms[0];
    if (first.cursor == nullptr) break;

    // Bring every other cursor up to the first one's factor.
    int32_t i = 1;
    for (; i < n; ++i) {
      TermCursor& c = terms[i];
      if (!c.product) {
        if (below(c.cursor, first.cursor)) c.cursor = nullptr;
      } else {
        while (c.cursor != nullptr && below(c.cursor, first.cursor)) c.cursor = c.cursor->next;
      }
      if (c.cursor == nullptr || !equals(c.cursor, first.cursor)) break;
    }

    if (i < n) {
      const ExprNode* target = terms[i].cursor;
      if (target == nullptr) break;
      if (!first.product) {
        // A single factor that is not above the other term's can never be
        // met again.
        if (compareCanonical(first.cursor, target) <= 0) break;
        continue;
      }
      // The first term moves on to the other's factor; a factor that ties
      // with it in the order without being equal is passed over as well, so
      // that every pass makes progress.
      bool moved = false;
      while (first.cursor != nullptr && below(first.cursor, target)) {
        first.cursor = first.cursor->next;
        moved = true;
      }
      if (!moved && first.cursor != nullptr) first.cursor = first.cursor->next;
      if (first.cursor == nullptr) break;
      continue;
    }

    // Every term holds the factor. Integers are the numeric rule's.
    bool exhausted = false;
    if (first.cursor->kind() == KindInteger) {
      for (int32_t j = 0; j < n; ++j) {
        advance(terms[j]);
        if (terms[j].cursor == nullptr) exhausted = true;
      }
      if (exhausted) break;
      continue;
    }
    if (common == nullptr) common = new ApplyNode(entries_.times);
    for (int32_t j = 0; j < n; ++j) {
      TermCursor& c = terms[j];
      ExprNode* factor = c.cursor;
      ExprNode* next = c.product ? factor->next : nullptr;
      if (c.product && c.term->childCount >= 2) {
        detach(factor);
        c.term->flags &= ~NodeDone;
        if (c.term->childCount == 1) {
          ExprNode* only = c.term->firstChild;
          spliceOperands(c.term);
          c.term = only;
          c.product = false;
        }
      } else {
        ExprNode* one = new IntegerNode(1);
        swapPlaces(one, factor);
        if (c.term == factor) {
          c.term = one;
        } else {
          c.term->flags &= ~NodeDone;
        }
      }
      if (j == 0) {
        appendChild(common, factor);
      } else {
        deleteTree(factor);
      }
      c.cursor = next;
      if (next == nullptr) exhausted = true;
    }
    if (exhausted) break;
  }
  if (common == nullptr) return 0;

  swapPlaces(common, sum);
  sum->flags &= ~NodeDone;
  appendChild(common, sum);
  context.node = common;
  return 1;
}

}  // namespace tamrix::formulon
