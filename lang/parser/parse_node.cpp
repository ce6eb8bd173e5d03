/*
 * Resets and fills parse nodes for the parser's reductions, and lets operands be moved out of a
 * node one by one without shifting the positions of those that remain.
 */
#include "lang/parser/parse_node.h"

#include <algorithm>
#include <string>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {}

ParseNode::~ParseNode() = default;

void ParseNode::init(int32_t kind) {
  number = 0.0;
  children.reset();
  symbol = nullptr;
  nodeKind = kind;
  valueType = 0;
  intValue = 0;
}

void ParseNode::initSymbolRef(int32_t kind, ProgramSymbol* s, int32_t integer, int32_t type) {
  // init must come first: it zeroes symbol, intValue and valueType, so running it after the
  // assignments would wipe them.
  init(kind);
  symbol = s;
  intValue = integer;
  valueType = type != 0 ? type : kind;
}

void ParseNode::initNumber(int32_t kind, double x) {
  init(kind);
  number = x;
  valueType = kScalarValueType;
}

void ParseNode::freeChildren() { children.reset(); }

void ParseNode::addChild(std::unique_ptr<ParseNode> node) {
  if (children == nullptr) children = std::make_unique<NodeArray>();
  children->add(std::move(node));
}

void freeOwnedNode(std::unique_ptr<ParseNode>& holder) { holder.reset(); }

std::unique_ptr<ParseNode> NodeArray::takeArgument(int32_t i) {
  if (i < 0 || i >= count()) {
    const std::string subject = "Argument " + std::to_string(i + 1);
    threadErrorSetWithTexts(errorcode::kMissing, vstring(subject.c_str()), vstring());
    return nullptr;
  }
  // The vector keeps its size, so count() still includes the emptied slot and at() gives null for
  // it.
  return std::move(nodes_[static_cast<size_t>(i)]);
}

void reverseIntArray(std::vector<int32_t>& values) {
  if (threadErrorPending()) return;
  std::reverse(values.begin(), values.end());
}

}  // namespace tamrix
