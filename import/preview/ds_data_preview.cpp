/*
 * Turns a dataset table into rows of text cells that a preview window can draw. load() renders the
 * settings as table text and hands it to loadTable(), which opens the table, sets up the columns,
 * stores the header rows and lets readRows() add the data rows through appendCell(). Header rows
 * and data rows share one cell block and one row count. The state gates the results: cell text,
 * widths and types can be read only once it is kPreviewLoaded.
 */
#include "import/preview/ds_data_preview.h"

#include <algorithm>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "import/preview/read_spec.h"
#include "import/transfer/dataset_wrappers.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kLargestElement = 32000;
constexpr int32_t kLargestRawBuffer = 65536;
// The element result on which readRows() doubles its buffer and reads the same element again.
constexpr int32_t kTextCut = 7;
// With kNullState, a value state that makes a number cell read "NA" whatever was written to the
// double.
constexpr int kEmptyState = 3;
constexpr int kNullState = 9;
// The flag bits that go into the table text. load() also compares them to decide whether the table
// must be opened again.
constexpr int32_t kFlagBitsOfText = kPreviewUndivided | kPreviewRawNames | kPreviewRawFields;

// Three characters per byte in the hex part, one in the character part, and one more blank per
// started group of eight: 10 bytes give 40 + 2 = 42.
size_t hexDumpLength(size_t n) { return 4 * n + (n + 7) / 8; }

}  // namespace

std::string hexDumpText(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(hexDumpLength(count));
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
    text += ' ';
    // A count that is a multiple of eight meets both conditions at its last byte but still gets
    // one blank, as hexDumpLength() reckons.
    if ((i + 1) % 8 == 0 || i + 1 == count) text += ' ';
  }
  for (size_t i = 0; i < count; ++i)
    text += bytes[i] < 32 || bytes[i] > 127 ? '.' : static_cast<char>(bytes[i]);
  return text;
}

DsDataPreview::DsDataPreview(::Dataset* dataset) : dataset_(dataset) {
  columnWidths_.reserve(100);
  columnTypes_.reserve(100);
}

int32_t DsDataPreview::tableCount() {
  int count = 0;
  return datasetCallOk(DsGetTableCount(dataset_, &count)) ? count : 0;
}

int32_t DsDataPreview::defaultTable() {
  int index = 0;
  return datasetCallOk(DsGetDefaultTable(dataset_, &index)) ? index : 0;
}

void DsDataPreview::tableInfo(std::string& name, std::string& description, int32_t index) {
  std::vector<char> nameBuffer(4096, '\0');
  char descriptionBuffer[256] = {};
  int kind = 0;
  // Both buffers start zeroed and are announced one byte short, so the last zero ends the text. On
  // failure the caller's strings stay as they were.
  if (!datasetCallOk(DsGetTableInfo(dataset_, nameBuffer.data(), static_cast<int>(nameBuffer.size()) - 1,
                                    descriptionBuffer, 255, &kind, index)))
    return;
  name = nameBuffer.data();
  description = descriptionBuffer;
}

int32_t DsDataPreview::columnWidth(int32_t column) const {
  if (!isLoaded() || column < 0 || column >= columnCount_) return -1;
  return columnWidths_[static_cast<size_t>(column)];
}

void DsDataPreview::setColumnType(int32_t column, int32_t type) {
  // The bound is the size of the vector, because clear() empties it while a caller may still hold
  // an old column number.
  if (column < 0 || column >= static_cast<int32_t>(columnTypes_.size())) return;
  columnTypes_[static_cast<size_t>(column)] = isLoaded() ? static_cast<uint8_t>(type) : 0;
}

int32_t DsDataPreview::columnType(int32_t column) const {
  if (!isLoaded() || column < 0 || column >= columnCount_) return 0;
  return columnTypes_[static_cast<size_t>(column)];
}

char DsDataPreview::justification(int32_t column) const {
  if (!isLoaded() || (loadFlags_ & kPreviewUndivided) != 0 || columnType(column) == kPreviewText) return 'L';
  return 'R';
}

