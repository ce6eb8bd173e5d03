// Finding where the data lie on a sheet: the block of cells around an
// anchor cell, and the data range of a sheet past its title blocks and
// title rows, kept per sheet for the open file.

#include <algorithm>
#include <vector>

#include "dataset/sheet/spreadsheet_file.h"

namespace tamrix::dataset {
namespace {

// Only a block below this size can be passed over as a title: 4 rows by 7 columns (28) can, 5 by 6
// (30) cannot.
constexpr int32_t kSmallBlockCells = 30;
constexpr int32_t kSearchRows = 50;

bool isEmptyOrText(int32_t kind) { return kind == kCellEmpty || kind == kCellText || kind == kCellWideText; }

}  // namespace

// Reads rows downwards from startRow until one below the anchor closes a frame of empty cells
// round it: an empty row above and below and an empty column on each side, corners included. The
// nearest right column wins, then the nearest left, then the nearest top. The anchor comes by
// value, so callers may pass the same variables as results.
void SpreadsheetFile::findBlock(int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow,
                                int32_t& lastColumn, int32_t anchorRow, int32_t anchorColumn,
                                int32_t startRow, bool* textOnly) {
  if (textOnly != nullptr) *textOnly = true;
  // An anchor outside the used range, as on a sheet without cells, is a block of its own, with
  // textOnly true.
  if (anchorRow < usedFirstRow || anchorRow >= usedEndRow || anchorColumn < usedFirstColumn ||
      anchorColumn >= usedEndColumn) {
    firstRow = lastRow = anchorRow;
    firstColumn = lastColumn = anchorColumn;
    return;
  }
  startRow = std::clamp(startRow, usedFirstRow, anchorRow);
  (void)seekRow(startRow);

  const int32_t left = usedFirstColumn;
  const int32_t right = usedEndColumn;  // one past the last used column
  // Two above startRow, so that a column with no cell so far leaves the row above startRow free to
  // be the upper border.
  const int32_t never = startRow - 2;
  // Columns left - 1 and right are the sentinels that are never occupied.
  std::vector<int32_t> lastOccupied(static_cast<size_t>(right - left + 2), never);
  std::vector<uint8_t> notText(static_cast<size_t>(right - left + 2), 0);
  auto at = [&](int32_t column) { return static_cast<size_t>(column - left + 1); };
  // Nearest occupied columns per row from the row above the start row (an
  // empty row) down to the anchor row.
  const size_t stored = static_cast<size_t>(anchorRow - startRow + 2);
  std::vector<int32_t> nearestLeft(stored, left - 2);
  std::vector<int32_t> nearestRight(stored, right + 1);
  auto rowAt = [&](int32_t row) { return static_cast<size_t>(row - startRow + 1); };

  for (int32_t i = startRow; i <= usedEndRow; ++i) {
    int32_t nl = left - 2, nr = right + 1;
    bool rightSet = false;
    int32_t kind = 0, length = 0, c = 0;
    const void* value = nullptr;
    // Cells must come in ascending column order: the last one left of the anchor is then the
    // nearest. A cell in the anchor column sets both sides to the anchor, which rules the row out
    // as a border.
    while (readCell(kind, value, length, c, i)) {
      if (c < left || c >= right) continue;
      if (c < anchorColumn) {
        nl = c;
      } else if (c == anchorColumn) {
        nl = nr = anchorColumn;
        rightSet = true;
      } else if (!rightSet) {
        nr = c;
        rightSet = true;
      }
      lastOccupied[at(c)] = i;
      if (!isEmptyOrText(kind)) notText[at(c)] = 1;
    }
    if (i <= anchorRow) {
      nearestLeft[rowAt(i)] = nl;
      nearestRight[rowAt(i)] = nr;
      continue;
    }
    for (int32_t c2 = anchorColumn + 1; c2 < nr && c2 <= right; ++c2) {
      if (lastOccupied[at(c2)] >= anchorRow) continue;
      for (int32_t c1 = anchorColumn - 1; c1 > nl && c1 >= left - 1; --c1) {
        if (lastOccupied[at(c1)] >= anchorRow) continue;
        const int32_t f = std::max(lastOccupied[at(c1)], lastOccupied[at(c2)]);
        if (f >= anchorRow - 1) continue;
        // With cells in rows 2 to 3 and columns 1 to 2, anchored at row 2, column 1 and started at
        // row 2, row 4 gives c1 = 0, c2 = 3, f = 0. Row 1 is clear, so k stays 2.
        for (int32_t k = anchorRow; k - 1 > f; --k) {
          const size_t above = rowAt(k - 1);
          if (nearestLeft[above] < c1 && nearestRight[above] > c2) {
            firstRow = k;
            lastRow = i - 1;
            firstColumn = c1 + 1;
            lastColumn = c2 - 1;
            if (textOnly != nullptr) {
              for (int32_t c = firstColumn; c <= lastColumn; ++c)
                if (notText[at(c)] != 0) *textOnly = false;
            }
            return;
          }
        }
      }
    }
  }
  // Not reached for a consistent file: the row after the used range is
  // empty across the sentinel columns.
  firstRow = anchorRow;
  firstColumn = anchorColumn;
  lastRow = usedEndRow - 1;
  lastColumn = usedEndColumn - 1;
}

// A cached answer leaves the selected sheet as it was. On failure the results are untouched and
// nothing is cached.
bool SpreadsheetFile::findDataRange(int32_t sheet, int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow,
                                    int32_t& lastColumn) {
  for (const DataRangeEntry& e : rangeCache) {
    if (e.sheet != sheet) continue;
    firstRow = e.firstRow;
    lastRow = e.lastRow;
    firstColumn = e.firstColumn;
    lastColumn = e.lastColumn;
    return true;
  }
  if (!selectSheet(sheet)) return false;
  int32_t r0 = usedFirstRow, r1 = usedEndRow - 1, c0 = usedFirstColumn, c1 = usedEndColumn - 1;
  if (!isFromDataObject()) {
    bool textOnly = false;
    findBlock(r0, c0, r1, c1, usedFirstRow, usedFirstColumn, usedFirstRow, &textOnly);
    const int32_t first[4] = {r0, c0, r1, c1};
    const int32_t searchEnd = usedFirstRow + kSearchRows;
    while (static_cast<int64_t>(r1 - r0 + 1) * (c1 - c0 + 1) < kSmallBlockCells && textOnly) {
      // The next row below the small block with a cell in the first used column.
      int32_t found = -1;
      (void)seekRow(r1 + 1);
      for (int32_t row = r1 + 1; row <= searchEnd && row < usedEndRow && found < 0; ++row) {
        int32_t kind = 0, length = 0, c = 0;
        const void* value = nullptr;
        // The row is read to its end even after a hit, because readCell moves on to the next row
        // only when it returns false.
        while (readCell(kind, value, length, c, row))
          if (c == usedFirstColumn) found = row;
      }
      if (found < 0) {
        r0 = first[0], c0 = first[1], r1 = first[2], c1 = first[3];
        break;
      }
      const int32_t start = r1 + 1;
      // c0 still equals the first used column, since a block holds its anchor and cannot start
      // left of the used range. Starting below the old block keeps the new one from growing up
      // into it.
      findBlock(r0, c0, r1, c1, found, c0, start, &textOnly);
      if (r0 > searchEnd) {
        r0 = first[0], c0 = first[1], r1 = first[2], c1 = first[3];
        break;
      }
    }
    if (c1 - c0 + 1 >= 3) {
      // A title row has at most one non-empty text and nothing else: with one text in row 0 and
      // three headings in row 1, r0 becomes 1. The bound keeps the last row from being dropped.
      const int32_t n = std::min(searchEnd - r0, r1 - r0);
      (void)seekRow(r0);
      int32_t titles = 0;
      for (; titles < n; ++titles) {
        int32_t texts = 0;
        bool other = false;
        int32_t kind = 0, length = 0, c = 0;
        const void* value = nullptr;
        while (readCell(kind, value, length, c, r0 + titles)) {
          if (c < c0 || c > c1 || kind == kCellEmpty) continue;
          if (isEmptyOrText(kind)) {
            if (length > 0) ++texts;
          } else {
            other = true;
          }
        }
        if (other || texts > 1) break;
      }
      r0 += titles;
    }
  }
  DataRangeEntry entry;
  entry.sheet = static_cast<int16_t>(sheet);
  entry.firstRow = r0;
  entry.lastRow = r1;
  entry.firstColumn = static_cast<int16_t>(c0);
  entry.lastColumn = static_cast<int16_t>(c1);
  rangeCache.push_back(entry);
  firstRow = r0;
  firstColumn = c0;
  lastRow = r1;
  lastColumn = c1;
  return true;
}

bool SpreadsheetFile::findDataRangeByName(const char* name, int32_t& firstRow, int32_t& firstColumn,
                                          int32_t& lastRow, int32_t& lastColumn) {
  const int32_t sheet = findSheet(name);
  if (sheet < 0) return false;
  return findDataRange(sheet, firstRow, firstColumn, lastRow, lastColumn);
}

}  // namespace tamrix::dataset
