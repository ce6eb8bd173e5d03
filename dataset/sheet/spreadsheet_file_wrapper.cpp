/*
 * Serves a workbook file through the spreadsheet interface, turning range-relative rows and
 * columns into the sheet's own and back. A reading pass runs from beginRead, which cuts the range
 * and sets the file's window, through seekRow to readCell, whose false result moves on to the next
 * row. Writing shares the private begin, but there the range goes to the file uncut. The current
 * range, the row offset and the nothing-to-read flag tie these calls together, so begin has to run
 * before cells are read or written.
 */
#include "dataset/sheet/spreadsheet_file_wrapper.h"

#include <algorithm>
#include <string>

#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset {
namespace {

// Folds both texts byte by byte with code page 1252; the length test comes first because the loop
// indexes b by the length of a.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (platform::lowerCase1252(static_cast<unsigned char>(a[i])) !=
        platform::lowerCase1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The counter doubles as the test for a first item, so the separator stands between items and
// never at the ends: "A" and "B" with ";" give "A;B" and n = 2. A null separator joins the items
// directly.
void appendItem(std::string& out, std::string_view item, const char* separator, int32_t& n) {
  if (n > 0 && separator != nullptr) out += separator;
  out += item;
  ++n;
}

}  // namespace

SpreadsheetFileWrapper::SpreadsheetFileWrapper(const counted_string& fileName, int32_t openMode,
                                               bool writing) {
  range_.reset();
  file_ = SpreadsheetFile::openFile(fileName, openMode, writing);
  // Past this check file_ is not null, which is why the other methods use it without a test.
  if (file_ == nullptr) throw db_exception::with_whole_text(kErrorFileFormat, fileName.view());
}

SpreadsheetFileWrapper::~SpreadsheetFileWrapper() = default;

void SpreadsheetFileWrapper::close() { file_->finish(); }

void SpreadsheetFileWrapper::getLimits(int32_t& maxColumns, int32_t& maxRows, int32_t& maxTextLength) {
  maxColumns = file_->maxColumns;
  maxRows = file_->maxRows;
  maxTextLength = file_->maxTextLength;
}

counted_string& SpreadsheetFileWrapper::listNames(counted_string& text, int32_t* count, bool,
                                                  const char* separator) {
  std::string out;
  int32_t n = 0;
  for (const RangeName& name : file_->names) appendItem(out, name.name, separator, n);
  text = counted_string(std::string_view(out));
  if (count != nullptr) *count = n;
  return text;
}

bool SpreadsheetFileWrapper::hasName(const counted_string& name) {
  return std::any_of(file_->names.begin(), file_->names.end(),
                     [&](const RangeName& r) { return equalsNoCase(r.name, name.view()); });
}

bool SpreadsheetFileWrapper::getNameRange(CellRange& range, const counted_string& name) {
  // Cleared before the search, so that an unknown name, or one with a negative sheet index, leaves
  // no earlier area behind.
  range.clear();
  const auto found = std::find_if(file_->names.begin(), file_->names.end(),
                                  [&](const RangeName& r) { return equalsNoCase(r.name, name.view()); });
  if (found == file_->names.end() || found->sheet < 0) return false;
  const counted_string sheet = file_->sheetName(found->sheet);
  // A name is outside input: its area is cut to what the format holds.
  const int32_t lastRow = std::min(found->lastRow, std::max(file_->maxRows, 1) - 1);
  // The limit is a count and the last column an index: 256 columns allow 255 at most. The inner
  // max turns a limit of 0 into column 0 instead of -1.
  const int32_t lastColumn = std::min<int32_t>(found->lastColumn, std::max(file_->maxColumns, 1) - 1);
  (void)range.setSheetAndArea(std::string(sheet.view()).c_str(), found->firstRow, found->firstColumn, lastRow,
                              lastColumn);
  return true;
}

// A sheet count of 0 without noSheets stands for a file that is itself one sheet, reached as index
// 0. That case returns before sheetSkip is indexed.
bool SpreadsheetFileWrapper::isWorksheet(int32_t sheet) const {
  if (file_->noSheets) return false;
  if (file_->sheetCount == 0) return sheet == 0;
  return sheet >= 0 && sheet < file_->sheetCount && file_->sheetSkip[static_cast<size_t>(sheet)] == 0;
}

// An upper bound for sheet indexes, skipped sheets included, so loops over it still ask
// isWorksheet about each index.
int32_t SpreadsheetFileWrapper::worksheetCount() const {
  if (file_->noSheets) return 0;
  return file_->sheetCount == 0 ? 1 : file_->sheetCount;
}

counted_string& SpreadsheetFileWrapper::listSheets(counted_string& text, int32_t* count, bool skipEmptySheets,
                                                   const char* separator) {
  std::string out;
  int32_t n = 0;
  for (int32_t i = 0; i < worksheetCount(); ++i) {
    if (!isWorksheet(i) || (skipEmptySheets && file_->isSheetEmpty(i))) continue;
    appendItem(out, file_->sheetName(i).view(), separator, n);
  }
  text = counted_string(std::string_view(out));
  if (count != nullptr) *count = n;
  return text;
}

