#pragma once
// The structural operations on expression trees: linking operands, moving
// nodes, the ownership rules (holds and deleteTree), copying and the in-place
// rearrangements the rewrite rules are built from. Operand lists are doubly
// linked, so moving, dissolving, flattening and lifting are relinkings; only
// copies and deletions walk subtrees. The operations assume well-formed
// trees (every operand's parent is the node whose list holds it) and report
// nothing.

#include <cstdint>

namespace tamrix::formulon {

class ExprNode;

// One more holder of the node.
void holdNode(ExprNode* n);
// One holder less; a node left without a parent goes through deleteTree, so
// it is freed unless something else still holds it.
void releaseNode(ExprNode* n);

// c, a detached node, becomes the first / last operand of n.
void prependChild(ExprNode* n, ExprNode* c);
void appendChild(ExprNode* n, ExprNode* c);
// c, a detached node, becomes the operand just before `anchor`, an operand.
void insertBefore(ExprNode* anchor, ExprNode* c);
// Unlinks n from its parent and neighbours.
void detach(ExprNode* n);
// a and b exchange their places; each keeps its own operands. With one of
// them detached, the other is moved out of its tree.
void swapPlaces(ExprNode* a, ExprNode* b);
// Replaces n by its operands, in order, in n's place and destroys n. A root
// is dissolved only when it has exactly one operand, which becomes the root.
// n must not be held.
void dissolve(ExprNode* n);
// Frees the subtree at n, except that a held node is only detached and lives
// on as a root (and keeps its own operands).
void deleteTree(ExprNode* n);
// Puts `replacement`, a detached node, in old's place and deletes old with
// what is left of its subtree (deleteTree: a held old node is only detached).
void replaceNode(ExprNode* old, ExprNode* replacement);
// Replaces n, an operand, by its operands, in order, in n's place. Unlike
// dissolve it also takes a node that something still holds (a handle on an
// operand of a shared tree): that node is left behind detached, without
// operands, instead of being destroyed.
void spliceOperands(ExprNode* n);

// With 0 < k < childCount: n(a1..an) becomes n(n'(a1..ak), n''(ak+1..an)),
// n' and n'' shallow copies of n; with keepSingles a group of one operand is
// not wrapped. Other k change nothing.
void regroupChildren(ExprNode* n, int32_t k, bool keepSingles);
// A copy of n and all its operands, detached and unheld. With substitute,
// an unfrozen placeholder stands for its binding: a binding without a parent
// is moved into the copy itself (its first use), one with a parent is copied,
// and a binding that is itself a placeholder is followed.
[[nodiscard]] ExprNode* deepCopy(const ExprNode* n, bool substitute);
// A deep copy in which every symbol with a lag (class SymSeries or
// SymSeriesLike) has index1 + k; applications of sample statistics are
// copied unshifted.
[[nodiscard]] ExprNode* copyShifted(const ExprNode* n, int32_t k);
// The same shift in place.
void shiftTime(ExprNode* n, int32_t k);
// Stable sort of n's operands by the canonical order (bottom-up merge sort,
// the left of equal operands first). Returns 1 when some pair was out of order.
int32_t sortChildren(ExprNode* n);
// n = g(c1..ck), an operand of P = f(..., n, ...), takes P's place and
// becomes g(f(..., c1, ...), ..., f(..., ck, ...)). The f for ck is P itself,
// the others are deep copies of P; NodeDone is cleared on P, its copies,
// every ci and n. Without operands, n simply replaces P, which is deleted.
// n must have a parent.
void liftOverParent(ExprNode* n);
// Dissolves every operand of n (n an application) that applies the same
// entry with the same derivative orders, including those such a dissolution
// brings up. Returns 1 when one was dissolved.
int32_t flattenSame(ExprNode* n);
// Sets / clears bits in the flags of every node of the subtree whose kind
// lies in the mask `kinds`.
void setFlagsOfKind(ExprNode* n, int32_t kinds, uint32_t bits);
void clearFlagsOfKind(ExprNode* n, int32_t kinds, uint32_t bits);
// For every node of the subtree that contains a symbol matching one of the
// sibling chain starting at `list` (same entry and indices, or same entry for
// a symbol with a lag), flags become (flags AND keepMask) OR setBits.
// Returns 1 when n contains one.
int32_t markIfContains(ExprNode* n, const ExprNode* list, uint32_t setBits, uint32_t keepMask);

}  // namespace tamrix::formulon
