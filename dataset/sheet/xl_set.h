#pragma once
// The dataset of a spreadsheet: a workbook's defined names and worksheets
// as its tables, a cell range read as rows of typed columns (the column
// analysis decides header rows, the missing-value text, names, labels and
// types), and a table written as a header row of names followed by rows of
// values. Everything goes through a spreadsheet wrapper; the library reads
// and writes workbook files itself and drives no spreadsheet program.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataset/base/dataset.h"
#include "dataset/core/unread_values.h"
#include "runtime/text/cell_range.h"

namespace tamrix::dataset {

class SpreadsheetWrapper;

// The column kinds of the "format" option: "(2F, A, 3*D)" gives 6, 6, 2,
// 7, 7, 7. A refused text raises 1921 "invalid format string" and leaves
// the list empty.
void parseColumnFormats(std::vector<int32_t>& list, std::string_view text);

// The wrapper of a workbook: kind 0 the file wrapper, kind 1 automation of
// a spreadsheet program, which this system does not have (1601).
std::unique_ptr<SpreadsheetWrapper> createSpreadsheetWrapper(int32_t kind, const counted_string& fileName,
                                                             int32_t openMode, bool create, int32_t updateLinks);

class XLSet final : public Dataset {
 public:
  // The rows below the headings whose cells choose the columns' types.
  static constexpr int32_t kMostSampledRows = 30000;

  // Raises 1912 for an empty name, 1601 where only automation could serve
  // ("refresh", or writing into an existing workbook), and the errors of
  // opening the file.
  XLSet(const std::string& fileName, int32_t openMode, bool create, std::string_view server);
  ~XLSet() override;

  [[nodiscard]] int32_t getFormatId() const override;
  [[nodiscard]] int32_t getTableCount() override;
  [[nodiscard]] int32_t getDefaultTable() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void deleteTable(const counted_string&, int32_t) override {}
  void openTable(const counted_string& name, int32_t mode, int32_t option) override;
  void closeTable() override;
  void getOpenTableInfo(counted_string& text, int32_t& value) override;
  void setOpenTableInfo(const counted_string&, int32_t) override {}
  [[nodiscard]] int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  void setVarCount(int32_t count) override;
  void setVar(const DsVariable& variable, int32_t index) override;
  void commitHeader() override;
  [[nodiscard]] int32_t getRowCount() override;
  void seekRow(int32_t) override {}
  [[nodiscard]] int32_t getNextRowIndex() override { return 0; }
  bool readRow() override;
  void writeRow() override;
  void closeDataset() override;

  // The open table's analysis results, for the tests and the report text.
  [[nodiscard]] int32_t headerRows() const { return headerRows_; }
  [[nodiscard]] const std::string& naText() const { return naText_; }
  [[nodiscard]] const CellRange& range() const { return range_; }

 private:
  void buildTableList();
  void parseTableOptions(std::string_view text, bool writing);
  void analyzeColumns();
  // A cell as text into `out` of at most `capacity` - 1 characters: the
  // length needed when it does not fit, else 0; empty for the
  // missing-value text.
  int32_t cellText(int32_t kind, const void* value, int32_t length, std::string& out, int32_t capacity) const;
  void convertCell(int32_t column, int32_t kind, const void* value, int32_t length);
  void tallyUnreadCell(int32_t column);
  void reportUnreadCells();
  void requireTable() const;

  std::unique_ptr<SpreadsheetWrapper> wrapper_;
  std::vector<std::string> tableList_;
  bool tableListBuilt_ = false;
  int32_t defaultTable_ = 0;
  // The open table's options.
  std::string rangeText_;
  std::vector<std::string> userNames_;
  std::vector<std::string> userLabels_;
  std::vector<int32_t> columnFormats_;
  int32_t headerRows_ = 0;
  bool detectHeaderRows_ = false;
  int32_t namePos_ = 0;
  std::string naText_;
  bool naIsDefault_ = true;
  bool rawFields_ = false;

  std::string tableName_;
  bool tableOpen_ = false;
  bool writing_ = false;
  // The columns whose dates went out as texts, told when the table closes.
  std::vector<std::string> datesAsText_;
  // The columns whose texts lost characters to the workbook's code page.
  std::vector<std::string> textsOutsideCodePage_;
  // Values read as missing in numeric and date columns, by column: cells
  // below the rows whose kinds chose the columns' types.
  std::vector<UnreadValues> unread_;
  std::string fileName_;
  CellRange range_;
  int32_t rowIndex_ = -1;
  std::vector<DsVariable> variables_;
  std::vector<int32_t> datePictures_;
};

}  // namespace tamrix::dataset
