#include "formulon/rules/equation_list_rules.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "formulon/support/scratch_array.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

using rules::applicationOf;
using rules::isPlain;
using rules::isPlainApplication;
using rules::replaceInContext;

constexpr std::string_view kReplaceSyntax = "@replace() equation list syntax invalid";
constexpr std::string_view kReplaceCircular = "@replace() equation list has circular dependencies";
constexpr std::string_view kReplaceTooLarge = "@replace() equation list expands too far";
constexpr std::string_view kEqKeepSyntax = "@eqkeep syntax invalid";

// The height counters of "@sub" start with this many cells.
constexpr int32_t kStartHeights = 20;

ExprNode* errorNode(std::string_view message) { return new ErrorNode(counted_string(message)); }

bool symbolsMatch(const SymbolNode* a, const SymbolNode* b) {
  if (a->entry != b->entry) return false;
  return a->hasLag() || (a->index1() == b->index1() && a->index2() == b->index2());
}

int32_t heightOf(const ExprNode* n) {
  int32_t cell = 0;
  return depthProfile(n, &cell, 1, true);
}

int64_t nodeCount(const ExprNode* n) {
  NodeAttributes attributes;
  collectAttributes(n, attributes, true);
  return attributes.nodes;
}

// The preorder successor of n within the subtree at root; null at its end.
const ExprNode* nextInPreorder(const ExprNode* n, const ExprNode* root) {
  if (n->firstChild != nullptr) return n->firstChild;
  while (n != root && n->next == nullptr) n = n->parent;
  return n == root ? nullptr : n->next;
}

// The equations of a list (or of a single equation), with their left-hand
// symbols in list order. The scan stops at the first operand that is no
// equation, which makes the list invalid. The equations are also indexed by
// their left-hand symbol's entry, so that finding the first equation a
// symbol matches costs a binary search rather than a pass over the list.
class Equations {
 public:
  Equations(const ExprNode* list, const RuleEntries& entries)
      : list_(isPlain(list, entries.list)),
        count_(list_ ? list->childCount : 1),
        equations_(count_),
        byEntry_(count_) {
    const ExprNode* e = list_ ? list->firstChild : list;
    for (int32_t i = 0; i < count_; ++i, e = e->next) {
      if (!isEquation(e, entries)) return;
      equations_[i] = e;
      byEntry_[i] = i;
      ++read_;
    }
    std::sort(byEntry_.begin(), byEntry_.end(), [this](int32_t a, int32_t b) {
      const SymbolEntry* ea = left(a)->entry;
      const SymbolEntry* eb = left(b)->entry;
      return ea != eb ? std::less<const SymbolEntry*>()(ea, eb) : a < b;
    });
  }

  [[nodiscard]] bool valid() const { return read_ == count_; }
  [[nodiscard]] bool isList() const { return list_; }
  [[nodiscard]] int32_t count() const { return count_; }
  [[nodiscard]] const SymbolNode* left(int32_t i) const { return asSymbol(equations_[i]->firstChild); }
  [[nodiscard]] const ExprNode* right(int32_t i) const { return equations_[i]->lastChild; }

  // The first equation whose left side the symbol matches; -1 when none.
  // Only for a valid list.
  [[nodiscard]] int32_t firstMatching(const SymbolNode* s) const {
    const SymbolEntry* entry = s->entry;
    const int32_t* begin = byEntry_.begin();
    const int32_t* end = byEntry_.begin() + count_;
    const int32_t* at = std::lower_bound(begin, end, entry, [this](int32_t i, const SymbolEntry* key) {
      return std::less<const SymbolEntry*>()(left(i)->entry, key);
    });
    for (; at != end && left(*at)->entry == entry; ++at) {
      if (symbolsMatch(s, left(*at))) return *at;
    }
    return -1;
  }

