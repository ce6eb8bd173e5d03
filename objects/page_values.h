#pragma once
// What the page's value lookups (PageLookup) ask of the objects that hold
// values: a scalar its value, a matrix or vector its elements, a coefficient
// vector its length and elements, a group its member text, a string object
// its text. Each data class implements the part it holds; every other part is
// error 227 "Type mismatch".

#include <cstdint>
#include <span>

namespace tamrix {

class vstring;

class PageValueObject {
 public:
  virtual ~PageValueObject() = default;

  virtual double scalarValue() const;
  // The values into the target: one value fills every element unless all are
  // required (error 704 for NA); otherwise the lengths must agree (error 16).
  virtual void copyToDoubles(std::span<double> target, bool allRequired) const;
  virtual int32_t elementCount() const;
  // Sets the 1-based element and marks the object changed.
  virtual void setElement(int32_t index, double value);
  // The members as text, a temporary.
  virtual vstring& memberText() const;
  // The text of a string object, a temporary.
  virtual vstring& textValue() const;
};

}  // namespace tamrix
