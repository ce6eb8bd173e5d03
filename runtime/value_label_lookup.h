#pragma once
// What the display code needs of a value map (the object that gives numbers
// labels): the number a label stands for and the label of a number. The
// value-map object implements it; the display code sits below it.

#include <cstdint>
#include <string_view>

namespace tamrix {

class vstring;

class ValueLabelLookup {
 public:
  virtual ~ValueLabelLookup() = default;

  // The number a label stands for; false when no label matches the text.
  virtual bool numberForLabel(std::string_view text, double& value) const = 0;
  // The index of the label entry of a number, -1 when it has none.
  virtual int32_t labelIndexOf(double value) const = 0;
  // The label of entry `index` (0 to the entry count - 1).
  virtual const vstring& labelAt(int32_t index) const = 0;
  // The index of the label entry of a text (an alpha series' value), -1 when
  // it has none; maps without text entries have none.
  virtual int32_t labelIndexOfText(std::string_view /*text*/) const { return -1; }
};

}  // namespace tamrix
