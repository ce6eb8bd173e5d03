/*
 * Writes tables and texts as HTML 4.01 markup into a spool. A table document is built by calling
 * writeHeader, writeTable and writeTrailer in that order: the head is left open, writeTable adds
 * the styles, closes the head and opens the body, and the trailer closes what is left. writeTable
 * goes over the cells twice, first to learn which indent classes the style block must define and
 * then to write the rows that name them. Both passes read cells through factsOf, and text from the
 * program passes through escape before it reaches the markup.
 */
#include "output/spool/html_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "output/sinks/spool.h"
#include "output/spool/table_output.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/draw/font_metrics.h"
#include "platform/text/code_page.h"
#include "platform/ui/clipboard.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Pixels a table row adds to the font's height.
constexpr double kRowSpacing = 6;

// Opens the style element without closing it: writeTable appends the indent and colour classes and
// then the closing tag.
constexpr const char* kStyleBlock =
    "<style TYPE=\"text/css\">\n"
    "td.btop {border-top: 1px solid black}\n"
    "td.bbot {border-bottom: 1px solid black}\n"
    "td.bleft {border-left: 1px solid black}\n"
    "td.bright {border-right: 1px solid black}\n\n"
    "td.center {text-align:center}\n"
    "td.left {text-align:left}\n"
    "td.right {text-align:right}\n"
    "td.bottom {vertical-align:bottom}\n\n"
    "td.underline {text-decoration:underline}\n"
    "td.strikeout {text-decoration:line-through}\n\n";

// Six lower-case digits red, green, blue of a colour 0x00BBGGRR.
std::string hexColour(uint32_t colour, const char* missing) {
  // The text for a missing colour is returned as it stands, so like the digits it must come
  // without the "#" that the callers write.
  if (colour == tableoutput::kNoColour) return missing;
  char out[8];
  // Red is the lowest byte, the reverse of HTML's order: 0x00FF8000 has red 00, green 80 and blue
  // ff and gives "0080ff".
  std::snprintf(out, sizeof out, "%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return out;
}

// What one cell gives the writer, copied out of the table's prototype.
struct CellFacts {
  // The defaults are what an absent cell is written with: no borders, left aligned, colour class
  // 0, no indent and an empty text.
  uint32_t format = 0;
  int32_t justification = 0;
  int32_t fontIndex = -1;
  uint8_t pair = 0;
  uint8_t indent = 0;
  bool present = false;
  std::string text;
};

// Coordinates outside the table and cells that do not exist give the default facts instead of
// failing. writeTable relies on this, because its column range may run past the table's last
// column.
CellFacts factsOf(Table& table, int32_t c, int32_t r, bool editText, const char* naText) {
  CellFacts facts;
  if (c < 0 || r < 0 || c >= table.columns() || r >= table.rows()) return facts;
  const cell* found = table.cellAt(c, r);
  if (found == nullptr) return facts;
  facts.present = true;
  facts.format = found->formatWord();
  facts.justification = found->justification();
  facts.fontIndex = found->fontIndex();
  facts.pair = found->colourPair();
  facts.indent = found->indent();
  facts.text = tableoutput::cellText(table, c, r, editText, naText);
  return facts;
}

// The format is that of the first column written, which need not be column 0 of the table.
bool isSeparator(uint16_t rowFlags, uint32_t firstCellFormat) {
  return (rowFlags & rowflag::kRule) != 0 || (firstCellFormat & cellformat::kDoubleRule) != 0;
}

}  // namespace

std::string_view htmlFilter::clipboardFormat() const { return ui::kHtmlFormat; }

// With both flags set, " a b " becomes "&nbsp;a b&nbsp;": the inner blank stays plain, so a
// browser can still break the line there.
std::string htmlFilter::escape(std::string_view programText, bool leading, bool trailing) {
  // The characters of the text, whichever of the program's two forms it is
  // in: the references name their code points.
  const std::string utf8 = platform::utf8OfProgramText(programText);
  const std::string_view text = utf8;
  // Becomes the index where the final run of blanks starts: the text's size when there is none, 0
  // when the text is all blanks.
  size_t trailingRun = text.size();
  while (trailingRun > 0 && text[trailingRun - 1] == ' ') --trailingRun;
  std::string out;
  out.reserve(text.size() + 16);
  bool sawOther = false;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      // The call moves i past the whole sequence, which is why this branch skips the ++i at the
      // end of the loop. An e with acute accent, two bytes in UTF-8, becomes the single reference
      // "&#233;".
      out += "&#" + std::to_string(static_cast<uint32_t>(platform::nextUtf8CodePoint(text, i))) + ";";
      sawOther = true;
      continue;
    }
    if (byte == '&') {
      out += "&amp;";
    } else if (byte == '<') {
      out += "&lt;";
    } else if (byte == '>') {
      out += "&gt;";
    } else if (byte == ' ' && ((leading && !sawOther) || (trailing && i >= trailingRun))) {
      out += "&nbsp;";
    } else {
      out.push_back(static_cast<char>(byte));
    }
    // From the first character that is not a blank, the leading rule no longer applies.
    if (byte != ' ') sawOther = true;
    ++i;
  }
  return out;
}

