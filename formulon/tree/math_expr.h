#pragma once
// The handle through which callers hold an expression: one pointer to a node
// and one hold on it. Handles that share a node share the tree; letting go
// of the last hold of a root frees it, except for operands that other
// handles still hold, which live on as roots of their own.

#include <utility>

#include "formulon/support/tracked_object.h"
#include "formulon/tree/expr_node.h"

namespace tamrix::formulon {

class FunctionEntry;

class MathExpr : public TrackedObject {
 public:
  // Holds nothing.
  MathExpr() = default;
  // Holds the node.
  explicit MathExpr(ExprNode* node) { attach(node); }
  // Shares the other's node.
  MathExpr(const MathExpr& other) { attach(other.node_); }
  MathExpr(MathExpr&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  MathExpr& operator=(const MathExpr& other) {
    assign(other);
    return *this;
  }
  MathExpr& operator=(MathExpr&& other) noexcept;
  ~MathExpr() { release(); }

  // Holds the node, then lets go of the one held before.
  void attach(ExprNode* node);
  // Holds a new void node.
  void newVoid();
  // Shares the other's node; assigning a handle to itself is harmless.
  void assign(const MathExpr& other) { attach(other.node_); }
  // Lets go of the node; the handle then holds nothing.
  void release();
  // Lets go of the node without deleting it, even when nothing else holds
  // it, and answers it: the caller then places or deletes it (the rewrite
  // engine works on a tree that no handle holds, so that rules may replace
  // its root).
  [[nodiscard]] ExprNode* surrender();
  // A new handle on a deep copy of the node (no substitution).
  [[nodiscard]] MathExpr deepCopy() const;
  // The node to make an operand of a new application: the node itself when
  // it has no parent, else a deep copy. The result carries one hold more,
  // which the taker drops once it has attached it.
  [[nodiscard]] ExprNode* takeForAttach() const;

  [[nodiscard]] ExprNode* node() const { return node_; }
  [[nodiscard]] bool isNull() const { return node_ == nullptr; }

 private:
  ExprNode* node_ = nullptr;
};

// A new node of a class, detached and unheld.
template <class Node, class... Args>
[[nodiscard]] Node* makeNode(Args&&... args) {
  return new Node(std::forward<Args>(args)...);
}

// Applications of an entry to nothing, or to the nodes of one to three
// handles, each operand taken with takeForAttach. The result is detached and
// unheld.
[[nodiscard]] ExprNode* makeApplication(FunctionEntry* entry);
[[nodiscard]] ExprNode* makeApplication(FunctionEntry* entry, const MathExpr& a);
[[nodiscard]] ExprNode* makeApplication(FunctionEntry* entry, const MathExpr& a, const MathExpr& b);
[[nodiscard]] ExprNode* makeApplication(FunctionEntry* entry, const MathExpr& a, const MathExpr& b,
                                        const MathExpr& c);

}  // namespace tamrix::formulon
