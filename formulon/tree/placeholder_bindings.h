#pragma once
// The bindings of the template placeholders #0 to #9: one process-wide table
// that rule matching fills and template substitution reads. A bound place
// holds its node (counted in the node's refCount); the table is empty
// between rule applications. Like the rest of the library it is used from
// one thread at a time.

#include <cstdint>

namespace tamrix::formulon {

class ExprNode;

inline constexpr int32_t kPlaceholderPlaces = 10;

// The node bound to the place; null when the place is empty or outside 0 to 9.
[[nodiscard]] ExprNode* placeholderBinding(int32_t index);
// Binds the node to an empty place and holds it. Returns false, binding
// nothing, for a place outside 0 to 9 or one already bound.
[[nodiscard]] bool bindPlaceholder(int32_t index, ExprNode* node);
// Every bound place lets go of its node (a detached node without other
// holders is deleted) and becomes empty.
void clearBindings();

}  // namespace tamrix::formulon
