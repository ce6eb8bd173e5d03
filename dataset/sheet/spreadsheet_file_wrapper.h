#pragma once
// The spreadsheet access interface over a workbook file the library reads
// or writes itself: sheet names become sheet selections, and the rows and
// columns of the current range become the sheet's own and back. The
// wrapper keeps no cells: every value points into the file's value slots.

#include <cstdint>
#include <memory>

#include "dataset/sheet/spreadsheet_file.h"
#include "dataset/sheet/spreadsheet_wrapper.h"

namespace tamrix::dataset {

class SpreadsheetFileWrapper final : public SpreadsheetWrapper {
 public:
  // Opens or creates the file by its extension; the errors of opening pass
  // unchanged, and a name of no spreadsheet format raises 1500.
  SpreadsheetFileWrapper(const counted_string& fileName, int32_t openMode, bool writing);
  // Finishes a file being written quietly; call close first to see a failure.
  ~SpreadsheetFileWrapper() override;

  // Writing: finishes the file and moves it over its target, raising what
  // fails (the target then keeps what it held).
  void close();

  int32_t getFormatId() override { return file_->getFormatId(); }
  void getLimits(int32_t& maxColumns, int32_t& maxRows, int32_t& maxTextLength) override;
  counted_string& listNames(counted_string& text, int32_t* count, bool rangeNamesOnly,
                            const char* separator) override;
  bool hasName(const counted_string& name) override;
  bool getNameRange(CellRange& range, const counted_string& name) override;
  counted_string& listSheets(counted_string& text, int32_t* count, bool skipEmptySheets,
                             const char* separator) override;
  bool hasSheet(const counted_string& name) override;
  counted_string& getActiveSheet(counted_string& text) override;
  bool addSheet(const counted_string&) override { return true; }
  bool findDataRange(CellRange& range, const counted_string& sheet) override;
  void expandToRegion(CellRange& out, const CellRange& in) override;
  void beginRead(CellRange& range) override;
  void seekRow(int32_t row) override;
  bool readCell(int32_t& kind, const void*& value, int32_t& length, int32_t& column) override;
  void beginWrite(CellRange& range) override;
  bool nextRow() override { return file_->nextRow(); }
  bool writeCell(int32_t kind, const void* value, int32_t length, int32_t column) override;
  bool flush() override { return true; }
  void endRange() override { range_.clear(); }

  [[nodiscard]] const SpreadsheetFile& file() const { return *file_; }
  [[nodiscard]] const CellRange& range() const { return range_; }

 private:
  // Whether a sheet shows through the wrapper (charts and the like do not).
  [[nodiscard]] bool isWorksheet(int32_t sheet) const;
  [[nodiscard]] int32_t worksheetCount() const;
  void begin(CellRange& range, bool reading);

  std::unique_ptr<SpreadsheetFile> file_;
  CellRange range_;
  int32_t rowOffset_ = 0;
  // The range holds no cell of the sheet: reading yields nothing.
  bool nothingToRead_ = false;
};

}  // namespace tamrix::dataset
