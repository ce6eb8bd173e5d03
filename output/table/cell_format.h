#pragma once
// The format of a spreadsheet cell that a view hands out for a data value:
// flags, the number format word and the justification.

#include <cstdint>

namespace tamrix {

struct DisplayFormat;

// Set when the object a cell shows cannot be changed.
inline constexpr int32_t kCellReadOnly = 0x20000;

struct CellFormat {
  int32_t flags = 0;
  int16_t formatWord = 0;
  uint8_t justification = 0;

  // Fills the cell's format from an object's display format: its flag byte
  // (sign-extended) with the extra flags, its format word and justification.
  static void fromDisplayFormat(CellFormat& cell, const DisplayFormat& format, int32_t extraFlags);
};

}  // namespace tamrix
