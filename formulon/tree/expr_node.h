#pragma once
// The nodes of Formulon's expression trees. Leaves are constants (logical,
// integer, rational, real, string, date), symbols, placeholders of rule
// templates, error marks and the void expression; inner nodes apply an entry
// of the function table to an ordered list of operands. The parser builds
// trees, the printer writes them, and the rewrite engine transforms them in
// place through the structural operations of tree_ops.h.
//
// Ownership: a node is owned by its parent while it is an operand; a root is
// owned by the holders counted in refCount (handles, placeholder bindings,
// temporary holds). A node is created detached with refCount 0 and is held
// at once by its creator. Nodes come from the counted allocator.

#include <cstdint>

#include "formulon/numbers/rational.h"
#include "formulon/support/tracked_object.h"
#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

struct SymbolEntry;
class FunctionEntry;

// Node flags. Bits 16 to 31 are mode bits of the node, which the engine adds
// to the mode of the pass when it chooses rules for the node.
inline constexpr uint32_t NodeDone = 0x1;    // the engine has finished with the node in this pass
inline constexpr uint32_t NodeFrozen = 0x2;  // the engine and template substitution leave it alone
inline constexpr uint32_t kNodeModeBits = 0xFFFF0000u;

// Kinds: single bits, so that a set of kinds is a mask.
inline constexpr int32_t KindVoid = 1;
inline constexpr int32_t KindLogical = 2;
inline constexpr int32_t KindInteger = 4;
inline constexpr int32_t KindRational = 8;
inline constexpr int32_t KindReal = 16;
inline constexpr int32_t KindString = 32;
inline constexpr int32_t KindDate = 64;
inline constexpr int32_t KindSymbol = 128;
inline constexpr int32_t KindApply = 256;
inline constexpr int32_t KindPlaceholder = 4096;
inline constexpr int32_t KindError = 8192;
inline constexpr int32_t kNumberKinds = KindLogical | KindInteger | KindRational | KindReal;

class ExprNode : public TrackedObject {
 public:
  ExprNode(const ExprNode&) = delete;
  ExprNode& operator=(const ExprNode&) = delete;
  // Detaches the node from its parent and neighbours. Its operands must be
  // gone (deleteTree and dissolve see to that).
  virtual ~ExprNode();

  [[nodiscard]] virtual int32_t kind() const = 0;
  [[nodiscard]] virtual int32_t isNegative() const { return 0; }
  // Changes the sign in place; nodes without a sign ignore it.
  virtual void negate() {}
  // The value as a fraction; 0/0 for nodes that are no exact number.
  [[nodiscard]] virtual Rational asRational() const { return Rational::undefined(); }
  // The value as a double; NaN for nodes that are no number.
  [[nodiscard]] virtual double asReal() const;
  [[nodiscard]] virtual uint32_t hashCode() const = 0;
  // A new node of the same class and payload, without parent and operands.
  [[nodiscard]] virtual ExprNode* shallowCopy() const = 0;
  // The node's own text as the printer writes it.
  [[nodiscard]] virtual counted_string toText() const = 0;
  // 1 when `other`, a node of the same kind, carries an equal payload.
  [[nodiscard]] virtual int32_t samePayload(const ExprNode& other) const = 0;
  // -1, 0 or 1: the payload's order against `other`, a node of the same kind.
  [[nodiscard]] virtual int32_t comparePayload(const ExprNode& other) const = 0;

  // The application this node is an operand of; null for a root.
  ExprNode* parent = nullptr;
  // Neighbours among the parent's operands.
  ExprNode* prev = nullptr;
  ExprNode* next = nullptr;
  // The operands, a doubly linked list (applications only).
  ExprNode* firstChild = nullptr;
  ExprNode* lastChild = nullptr;
  int32_t childCount = 0;
  // Holders of the node.
  int32_t refCount = 0;
  uint32_t flags = 0;

 protected:
  explicit ExprNode(uint32_t startFlags) : flags(startFlags) {}
};

}  // namespace tamrix::formulon