// Null means that nothing is loaded, while an empty string means a place outside the table. The
// pointer leads into the cell block, so it must not be kept across a load.
const char* DsDataPreview::cellText(int32_t row, int32_t column) {
  if (!isLoaded()) return nullptr;
  if (row < 0 || row >= rowCount_ || column < 0 || column >= columnCount_) return "";
  return cells_.cell(row, column);
}

// Leaves the table text, the flags and the open count alone. The column count goes back to -1, so
// appendCell() touches no width until loadTable() has set the new count and sized the widths.
void DsDataPreview::clear() {
  cells_.clear();
  state_ = kPreviewEmpty;
  columnCount_ = -1;
  rowCount_ = 0;
  headerRows_ = 0;
  columnWidths_.clear();
  columnTypes_.clear();
}

// Cells must arrive left to right, since the block finds them by counting. The width follows the
// length stored, not the length asked for; column -1 stores a cell without widening anything.
void DsDataPreview::appendCell(const char* text, size_t length, int32_t column) {
  const size_t stored = cells_.append(text, length);
  if (column >= 0 && column < columnCount_) {
    int32_t& width = columnWidths_[static_cast<size_t>(column)];
    width = std::max(width, static_cast<int32_t>(stored));
  }
}

void DsDataPreview::load(ReadSpec& spec, int32_t flags, int32_t rows) {
  const std::string text = spec.toText(flags & kFlagBitsOfText);
  // Compares the text and the flag bits that shape it; the row bound takes no part.
  if (!loadedText_.empty() && loadedText_ == text &&
      (loadFlags_ & kFlagBitsOfText) == (flags & kFlagBitsOfText))
    return;
  loadTable(text, flags, rows, spec.colheadCount());
  if (threadErrorPending() || state_ != kPreviewLoaded) return;
  spec.parse(tableReport_, flags & kFlagBitsOfText);
  // Parsing the library's report can change how the settings print, so the text is taken again.
  // With the text from before the parse, the next load of unchanged settings would find a
  // difference and open the table again.
  loadedText_ = spec.toText(flags & kFlagBitsOfText);
}