 private:
  static bool isEquation(const ExprNode* e, const RuleEntries& entries) {
    if (!isPlain(e, entries.eq) || e->childCount != 2) return false;
    const SymbolNode* s = asSymbol(e->firstChild);
    return s != nullptr && s->index2() == -1;
  }

  bool list_;
  int32_t count_;
  int32_t read_ = 0;
  ScratchArray<const ExprNode*> equations_;
  // Equation positions ordered by left-hand entry, then by position.
  ScratchArray<int32_t> byEntry_;
};

// The substitution of "@replace_expr": a walk that replaces each matching
// symbol by a shifted copy of its definition and walks the copy in its
// place, with the definition marked active meanwhile.
class Substitution {
 public:
  explicit Substitution(const Equations& equations)
      : equations_(equations),
        active_(equations.count()),
        heights_(equations.count()),
        sizes_(equations.count()) {
    for (int32_t i = 0; i < equations.count(); ++i) {
      heights_[i] = heightOf(equations.right(i));
      sizes_[i] = nodeCount(equations.right(i));
    }
  }

  // Walks n, at `depth` below the expression's root; 1 when something in
  // it was replaced. Applications on the way to a replacement lose their
  // done mark, so that the engine simplifies them again.
  int32_t walk(ExprNode* n, int32_t depth) {
    if (tooLarge_) return 0;
    if (n->kind() == KindApply) {
      int32_t replaced = 0;
      for (ExprNode* c = n->firstChild; c != nullptr;) {
        ExprNode* next = c->next;
        replaced |= walk(c, depth + 1);
        c = next;
      }
      if (replaced) n->flags &= ~NodeDone;
      return replaced;
    }
    const SymbolNode* s = asSymbol(n);
    if (s == nullptr) return 0;
    const int32_t i = equations_.firstMatching(s);
    if (i < 0) return 0;
    if (active_[i]) {
      replaceNode(n, errorNode(kReplaceCircular));
      return 1;
    }
    copied_ += sizes_[i];
    if (copied_ > kMaxSubstitutionNodes || depth + heights_[i] > kMaxSubstitutionDepth) {
      tooLarge_ = true;
      return 0;
    }
    // The definition holds at its own left side's lag: y(-1) = x(-1) gives
    // x for y and x(-2) for y(-1). A symbol without a lag matched with equal
    // indices, so it moves nothing.
    const int64_t shift = static_cast<int64_t>(s->index1()) - equations_.left(i)->index1();
    ExprNode* copy = copyShifted(equations_.right(i), clampToInt(shift));
    replaceNode(n, copy);
    active_[i] = 1;
    (void)walk(copy, depth);
    active_[i] = 0;
    return 1;
  }

  [[nodiscard]] bool tooLarge() const { return tooLarge_; }

 private:
  static int32_t clampToInt(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }

  const Equations& equations_;
  ScratchArray<uint8_t> active_;
  ScratchArray<int32_t> heights_;
  ScratchArray<int64_t> sizes_;
  int64_t copied_ = 0;
  bool tooLarge_ = false;
};

