#pragma once
// The plain-text and CSV filters: rows of cells separated by a TAB or a
// comma, each row ended by CR LF, with no alignment and no rules.

#include "output/sinks/output_filter.h"

namespace tamrix {

class TextFilter : public OutputFilter {
 public:
  int32_t formatCode() const override { return outputformat::kText; }
  std::string_view fileExtension() const override { return "txt"; }
  std::string_view clipboardFormat() const override;
  void writeHeader(Spool& /*spool*/) override {}
  // With repeatHeader and a range past row 0, the header row comes first;
  // past column 0, column 0 leads every row.
  int32_t writeTable(Spool& spool, Table& table, int32_t firstRow, int32_t rowCount, int32_t firstColumn,
                     int32_t columnCount, bool editText, bool fullFormatting, bool useScale, double scale,
                     const char* naText, bool repeatHeader) override;
  int32_t writeText(Spool& spool, const vstring& text) override;
  int32_t writeTextObject(Spool& spool, TextObject& text, double scale) override;

 protected:
  // The field as the format writes it.
  virtual std::string field(const std::string& text) const { return text; }
  virtual char separator() const { return '\t'; }
  virtual bool repeatsHeader() const { return true; }
};

// Fields that hold a comma, a double quote, CR or LF are enclosed in double
// quotes with their quotes doubled, so any CSV reader gets them back; other
// fields are written as they are.
class CSVFilter final : public TextFilter {
 public:
  int32_t formatCode() const override { return outputformat::kCsv; }
  std::string_view fileExtension() const override { return "csv"; }
  std::string_view clipboardFormat() const override;

 protected:
  std::string field(const std::string& text) const override;
  char separator() const override { return ','; }
  bool repeatsHeader() const override { return false; }
};

}  // namespace tamrix
