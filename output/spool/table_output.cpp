/*
 * Settles for the table writers which rows and columns go out, how merged cells take part and what
 * text a cell gives. The row and column helpers fix the range first; the format tests and cellText
 * then answer for one cell at a time. Nothing is kept here between calls, but listing rows moves
 * the row cursor of the Table itself.
 */
#include "output/spool/table_output.h"

#include <algorithm>

#include "output/table/table.h"

namespace tamrix::tableoutput {

namespace {

constexpr int32_t kOutputViewMode = 1;

bool chartHasMarks(const graphCell& chart) {
  for (int32_t byte = graphCell::kPoint; byte <= graphCell::kNext; ++byte) {
    if (chart.position(byte) != kChartAbsent) return true;
  }
  return false;
}

}  // namespace

// A rowCount of zero returns before the cursor is touched. A negative one sets no limit, so the
// loop runs until the cursor reports a negative row.
std::vector<int32_t> outputRows(Table& table, int32_t firstRow, int32_t rowCount) {
  std::vector<int32_t> rows;
  if (rowCount == 0) return rows;
  table.startRowIteration(std::max(firstRow, 0), kOutputViewMode);
  for (int32_t r = table.nextVisibleRow(kOutputViewMode); r >= 0; r = table.nextVisibleRow(kOutputViewMode)) {
    rows.push_back(r);
    if (rowCount > 0 && static_cast<int32_t>(rows.size()) >= rowCount) break;
  }
  return rows;
}

int32_t columnCountFrom(Table& table, int32_t firstColumn, int32_t columnCount) {
  // With 10 columns, firstColumn 7 and columnCount 5, three columns are left and the result is 3.
  // A firstColumn of 12 gives 0, not a negative count.
  const int32_t available = std::max(table.columns() - std::max(firstColumn, 0), 0);
  return columnCount < 0 ? available : std::min(columnCount, available);
}

int32_t extendedColumnCount(Table& table, const std::vector<int32_t>& rows, int32_t firstColumn,
                            int32_t columnCount) {
  if (table.layoutKind() == tablelayout::kSheet || (firstColumn != 0 && firstColumn != 1)) return columnCount;
  const bool fullWidth = std::any_of(
      rows.begin(), rows.end(), [&table](int32_t r) { return (table.rowFlags(r) & kFullWidthRow) != 0; });
  if (!fullWidth) return columnCount;
  int32_t usedRows = 0;
  int32_t usedColumns = 0;
  table.usedExtent(usedRows, usedColumns, kOutputViewMode);
  // With firstColumn 1, columnCount 2 and six used columns the range grows to 5; max keeps it from
  // shrinking.
  return std::max(columnCount, usedColumns - firstColumn);
}

bool isMergeContinuation(uint32_t format) {
  return (format & (cellformat::kMergedAnchorLeft | cellformat::kMergedAnchorRight)) != 0 &&
         (format & cellformat::kMergeAnchor) == 0;
}

bool continuesLeftAnchoredSpan(uint32_t format) {
  return (format & cellformat::kMergedAnchorLeft) != 0 && (format & cellformat::kMergeAnchor) == 0;
}

int32_t rightAnchorOfSpan(Table& table, int32_t c, int32_t r, int32_t endColumn) {
  const auto continuesRight = [&](int32_t k) {
    const uint32_t format = table.cellFormatWord(k, r);
    return (format & cellformat::kMergedAnchorRight) != 0 && (format & cellformat::kMergeAnchor) == 0;
  };
  // Just the first column of a run opens the span. For A1:C1 anchored at C, column 0 scans past
  // column 1 and returns 2, while column 1 returns -1.
  if (!continuesRight(c) || (c > 0 && continuesRight(c - 1))) return -1;
  int32_t k = c + 1;
  while (k < endColumn && continuesRight(k)) ++k;
  if (k >= endColumn) return -1;
  const uint32_t anchor = table.cellFormatWord(k, r);
  // Both bits are required, so the anchor of a neighbouring span that does not run to the right is
  // not taken for this one's.
  const uint32_t both = cellformat::kMergeAnchor | cellformat::kMergedAnchorRight;
  return (anchor & both) == both ? k : -1;
}

bool isSpecialCell(const cell& c) { return !c.takesContent(); }

std::string cellText(Table& table, int32_t c, int32_t r, bool editText, const char* naText) {
  // Reading never grows a table, so the bounds are tested here.
  if (c < 0 || r < 0 || c >= table.columns() || r >= table.rows()) return {};
  const cell* found = table.cellAt(c, r);
  if (found == nullptr) return {};
  if (isSpecialCell(*found)) {
    // Special cells that are not charts leave this null and skip the test for marks.
    const auto* chart = dynamic_cast<const graphCell*>(found);
    if (chart != nullptr && !chartHasMarks(*chart)) return {};
    const vstring* picture = found->textForWidth(table.columnWidth(c) / 10);
    return picture == nullptr ? std::string() : std::string(picture->view());
  }
  if (found->isEmpty()) return {};
  // A number that overflows the field it is shown in keeps its digits.
  const auto* number = editText ? nullptr : dynamic_cast<const numCell*>(found);
  const vstring* text = number != nullptr ? number->fileText(naText) : found->text(editText, naText);
  return text == nullptr ? std::string() : std::string(text->view());
}

}  // namespace tamrix::tableoutput