bool SpreadsheetFileWrapper::hasSheet(const counted_string& name) {
  for (int32_t i = 0; i < worksheetCount(); ++i)
    if (isWorksheet(i) && equalsNoCase(file_->sheetName(i).view(), name.view())) return true;
  return false;
}

counted_string& SpreadsheetFileWrapper::getActiveSheet(counted_string& text) {
  // Stays empty when the file shows no worksheet at all.
  text = counted_string();
  if (isWorksheet(file_->activeSheet)) {
    text = file_->sheetName(file_->activeSheet);
    return text;
  }
  // A workbook that names no active worksheet shows its first one.
  for (int32_t i = 0; i < worksheetCount(); ++i) {
    if (isWorksheet(i)) {
      text = file_->sheetName(i);
      break;
    }
  }
  return text;
}

bool SpreadsheetFileWrapper::findDataRange(CellRange& range, const counted_string& sheet) {
  const std::string name(sheet.view());
  (void)copySheetName(range.sheet, name.c_str(), -1);
  int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  if (!file_->noSheets && file_->findDataRangeByName(name.c_str(), r0, c0, r1, c1) &&
      range.setArea(r0, c0, r1, c1))
    return true;
  // Also drops the sheet name copied in above, so a failed search leaves nothing of the range.
  range.clear();
  return false;
}

void SpreadsheetFileWrapper::expandToRegion(CellRange& out, const CellRange& in) {
  // Copied before the sheet is selected: for an unknown sheet the caller gets the input range back
  // unchanged.
  out.copyFrom(in);
  if (!file_->selectSheetByName(in.sheet)) return;
  int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  file_->findBlock(r0, c0, r1, c1, in.firstRow, in.firstColumn, 0, nullptr);
  (void)out.setArea(r0, c0, r1, c1);
}

void SpreadsheetFileWrapper::begin(CellRange& range, bool reading) {
  rowOffset_ = 0;
  nothingToRead_ = false;
  if (reading) {
    if (!file_->selectSheetByName(range.sheet)) {
      // An unknown sheet leaves the file where it was and reads nothing.
      range_.copyFrom(range);
      nothingToRead_ = true;
      return;
    }
    // The range reaches the file from names and option texts: its far end is
    // cut to the used range and the format's limits before anything is read.
    const int32_t rowEnd = std::min(file_->usedEndRow, std::max(file_->maxRows, 1));
    const int32_t columnEnd = std::min<int32_t>(file_->usedEndColumn, std::max(file_->maxColumns, 1));
    // rowEnd is exclusive. With 100 used rows, a range of rows 0 to 65535 ends at row 99; one of
    // rows 200 to 300 gets last row 199, one before its first, which marks it as empty.
    if (range.lastRow >= rowEnd) range.lastRow = std::max(rowEnd - 1, range.firstRow - 1);
    if (range.lastColumn >= columnEnd) range.lastColumn = std::max(columnEnd - 1, range.firstColumn - 1);
    range.updateText();
    nothingToRead_ = range.rowCount() <= 0 || range.columnCount() <= 0 || range.lastRow < range.firstRow ||
                     range.lastColumn < range.firstColumn;
  }
  range_.copyFrom(range);
  // An empty range never reaches setWindow; seekRow and readCell test the same flag before they
  // touch the file.
  if (nothingToRead_) return;
  (void)file_->setWindow(range.firstRow, range.firstColumn, range.lastRow, range.lastColumn);
}

void SpreadsheetFileWrapper::beginRead(CellRange& range) { begin(range, true); }

void SpreadsheetFileWrapper::beginWrite(CellRange& range) { begin(range, false); }

void SpreadsheetFileWrapper::seekRow(int32_t row) {
  // Kept even when there is nothing to read, so the offset follows the caller's row in both cases.
  rowOffset_ = row;
  if (nothingToRead_) return;
  (void)file_->gotoRow(range_.firstRow + row);
}

bool SpreadsheetFileWrapper::readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column) {
  int32_t absolute = 0;
  if (nothingToRead_ || !file_->readCell(kind, value, length, absolute, range_.firstRow + rowOffset_)) {
    // The end of a row advances the offset, so a caller reads consecutive rows by calling until
    // false, with no seekRow between them.
    ++rowOffset_;
    return false;
  }
  // For a range starting at column 2, the file's column 4 is reported as 2; writeCell adds the
  // same offset back.
  column = absolute - range_.firstColumn;
  return true;
}

bool SpreadsheetFileWrapper::writeCell(int32_t kind, const void* value, int32_t length, int32_t column) {
  return file_->writeCell(kind, value, length, column + range_.firstColumn);
}

}  // namespace tamrix::dataset
