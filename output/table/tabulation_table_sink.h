#pragma once
// The result table of a tabulation: writes the headings, labels and values
// that the tabulation layout (tabulation/tabulation_layout.h) places
// into a Table, codes and format words passed through unchanged.

#include <cstdint>
#include <string_view>

#include "tabulation/tabulation_layout.h"

namespace tamrix {

class Table;

class TableTabulationSink final : public TabulationTableSink {
 public:
  // Titles wrap at `wrapWidth` characters.
  explicit TableTabulationSink(Table& table, int32_t wrapWidth = 60) : table_(table), wrapWidth_(wrapWidth) {}

  void setText(int32_t column, int32_t row, std::string_view text, uint32_t code) override;
  void setNumber(int32_t column, int32_t row, double value, double numberFormat, uint32_t code) override;
  uint32_t formatWord(int32_t column, int32_t row) override;
  void setFormatWord(int32_t column, int32_t row, uint32_t word) override;
  int32_t appendWrappedText(int32_t column, int32_t row, std::string_view text) override;
  void setRowFlags(int32_t row, uint16_t flags) override;

 private:
  Table& table_;
  int32_t wrapWidth_;
};

}  // namespace tamrix
