#pragma once
// What every table writer of the output filters shares: the rows the output
// cursor yields, the column range with its extension for full-width rows,
// and the text of a cell.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class Table;
class cell;

namespace tableoutput {

// The flag of a row whose text spans the table's width.
inline constexpr uint16_t kFullWidthRow = 0x20;
// The flag of a row drawn with a single rule below it.
inline constexpr uint16_t kSingleRuleRow = 0x1;
// Tables are laid out at the screen's resolution of the headless layer.
inline constexpr int32_t kScreenDpi = 96;
// The colour word of a table or cell without a colour of its own.
inline constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// The table rows from the cursor's visible index firstRow (view mode 1),
// rowCount of them (-1: all that remain); hidden rows are skipped.
std::vector<int32_t> outputRows(Table& table, int32_t firstRow, int32_t rowCount);
// The number of columns from firstColumn (-1: to the last column), cut to
// the table.
int32_t columnCountFrom(Table& table, int32_t firstColumn, int32_t columnCount);
// Tables other than sheets whose range starts at column 0 or 1 and holds a
// full-width row extend the range to the table's used width.
int32_t extendedColumnCount(Table& table, const std::vector<int32_t>& rows, int32_t firstColumn,
                            int32_t columnCount);

// The cell's output text: an ordinary cell's text under the two options (a
// number as its display format writes it however wide, never the "#" of a
// field it overflows), a chart cell's picture at the column's width in characters (nothing for a
// chart without marks); empty for cells outside the table.
std::string cellText(Table& table, int32_t c, int32_t r, bool editText, const char* naText);
// A cell that continues a merged span (merged without being its anchor).
bool isMergeContinuation(uint32_t format);
// A cell after the anchor of a span whose content sits at its left end.
bool continuesLeftAnchoredSpan(uint32_t format);
// The column of the anchor of the span, its content at its right end
// (SETMERGE(C1:A1)), that column c of row r opens; -1 when c opens none.
// Writers start such a span at c and show the anchor's content there.
int32_t rightAnchorOfSpan(Table& table, int32_t c, int32_t r, int32_t endColumn);
// A chart or other cell that takes no content of its own.
bool isSpecialCell(const cell& c);

}  // namespace tableoutput
}  // namespace tamrix
