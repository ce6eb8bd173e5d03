#pragma once
// Output filters: each turns the system's views (tables, texts, text objects
// and, for RTF, graphs) into one file or clipboard format and writes it into
// a spool. One output is: the header (or, extending an RTF file, the
// preparation and "\r\n"), any number of contents, the trailer. Output into a
// memory spool always ends with one NUL byte after the trailer.
//
// The format codes: 1 plain text, 2 RTF, 3 HTML, 4 CSV.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tamrix {

class Spool;
class Table;
class TextObject;
class viewObject;
class vstring;

namespace outputformat {
inline constexpr int32_t kText = 1;
inline constexpr int32_t kRtf = 2;
inline constexpr int32_t kHtml = 3;
inline constexpr int32_t kCsv = 4;
}  // namespace outputformat

// What a view writes of itself (viewObject::writeOutput): the part of a
// table, the cell-text options and formatting of the table writers, the
// scale, and the two options of spools.
struct OutputRange {
  // Rows as the table's output cursor counts them (visible rows of view
  // mode 1), from firstRow; -1 counts all the rest.
  int32_t firstRow = 0;
  int32_t rowCount = -1;
  int32_t firstColumn = 0;
  int32_t columnCount = -1;
  // The cell-text options: the edit form of numbers, and the text of NA.
  bool editText = false;
  const char* naText = nullptr;
  bool fullFormatting = true;
  bool useScale = false;
  double scale = 1.0;
  bool repeatHeader = false;
  int32_t spoolOption1 = 0;
  int32_t spoolOption2 = 0;
};

class OutputFilter {
 public:
  OutputFilter() = default;
  virtual ~OutputFilter() = default;
  OutputFilter(const OutputFilter&) = delete;
  OutputFilter& operator=(const OutputFilter&) = delete;

  virtual int32_t formatCode() const = 0;
  // "txt", "csv", "html" or "rtf".
  virtual std::string_view fileExtension() const = 0;
  // The clipboard format name of the port (platform/ui/clipboard.h).
  virtual std::string_view clipboardFormat() const = 0;
  virtual void writeHeader(Spool& spool) = 0;
  // The format's closing text; then a NUL on a memory spool.
  virtual void writeTrailer(Spool& spool);
  // Positions existing output for more content (RTF only).
  virtual void prepareToExtend(Spool& /*spool*/) {}
  // Rows of the table from the output cursor's firstRow, rowCount of them
  // (-1: the rest), columns from firstColumn (columnCount -1: the rest).
  // Returns 1.
  virtual int32_t writeTable(Spool& spool, Table& table, int32_t firstRow, int32_t rowCount,
                             int32_t firstColumn, int32_t columnCount, bool editText, bool fullFormatting,
                             bool useScale, double scale, const char* naText, bool repeatHeader) = 0;
  // 1 when the graph was written; 0 for formats without pictures.
  virtual int32_t writeGraph(Spool& /*spool*/, viewObject& /*graph*/, double /*scale*/) { return 0; }
  // The text and a line end. Returns 1.
  virtual int32_t writeText(Spool& spool, const vstring& text) = 0;
  // Every line of the text object. Returns 1 (HTML: 0).
  virtual int32_t writeTextObject(Spool& spool, TextObject& text, double scale) = 0;

  // writeTable over an OutputRange.
  int32_t writeTableRange(Spool& spool, Table& table, const OutputRange& range);

  // The title the next writeTable writes above the table's rows, in the
  // format's own way (plain text and CSV: a first row holding it, so the
  // file stays a grid; HTML: the document's title and the table's caption;
  // RTF: a centred paragraph). Saves of a table and of a spool's members set
  // it; copies and printed views do not. An empty title writes nothing.
  void setTableTitle(std::string title) { tableTitle_ = std::move(title); }

 protected:
  // The title for the table being written; it is not written again.
  std::string takeTableTitle() { return std::exchange(tableTitle_, std::string()); }
  const std::string& pendingTableTitle() const { return tableTitle_; }

 private:
  std::string tableTitle_;
};

// The filter of a format code; null for any other code.
std::unique_ptr<OutputFilter> createOutputFilter(int32_t formatCode);

}  // namespace tamrix