void DsDataPreview::loadTable(const std::string& text, int32_t flags, int32_t rowBound, int32_t headerCount) {
  state_ = kPreviewLoading;
  bool opened = false;
  {
    const ui::BusyCursorScope busy;
    // Counts attempts, including an open that fails.
    ++openCount_;
    opened = datasetCallOk(DsOpenTable(dataset_, text.c_str(), 0, 0));
  }
  // Every return below goes through this, so the table is closed on the error paths too.
  auto finish = [this]() {
    (void)DsCloseTable(dataset_);
    cells_.forgetCache();
  };
  if (!opened) {
    // The old cells are not cleared yet, but cellText() returns null from here on because the
    // state is no longer loaded.
    state_ = kPreviewFailed;
    finish();
    return;
  }
  clear();
  // Needed again because clear() has just set the state to empty.
  state_ = kPreviewLoading;
  tableText_ = text;
  loadFlags_ = flags;
  {
    std::vector<char> report(32768, '\0');
    int value = 0;
    if (!datasetCallOk(
            DsGetOpenTableInfo(dataset_, report.data(), static_cast<int>(report.size()) - 1, &value)))
      return finish();
    tableReport_ = report.data();
  }
  int count = 0;
  if (!datasetCallOk(DsGetVarCount(dataset_, &count)) || count < 0) return finish();
  columnCount_ = count;
  // A negative bound would become a huge size_t, so it counts as zero.
  cells_.beginRows(static_cast<size_t>(std::max(rowBound, 0)));
  columnWidths_.assign(static_cast<size_t>(count), 0);
  columnTypes_.assign(static_cast<size_t>(count), 0);
  std::vector<int32_t> declared(static_cast<size_t>(count), 0);
  std::vector<std::string> headers(static_cast<size_t>(count));
  int32_t largest = 0;
  for (int i = 0; i < count; ++i) {
    char name[257] = {}, label[257] = {}, labelTable[257] = {};
    DsVarRecord record{};
    if (!datasetCallOk(DsGetVar(dataset_, i, name, 256, label, 256, labelTable, 256, &record)))
      return finish();
    int type = 0, width = 0;
    if (!datasetCallOk(DsDecodeVarFormat(&type, &width, &record))) return finish();
    columnTypes_[static_cast<size_t>(i)] = static_cast<uint8_t>(type);
    declared[static_cast<size_t>(i)] = width;
    // Only the shared character buffer is sized from this. Numbers and dates are formatted in
    // small arrays of their own, so their declared width does not matter here.
    const int32_t elementWidth = type == kPreviewText || type == kPreviewRaw ? width : 30;
    largest = std::max(largest, elementWidth);
    std::string& header = headers[static_cast<size_t>(i)];
    // By default the line break is there even when a part is empty, which gives every column its
    // two header rows. With raw names it appears only between two non-empty parts.
    if ((flags & kPreviewRawNames) == 0 || (*name != '\0' && *label != '\0'))
      header = std::string(name) + "\n" + label;
    else if (*label != '\0')
      header = label;
    else
      header = name;
  }
  if ((flags & kPreviewRawNames) != 0) {
    headerRows_ = 0;
    for (const std::string& header : headers)
      headerRows_ =
          std::max(headerRows_, static_cast<int32_t>(std::count(header.begin(), header.end(), '\n')));
  } else {
    // An undivided preview stores no header cells of its own: the first headerCount rows read from
    // the table serve as the header.
    headerRows_ = (flags & kPreviewUndivided) != 0 ? std::max(headerCount, 0) : 2;
  }
  int32_t stored = 0;
  if ((flags & kPreviewUndivided) == 0) {
    std::vector<size_t> cursor(headers.size(), 0);
    for (int32_t r = 0; r < headerRows_; ++r) {
      for (int i = 0; i < count; ++i) {
        const std::string& header = headers[static_cast<size_t>(i)];
        size_t& at = cursor[static_cast<size_t>(i)];
        // Takes one line of the header per row. "Age\nyears" gives "Age" (0 to 3) and then "years"
        // (4 to 9); after that the cursor stands at the end and the cell is empty. Empty cells are
        // stored as well, so each header row keeps one cell per column.
        const size_t end = std::min(header.find('\n', at), header.size());
        const size_t length = at < header.size() ? end - at : 0;
        // The descriptions of the default second row do not widen columns.
        const bool widens = !(r == 1 && (flags & (kPreviewRawNames | kPreviewUndivided)) == 0);
        appendCell(header.data() + std::min(at, header.size()), length, widens ? i : -1);
        at = end < header.size() ? end + 1 : header.size();
      }
      cells_.endRow();
      ++stored;
    }
  }
  // The cap comes before the hex expansion. A largest width of 30 gives 31 bytes with the final
  // NUL, or 124 + 1 = 125 where the dump form applies.
  int32_t bufferSize = std::min(largest, kLargestElement);
  if ((flags & kPreviewBinary) != 0 && (flags & (kPreviewUndivided | kPreviewRawFields)) != 0)
    bufferSize = static_cast<int32_t>(hexDumpLength(static_cast<size_t>(bufferSize)));
  bufferSize = std::max(bufferSize, 1) + 1;
  // Header rows count against the bound: with a bound of 50 and two header rows, at most 48 data
  // rows are read.
  rowCount_ = stored;
  if (readRows(flags, rowBound, bufferSize, declared)) {
    state_ = kPreviewLoaded;
  } else {
    rowCount_ = 0;
    state_ = kPreviewFailed;
  }
  finish();
}

