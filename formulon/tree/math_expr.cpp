/*
 * Keeps the hold counts right while handles share, move and give up nodes, and builds applications
 * from them. applyTo takes each operand with a temporary hold, attaches it and then drops that
 * hold, since the parent now owns it. The handles passed in keep their own holds.
 */
#include "formulon/tree/math_expr.h"

#include <initializer_list>

#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"

namespace tamrix::formulon {
namespace {

ExprNode* applyTo(FunctionEntry* entry, std::initializer_list<const MathExpr*> operands) {
  ExprNode* application = new ApplyNode(entry);
  for (const MathExpr* operand : operands) {
    ExprNode* c = nullptr;
    try {
      // Taken only after the previous operand is attached: when one handle is passed twice, the
      // second call finds a parent and makes a copy.
      c = operand->takeForAttach();
    } catch (...) {
      deleteTree(application);
      throw;
    }
    appendChild(application, c);
    releaseNode(c);
  }
  return application;
}

}  // namespace

MathExpr& MathExpr::operator=(MathExpr&& other) noexcept {
  if (this != &other) {
    release();
    node_ = std::exchange(other.node_, nullptr);
  }
  return *this;
}

void MathExpr::attach(ExprNode* node) {
  // Holding first keeps the count above zero when the same node is attached again: 1, 2, 1.
  if (node != nullptr) holdNode(node);
  ExprNode* old = std::exchange(node_, node);
  if (old != nullptr) releaseNode(old);
}

void MathExpr::newVoid() { attach(new VoidNode()); }

void MathExpr::release() {
  if (ExprNode* old = std::exchange(node_, nullptr)) releaseNode(old);
}

ExprNode* MathExpr::surrender() {
  ExprNode* node = std::exchange(node_, nullptr);
  // Lowered directly, because releaseNode would free a root whose last hold goes.
  if (node != nullptr) --node->refCount;
  return node;
}

MathExpr MathExpr::deepCopy() const { return MathExpr(formulon::deepCopy(node_, false)); }

ExprNode* MathExpr::takeForAttach() const {
  // The handle must hold a node here.
  ExprNode* taken = node_->parent == nullptr ? node_ : formulon::deepCopy(node_, false);
  holdNode(taken);
  return taken;
}

ExprNode* makeApplication(FunctionEntry* entry) { return applyTo(entry, {}); }
ExprNode* makeApplication(FunctionEntry* entry, const MathExpr& a) { return applyTo(entry, {&a}); }
ExprNode* makeApplication(FunctionEntry* entry, const MathExpr& a, const MathExpr& b) {
  return applyTo(entry, {&a, &b});
}
ExprNode* makeApplication(FunctionEntry* entry, const MathExpr& a, const MathExpr& b, const MathExpr& c) {
  return applyTo(entry, {&a, &b, &c});
}

}  // namespace tamrix::formulon