// Which equations "@eqkeep" keeps: an equation is needed when its right
// side holds a kept symbol, or a symbol whose equation (the first that it
// matches) is needed, however long the chain and in whatever order the list
// gives the equations. Cycles that reach no kept symbol are not needed. The
// dependencies form a graph from each equation to the equations its right
// side refers to; the needed equations are those from which a directly
// dependent one can be reached, found by one walk back along the edges.
class Dependencies {
 public:
  Dependencies(const Equations& equations, const ExprNode* firstItem, int32_t itemCount)
      : needed_(equations.count()) {
    const int32_t n = equations.count();
    ScratchArray<int32_t> edges(0);  // pairs: from, to
    int32_t edgeCount = 0;
    ScratchArray<int32_t> work(n);
    int32_t pending = 0;
    for (int32_t k = 0; k < n; ++k) {
      bool direct = false;
      const ExprNode* right = equations.right(k);
      for (const ExprNode* m = right; m != nullptr && !direct; m = nextInPreorder(m, right)) {
        const SymbolNode* s = asSymbol(m);
        if (s == nullptr) continue;
        if (isKept(s, firstItem, itemCount)) {
          direct = true;
          break;
        }
        const int32_t j = equations.firstMatching(s);
        if (j < 0) continue;
        if (2 * (edgeCount + 1) > edges.size()) edges.resize(std::max(64, 2 * edges.size()));
        edges[2 * edgeCount] = k;
        edges[2 * edgeCount + 1] = j;
        ++edgeCount;
      }
      if (direct) {
        needed_[k] = 1;
        work[pending++] = k;
      }
    }

    // The edges grouped by their target: who depends on each equation.
    ScratchArray<int32_t> firstOf(n + 1);
    for (int32_t e = 0; e < edgeCount; ++e) ++firstOf[edges[2 * e + 1] + 1];
    for (int32_t j = 0; j < n; ++j) firstOf[j + 1] += firstOf[j];
    ScratchArray<int32_t> dependants(edgeCount);
    ScratchArray<int32_t> filled(n);
    for (int32_t e = 0; e < edgeCount; ++e) {
      const int32_t j = edges[2 * e + 1];
      dependants[firstOf[j] + filled[j]++] = edges[2 * e];
    }
    while (pending > 0) {
      const int32_t j = work[--pending];
      for (int32_t d = firstOf[j]; d < firstOf[j + 1]; ++d) {
        const int32_t k = dependants[d];
        if (needed_[k]) continue;
        needed_[k] = 1;
        work[pending++] = k;
      }
    }
  }

  [[nodiscard]] bool isNeeded(int32_t k) const { return needed_[k] != 0; }

 private:
  static bool isKept(const SymbolNode* s, const ExprNode* item, int32_t itemCount) {
    for (int32_t i = 0; i < itemCount; ++i, item = item->next) {
      if (symbolsMatch(s, static_cast<const SymbolNode*>(item))) return true;
    }
    return false;
  }

  ScratchArray<uint8_t> needed_;
};

// Stores each application of the subtree at n, operands first, at the next
// free place of its height's group. Returns the height of n.
int32_t bucketByHeight(ExprNode* n, ScratchArray<ExprNode*>& nodes, ScratchArray<int32_t>& nextFree) {
  if (n->kind() != KindApply) return 0;
  int32_t height = 1;
  for (ExprNode* c = n->firstChild; c != nullptr; c = c->next) {
    height = std::max(height, bucketByHeight(c, nodes, nextFree) + 1);
  }
  nodes[nextFree[height]++] = n;
  return height;
}

void siftDown(ExprNode** nodes, int32_t end, int32_t index) {
  for (;;) {
    const int32_t left = 2 * index + 1;
    if (left >= end) return;
    int32_t largest = index;
    if (compareCanonical(nodes[left], nodes[largest]) > 0) largest = left;
    if (left + 1 < end && compareCanonical(nodes[left + 1], nodes[largest]) > 0) largest = left + 1;
    if (largest == index) return;
    std::swap(nodes[index], nodes[largest]);
    index = largest;
  }
}

}  // namespace

void heapSortNodes(ExprNode** nodes, int32_t count) {
  for (int32_t i = count / 2 - 1; i >= 0; --i) siftDown(nodes, count, i);
  for (int32_t end = count - 1; end > 0; --end) {
    std::swap(nodes[0], nodes[end]);
    siftDown(nodes, end, 0);
  }
}

int32_t ReplaceExprRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 2) return 0;
  const Equations equations(n->lastChild, entries_);
  if (!equations.valid()) return replaceInContext(context, errorNode(kReplaceSyntax));
  Substitution substitution(equations);
  (void)substitution.walk(n->firstChild, 0);
  ExprNode* e = n->firstChild;
  detach(e);
  if (substitution.tooLarge()) {
    deleteTree(e);
    e = errorNode(kReplaceTooLarge);
  }
  return replaceInContext(context, e);
}

