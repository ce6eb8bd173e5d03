/*
 * Writes tables and text objects as separated fields, and picks the filter object for a format
 * code. A table range is unpacked into the virtual writeTable, where TextFilter builds each row as
 * one line and passes it to the spool. CSVFilter reuses that loop and changes just the separator,
 * the quoting of a field and the repeated header. A pending thread error stops the output between
 * lines, yet the return value stays 1.
 */
#include "output/spool/text_filters.h"

#include <algorithm>
#include <memory>

#include "output/spool/html_filter.h"
#include "output/spool/rtf_filter.h"
#include "output/sinks/spool.h"
#include "output/spool/table_output.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/ui/clipboard.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

// OutputFilter

void OutputFilter::writeTrailer(Spool& spool) {
  // A memory spool is ended with a NUL character; other spools get no trailer here.
  if (spool.isMemory()) spool.writeChar('\0');
}

int32_t OutputFilter::writeTableRange(Spool& spool, Table& table, const OutputRange& range) {
  return writeTable(spool, table, range.firstRow, range.rowCount, range.firstColumn, range.columnCount,
                    range.editText, range.fullFormatting, range.useScale, range.scale, range.naText,
                    range.repeatHeader);
}

// An unknown format code gives null, so callers must test the result.
std::unique_ptr<OutputFilter> createOutputFilter(int32_t formatCode) {
  switch (formatCode) {
    case outputformat::kText: return std::make_unique<TextFilter>();
    case outputformat::kRtf: return std::make_unique<RTFFilter>();
    case outputformat::kHtml: return std::make_unique<htmlFilter>();
    case outputformat::kCsv: return std::make_unique<CSVFilter>();
    default: return nullptr;
  }
}

// TextFilter

std::string_view TextFilter::clipboardFormat() const { return ui::kPlainTextFormat; }

int32_t TextFilter::writeTable(Spool& spool, Table& table, int32_t firstRow, int32_t rowCount,
                               int32_t firstColumn, int32_t columnCount, bool editText,
                               bool /*fullFormatting*/, bool /*useScale*/, double /*scale*/,
                               const char* naText, bool repeatHeader) {
  if (threadErrorPending()) return 1;
  std::vector<int32_t> rows = tableoutput::outputRows(table, firstRow, rowCount);
  const int32_t columns = tableoutput::columnCountFrom(table, firstColumn, columnCount);
  const bool repeat = repeatHeader && repeatsHeader();
  const int32_t headerRow = table.settings().headerRow;
  // The header row comes on top of rowCount: header row 0 with firstRow 5 and rowCount 2 gives
  // rows 0, 5 and 6 when none is hidden.
  if (repeat && headerRow >= 0 && firstRow > 0) rows.insert(rows.begin(), headerRow);
  const bool leadingColumn = repeat && firstColumn > 0;
  const std::string title = takeTableTitle();
  if (!title.empty()) {
    // A row of its own, as wide as the others, so that readers of the grid
    // find as many fields in every row.
    const int32_t width = columns + (leadingColumn ? 1 : 0);
    std::string line = field(spool.programText(title));
    // A width of 3 adds two separators after the title. The max keeps a width of 0 from turning
    // into a huge size_t.
    line.append(static_cast<size_t>(std::max(width - 1, 0)), separator());
    line += "\r\n";
    spool.writeBuffer(line);
  }
  for (const int32_t r : rows) {
    if (threadErrorPending()) break;
    std::string line;
    bool first = true;
    // A continuation cell still gets its separator and leaves an empty field, so the cells after
    // it stay in their columns. The text is converted before field sees it, so quoting is decided
    // on what is really written.
    const auto put = [&](int32_t c) {
      if (!first) line.push_back(separator());
      first = false;
      const bool continuation = tableoutput::isMergeContinuation(table.cellFormatWord(c, r));
      if (!continuation) line += field(spool.programText(tableoutput::cellText(table, c, r, editText, naText)));
    };
    if (leadingColumn) put(0);
    for (int32_t c = firstColumn; c < firstColumn + columns; ++c) put(c);
    line += "\r\n";
    spool.writeBuffer(line);
  }
  return 1;
}

// The text does not pass through field, so CSVFilter, which inherits this, writes it without
// quotes too.
int32_t TextFilter::writeText(Spool& spool, const vstring& text) {
  spool.writeProgramText(text.view());
  spool.writeCString("\r\n");
  return 1;
}

int32_t TextFilter::writeTextObject(Spool& spool, TextObject& text, double /*scale*/) {
  // The lines are read only after the sync, so that edits made in the window are in them.
  text.syncFromWindow();
  for (const std::string& line : text.allLines()) {
    if (threadErrorPending()) break;
    spool.writeProgramText(line);
    spool.writeCString("\r\n");
  }
  return 1;
}

// CSVFilter

std::string_view CSVFilter::clipboardFormat() const { return ui::kCsvFormat; }

std::string CSVFilter::field(const std::string& text) const {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    // The text 5" pipe comes out as "5"" pipe".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace tamrix
