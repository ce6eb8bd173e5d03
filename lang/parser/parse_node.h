#pragma once
// The parse tree of a statement: nodes with a code (a token, an operator
// character or a keyword id), an optional symbol, a number and their
// operands, and the node arrays that own the operands. The parser builds
// trees; the evaluator takes operands out of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lang/keywords/declared_types.h"

namespace tamrix {

struct ProgramSymbol;
struct NodeValue;

// The value of a token or of a parser stack entry.
struct TokenValue {
  enum Kind : int32_t { kNode = 0, kSymbol = 1, kInteger = 2, kDouble = 3 };
  int32_t kind = kInteger;
  union {
    struct ParseNode* node;
    ProgramSymbol* symbol;
    int64_t integer;
    double number;
  };
  TokenValue() : integer(0) {}
  static TokenValue ofInteger(int64_t v) {
    TokenValue t;
    t.integer = v;
    return t;
  }
};

// The value type of a number node.
inline constexpr int32_t kScalarValueType = declaredtype::kScalar;
// The code of the unary-minus node, which the scalar evaluation also takes
// as the function number of the negation.
inline constexpr int32_t kNegateNode = 1568;
// The codes of the nodes the grammar's rules build besides operator
// characters, keyword ids and the comparisons' tokens.
inline constexpr int32_t kNumberNode = 257;
inline constexpr int32_t kIndexedNode = 259;  // a name with an index or a lag in parentheses
inline constexpr int32_t kStringNode = 260;
inline constexpr int32_t kNameNode = 261;
inline constexpr int32_t kMemberArgNode = 263;
inline constexpr int32_t kMemberNode = 264;
inline constexpr int32_t kMemberTwoNode = 265;
inline constexpr int32_t kEqualNode = 271;     // "=" as parsed, an assignment or an equality
inline constexpr int32_t kNotEqualNode = 272;  // "<>" as parsed
inline constexpr int32_t kNotNode = 277;
inline constexpr int32_t kDimensionedNode = 279;  // a declaration's sizing, "matrix(2,3) m"
inline constexpr int32_t kEmptyStatementNode = 290;
inline constexpr int32_t kArgumentPairNode = 291;

class NodeArray;

struct ParseNode {
  double number = 0.0;
  std::unique_ptr<NodeArray> children;
  ProgramSymbol* symbol = nullptr;
  int32_t nodeKind = 0;
  int32_t valueType = 0;
  int32_t intValue = 0;

  ParseNode() = default;
  explicit ParseNode(int32_t kind) : nodeKind(kind) {}
  ~ParseNode();
  ParseNode(const ParseNode&) = delete;
  ParseNode& operator=(const ParseNode&) = delete;

  void init(int32_t kind);
  // valueType given, or the node kind when that is 0.
  void initSymbolRef(int32_t kind, ProgramSymbol* s, int32_t integer, int32_t type);
  void initNumber(int32_t kind, double x);
  void freeChildren();
  // The operand count and the i-th operand (null for an empty slot).
  inline int32_t childCount() const;
  inline ParseNode* child(int32_t i) const;
  // Appends an operand, making the array when needed; the node owns it.
  void addChild(std::unique_ptr<ParseNode> node);

  // Evaluation (lang/eval/evaluator.cpp). Each returns an empty value at
  // once while an error is pending.
  NodeValue evaluate();
  NodeValue evaluateFunction();
  // The child's value; a missing child is no value, and error 214 ("Required
  // argument " and the 1-based number) when required.
  NodeValue argument(int32_t index, bool required);
  // The child as a number (193 for text that is not numeric and for other
  // objects, 200 for no value); the default for a missing child.
  double numberArgument(int32_t index, double fallback, bool required);
  // numberArgument truncated to 32 bits; NA or a value out of range is error
  // 2028. The default after an error.
  int32_t integerArgument(int32_t index, int32_t fallback, bool required);
  // The child as text (283 for a number or another object).
  std::string textArgument(int32_t index, bool required);
  // The object a name node stands for (program variable or page object).
  NodeValue evaluateName();
  // A new page object of the node's declared type under the symbol's name.
  NodeValue createDeclaredObject();
};

// Frees the holder's node and clears the holder.
void freeOwnedNode(std::unique_ptr<ParseNode>& holder);

class NodeArray {
 public:
  NodeArray() { nodes_.reserve(10); }
  int32_t count() const { return static_cast<int32_t>(nodes_.size()); }
  ParseNode* at(int32_t i) const { return nodes_[static_cast<size_t>(i)].get(); }
  void add(std::unique_ptr<ParseNode> node) { nodes_.push_back(std::move(node)); }
  // Hands the i-th node to the caller and leaves the slot empty; when i is
  // not below the count, error 214 with the subject "Argument " and i + 1,
  // and null.
  std::unique_ptr<ParseNode> takeArgument(int32_t i);

 private:
  std::vector<std::unique_ptr<ParseNode>> nodes_;
};

int32_t ParseNode::childCount() const { return children == nullptr ? 0 : children->count(); }

ParseNode* ParseNode::child(int32_t i) const {
  return i >= 0 && i < childCount() ? children->at(i) : nullptr;
}

// Reverses the array in place; nothing while an error is pending.
void reverseIntArray(std::vector<int32_t>& values);

}  // namespace tamrix
