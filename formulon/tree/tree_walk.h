#pragma once
// A preorder walk over a subtree that needs no stack: it follows the operand
// and parent links. The visitor answers whether to go on; it must not change
// the tree's links.

namespace tamrix::formulon {

// Visits root and every node below it, in preorder, until visit answers false.
// Returns false when the walk was stopped.
template <class Node, class Visit>
bool walkSubtree(Node* root, Visit&& visit) {
  Node* n = root;
  for (;;) {
    if (!visit(n)) return false;
    if (n->firstChild != nullptr) {
      n = n->firstChild;
      continue;
    }
    while (n != root && n->next == nullptr) n = n->parent;
    if (n == root) return true;
    n = n->next;
  }
}

}  // namespace tamrix::formulon
