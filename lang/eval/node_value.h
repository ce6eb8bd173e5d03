#pragma once
// The value of a parse node while a statement is evaluated: an object of the
// page (not owned), a temporary the evaluation made (owned: freed with the
// value), or a text (a string literal, a program string variable or a string
// result). Numbers travel as owned scalars, so a number stays valid for as
// long as the node that received it holds it, however many other numbers are
// made meanwhile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix {

class object;
class Scalar;

struct NodeValue {
  NodeValue() = default;
  NodeValue(object* o, bool isOwned) : obj(o), owned(isOwned) {}
  NodeValue(NodeValue&& other) noexcept;
  NodeValue& operator=(NodeValue&& other) noexcept;
  NodeValue(const NodeValue&) = delete;
  NodeValue& operator=(const NodeValue&) = delete;
  ~NodeValue() { reset(); }

  // A number as a new owned scalar; no value while an error is pending.
  static NodeValue number(double x);
  // A text value (kind 48).
  static NodeValue text(std::string_view s);

  // Frees an owned object and forgets the value.
  void reset();
  // Hands the object to the caller (who owns it when the value did).
  object* release();
  bool empty() const { return obj == nullptr && !str.has_value(); }
  // The value's kind: 48 for a text, the object's type code, 0 for none.
  int32_t kind() const;
  // The object's name, or "" for a text or an unnamed object.
  std::string name() const;

  // A scalar, or a text (string value or string object) that reads as a
  // number. False after an error.
  bool isNumeric() const;
  // The text of a string value or string object; 283 for any other object
  // (naming it, or "An unnamed object"), 284 for no value. "" after an error.
  std::string asText() const;
  // A scalar's value or a numeric text's number; 193 for other text or
  // objects, 200 for no value. NA after an error or a failure.
  double asNumber() const;
  // Whether the value is text: a string value or a string object.
  bool isText() const;

  object* obj = nullptr;
  bool owned = false;
  std::optional<std::string> str;
};

// The ring of 64 scalars that older callers pass numbers through: each call
// writes the next slot (wrapping from 63 to 0) and returns it. A slot is
// overwritten 64 numbers later; the evaluator itself hands out owned scalars.
Scalar* pushScalarRing(double x);
// Whether the object is one of the ring's slots.
bool isScalarRingSlot(const object* o);

}  // namespace tamrix
