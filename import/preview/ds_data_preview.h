#pragma once
// The preview source over a dataset of the dataset library: each load
// writes the ReadSpec as table text, opens the table, copies up to the
// bound of rows into one packed block of cells, closes the table and reads
// the library's report of the table back into the ReadSpec.
//

#include <cstdint>
#include <string>
#include <vector>

#include "import/preview/data_preview.h"
#include "import/preview/preview_cell_block.h"

namespace tamrix {

class DsDataPreview final : public IDataPreview {
 public:
  // The preview neither opens nor closes the dataset.
  explicit DsDataPreview(::Dataset* dataset);

  int32_t state() const override { return state_; }
  int32_t tableCount() override;
  int32_t defaultTable() override;
  void tableInfo(std::string& name, std::string& description, int32_t index) override;
  void load(ReadSpec& spec, int32_t flags, int32_t rows) override;
  int32_t columnCount() const override { return isLoaded() ? columnCount_ : -1; }
  int32_t firstColumn() const override { return isLoaded() ? 0 : -1; }
  int32_t columnWidth(int32_t column) const override;
  void setColumnType(int32_t column, int32_t type) override;
  int32_t columnType(int32_t column) const override;
  char justification(int32_t column) const override;
  int32_t rowCount() const override { return isLoaded() ? rowCount_ : -1; }
  int32_t headerRowCount() const override { return headerRows_; }
  const char* cellText(int32_t row, int32_t column) override;
  const char* rowLabelText(int32_t) override { return ""; }
  bool indexLists(std::vector<int32_t>&, std::vector<int32_t>&) override { return false; }

  // How often a table was opened: a reload that changes nothing opens none.
  int32_t tableOpenCount() const { return openCount_; }
  const std::string& tableText() const { return tableText_; }
  const std::string& tableReport() const { return tableReport_; }

 private:
  bool isLoaded() const { return state_ == kPreviewLoaded; }
  void clear();
  void loadTable(const std::string& text, int32_t flags, int32_t rowBound, int32_t headerCount);
  bool readRows(int32_t flags, int32_t rowBound, int32_t bufferSize, const std::vector<int32_t>& declared);
  void appendCell(const char* text, size_t length, int32_t column);

  ::Dataset* dataset_;
  int32_t state_ = kPreviewEmpty;
  std::string tableText_;
  std::string tableReport_;
  std::string loadedText_;
  int32_t loadFlags_ = 0;
  int32_t headerRows_ = 0;
  int32_t columnCount_ = -1;
  std::vector<int32_t> columnWidths_;
  std::vector<uint8_t> columnTypes_;
  int32_t rowCount_ = 0;
  PreviewCellBlock cells_;
  int32_t openCount_ = 0;
};

// The hex dump of raw bytes: two upper-case hex digits and a blank per
// byte, a further blank after every eighth and after the last, then the
// bytes as characters ("." below 32 and above 127).
std::string hexDumpText(const uint8_t* bytes, size_t count);

}  // namespace tamrix
