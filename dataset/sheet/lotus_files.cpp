/*
 * Reads Lotus WK1 and WK3 worksheets record by record and writes WK1 files. Opening a file
 * collects used ranges, names and sheets up to the first cell record, which stays pending as the
 * start of the data. A sheet is then selected, a row sought, and readCell called until it returns
 * false, which moves on to the next row. Going back to a row means scanning again from the start
 * of the sheet, since cells are found only in file order. In writing, a placeholder range record
 * goes out early and finish overwrites it once the used range is known.
 */
#include "dataset/sheet/lotus_files.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "dataset/sheet/replacing_file.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"
#include "runtime/extended_real.h"
#include "runtime/missing_value.h"

namespace tamrix::dataset {
namespace {

constexpr uint16_t kEof = 1;
constexpr int32_t kLotusTextLength = 240;
constexpr int32_t kWk1Rows = 8192;
constexpr int32_t kWk1Columns = 256;
// What a 16-bit row field can address.
constexpr int32_t kRowFieldLimit = 65536;

bool isWk1Cell(uint16_t type) { return type >= 12 && type <= 16; }
bool isWk3Cell(uint16_t type) { return type >= 20 && type <= 25; }
// True for both infinities and every NaN, the values that stand for error cells in WK1 files.
bool allExponentBits(double v) {
  return (std::bit_cast<uint64_t>(v) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

// The sheet letters: A to Z, then AA onwards.
counted_string sheetLetters(int32_t sheet) {
  // Letters come out last first, hence the reversal: sheet 25 gives Z, and sheet 26 (value 27)
  // gives A, then value 1 and A again, so AA. Seven letters cover every int32_t.
  char reversed[8];
  int32_t n = 0;
  for (int32_t value = sheet + 1; value > 0; value = (value - 1) / 26)
    reversed[n++] = static_cast<char>('A' + (value - 1) % 26);
  char out[8];
  for (int32_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return counted_string(out, n);
}

// Opens the file for reading and checks that its first record is a BOF.
std::unique_ptr<seekable_stream> openChecked(const counted_string& name) {
  auto file = std::make_unique<file_handle>(name, kOpenExisting, false, 0);
  uint8_t header[4];
  if (file->read_chars(header, 4) < 4 || header[0] != 0) {
    file.reset();
    throw db_exception::with_whole_text(kErrorFileFormat, name.view());
  }
  file->seek(0);
  return file;
}

}  // namespace

bool isLotusDateFormat(uint8_t format) {
  // Bits 4 to 6 must all be set and bit 7 is ignored: 0xF2, which writeCell gives dates, passes,
  // while its 0xF1 for numbers fails on the low nibble.
  if ((format & 0x70) != 0x70) return false;
  switch (format & 0x0F) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return true;
    default: return false;
  }
}

// ---- WK1 ----

LotusWk1File::LotusWk1File(const counted_string& name, int32_t openMode, bool create) {
  maxColumns = kWk1Columns;
  maxRows = kWk1Rows;
  maxTextLength = kLotusTextLength;
  if (create) {
    startWriting(name, openMode);
    return;
  }
  attachStream(openChecked(name), false, name);
  activeSheet = 0;
  readLeadingRecords();
}

// Completes a file the caller did not finish. Errors vanish here, so a caller that must know of
// them calls finish itself.
LotusWk1File::~LotusWk1File() {
  if (!createMode || finished_) return;
  try {
    finish();
  } catch (...) {
    // A destructor cannot report; the target keeps what it held.
  }
}

void LotusWk1File::readLeadingRecords() {
  bool ranged = false;
  while (readRecord()) {
    // The first cell is kept pending so that dataStart below is its offset and the next read
    // returns it.
    if (isWk1Cell(recordType) || recordType == kEof) {
      keepPending();
      break;
    }
    if (recordType == 6) {
      const int32_t c0 = getWord(), r0 = getWord();
      int32_t c1 = getWord(), r1 = getWord();
      // A last row or column of -1 is a sheet without cells.
      if (c1 == 0xFFFF || r1 == 0xFFFF) c1 = c0 - 1, r1 = r0 - 1;
      // The used range holds no more than the format addresses.
      usedEndColumn = static_cast<int16_t>(std::min(c1 + 1, kWk1Columns));
      usedFirstColumn = static_cast<int16_t>(std::min<int32_t>(c0, usedEndColumn));
      usedEndRow = std::min(r1 + 1, kRowFieldLimit);
      usedFirstRow = std::min(r0, usedEndRow);
      ranged = true;
    } else if (recordType == 11) {
      char text[16];
      getBytes(text, 16);
      const int32_t c0 = getWord(), r0 = getWord(), c1 = getWord(), r1 = getWord();
      // A name that fills all 16 bytes has no NUL, so the length is bounded by the field.
      const auto length = static_cast<int32_t>(strnlen(text, sizeof text));
      if (length > 0) addName(text, length, 0, r0, r1, c0, c1);
    }
  }
  if (!ranged) {
    usedFirstColumn = 0;
    usedEndColumn = kWk1Columns;
    usedFirstRow = 0;
    usedEndRow = kWk1Rows;
  }
  dataStart = currentRecordOffset();
}

bool LotusWk1File::selectSheet(int32_t sheet) {
  if (sheet != 0) return false;
  if (createMode) return true;
  seekTo(dataStart);
  currentSheet = 0;
  sheetStart = dataStart;
  currentRow = 0;
  return true;
}

// Also rewinds when currentRow equals row, since part of that row may have been read already.
// Otherwise it reads on, and each false from readCell raises currentRow by one through endRow.
void LotusFile::scanToRow(int32_t row, int64_t start) {
  if (currentRow >= row || currentRow < 0) {
    seekTo(start);
    currentRow = 0;
  }
  int32_t kind = 0, length = 0, column = 0;
  const void* value = nullptr;
  while (currentRow < row) {
    if (recordPending && (recordType == kEof || recordType == kNoRecord)) {
      // No more cells: the rows up to the wanted one are all empty.
      currentRow = row;
      break;
    }
    while (readCell(kind, value, length, column, currentRow)) {
    }
  }
}

// The record that ended the row, a later cell or the EOF, is kept for the next row. The column
// reported lies just past the window, and the result is always false so that readCell can return
// it directly.
bool LotusFile::endRow(int32_t& column) {
  keepPending();
  ++currentRow;
  column = windowLastColumn + 1;
  return false;
}

bool LotusWk1File::seekRow(int32_t row) {
  if (createMode) return true;
  scanToRow(row, dataStart);
  return true;
}

// Cells must be stored in row order. value points into cellNumber, cellCode or cellText of this
// object, so the next cell read overwrites it. Blank cells (type 12) are passed over.
bool LotusWk1File::readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column,
                            int32_t row) {
  length = 0;
  if (createMode) return false;
  while (true) {
    if (!readRecord()) return endRow(column);
    const uint16_t type = recordType;
    if (type == kEof) return endRow(column);
    if (!isWk1Cell(type)) continue;
    const uint8_t format = getByte();
    const int32_t c = getWord();
    const int32_t r = getWord();
    // Left over from an earlier row, for instance one outside the row window, whose cell was kept
    // pending.
    if (r < row) continue;
    if (r > row || !rowInWindow(r)) return endRow(column);
    if (!columnInWindow(c)) continue;
    const bool date = isLotusDateFormat(format);
    switch (type) {
      case 12: continue;
      case 13: {
        const auto v = static_cast<int16_t>(getWord());
        cellNumber = date ? excelSerialToDayNumber(v, false) : v;
        kind = date ? kCellDate : kCellNumber;
        value = &cellNumber;
        break;
      }
      case 14:
      case 16: {
        const double v = getDouble();
        if (allExponentBits(v)) {
          // Negative infinity marks not available; positive infinity and NaN become the value
          // error. writeCell writes the same pair.
          cellCode = v == -std::numeric_limits<double>::infinity() ? kErrorCellNotAvailable : kErrorCellValue;
          kind = kCellError;
          value = &cellCode;
        } else {
          cellNumber = date ? excelSerialToDayNumber(v, false) : v;
          kind = date ? kCellDate : kCellNumber;
          value = &cellNumber;
        }
        break;
      }
      case 15: {
        if (bytesLeft() > 0) skipBytes(1);
        int32_t n = 0;
        while (bytesLeft() > 0 && n < kLotusTextLength) {
          const auto ch = static_cast<char>(getByte());
          if (ch == '\0') break;
          cellText[n++] = ch;
        }
        cellText[n] = '\0';
        kind = kCellText;
        value = cellText;
        length = n;
        break;
      }
      default: continue;
    }
    column = c;
    return true;
  }
}

void LotusWk1File::startWriting(const counted_string& name, int32_t openMode) {
  auto file = std::make_unique<ReplacingFile>(name, openMode);
  // attachStream takes over the file; writer_ only borrows it for failed, abandon and commit, and
  // must not outlive stream.
  writer_ = file.get();
  attachStream(std::move(file), true, name);
  auto byteRecord = [this](uint16_t type, uint8_t value) {
    beginRecord(type);
    putByte(value);
    writeRecord();
  };
  beginRecord(0x00);
  putWord(0x0404);
  writeRecord();
  // finish returns to this offset, so the record written here must keep the size of the one
  // written there: four words.
  rangeOffset_ = stream->tell();
  beginRecord(0x06);
  putWord(0);
  putWord(0);
  putWord(0xFFFF);
  putWord(0xFFFF);
  writeRecord();
  byteRecord(0x2F, 0);
  byteRecord(0x02, 0xFF);
  byteRecord(0x04, 0);
  beginRecord(0x07);
  putWord(0);
  putWord(0);
  putByte(0xF1);
  putByte(0);
  putWord(12);
  putWord(8);
  putWord(18);
  for (int i = 0; i < 8; ++i) putWord(0);
  putWord(80);
  putByte(0);
  writeRecord();
  for (const uint16_t type : {0x31, 0x24, 0x26, 0x25}) byteRecord(type, 0);
  beginRecord(0x2A);
  for (int i = 0; i < 8; ++i) putWord(0xFFFF);
  writeRecord();
  usedFirstColumn = 255;
  usedFirstRow = 65535;
  usedEndColumn = 0;
  usedEndRow = 0;
  dataStart = stream->tell();
}

void LotusWk1File::writeNumber(double v, uint8_t format, int32_t column) {
  // A whole number of 16 bits goes out as a short record, anything else as a double: 42 takes type
  // 13, 42.5 and 40000 take type 14. Infinity and NaN are kept out first and written as positive
  // infinity, which reads back as the value error.
  const bool whole = !allExponentBits(v) && v >= -32768 && v <= 32767 && v == std::floor(v);
  beginRecord(whole ? 0x0D : 0x0E);
  putByte(allExponentBits(v) ? 0xF1 : format);
  putWord(static_cast<uint16_t>(column));
  putWord(static_cast<uint16_t>(currentRow));
  if (whole) {
    putWord(static_cast<uint16_t>(static_cast<int16_t>(v)));
  } else {
    putDouble(allExponentBits(v) ? std::numeric_limits<double>::infinity() : v);
  }
  writeRecord();
}

bool LotusWk1File::writeCell(int32_t kind, const void* value, int32_t length, int32_t column) {
  // False means refused: outside the window or the grid, or of a kind with no WK1 form. Empty
  // cells and empty texts return true with nothing written and do not widen the used range.
  if (!createMode || !columnInWindow(column) || column < 0 || column >= maxColumns || currentRow < 0 ||
      currentRow >= maxRows)
    return false;
  switch (kind) {
    case kCellEmpty: return true;
    case kCellText: {
      if (length < 1) return true;
      const int32_t n = std::min(length, kLotusTextLength);
      beginRecord(0x0F);
      putByte(0x81);
      putWord(static_cast<uint16_t>(column));
      putWord(static_cast<uint16_t>(currentRow));
      putByte('\'');
      putBytes(value, n);
      putByte(0);
      writeRecord();
      break;
    }
    case kCellBoolean: writeNumber(*static_cast<const int32_t*>(value) != 0 ? 1 : 0, 0xF1, column); break;
    case kCellInteger: writeNumber(*static_cast<const int32_t*>(value), 0xF1, column); break;
    case kCellNumber: writeNumber(*static_cast<const double*>(value), 0xF1, column); break;
    case kCellDate:
      writeNumber(dayNumberToExcelSerial(*static_cast<const double*>(value), false), 0xF2, column);
      break;
    case kCellError: {
      const bool notAvailable = *static_cast<const int32_t*>(value) == kErrorCellNotAvailable;
      beginRecord(0x0E);
      putByte(0xF1);
      putWord(static_cast<uint16_t>(column));
      putWord(static_cast<uint16_t>(currentRow));
      putDouble(notAvailable ? -std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::infinity());
      writeRecord();
      break;
    }
    default: return false;
  }
  if (column < usedFirstColumn) usedFirstColumn = static_cast<int16_t>(column);
  if (column + 1 > usedEndColumn) usedEndColumn = static_cast<int16_t>(column + 1);
  return true;
}

void LotusWk1File::finish() {
  if (!createMode || finished_) return;
  // Set before anything can throw, so that the destructor does not try again after a failure.
  finished_ = true;
  if (writer_->failed()) {
    writer_->abandon();
    throw file_io_failed(fileName);
  }
  try {
    beginRecord(kEof);
    writeRecord();
    stream->seek(rangeOffset_);
    beginRecord(0x06);
    putWord(static_cast<uint16_t>(usedFirstColumn));
    putWord(static_cast<uint16_t>(usedFirstRow));
    // usedEndColumn is 0 while no cell has been written, so the last column goes out as 0xFFFF,
    // which the reader takes as a sheet without cells.
    putWord(static_cast<uint16_t>(usedEndColumn - 1));
    putWord(static_cast<uint16_t>(usedEndRow - 1));
    writeRecord();
    stream->seek_from(0, kSeekFromEnd);
  } catch (...) {
    writer_->abandon();
    throw;
  }
  // Reached only when both the EOF and the range record went through; on any exception above the
  // output is abandoned instead.
  writer_->commit();
}

// ---- WK3 ----

LotusWk3File::LotusWk3File(const counted_string& name, int32_t, bool create) {
  maxColumns = kWk1Columns;
  maxRows = kWk1Rows;
  maxTextLength = kLotusTextLength;
  if (create) throw db_exception::with_whole_text(kErrorFileFormat, name.view());
  attachStream(openChecked(name), false, name);
  activeSheet = 0;
  readLeadingRecords();
}

// Keeps ranges_ and firstCell_ in step with the sheet count. The letters are taken before the
// count goes up, and -1 marks a sheet whose cells have not been located.
void LotusWk3File::appendSheet(const SheetRange& range) {
  addSheet(sheetLetters(sheetCount), -1, false);
  ranges_.push_back(range);
  firstCell_.push_back(-1);
}

void LotusWk3File::readLeadingRecords() {
  constexpr SheetRange kWhole{0, kWk1Rows - 1, 0, kWk1Columns - 1};
  int32_t sheetsNamed = 0;
  while (readRecord()) {
    if (isWk3Cell(recordType) || recordType == kEof) {
      keepPending();
      break;
    }
    if (recordType == 9) {
      skipBytes(2);
      char text[16];
      getBytes(text, 16);
      const int32_t r0 = getWord();
      const int32_t s0 = getByte();
      const int32_t c0 = getByte();
      const int32_t r1 = getWord();
      (void)getByte();
      const int32_t c1 = getByte();
      const auto length = static_cast<int32_t>(strnlen(text, sizeof text));
      if (length > 0) addName(text, length, s0, r0, r1, c0, c1);
      sheetsNamed = std::max(sheetsNamed, s0 + 1);
    } else if (recordType == 31) {
      const int32_t sheet = getByte();
      const int16_t column = getByte();
      skipBytes(2);
      const int32_t r0 = getWord();
      const int32_t r1 = getWord();
      // Sheets the file skips over are there all the same, with nothing known of them.
      while (sheetCount < sheet) appendSheet(kWhole);
      if (sheet < sheetCount) {
        // Each record of type 31 covers one column, so a sheet's range is the union of its
        // records. A sheet added as whole stays whole.
        SheetRange& range = ranges_[static_cast<size_t>(sheet)];
        range.firstColumn = std::min(range.firstColumn, column);
        range.lastColumn = std::max(range.lastColumn, column);
        range.firstRow = std::min(range.firstRow, r0);
        range.lastRow = std::max(range.lastRow, r1);
      } else {
        appendSheet(SheetRange{std::min(r0, r1), std::max(r0, r1), column, column});
      }
    }
  }
  while (sheetCount < sheetsNamed) appendSheet(kWhole);
  if (sheetCount == 0) {
    noSheets = true;
    return;
  }
  // Sheet 0 always has a known start once sheets exist, which ends the backward search in
  // selectSheet.
  firstCell_[0] = currentRecordOffset();
}

bool LotusWk3File::selectSheet(int32_t sheet) {
  if (sheet < 0 || sheet >= sheetCount) return false;
  auto& offset = firstCell_[static_cast<size_t>(sheet)];
  if (offset < 0) {
    // Scans from the nearest earlier sheet whose start is known and stores what it finds, so later
    // selections seek directly.
    int32_t known = sheet;
    while (firstCell_[static_cast<size_t>(known)] < 0) --known;
    seekTo(firstCell_[static_cast<size_t>(known)]);
    // The third body byte of a cell record is its sheet number, after the two bytes of the row.
    while (true) {
      if (!readRecord()) {
        offset = currentRecordOffset();
        break;
      }
      // Cells come sheet by sheet: the first cell of this sheet or a later one
      // is where this sheet's cells start, also when it has none.
      if (recordType == kEof || (isWk3Cell(recordType) && recordLength >= 3 && recordBody[2] >= sheet)) {
        offset = currentRecordOffset();
        keepPending();
        break;
      }
    }
  }
  seekTo(offset);
  const SheetRange& range = ranges_[static_cast<size_t>(sheet)];
  currentRow = 0;
  usedFirstRow = range.firstRow;
  usedEndRow = range.lastRow + 1;
  usedFirstColumn = range.firstColumn;
  usedEndColumn = static_cast<int16_t>(range.lastColumn + 1);
  windowFirstRow = range.firstRow;
  windowLastRow = range.lastRow;
  windowFirstColumn = range.firstColumn;
  windowLastColumn = range.lastColumn;
  currentSheet = sheet;
  sheetStart = offset;
  return true;
}

bool LotusWk3File::seekRow(int32_t row) {
  if (currentSheet < 0) return false;
  scanToRow(row, sheetStart);
  return true;
}

// The layout differs from WK1: row, sheet, column, and no format byte, so dates come out as plain
// numbers.
bool LotusWk3File::readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column,
                            int32_t row) {
  length = 0;
  if (currentSheet < 0) return false;
  while (true) {
    if (!readRecord()) return endRow(column);
    const uint16_t type = recordType;
    if (type == kEof) return endRow(column);
    if (!isWk3Cell(type)) continue;
    const int32_t r = getWord();
    const int32_t sheet = getByte();
    const int32_t c = getByte();
    // Checked before the row, because rows of the next sheet start again and would otherwise be
    // skipped as left over.
    if (sheet != currentSheet) return endRow(column);
    if (r < row) continue;
    if (r > row || !rowInWindow(r)) return endRow(column);
    if (!columnInWindow(c)) continue;
    switch (type) {
      case 22: {
        if (bytesLeft() > 0) skipBytes(1);
        int32_t n = 0;
        while (bytesLeft() > 0 && n < kLotusTextLength) {
          const auto ch = static_cast<char>(getByte());
          if (ch == '\0') break;
          cellText[n++] = ch;
        }
        cellText[n] = '\0';
        kind = kCellText;
        value = cellText;
        length = n;
        break;
      }
      case 23:
      case 25: {
        ExtendedReal x;
        getBytes(x.bytes.data(), 10);
        extendedToDouble(x, cellNumber);
        kind = kCellNumber;
        value = &cellNumber;
        break;
      }
      case 24: {
        static constexpr double kMultipliers[8] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625, 0.015625};
        const auto v = static_cast<int16_t>(getWord());
        // An even word is a 15-bit integer: 84 gives 42. In an odd one bits 1 to 3 choose a
        // multiplier and the upper 12 bits are a signed factor: 85 has index 2 and factor 5, so
        // 0.05 * 5 = 0.25.
        if ((v & 1) == 0) {
          cellNumber = v >> 1;
        } else {
          cellNumber = kMultipliers[(v >> 1) & 7] * (v >> 4);
        }
        kind = kCellNumber;
        value = &cellNumber;
        break;
      }
      default: continue;
    }
    column = c;
    return true;
  }
}

}  // namespace tamrix::dataset
