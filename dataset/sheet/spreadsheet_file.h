#pragma once
// The one model of a workbook that the library reads or writes itself:
// its sheets, its range names, the used range of the current sheet, a
// reading window inside it and a reader that walks one row at a time in
// ascending column order. The BIFF, Lotus and xlsx files are subclasses;
// the file wrapper is the only client and reads the fields directly.
//
// The binary formats share the record layer here (16-bit type, 16-bit body
// length, body; little-endian). A record body is never longer than 8224
// bytes; the field getters refuse to read past a body's end, so every
// field of a damaged record ends in error 1500 naming the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/common/counted_string.h"

namespace tamrix {
class seekable_stream;
}

namespace tamrix::dataset {

// The kinds of cell values that travel with a pointer to the value.
enum CellKind : int32_t {
  kCellEmpty = 0,
  kCellNull = 1,
  kCellText = 2,      // code-page characters; the length travels apart
  kCellWideText = 3,  // 16-bit characters; length in characters
  kCellBoolean = 4,   // int32_t 0 or 1
  kCellInteger = 5,   // int32_t (written only)
  kCellNumber = 6,    // double
  kCellDate = 7,      // double: the day number with the time as fraction
  kCellError = 8,     // int32_t: 2000 plus the error number
  kCellObject = 9,
  kCellArray = 10,
  kCellVariant = 11,
};

// Spreadsheet error values as 2000 plus their number.
inline constexpr int32_t kErrorCellBase = 2000;
inline constexpr int32_t kErrorCellNotAvailable = 2042;
inline constexpr int32_t kErrorCellValue = 2015;

inline constexpr int32_t kMaxRecordBody = 8224;
inline constexpr uint16_t kNoRecord = 0xFFFF;
inline constexpr int32_t kCellTextCapacity = 2048;
// The most bytes a character of a text read from a workbook takes in the
// program's text (UTF-8, where the code page lacks one).
inline constexpr int32_t kBytesPerCharacter = 4;

// A defined name and the area it covers.
struct RangeName {
  char name[256] = {};
  int16_t sheet = -1;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int16_t firstColumn = 0;
  int16_t lastColumn = 0;
};

// The data range found on a sheet, kept for the open file.
struct DataRangeEntry {
  int16_t sheet = 0;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int16_t firstColumn = 0;
  int16_t lastColumn = 0;
};

// Day numbers (day 0 is 1 January of year 1) and spreadsheet serials. A
// serial below 1 is a time without a date and passes unchanged both ways;
// the 1900 system's 29 February 1900 (serial 60) falls on 28 February. A
// day before the system's first serial gives NA.
[[nodiscard]] double excelSerialToDayNumber(double serial, bool uses1904);
// The same for a cell whose format shows the day: a serial in [0, 1) is
// then a time on the system's day 0 (1899-12-31, or 1904-01-01).
[[nodiscard]] double excelSerialToDayNumberOfDay(double serial, bool uses1904);
[[nodiscard]] double dayNumberToExcelSerial(double day, bool uses1904);
// The error numbers of the spreadsheet error texts ("#N/A" 42, ...); false
// for null or any other text.
[[nodiscard]] bool errorCodeFromText(const char16_t* text, int32_t& number);

class SpreadsheetFile {
 public:
  // Destroys the stream when owned; writers finish their file first.
  virtual ~SpreadsheetFile();
  SpreadsheetFile(const SpreadsheetFile&) = delete;
  SpreadsheetFile& operator=(const SpreadsheetFile&) = delete;

  // The class by the name's last extension (any case): .xls, .wk1 and .wks,
  // .wk3, and .xlsx or .xlsm when an xlsx reader is installed; null for any
  // other. The class's constructor opens or creates the file and raises its
  // errors.
  static std::unique_ptr<SpreadsheetFile> openFile(const counted_string& name, int32_t openMode, bool create);
  // The xlsx reader, installed by the part of the library that has one.
  using WorkbookOpener = std::unique_ptr<SpreadsheetFile> (*)(const counted_string& name, int32_t openMode,
                                                              bool create);
  static void installXmlWorkbookOpener(WorkbookOpener opener);

  [[nodiscard]] virtual int32_t getFormatId() const = 0;
  [[nodiscard]] virtual bool isFromDataObject() const { return false; }
  [[nodiscard]] virtual bool isSheetEmpty(int32_t sheet) = 0;
  // Makes the sheet current and positions reading at its first record.
  [[nodiscard]] virtual bool selectSheet(int32_t sheet) = 0;
  // The next cell of `row` inside the window; false when there is none,
  // with column out one past the window.
  [[nodiscard]] virtual bool readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column,
                                      int32_t row) = 0;
  // Writing: the next row, one cell of it.
  [[nodiscard]] virtual bool nextRow();
  [[nodiscard]] virtual bool writeCell(int32_t kind, const void* value, int32_t length, int32_t column) = 0;
  [[nodiscard]] virtual bool seekRow(int32_t row) = 0;
  // Writing: the closing records, and the new file moved over its target;
  // raises what the file system refuses. Nothing for a file being read.
  virtual void finish() {}

