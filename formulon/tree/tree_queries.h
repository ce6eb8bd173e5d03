#pragma once
// Questions about expression trees: equality, the canonical order in which
// commutative operands are sorted, containment of symbols, and the summaries
// of a subtree (attributes, symbol hashes, depth profile) that the library's
// queries report.

#include <cstdint>

namespace tamrix::formulon {

class ExprNode;
class SymbolNode;

// Same kind, operand count and payload, and operands pairwise equal.
[[nodiscard]] int32_t equals(const ExprNode* a, const ExprNode* b);
// Two sibling chains of equal length with pairwise equal elements.
[[nodiscard]] int32_t equalChains(const ExprNode* a, const ExprNode* b);
// Kind ascending, then the payload order.
[[nodiscard]] int32_t compareKindThenPayload(const ExprNode* a, const ExprNode* b);
// The canonical order: -1, 0 or 1. An application of an order-transparent
// function is compared through its representative operand (the last one
// when the function compares from the last, else the first) and, where
// that ties, follows the node it was compared with. Otherwise kind and
// payload decide, then the operands pairwise (from the last backwards for
// functions that compare from the last), the shorter list first.
[[nodiscard]] int32_t compareCanonical(const ExprNode* a, const ExprNode* b);
// An application contains v when an operand does; a symbol when it equals v
// or, when v is a list, one of v's operands; a placeholder always.
[[nodiscard]] int32_t containsSymbol(const ExprNode* e, const ExprNode* v);
// The first symbol, in preorder, whose class bits meet mask; null when none.
[[nodiscard]] const SymbolNode* findSymbolOfClass(const ExprNode* n, uint32_t mask);
// 1 when some application of the subtree carries derivative orders.
[[nodiscard]] int32_t hasDerivOrders(const ExprNode* n);
// 1 when every node's kind lies within `kinds` (within = 1) or outside it
// (within = 0), and every application's function flags share no bit with
// fnFlags (fnSubset = 0) or have no bit outside fnFlags (fnSubset = 1).
[[nodiscard]] int32_t kindFilter(const ExprNode* n, int32_t kinds, int32_t within, uint32_t fnFlags,
                                 int32_t fnSubset);

// The summary of a subtree: its node count and the unions of the nodes'
// flags, kinds, function flags (with 0x80000000 for derivative orders) and
// symbol class bits.
struct NodeAttributes {
  int32_t nodes = 0;
  uint32_t nodeFlags = 0;
  int32_t kinds = 0;
  uint32_t fnFlags = 0;
  uint32_t symFlags = 0;
};
inline constexpr uint32_t kAttributeDerivOrders = 0x80000000u;

// Adds the subtree to the summary; with reset it starts from zero.
void collectAttributes(const ExprNode* n, NodeAttributes& attributes, bool reset);
// Sets bit (hash mod nbits) of the byte-packed bit array for every symbol of
// the subtree (bit i is bit i mod 8 of byte i / 8); with reset the array is
// cleared first.
void markSymbolHashes(const ExprNode* n, uint8_t* bits, int32_t nbits, bool reset);
// Counts the nodes of each height (0 for a node that is no application, one
// more than its highest operand for an application, 1 without operands);
// heights beyond size - 1 count in the last cell. With reset the counts are
// zeroed first. Returns the height of n.
int32_t depthProfile(const ExprNode* n, int32_t* counts, int32_t size, bool reset);

}  // namespace tamrix::formulon
