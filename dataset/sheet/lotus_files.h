#pragma once
// Lotus worksheets: WK1 and WKS files of one sheet, read and written, and
// WK3 files of several sheets, read only. Cells are records of the shared
// record layer addressed by column and row (WK1) or row, sheet and column
// (WK3).

#include <cstdint>
#include <vector>

#include "dataset/base/format_table.h"
#include "dataset/sheet/spreadsheet_file.h"

namespace tamrix::dataset {

class ReplacingFile;

// What both worksheet kinds share: cells read one record at a time, rows
// found by reading the cells before them.
class LotusFile : public SpreadsheetFile {
 protected:
  // Reads on to the start of `row`, from `start` when the row lies behind.
  void scanToRow(int32_t row, int64_t start);
  // Ends the current row: the record just read starts the next one.
  bool endRow(int32_t& column);
};

class LotusWk1File final : public LotusFile {
 public:
  // Raises 1500 for a file whose first record is no BOF, and the errors of
  // the file stream.
  LotusWk1File(const counted_string& name, int32_t openMode, bool create);
  // A file being written gets its EOF and final RANGE and replaces its
  // target; a failure then leaves the target as it was.
  ~LotusWk1File() override;
  // Writing: the closing records, then the new file moved over the target.
  void finish() override;

  [[nodiscard]] int32_t getFormatId() const override { return formatid::kLotus; }
  [[nodiscard]] bool isSheetEmpty(int32_t) override { return false; }
  [[nodiscard]] bool selectSheet(int32_t sheet) override;
  [[nodiscard]] bool readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column,
                              int32_t row) override;
  [[nodiscard]] bool writeCell(int32_t kind, const void* value, int32_t length, int32_t column) override;
  [[nodiscard]] bool seekRow(int32_t row) override;

 private:
  void readLeadingRecords();
  void startWriting(const counted_string& name, int32_t openMode);
  void writeNumber(double value, uint8_t format, int32_t column);

  int64_t rangeOffset_ = 0;
  bool finished_ = false;
  ReplacingFile* writer_ = nullptr;
};

class LotusWk3File final : public LotusFile {
 public:
  // Reading only: a request to create one raises 1500 and touches nothing.
  LotusWk3File(const counted_string& name, int32_t openMode, bool create);

  [[nodiscard]] int32_t getFormatId() const override { return formatid::kLotus; }
  [[nodiscard]] bool isSheetEmpty(int32_t) override { return false; }
  [[nodiscard]] bool selectSheet(int32_t sheet) override;
  [[nodiscard]] bool readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column,
                              int32_t row) override;
  [[nodiscard]] bool nextRow() override { return true; }
  [[nodiscard]] bool writeCell(int32_t, const void*, int32_t, int32_t) override { return true; }
  [[nodiscard]] bool seekRow(int32_t row) override;

 private:
  struct SheetRange {
    int32_t firstRow = 0;
    int32_t lastRow = 0;
    int16_t firstColumn = 0;
    int16_t lastColumn = 0;
  };
  void readLeadingRecords();
  void appendSheet(const SheetRange& range);

  std::vector<SheetRange> ranges_;
  std::vector<int64_t> firstCell_;
};

// Whether a Lotus format byte is one of the date formats.
[[nodiscard]] bool isLotusDateFormat(uint8_t format);

}  // namespace tamrix::dataset
