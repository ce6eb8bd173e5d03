#pragma once
// What a page structure reads of an identifier series: the value of an
// observation as a number (a date number for a date identifier) and the text
// that labels it (its value map's label, its display format, or the text of
// an alpha series). Series and alpha series implement it.

#include <cstdint>

namespace tamrix {

class vstring;

class IdentifierValues {
 public:
  virtual ~IdentifierValues() = default;
  // NA for a text or missing value.
  virtual double identifierNumber(int32_t obs) const = 0;
  // A temporary.
  virtual vstring& identifierLabel(int32_t obs) const = 0;
};

}  // namespace tamrix
