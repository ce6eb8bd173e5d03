#pragma once
// The eleven node classes, one per kind, with their payloads.

#include <cstdint>

#include "formulon/tree/expr_node.h"
#include "runtime/common/counted_string.h"

namespace tamrix::formulon {

class VoidNode final : public ExprNode {
 public:
  VoidNode() : ExprNode(0) {}
  int32_t kind() const override { return KindVoid; }
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;
};

class LogicalNode final : public ExprNode {
 public:
  // 0 false, 1 true.
  explicit LogicalNode(int32_t value) : ExprNode(NodeDone), value(value) {}
  int32_t kind() const override { return KindLogical; }
  double asReal() const override;
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  int32_t value;
};

class IntegerNode final : public ExprNode {
 public:
  explicit IntegerNode(int32_t value) : ExprNode(NodeDone), value(value) {}
  int32_t kind() const override { return KindInteger; }
  int32_t isNegative() const override;
  // -2147483648 has no 32-bit negation and stays as it is.
  void negate() override;
  Rational asRational() const override;
  double asReal() const override;
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  int32_t value;
};

// Not done when built, so that a numeric pass can still turn it into a real;
// a copy starts done.
class RationalNode final : public ExprNode {
 public:
  RationalNode(int32_t num, int32_t den) : ExprNode(0), num(num), den(den) {}
  explicit RationalNode(Rational r) : RationalNode(r.num, r.den) {}
  int32_t kind() const override { return KindRational; }
  int32_t isNegative() const override;
  // A numerator of -2147483648 has no 32-bit negation and stays as it is.
  void negate() override;
  Rational asRational() const override;
  double asReal() const override;
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  int32_t num;
  int32_t den;
};

class RealNode final : public ExprNode {
 public:
  explicit RealNode(double value) : ExprNode(NodeDone), value(value) {}
  int32_t kind() const override { return KindReal; }
  int32_t isNegative() const override;
  void negate() override;
  double asReal() const override;
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  double value;
};

class StringNode final : public ExprNode {
 public:
  // Shares the text's body.
  explicit StringNode(const counted_string& text) : ExprNode(NodeDone), text(text) {}
  int32_t kind() const override { return KindString; }
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  counted_string text;
};

class DateNode final : public ExprNode {
 public:
  // sub is -1 when the date has no third part.
  DateNode(int32_t year, int32_t period, int32_t sub, char separator)
      : ExprNode(NodeDone), year(year), period(period), sub(sub), separator(separator) {}
  int32_t kind() const override { return KindDate; }
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  int32_t year;
  int32_t period;
  int32_t sub;
  char separator;
};

// A name of the caller's symbol table with up to two indices. index1 is the
// first index written after the name, or 0; for symbols of class SymSeries
// or SymSeriesLike it is the lag, negative for past values. index2 is the
// second index, or -1. The node keeps its hash, recomputed whenever an
// index changes.
class SymbolNode final : public ExprNode {
 public:
  SymbolNode(SymbolEntry* entry, int32_t index1, int32_t index2);
  int32_t kind() const override { return KindSymbol; }
  uint32_t hashCode() const override { return hash_; }
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  [[nodiscard]] int32_t index1() const { return index1_; }
  [[nodiscard]] int32_t index2() const { return index2_; }
  void setIndex1(int32_t index1);
  void setIndex2(int32_t index2);
  // True for symbols whose first index is a lag (SymSeries or SymSeriesLike).
  [[nodiscard]] bool hasLag() const;

  SymbolEntry* entry;

 private:
  void rehash();

  int32_t index1_;
  int32_t index2_;
  uint32_t hash_ = 0;
};

// Derivative orders of an application: 4 bits per operand position.
inline constexpr int32_t kDerivPositions = 8;
inline constexpr uint32_t kMaxDerivOrder = 15;

// An application of a function-table entry to its operands. derivOrders
// holds one 4-bit derivative order per operand position (bits 4i to 4i+3 for
// operand i); 0 is an ordinary application. A copy keeps the flags of the
// node it copies.
class ApplyNode final : public ExprNode {
 public:
  explicit ApplyNode(FunctionEntry* entry) : ExprNode(0), entry(entry) {}
  int32_t kind() const override { return KindApply; }
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  // The order with respect to operand `position`; 0 outside 0 to 7.
  [[nodiscard]] uint32_t derivOrder(int32_t position) const;
  // Replaces the four bits of `position`. Refused (false, nothing changed)
  // for a position outside 0 to 7 or an order above 15.
  [[nodiscard]] bool setDerivOrder(int32_t position, uint32_t order);

  FunctionEntry* entry;
  uint32_t derivOrders = 0;
};

// A template marker "#i"; rule matching binds it (placeholder_bindings.h).
class PlaceholderNode final : public ExprNode {
 public:
  explicit PlaceholderNode(int32_t index) : ExprNode(NodeDone), index(index) {}
  int32_t kind() const override { return KindPlaceholder; }
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  int32_t index;
};

class ErrorNode final : public ExprNode {
 public:
  explicit ErrorNode(const counted_string& message) : ExprNode(NodeDone), message(message) {}
  int32_t kind() const override { return KindError; }
  uint32_t hashCode() const override;
  ExprNode* shallowCopy() const override;
  counted_string toText() const override;
  int32_t samePayload(const ExprNode& other) const override;
  int32_t comparePayload(const ExprNode& other) const override;

  counted_string message;
};

// The node as its class when it is of that kind, else null.
[[nodiscard]] SymbolNode* asSymbol(ExprNode* node);
[[nodiscard]] const SymbolNode* asSymbol(const ExprNode* node);
[[nodiscard]] ApplyNode* asApply(ExprNode* node);
[[nodiscard]] const ApplyNode* asApply(const ExprNode* node);

// The function entry of an application; null for other nodes.
[[nodiscard]] FunctionEntry* applyEntry(const ExprNode* node);
// The function flags of an application; 0 for other nodes.
[[nodiscard]] uint32_t applyFlags(const ExprNode* node);

}  // namespace tamrix::formulon