void htmlFilter::writeHeader(Spool& spool) {
  spool.writeCString("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  spool.writeCString("<html>\n");
  spool.writeCString("<head>\n");
  spool.writeCString("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n");
  // A table saved on its own names the document by its title.
  spool.writeBuffer("<title>" + escape(pendingTableTitle(), false, false) + "</title>\n");
}

void htmlFilter::writeTrailer(Spool& spool) {
  spool.writeCString("</body>\n");
  spool.writeCString("</html>\n");
  OutputFilter::writeTrailer(spool);
}

// The line end is plain white space to a browser, so texts written one after another flow
// together; runs of blanks fold as well, since neither blank flag is set.
int32_t htmlFilter::writeText(Spool& spool, const vstring& text) {
  spool.writeBuffer(escape(text.view(), false, false));
  spool.writeCString("\r\n");
  return 1;
}

// The sync must come before allLines is read. A pending error stops the output between paragraphs,
// and those already written stay in the spool.
int32_t htmlFilter::writeTextObject(Spool& spool, TextObject& text, double /*scale*/) {
  text.syncFromWindow();
  for (const std::string& line : text.allLines()) {
    if (threadErrorPending()) break;
    spool.writeBuffer("<p>" + escape(line, false, false) + "<br></p>\r\n");
  }
  return 0;
}

// Answers 1 on every path, also when an error was pending at the start or stopped the rows, so a
// caller learns of a failure only from the pending error.
int32_t htmlFilter::writeTable(Spool& spool, Table& table, int32_t firstRow, int32_t rowCount,
                               int32_t firstColumn, int32_t columnCount, bool editText,
                               bool /*fullFormatting*/, bool /*useScale*/, double scale, const char* naText,
                               bool /*repeatHeader*/) {
  if (threadErrorPending()) return 1;
  // Zero and negative scales count as 1.0. The member is set anew by each table and read again for
  // the font sizes of the cells.
  scale_ = scale > 0 ? scale : 1.0;
  const std::vector<int32_t> rows = tableoutput::outputRows(table, firstRow, rowCount);
  int32_t columns = tableoutput::columnCountFrom(table, firstColumn, columnCount);
  columns = tableoutput::extendedColumnCount(table, rows, firstColumn, columns);
  const int32_t lastColumn = firstColumn + columns;  // one past

  std::string out = kStyleBlock;
  // The set keeps one class for each distinct indent, in ascending order. Indent 0 is left out, as
  // the cells name no class for it.
  std::set<int32_t> indents;
  for (const int32_t r : rows) {
    for (int32_t c = firstColumn; c < lastColumn; ++c) {
      const CellFacts facts = factsOf(table, c, r, editText, naText);
      if (facts.present && facts.indent != 0) indents.insert(facts.indent);
    }
  }
  for (const int32_t n : indents) {
    out += "td.indent" + std::to_string(n) + " {text-indent:" + std::to_string(n) + "}\n";
  }
  out += "\n<! color table >\n";
  const PtrTable<ColorComboEntry>* pairs = table.pairTable();
  if (pairs == nullptr) {
    out += "td.bgcolor {background-color:#000000}\n";
    out += "td.ftcolor {color:#000000}\n";
  } else {
    // Class 0 holds the table's colours and class p + 1 those of pair p, so
    // every pair a cell names has its class.
    for (int32_t i = 0; i <= pairs->size(); ++i) {
      // With 3 pairs the classes run from 0 to 3, and class 3 takes its colours from pair 2. A
      // cell's pair number is therefore used unchanged as its class number.
      const uint32_t fill = i == 0 ? table.fillColour() : table.pairFillColour(i - 1);
      const uint32_t text = i == 0 ? table.textColour() : table.pairTextColour(i - 1);
      out += "td.bgcolor" + std::to_string(i) + " {background-color:#" + hexColour(fill, "ffffff") + "}\n";
      out += "td.ftcolor" + std::to_string(i) + " {color:#" + hexColour(text, "000000") + "}\n";
    }
  }
  out += "\nhr.width100 {width: 100%}\n";
  out += "hr.black {color:#000000}\n";
  out += "</style>\n\n";
  out += "</head>\n";
  out += "<body>\n";
  out += "<table border=0 cellpadding=0 cellspacing=0>\n\n";
  const std::string title = takeTableTitle();
  if (!title.empty()) out += "<caption>" + escape(title, false, false) + "</caption>\n";

  const draw::FontMetrics unscaled = table.scaledFontMetrics(1.0, tableoutput::kScreenDpi);
  const draw::FontMetrics scaled = table.scaledFontMetrics(scale_, tableoutput::kScreenDpi);
  // Takes the larger of the scale asked for and the growth measured in the font, so columns keep
  // up when the scaled font comes out wider. With scale 1.2 and average widths of 7 and 9, 9 / 7 =
  // 1.29 is used. A zero unscaled width gives 1.0 instead of a division by zero.
  const double effectiveScale = std::max(
      scale_, unscaled.averageCharWidth > 0 ? scaled.averageCharWidth / unscaled.averageCharWidth : 1.0);
  // Column widths count tenths of an average character: a width of 100 at scale 1 with 7-pixel
  // characters gives 70 pixels. Columns past the table's last one borrow the width of column 1, or
  // of column 0 in a table with one column.
  const auto columnPixels = [&](int32_t c) {
    int32_t width =
        c < table.columns() ? table.columnWidth(c) : table.columnWidth(std::min(1, table.columns() - 1));
    return static_cast<int32_t>(width * effectiveScale * unscaled.averageCharWidth / 10);
  };
  for (int32_t c = firstColumn; c < lastColumn; ++c) {
    out += "<col span=\"1\" width=\"" + std::to_string(columnPixels(c)) + "\">\n";
  }
  spool.writeBuffer(out);

  // An error is looked for between rows only, so the spool holds whole rows, and the closing table
  // tag is still written after the loop.
  for (size_t k = 0; k < rows.size() && !threadErrorPending(); ++k) {
    const int32_t r = rows[k];
    const uint16_t flags = table.rowFlags(r);
    const CellFacts firstCell = factsOf(table, firstColumn, r, editText, naText);
    const bool separator = isSeparator(flags, firstCell.format);
    if (separator) {
      // A separator row is dropped only when all its written cells are empty; one that carries
      // text is written like other rows, though without font styles.
      bool allEmpty = true;
      for (int32_t c = firstColumn; c < lastColumn && allEmpty; ++c) {
        allEmpty = factsOf(table, c, r, editText, naText).text.empty();
      }
      // The rule is drawn by the row above.
      if (allEmpty) continue;
    }
    // The next row is taken from the list of output rows and not as r + 1, so a row that is left
    // out of the output causes no rule here.
    const int32_t nextRow = k + 1 < rows.size() ? rows[k + 1] : -1;
    const bool nextIsSeparator =
        nextRow >= 0 &&
        isSeparator(table.rowFlags(nextRow), factsOf(table, firstColumn, nextRow, false, nullptr).format);
    // Row heights count tenths of a line: a height of 10 with a 16-pixel font gives 10 * (16 + 6)
    // / 10 = 22 pixels.
    std::string row =
        "<tr style=\"height:" +
        std::to_string(static_cast<int32_t>(table.rowHeight(r) * (unscaled.height + kRowSpacing) / 10)) +
        "px\">\n";
    // The loop header has no step because each cell moves c past all the columns it covers.
    for (int32_t c = firstColumn; c < lastColumn;) {
      // A span anchored at its right end starts here and shows its anchor.
      const int32_t rightAnchor = tableoutput::rightAnchorOfSpan(table, c, r, lastColumn);
      const CellFacts facts = factsOf(table, rightAnchor >= 0 ? rightAnchor : c, r, editText, naText);
      const TableFont font = table.fontOfIndex(facts.fontIndex);
      const uint32_t fill = table.cellFillColour(c, r);
      // Counts the columns covered beyond c, so 0 is a plain cell. The cases below exclude each
      // other, and the first that fits decides.
      int32_t span = 0;
      if (rightAnchor >= 0) {
        // A span that starts in column 3 and has its anchor in column 5 gives 2, written as
        // colspan 3.
        span = rightAnchor - c;
      } else if ((facts.format & cellformat::kMergeAnchor) != 0) {
        while (c + span + 1 < lastColumn &&
               tableoutput::continuesLeftAnchoredSpan(table.cellFormatWord(c + span + 1, r))) {
          ++span;
        }
      } else if ((flags & tableoutput::kFullWidthRow) != 0 && c == 1) {
        // Column 1 takes the rest of the row: with lastColumn 6 the span is 4 and covers columns 1
        // to 5. Column 0 stays a cell of its own.
        span = std::max(lastColumn - 2, 0);
      } else if (facts.justification == 0 && !facts.text.empty() &&
                 !tableoutput::isSpecialCell(*table.cellAt(c, r))) {
        // Text with justification 0 that is too wide spreads over its right neighbours. The test
        // above dereferences cellAt only after finding the text non-empty, which shows that the
        // cell exists; keep that order.
        const double width = draw::measureTextWidth(
            table.fontObject(tableoutput::kScreenDpi, false, facts.fontIndex), facts.text);
        // A text of 150 pixels in columns of 70 needs room for 210: the loop adds two neighbours
        // and the cell gets colspan 3.
        double room = columnPixels(c);
        while (width > room && c + span + 1 < lastColumn) {
          const int32_t next = c + span + 1;
          // A neighbour with text or another fill ends the spread, as the wider cell would hide
          // that text or colour.
          if (!factsOf(table, next, r, editText, naText).text.empty() ||
              table.cellFillColour(next, r) != fill)
            break;
          room += columnPixels(next);
          ++span;
        }
      }
      std::string td = "<td class=\"";
      // Codes 2 and 4 are right and centre; other values are written as left.
      td += facts.justification == 2 ? "right " : (facts.justification == 4 ? "center " : "left ");
      td += (facts.format & cellformat::kVerticalTop) != 0
                ? "top "
                : ((facts.format & cellformat::kVerticalMiddle) != 0 ? "middle " : "bottom ");
      if ((facts.format & cellformat::kRightBorder) != 0) td += "bright ";
      if ((facts.format & (cellformat::kBottomBorder | cellformat::kSingleRule)) != 0) td += "bbot ";
      const std::string style = std::to_string(facts.pair);
      td += "bgcolor" + style + " ftcolor" + style + " ";
      if (facts.indent != 0) td += "indent" + std::to_string(facts.indent) + " ";
      if (font.strikeOut != 0) td += "strikeout ";
      if (font.underline != 0 || (facts.format & cellformat::kUnderline) != 0) td += "underline ";
      td += "\"";
      if (span > 0) td += " colspan=" + std::to_string(span + 1);
      // Cells that are part of a rule carry no font style.
      if (separator || (facts.format & cellformat::kDoubleRule) != 0) {
        td += ">";
      } else {
        // At scale 1.0 the height keeps its fraction; otherwise it is cut to a whole number, so 9
        // points at 1.5 are written as 13.
        const std::string size = scale_ == 1.0 ? formatCNumber(cformat::kTwelveDigits, font.height)
                                               : std::to_string(static_cast<int32_t>(font.height * scale_));
        // The style attribute stands in single quotes so that the font name can stand in double
        // quotes inside it.
        td += " style='font-size:" + size + "pt;" + " font-family:\"" + escape(font.faceName(), false, false) + "\";";
        if (font.weight == 700) td += " font-weight:bold;";
        if (font.italic != 0) td += " font-style:italic;";
        td += "'>";
      }
      if (facts.text.empty()) {
        // An empty cell still gets a blank, so that it has content to show.
        td += "&nbsp;";
      } else {
        // Blanks are kept on the side the text is aligned to, where folding them would shift it:
        // "5 " aligned right becomes "5&nbsp;".
        const bool right = facts.justification == 2;
        td += escape(facts.text, !right, right);
      }
      // The rule can come from the next output row being a separator, or from a double rule in
      // this column of the table row just below. The bounds test must come first, since r may be
      // the last row.
      const bool ruleBelow =
          nextIsSeparator ||
          (r + 1 < table.rows() && (table.cellFormatWord(c, r + 1) & cellformat::kDoubleRule) != 0);
      if (ruleBelow) td += "<hr class=\"width100 black\" size=\"2\">\n";
      if ((flags & tableoutput::kSingleRuleRow) != 0) td += "<hr width=100% size=\"1\" color=\"black\">\n";
      td += "</td>\n";
      row += td;
      c += span + 1;
    }
    row += "</tr>\n";
    spool.writeBuffer(row);
  }
  spool.writeCString("</table>\n");
  return 1;
}

}  // namespace tamrix
