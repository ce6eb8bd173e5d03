#pragma once
// The RTF filter: tables as RTF table rows with their borders, merges,
// shading, fonts and colours; texts and text objects as paragraphs; graphs
// as embedded enhanced metafiles. Text is escaped so any RTF reader gets it
// back: backslashes and braces take a backslash, characters the
// Windows-1252 code page holds are written as its \'hh, and those of a UTF-8
// text that it lacks as \uN? (their UTF-16 units, a question mark for
// readers without Unicode).
//
// An existing RTF file is extended by replacing its last closing brace with
// the new content and ending the document again, so it stays one document.

#include <string>
#include <string_view>
#include <vector>

#include "output/sinks/output_filter.h"

namespace tamrix {

// The output filter that writes RTF.
class RTFFilter final : public OutputFilter {
 public:
  int32_t formatCode() const override { return outputformat::kRtf; }
  std::string_view fileExtension() const override { return "rtf"; }
  std::string_view clipboardFormat() const override;
  // "{\rtf1\ansi\deff0\r\n".
  void writeHeader(Spool& spool) override;
  // The header with the document's font table (the program's table and text
  // fonts) and its fixed colour table, for new files.
  void writeDocumentHeader(Spool& spool);
  void writeTrailer(Spool& spool) override;
  // Positions the spool on the last "}" (the end when there is none), so the
  // content that follows replaces it.
  void prepareToExtend(Spool& spool) override;
  int32_t writeTable(Spool& spool, Table& table, int32_t firstRow, int32_t rowCount, int32_t firstColumn,
                     int32_t columnCount, bool editText, bool fullFormatting, bool useScale, double scale,
                     const char* naText, bool repeatHeader) override;
  // The graph as an enhanced metafile through the graph picture source; 0
  // (nothing written) when there is none or the copy fails.
  int32_t writeGraph(Spool& spool, viewObject& graph, double scale) override;
  int32_t writeText(Spool& spool, const vstring& text) override;
  int32_t writeTextObject(Spool& spool, TextObject& text, double scale) override;

  // A program text of either form, escaped as above.
  static std::string escape(std::string_view text);

 private:
  struct RowState {
    int32_t justification = -1;
    int32_t textColour = -2;
    int32_t font = -2;
  };
  void writeRow(Spool& spool, Table& table, int32_t r, const std::vector<int32_t>& cells, bool ruleRow,
                bool lastRows, bool editText, const char* naText);

  bool fullFormatting_ = true;
  double scale_ = 1.0;
  int32_t defaultFontSize_ = 9;
  RowState state_;
};

}  // namespace tamrix
