/*
 * Keeps ten slots that tie a placeholder index to a node; a filled slot refuses a second node
 * until all are cleared together.
 */
#include "formulon/tree/placeholder_bindings.h"

#include "formulon/tree/expr_node.h"
#include "formulon/tree/tree_ops.h"

namespace tamrix::formulon {
namespace {

ExprNode* places[kPlaceholderPlaces] = {};

bool isPlace(int32_t index) { return index >= 0 && index < kPlaceholderPlaces; }

}  // namespace

ExprNode* placeholderBinding(int32_t index) { return isPlace(index) ? places[index] : nullptr; }

bool bindPlaceholder(int32_t index, ExprNode* node) {
  if (!isPlace(index) || places[index] != nullptr) return false;
  holdNode(node);
  places[index] = node;
  return true;
}

void clearBindings() {
  for (ExprNode*& place : places) {
    if (place == nullptr) continue;
    ExprNode* node = place;
    // Emptied first, so the table no longer names the node when releaseNode deletes it.
    place = nullptr;
    releaseNode(node);
  }
}

}  // namespace tamrix::formulon