int32_t EqKeepRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 2) return 0;
  ExprNode* list = n->firstChild;
  const ExprNode* keep = n->lastChild;
  const Equations equations(list, entries_);
  const bool keepList = isPlain(keep, entries_.list);
  const ExprNode* firstItem = keepList ? keep->firstChild : keep;
  const int32_t itemCount = keepList ? keep->childCount : 1;
  bool itemsValid = true;
  const ExprNode* item = firstItem;
  for (int32_t i = 0; i < itemCount; ++i, item = item->next)
    itemsValid = itemsValid && item->kind() == KindSymbol;
  if (!equations.valid() || !itemsValid) return replaceInContext(context, errorNode(kEqKeepSyntax));

  const Dependencies dependencies(equations, firstItem, itemCount);
  detach(list);
  if (equations.isList()) {
    ExprNode* e = list->firstChild;
    for (int32_t k = 0; k < equations.count(); ++k) {
      ExprNode* next = e->next;
      if (!dependencies.isNeeded(k)) deleteTree(e);
      e = next;
    }
    list->flags &= ~NodeDone;
  } else if (!dependencies.isNeeded(0)) {
    deleteTree(list);
    list = applicationOf(entries_.list, {});
  }
  return replaceInContext(context, list);
}

int32_t SharedSubexpressionRule::apply(RewriteContext& context) {
  ExprNode* n = context.node;
  if (!isPlainApplication(n) || n->childCount != 1) return 0;
  ExprNode* e = n->firstChild;

  // Applications counted by height; a deeper tree recounts with room for
  // every height.
  ScratchArray<int32_t> counts(kStartHeights);
  const int32_t height = depthProfile(e, counts.begin(), counts.size(), true);
  if (height >= counts.size()) {
    counts.resize(height + 1);
    (void)depthProfile(e, counts.begin(), counts.size(), true);
  }
  ScratchArray<int32_t> starts(height + 2);
  for (int32_t h = 2; h <= height + 1; ++h) starts[h] = starts[h - 1] + counts[h - 1];
  ScratchArray<ExprNode*> nodes(starts[height + 1]);
  ScratchArray<int32_t> nextFree(height + 1);
  for (int32_t h = 1; h <= height; ++h) nextFree[h] = starts[h];
  (void)bucketByHeight(e, nodes, nextFree);

  ExprNode* extracted = applicationOf(entries_.list, {});
  int32_t placeholder = 0;
  for (int32_t h = 1; h <= height; ++h) {
    ExprNode** group = nodes.begin() + starts[h];
    const int32_t size = counts[h];
    heapSortNodes(group, size);
    for (int32_t i = 0; i < size;) {
      // A run of ties in the order; within it, the applications that are
      // the same in structure are taken out together.
      int32_t j = i + 1;
      while (j < size && compareCanonical(group[i], group[j]) == 0) ++j;
      for (int32_t p = i; p < j; ++p) {
        ExprNode* first = group[p];
        if (first == nullptr) continue;
        bool repeated = false;
        for (int32_t m = p + 1; m < j; ++m)
          repeated = repeated || (group[m] != nullptr && equals(first, group[m]));
        if (!repeated) continue;
        swapPlaces(new PlaceholderNode(placeholder), first);
        appendChild(extracted, first);
        for (int32_t m = p + 1; m < j; ++m) {
          if (group[m] == nullptr || !equals(first, group[m])) continue;
          replaceNode(group[m], new PlaceholderNode(placeholder));
          group[m] = nullptr;
        }
        ++placeholder;
      }
      i = j;
    }
  }
  detach(e);
  return replaceInContext(context, applicationOf(entries_.list, {e, extracted}));
}

}  // namespace tamrix::formulon