  // The window, its last row and column clipped to the used range; then
  // seekRow of its first row.
  [[nodiscard]] bool setWindow(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn);
  // The window over the whole used range, reading from the sheet's start.
  void resetWindow();
  [[nodiscard]] bool gotoRow(int32_t row);
  // The sheet of that name, letters compared without case; -1 when none.
  [[nodiscard]] int32_t findSheet(const char* name) const;
  [[nodiscard]] bool selectSheetByName(const char* name);
  // The name of a sheet: baseName for a file without a sheet list.
  [[nodiscard]] counted_string sheetName(int32_t sheet) const;

  // Data range detection (data_range.cpp).
  void findBlock(int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow, int32_t& lastColumn,
                 int32_t anchorRow, int32_t anchorColumn, int32_t startRow, bool* textOnly);
  [[nodiscard]] bool findDataRange(int32_t sheet, int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow,
                                   int32_t& lastColumn);
  [[nodiscard]] bool findDataRangeByName(const char* name, int32_t& firstRow, int32_t& firstColumn,
                                         int32_t& lastRow, int32_t& lastColumn);

  // The model, read by the file wrapper.
  seekable_stream* stream = nullptr;
  bool ownsStream = false;
  bool createMode = false;
  counted_string fileName;
  counted_string baseName;
  int32_t maxColumns = 0;
  int32_t maxRows = 0;
  int32_t maxTextLength = 0;
  int32_t sheetCount = 0;
  // A file whose sheet list is empty although the format keeps one (a WK3
  // file that declares no sheet): it presents no sheet at all.
  bool noSheets = false;
  std::vector<counted_string> sheetNames;
  std::vector<int64_t> sheetOffsets;
  std::vector<uint8_t> sheetSkip;
  std::vector<DataRangeEntry> rangeCache;
  int32_t activeSheet = 0;
  int64_t dataStart = -1;
  int32_t nameCount = 0;
  std::vector<RangeName> names;
  int32_t currentSheet = -1;
  int64_t sheetStart = 0;
  int32_t usedFirstRow = 0;
  int32_t usedEndRow = 0;
  int16_t usedFirstColumn = 0;
  int16_t usedEndColumn = 0;
  int32_t windowFirstRow = 0;
  int32_t windowLastRow = -1;
  int16_t windowFirstColumn = 0;
  int16_t windowLastColumn = -1;
  int32_t currentRow = -1;
  int32_t cellCode = 0;
  double cellNumber = 0;
  char cellText[kCellTextCapacity * kBytesPerCharacter] = {};

 protected:
  SpreadsheetFile() = default;

  void attachStream(std::unique_ptr<seekable_stream> owned, bool create, const counted_string& name);
  void addSheet(const counted_string& name, int64_t offset, bool skip);
  void addName(const char* text, int32_t length, int32_t sheet, int32_t firstRow, int32_t lastRow,
               int32_t firstColumn, int32_t lastColumn);
  // Whether a row or a column lies inside the window (bounds compared
  // unsigned, so -1 is no limit).
  [[nodiscard]] bool rowInWindow(int32_t row) const;
  [[nodiscard]] bool columnInWindow(int32_t column) const;
  // Raises 1500 naming the file.
  [[noreturn]] void raiseDamaged() const;

  // The record layer. readRecord answers the pending record again when
  // there is one; false at the end of the stream (type kNoRecord).
  [[nodiscard]] bool readRecord();
  void keepPending() { recordPending = true; }
  void seekTo(int64_t offset);
  [[nodiscard]] int64_t currentRecordOffset() const { return recordOffset_; }
  [[nodiscard]] int32_t bytesLeft() const { return recordLength - static_cast<int32_t>(recordPos); }
  uint8_t getByte();
  uint16_t getWord();
  uint32_t getQuad();
  double getDouble();
  void getBytes(void* out, int32_t n);
  void skipBytes(int32_t n);
  // Writing.
  void beginRecord(uint16_t type);
  void putByte(uint8_t value);
  void putWord(uint16_t value);
  void putQuad(uint32_t value);
  void putDouble(double value);
  void putBytes(const void* bytes, int32_t n);
  void writeRecord();

  uint16_t recordType = kNoRecord;
  uint16_t recordLength = 0;
  uint32_t recordPos = 0;
  uint8_t recordBody[kMaxRecordBody] = {};
  bool recordPending = false;

 private:
  std::unique_ptr<seekable_stream> ownedStream_;
  int64_t recordOffset_ = 0;
};

}  // namespace tamrix::dataset
