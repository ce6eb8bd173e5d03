#pragma once
// The HTML filter: a document head that stays open until a table writes its
// style block, tables as <table> rows with classes for borders, alignment,
// indents and colours, and text with every character from 128 up written as
// a numeric reference of its code point, whichever of the program's two
// forms (Windows-1252 or UTF-8) the text is in.

#include <string>
#include <string_view>

#include "output/sinks/output_filter.h"

namespace tamrix {

// The output filter that writes HTML.
class htmlFilter final : public OutputFilter {
 public:
  int32_t formatCode() const override { return outputformat::kHtml; }
  std::string_view fileExtension() const override { return "html"; }
  std::string_view clipboardFormat() const override;
  void writeHeader(Spool& spool) override;
  void writeTrailer(Spool& spool) override;
  int32_t writeTable(Spool& spool, Table& table, int32_t firstRow, int32_t rowCount, int32_t firstColumn,
                     int32_t columnCount, bool editText, bool fullFormatting, bool useScale, double scale,
                     const char* naText, bool repeatHeader) override;
  int32_t writeText(Spool& spool, const vstring& text) override;
  // Each line as a paragraph; returns 0.
  int32_t writeTextObject(Spool& spool, TextObject& text, double scale) override;

  // The program text with "&", "<", ">" as entities and characters from
  // 128 up as numeric references of their code points; blanks become "&nbsp;" before any other character
  // when `leading`, and in the run that ends the text when `trailing`.
  static std::string escape(std::string_view text, bool leading, bool trailing);

 private:
  double scale_ = 1.0;
};

}  // namespace tamrix
