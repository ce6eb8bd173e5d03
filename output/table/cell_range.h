#pragma once
// The cell-range arguments of table commands: up to four argument texts
// naming cells in A1 form ("B2", "B2:D4", "B" or "B:D" for whole columns,
// "2:4" for whole rows), in R1C1 form ("R2C3:R4C5"), or by numbers (row;
// row and column; row, column, row, column, where a column may also be
// given by its letters). A range is four 0-based values: first column,
// first row, last column, last row; -1 in a column pair means no column was
// given (whole rows), -1 in a row pair no row (whole columns).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/text/vstring.h"

namespace tamrix {

struct CellRangeValues {
  int32_t firstColumn = -1;
  int32_t firstRow = -1;
  int32_t lastColumn = -1;
  int32_t lastRow = -1;

  bool hasColumns() const { return firstColumn >= 0 || lastColumn >= 0; }
  bool hasRows() const { return firstRow >= 0 || lastRow >= 0; }
};

// An A1 reference: leading letters (either case) give the column in
// bijective base 26 (A is 0, AA is 26), the digits after them the row.
// A part that is missing or not positive is -1 with allowMissing; without
// it the reference is refused. Texts that are not letters followed by
// digits set error 1511 with the text. False on any refusal.
[[nodiscard]] bool parseA1Reference(std::string_view text, int32_t& column, int32_t& row, bool allowMissing);
// An R1C1 reference ("R" row "C" column, either case, both numeric and
// positive); false, with no error set, when the text is not one.
[[nodiscard]] bool parseR1C1Reference(std::string_view text, int32_t& column, int32_t& row);
// The row of an A1 reference, missing parts allowed; -1 when it has none.
int32_t rowOfA1Reference(std::string_view text);

// Reads the range arguments (empty texts end the list). Unless keepOrder,
// the corners come back ordered. False with error 1511 pending when the
// arguments do not make a range.
[[nodiscard]] bool parseRangeText(std::span<const vstring> arguments, CellRangeValues& range, bool keepOrder);
// The arguments joined by commas, as the errors name a range.
std::string rangeArgumentText(std::span<const vstring> arguments);

}  // namespace tamrix
