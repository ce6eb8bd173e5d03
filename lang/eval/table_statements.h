#pragma once
// Table cells in the evaluator: the cell of an element reference t(i, j),
// the assignment of a number or text to one, sizing, and the SETCELL,
// SETLINE, SETCOLWIDTH and TABPLACE procedures.

#include <cstdint>

namespace tamrix {

class Table;
struct NodeValue;
struct ParseNode;

namespace tableproc {
inline constexpr int32_t kSetCell = 621;
inline constexpr int32_t kSetLine = 622;
inline constexpr int32_t kSetColumnWidth = 623;
inline constexpr int32_t kTabPlace = 626;
}  // namespace tableproc

// A new 1 x 1 spreadsheet table for a declaration.
Table* newDeclaredTable();
// The text of cell (row, column), 0-based, as a new text value (a number
// cell formatted); the table's index error otherwise.
NodeValue tableCellValue(Table& t, int32_t row, int32_t column);
// A scalar sets a number cell, a text a text cell; any other value is error
// 211.
void setTableCell(Table& t, int32_t row, int32_t column, const NodeValue& value);
void resizeTable(Table& t, int32_t rows, int32_t columns);
// "T2 = T1": the target takes the source's size and every cell (contents
// and formats); false when the target is no table that can take them.
bool assignTable(Table& target, Table& source);
NodeValue evaluateTableProcedure(ParseNode& n);

}  // namespace tamrix
