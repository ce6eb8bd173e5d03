#pragma once
// The one way the spreadsheet dataset reaches a workbook, whoever holds it:
// its limits, defined names and worksheets, the active sheet, the range a
// name covers, the data range of a sheet, the block of filled cells around
// a cell, and a cursor that reads a range row by row and cell by cell or
// writes it row by row. Every place is passed as a CellRange and every cell
// value as a CellKind with a pointer to the value.
//
// Calling order: list the tables (listNames, listSheets, getActiveSheet);
// to read, find the range (hasSheet and findDataRange, or hasName and
// getNameRange, or a parsed reference), then beginRead and for each pass
// seekRow followed by readCell, row after row; to write, beginWrite, then
// per row nextRow and one writeCell per column, and flush at the close;
// endRange when a table is closed.

#include <cstdint>

#include "runtime/common/counted_string.h"
#include "runtime/text/cell_range.h"

namespace tamrix::dataset {

class SpreadsheetWrapper {
 public:
  // Releases the workbook; a file being written gets its closing records.
  virtual ~SpreadsheetWrapper() = default;
  [[nodiscard]] virtual int32_t getFormatId() = 0;
  // The largest sheet that can be written and the longest text of a cell.
  virtual void getLimits(int32_t& maxColumns, int32_t& maxRows, int32_t& maxTextLength) = 0;
  // The defined names in workbook order joined by the separator; count (when
  // not null) the number listed. Answers the text.
  virtual counted_string& listNames(counted_string& text, int32_t* count, bool rangeNamesOnly,
                                    const char* separator) = 0;
  [[nodiscard]] virtual bool hasName(const counted_string& name) = 0;
  // The sheet and area of a defined name; false with the range cleared when
  // it covers no cell range of a sheet.
  [[nodiscard]] virtual bool getNameRange(CellRange& range, const counted_string& name) = 0;
  // The worksheets in workbook order (charts and other sheets never), with
  // skipEmptySheets the empty ones left out too.
  virtual counted_string& listSheets(counted_string& text, int32_t* count, bool skipEmptySheets,
                                     const char* separator) = 0;
  [[nodiscard]] virtual bool hasSheet(const counted_string& name) = 0;
  virtual counted_string& getActiveSheet(counted_string& text) = 0;
  // Writing: adds a worksheet of that name.
  [[nodiscard]] virtual bool addSheet(const counted_string& name) = 0;
  // The range of the sheet that holds its data, with the sheet's name;
  // false with the range invalid when there is none.
  [[nodiscard]] virtual bool findDataRange(CellRange& range, const counted_string& sheet) = 0;
  // The block of filled cells around the first cell of `in`, on its sheet.
  virtual void expandToRegion(CellRange& out, const CellRange& in) = 0;
  // The range for reading; earlier reading state is forgotten. The range is
  // cut to what the sheet and the format hold, in place.
  virtual void beginRead(CellRange& range) = 0;
  // Positions on a row of the range (0 is its first row).
  virtual void seekRow(int32_t row) = 0;
  // The next cell of the current row, its column counted from the range's
  // first column; false at the end of the row, after which the next call
  // reads the following row. The value is valid until the next call.
  [[nodiscard]] virtual bool readCell(int32_t& kind, const void*& value, int32_t& length,
                                      int32_t& column) = 0;
  // The range for writing; writing starts before its first row.
  virtual void beginWrite(CellRange& range) = 0;
  [[nodiscard]] virtual bool nextRow() = 0;
  [[nodiscard]] virtual bool writeCell(int32_t kind, const void* value, int32_t length, int32_t column) = 0;
  [[nodiscard]] virtual bool flush() = 0;
  // Forgets the current range.
  virtual void endRange() = 0;
};

}  // namespace tamrix::dataset