bool DsDataPreview::readRows(int32_t flags, int32_t rowBound, int32_t bufferSize,
                             const std::vector<int32_t>& declared) {
  std::vector<char> buffer(static_cast<size_t>(bufferSize), '\0');
  const bool rawFields = (flags & kPreviewRawFields) != 0 && (flags & kPreviewBinary) == 0;
  while (rowCount_ < rowBound) {
    int more = 0;
    if (!datasetCallOk(DsReadRow(dataset_, &more))) return false;
    if (more == 0) return true;
    bool rowFailed = false;
    for (int32_t i = 0; i < columnCount_ && !rowFailed; ++i) {
      int result = 0, stateOfValue = 0;
      if (rawFields) {
        // Reads the element again with a doubled buffer while the library reports a cut: 31, 62,
        // 124 and so on up to 65536, where the cut text is accepted. The larger buffer is kept for
        // later cells.
        for (;;) {
          const DsVarRecord request{2, bufferSize - 1, 0, 0, {}};
          // The length is found with strnlen(), so leftovers of a longer earlier cell would show
          // behind a shorter one.
          std::fill(buffer.begin(), buffer.end(), '\0');
          if (!datasetCallOk(DsReadElem(dataset_, &result, i, &request, buffer.data(), &stateOfValue))) {
            rowFailed = true;
            break;
          }
          if (result != kTextCut || bufferSize >= kLargestRawBuffer) break;
          bufferSize = std::min(bufferSize * 2, kLargestRawBuffer);
          buffer.assign(static_cast<size_t>(bufferSize), '\0');
        }
        if (rowFailed) break;
        appendCell(buffer.data(), strnlen(buffer.data(), buffer.size()), i);
        continue;
      }
      const uint8_t type = columnTypes_[static_cast<size_t>(i)];
      if (type == kPreviewNumber) {
        const DsVarRecord request{20, 0, 0, 0, {}};
        double x = 0;
        if (!datasetCallOk(DsReadElem(dataset_, &result, i, &request, &x, &stateOfValue))) {
          rowFailed = true;
          break;
        }
        char text[16] = {};
        int32_t length = 0;
        // The state is tested first, because x need not hold a value for an empty or null element.
        // mostlyMissingNumberColumns() counts the "NA" written here as missing.
        if (stateOfValue == kEmptyState || stateOfValue == kNullState || isNA(x)) {
          appendCell("NA", 2, i);
          continue;
        }
        NumberSpec general;
        general.widthMode = '<';
        general.width = 12;
        (void)formatNumberBySpec(x, general, text, 12, nullptr, &length);
        appendCell(text, strnlen(text, 12), i);
      } else if (type == kPreviewDate) {
        const DsVarRecord request{30, 0, 0, 0, {}};
        double x = 0;
        if (!datasetCallOk(DsReadElem(dataset_, &result, i, &request, &x, &stateOfValue))) {
          rowFailed = true;
          break;
        }
        char text[24] = {};
        int32_t written = 0;
        if (!formatDateCompact(dateToDayAndMillis(x), text, 21, &written)) written = 0;
        appendCell(text, strnlen(text, 20), i);
      } else if (type == kPreviewRaw) {
        const int32_t width = std::clamp(declared[static_cast<size_t>(i)], 0, kLargestElement);
        // The spare byte keeps the buffer non-empty for a width of zero.
        std::vector<uint8_t> bytes(static_cast<size_t>(width) + 1, 0);
        const DsVarRecord request{33, width, 0, 0, {}};
        if (!datasetCallOk(DsReadElem(dataset_, &result, i, &request, bytes.data(), &stateOfValue))) {
          rowFailed = true;
          break;
        }
        // The dump covers the declared width, not the bytes delivered, so bytes left unwritten
        // show as 00. A width of 4 gives 17 characters; a dump beyond 65535 is cut by the cell
        // block.
        const std::string dump = hexDumpText(bytes.data(), static_cast<size_t>(width));
        appendCell(dump.data(), dump.size(), i);
      } else {
        // No retry here: the text ends at the buffer size, which loadTable() took from the widest
        // column.
        const DsVarRecord request{2, bufferSize - 1, 0, 0, {}};
        std::fill(buffer.begin(), buffer.end(), '\0');
        if (!datasetCallOk(DsReadElem(dataset_, &result, i, &request, buffer.data(), &stateOfValue))) {
          rowFailed = true;
          break;
        }
        appendCell(buffer.data(), strnlen(buffer.data(), buffer.size()), i);
      }
    }
    // A row that failed midway is ended too, but the false returned next makes loadTable() set the
    // row count to zero.
    cells_.endRow();
    ++rowCount_;
    if (rowFailed) return false;
  }
  return true;
}

}  // namespace tamrix
