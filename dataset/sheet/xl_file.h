#pragma once
// Excel binary workbooks: BIFF2, 3, 4, 5, 7 and 8 streams read from a plain
// file, from the "Workbook" or "Book" stream of a compound file, or from the
// clipboard and the host's data objects; new files written as one-sheet
// BIFF3 worksheets. Only what a dataset needs is read: sheets, names, the
// used range, cell values and which cells hold dates; formulas only for
// their stored results.

#include <cstdint>
#include <memory>
#include <vector>

#include "dataset/base/format_table.h"
#include "dataset/sheet/number_formats.h"
#include "dataset/sheet/spreadsheet_file.h"

namespace tamrix::dataset {

class ReplacingFile;

class XLFile final : public SpreadsheetFile {
 public:
  // Reads (create false) or writes (create true) the file; see the header
  // comment for the sources. Raises 1500 for a stream that is no BIFF,
  // 1518 for a clipboard or data object without a usable BIFF format, and
  // the errors of the file and compound streams.
  XLFile(const counted_string& name, int32_t openMode, bool create);
  // A file being written gets its closing records and replaces its target;
  // a failure then leaves the target as it was.
  ~XLFile() override;

  // Writing: the closing records, then the new file moved over the target.
  // Raises what the file system refuses; the destructor does it quietly.
  void finish() override;

  [[nodiscard]] int32_t getFormatId() const override { return formatid::kExcel; }
  [[nodiscard]] bool isFromDataObject() const override { return fromDataObject; }
  [[nodiscard]] bool isSheetEmpty(int32_t sheet) override;
  [[nodiscard]] bool selectSheet(int32_t sheet) override;
  [[nodiscard]] bool readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column,
                              int32_t row) override;
  [[nodiscard]] bool writeCell(int32_t kind, const void* value, int32_t length, int32_t column) override;
  [[nodiscard]] bool seekRow(int32_t row) override;

  // 2, 3, 4, 5, 7, 8, or 999 for an unknown BOF version; -1 before a BOF.
  int32_t biffVersion = -1;
  bool uses1904 = false;
  bool fromDataObject = false;
  FormatDateFlags formatIsDate;
  std::vector<uint16_t> xfFormat;
  int32_t formatCount = 0;
  int32_t xfCount = 0;
  std::vector<uint32_t> sstOffsets;
  std::vector<char> sstText;
  std::vector<uint8_t> supbookKind;
  std::vector<int32_t> externSheetMap;
  int32_t externCount = 0;
  std::vector<uint32_t> rowIndex;
  int64_t dimensionsOffset = 0;

 private:
  void openForReading(const counted_string& name);
  void openDataObject(const counted_string& name);
  void startWriting(const counted_string& name, int32_t openMode);

  // The record layer with the padding after EOF passed over.
  [[nodiscard]] bool nextRecord();
  // Reads records until DIMENSIONS, EOF or the end; true when it stopped at
  // DIMENSIONS.
  bool parseLeadingRecords();
  // The BOF check and the workbook's leading records.
  void readWorkbook();
  void readDimensions();
  void readIndex();
  void readName();
  void dropNamesBeyondSheets();
  void readFormat();
  void readBoundSheet();
  void readSharedStrings();
  void readExternSheet();
  void readSupbook();
  // A string of `count` characters, through CONTINUE records: its first
  // `capacity` characters into `buffer` as program text (a BIFF8 string by
  // the one text rule, so the buffer holds kBytesPerCharacter bytes for
  // each), the rest passed over; returns the bytes stored.
  int32_t readString(int32_t count, char* buffer, int32_t capacity);
  // Moves on into the CONTINUE record that must follow; false at the end of
  // the stream.
  bool continueRecord();
  void skipAcrossRecords(uint32_t n);

  // The cell header: row, column and XF index.
  void readCellHeader(int32_t& row, int32_t& column, int32_t& xf, bool biff2Attributes);
  void setNumber(double value, int32_t xf, int32_t& kind, const void*& value_out);
  [[nodiscard]] bool readFormulaResult(int32_t xf, int32_t& kind, const void*& value, int32_t& length);
  [[nodiscard]] bool verifiedCellStart(int64_t offset);
  [[nodiscard]] int64_t streamSize();

  void writeLeadingRecords();
  void writeClosingRecords();
  void writeNumberCell(double value, uint16_t xf, int32_t column);
  void widenColumns(int32_t column);

  int32_t mulRow = -1;
  int32_t mulNextColumn = -1;
  int32_t mulLastColumn = -1;
  bool afterEof_ = false;
  bool cellsEnded_ = false;
  bool finished_ = false;
  int64_t streamSize_ = -1;
  ReplacingFile* writer_ = nullptr;
};

// The RK value of a 32-bit field.
[[nodiscard]] double rkToDouble(uint32_t rk);
// The RK form of a value when it has one: a double of 30 significant bits
// or an integer of 30 bits, each tried as it is and times 100.
[[nodiscard]] bool doubleToRk(double value, uint32_t& rk);

}  // namespace tamrix::dataset
