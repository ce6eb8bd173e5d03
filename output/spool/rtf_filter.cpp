/*
 * Turns tables, texts and graphs into RTF and writes them to a spool. A document opens with the
 * brace from writeHeader or writeDocumentHeader and ends with the one from writeTrailer, so
 * content is written between them; prepareToExtend steps back onto the closing brace when an
 * existing document grows. writeTable keeps its scale and formatting choice in members, writes the
 * font and colour lists, then calls writeRow, which reads those members and numbers fonts and
 * colours by the order of the lists. Graphs pass through one shared picture source and a temporary
 * file.
 */
#include "output/spool/rtf_filter.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "objects/view_object.h"
#include "output/spool/graph_picture.h"
#include "output/spool/print_destination.h"
#include "output/sinks/spool.h"
#include "output/spool/table_output.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/draw/font_metrics.h"
#include "platform/sys/file_access.h"
#include "platform/sys/system_paths.h"
#include "platform/text/code_page.h"
#include "platform/ui/clipboard.h"
#include "runtime/files/path_rule.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// RTF measures in twips, 1440 to the inch. Row heights and cell edges are worked out in screen
// pixels and multiplied by this.
constexpr double kTwipsPerPixel = 1440.0 / tableoutput::kScreenDpi;
constexpr uint32_t kWhite = 0x00FFFFFFu;

// Being local to the function, the pointer starts as null before its first use, whatever the order
// in which other statics are set up. It is a plain pointer and is not deleted here.
GraphPictureSource*& installedPictureSource() {
  static GraphPictureSource* source = nullptr;
  return source;
}

// Red is the low byte, as in a Windows COLORREF: 0x0000FF gives \red255\green0\blue0;. The
// semicolon ends the entry, and cells refer to colours by counting entries.
std::string rgbEntry(uint32_t colour) {
  return "\\red" + std::to_string(colour & 0xFF) + "\\green" + std::to_string((colour >> 8) & 0xFF) +
         "\\blue" + std::to_string((colour >> 16) & 0xFF) + ";";
}

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// A new, empty file of the program's temporary folder that no other output
// uses; empty when none could be made.
std::string uniquePictureFile() {
  std::string folder = globalSettings().tempFolder;
  if (folder.empty()) folder = platform::systemTempFolder();
  std::string path;
  // The file is created and closed again, not just named, so the name stays taken until the
  // picture is written over it. Removing it is left to the caller.
  std::FILE* file = platform::createFileBeside(joinPath(folder, "picture.emf"), path);
  if (file == nullptr) return {};
  std::fclose(file);
  return path;
}

}  // namespace

// Passing null uninstalls the source, after which writeGraph returns 0. The caller keeps
// ownership, so an installed source has to outlive its use; the returned one lets a caller put it
// back.
GraphPictureSource* installGraphPictureSource(GraphPictureSource* source) {
  return std::exchange(installedPictureSource(), source);
}

GraphPictureSource* graphPictureSource() { return installedPictureSource(); }

std::string_view RTFFilter::clipboardFormat() const { return ui::kRtfFormat; }

std::string RTFFilter::escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 8);
  const auto codePageByte = [&out](unsigned char byte) {
    out += "\\'";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
  };
  // Decided once for the whole text. When it is not UTF-8, each byte from 0x80 up is taken as a
  // code page byte already, so 0xE9 becomes \'e9.
  const bool utf8 = platform::isUtf8ProgramText(text);
  for (size_t i = 0; i < text.size();) {
    const char ch = text[i];
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      if (ch == '\\' || ch == '{' || ch == '}') out.push_back('\\');
      out.push_back(ch);
      ++i;
    } else if (!utf8) {
      codePageByte(byte);
      ++i;
    } else {
      // A character of a UTF-8 text: the code page's byte where it has one,
      // else its code point (UTF-16 units, signed, as RTF writes them) with
      // a question mark for readers without Unicode.
      const char32_t cp = platform::nextUtf8CodePoint(text, i);
      // The euro sign, U+20AC, has the Windows-1252 byte 0x80 and comes out as \'80. The decoding
      // call has already moved i past the character, so the loop needs no further step here.
      const int own = platform::cp1252ByteOf(cp);
      if (own >= 0) {
        codePageByte(static_cast<unsigned char>(own));
        continue;
      }
      const auto unit = [&out](uint32_t u) { out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?"; };
      if (cp > 0xFFFF) {
        unit(0xD800 + ((cp - 0x10000) >> 10));
        unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        unit(cp);
      }
    }
  }
  return out;
}

void RTFFilter::writeHeader(Spool& spool) { spool.writeCString("{\\rtf1\\ansi\\deff0\r\n"); }

// The numbers given here are relied on elsewhere: table rows without full formatting use \f1,
// writeTextObject uses \f2 and \cf1, and writeText uses \f6 and \cf6. Changing the order of the
// entries changes how those outputs look.
void RTFFilter::writeDocumentHeader(Spool& spool) {
  const Settings& settings = globalSettings();
  writeHeader(spool);
  spool.writeBuffer("{\\fonttbl{\\f1\\fnil " + escape(settings.tableFont.face) + "}{\\f2\\fnil " +
                    escape(settings.editorFont.face) +
                    "}{\\f3\\fnil MS Sans Serif}{\\f6\\fnil Courier}}\r\n");
  // The empty first entry is colour 0, the reader's default. Counting on from it, 1 is black and 6
  // is red.
  spool.writeCString(
      "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
      "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;}");
}

// The brace closes the group that the header opened, so it has to come after the last content.
void RTFFilter::writeTrailer(Spool& spool) {
  spool.writeCString("}\r\n");
  OutputFilter::writeTrailer(spool);
}

void RTFFilter::prepareToExtend(Spool& spool) {
  const int64_t last = spool.findLast("}");
  if (threadErrorPending()) return;
  // A file without a closing brace keeps all it holds; the content follows it.
  if (last < 0) {
    spool.seekToEnd();
  } else {
    (void)spool.seek(last);
  }
  if (threadErrorPending()) return;
  spool.writeCString("");
}

int32_t RTFFilter::writeText(Spool& spool, const vstring& text) {
  spool.writeCString("{\\fonttbl{\\f6\\fnil Courier}}\r\n");
  spool.writeCString("\r\n{\\par \\f6 \\fs24 \\cf6 ");
  spool.writeBuffer(escape(text.view()));
  spool.writeCString("\\pard}\r\n\\line\r\n");
  return 1;
}

// The object is synced from its window before its lines are read, and each line is escaped on its
// own so that \line can follow it. A pending error ends the loop, but the group is still closed.
int32_t RTFFilter::writeTextObject(Spool& spool, TextObject& text, double scale) {
  const FontDescription& font = globalSettings().editorFont;
  text.syncFromWindow();
  spool.writeBuffer("{\\fonttbl{\\f2\\fnil " + escape(font.face) + "}}\r\n");
  spool.writeCString("\r\n{\\par \\f2 \\cf1 ");
  // \fs counts half points, hence the factor 2: a 10 point font at scale 1 gives \fs20. Fractions
  // are cut, so 9 points at scale 1.25 give 22.
  spool.writeBuffer("\\fs" + std::to_string(static_cast<int32_t>(scale * 2 * font.heightPoints)) + " ");
  for (const std::string& line : text.allLines()) {
    if (threadErrorPending()) break;
    spool.writeBuffer(escape(line) + "\\line\r\n");
  }
  spool.writeCString("\\pard}\r\n\\line\r\n");
  return 1;
}

// Nothing reaches the spool until the picture has been exported, so a return of 0 leaves the
// document as it was. The temporary file is removed on the failed path as well as after the copy.
int32_t RTFFilter::writeGraph(Spool& spool, viewObject& graph, double scale) {
  GraphPictureSource* source = graphPictureSource();
  double width = 0;
  double height = 0;
  if (threadErrorPending() || source == nullptr || !source->sizeInInches(graph, width, height)) return 0;
  const int32_t printSize = printSettings().graphPrintSize;
  // The caller's scale counts only for print size 3. The other sizes keep the graph's own
  // dimensions and are set by the \picscalex and \picscaley percentages below.
  if (printSize == 3) {
    width *= scale;
    height *= scale;
  }
  const std::string path = uniquePictureFile();
  if (path.empty()) return 0;
  const bool exported = source->exportEnhancedMetafile(graph, path);
  if (!exported || threadErrorPending()) {
    platform::removeFile(path);
    return 0;
  }
  std::string head = "\\line{\\pict\\emfblip";
  // \picw and \pich are in hundredths of a millimetre, 2540 to the inch, and the goal sizes in
  // twips. A graph 4 inches wide gives \picw10160 and \picwgoal5760.
  head += "\\picw" + std::to_string(static_cast<int64_t>(width * 2540));
  head += "\\pich" + std::to_string(static_cast<int64_t>(height * 2540));
  head += "\\picwgoal" + std::to_string(static_cast<int64_t>(width * 1440));
  head += "\\pichgoal" + std::to_string(static_cast<int64_t>(height * 1440));
  head += printSize == 0
              ? "\\picscalex125\\picscaley125\r\n"
              : (printSize == 2 ? "\\picscalex75\\picscaley75\r\n" : "\\picscalex100\\picscaley100\r\n");
  spool.writeBuffer(head);
  spool.writeFileAsHex(vstring(path.c_str()));
  platform::removeFile(path);
  spool.writeCString("}\r\n\\line\\line\r\n");
  return 1;
}

int32_t RTFFilter::writeTable(Spool& spool, Table& table, int32_t firstRow, int32_t rowCount,
                              int32_t firstColumn, int32_t columnCount, bool editText, bool fullFormatting,
                              bool useScale, double scale, const char* naText, bool repeatHeader) {
  if (threadErrorPending()) return 1;
  fullFormatting_ = fullFormatting;
  // A scale that is switched off, zero or negative falls back to 1, so writeRow can multiply by it
  // without a check.
  scale_ = useScale && scale > 0 ? scale : 1.0;
  state_ = RowState{};
  const TableFont defaultFont = table.fontOfIndex(-1);
  defaultFontSize_ = defaultFont.height;

  std::string head;
  if (fullFormatting_) {
    head += "{\\fonttbl";
    head += "{\\f0\\fnil\\cpg1252 " + escape(defaultFont.faceName()) + ";}";
    // Font k of the table is entry k + 1, as the cells name it.
    const PtrTable<LogFontEntry>* fonts = table.fontTable();
    for (int32_t i = 0; fonts != nullptr && i < fonts->size(); ++i) {
      const TableFont font = fonts->at(i) != nullptr ? fonts->at(i)->font : defaultFont;
      head += "{\\f" + std::to_string(i + 1) + "\\fnil\\cpg1252 " + escape(font.faceName()) + ";}";
    }
    head += "}\r\n";
    // The empty entry is colour 0, the table's fill is 1, its text colour 2, and colour k of the
    // table is k + 3. The offsets in writeRow depend on this order, and a null entry still has to
    // take a place.
    head += "{\\colortbl;";
    head += rgbEntry(table.fillColour() == tableoutput::kNoColour ? kWhite : table.fillColour());
    head += rgbEntry(table.textColour() == tableoutput::kNoColour ? 0 : table.textColour());
    const PtrTable<ColorEntry>* colours = table.colourTable();
    for (int32_t i = 0; colours != nullptr && i < colours->size(); ++i) {
      head += rgbEntry(colours->at(i) != nullptr ? colours->at(i)->colour : 0);
    }
    head += "}\r\n";
  }
  head += "\\fs" + std::to_string(static_cast<int32_t>(2 * defaultFont.height * scale_)) + "\r\n";
  if (defaultFont.weight == 700) head += "\\b";
  if (defaultFont.italic != 0) head += "\\i";
  head += "{\\par\r\n";
  const std::string title = takeTableTitle();
  // The title above the table, centred, in a paragraph of its own.
  if (!title.empty()) head += "\\qc " + escape(title) + "\\par\\pard\r\n";
  spool.writeBuffer(head);

  std::vector<int32_t> rows = tableoutput::outputRows(table, firstRow, rowCount);
  int32_t columns = tableoutput::columnCountFrom(table, firstColumn, columnCount);
  columns = tableoutput::extendedColumnCount(table, rows, firstColumn, columns);
  const int32_t headerRow = table.settings().headerRow;
  // Output that starts below the first row gets the header row put in front, and output that
  // starts right of the first column gets column 0. The cell list may therefore skip columns,
  // which is why writeRow takes a list and not a range.
  if (repeatHeader && headerRow >= 0 && firstRow > 0) rows.insert(rows.begin(), headerRow);
  std::vector<int32_t> cells;
  if (repeatHeader && firstColumn > 0) cells.push_back(0);
  for (int32_t c = firstColumn; c < firstColumn + columns; ++c) cells.push_back(c);

  for (size_t k = 0; k < rows.size() && !threadErrorPending(); ++k) {
    const int32_t r = rows[k];
    // True for the last two rows written: of 5 rows, those with k = 3 and 4. Their double rule is
    // written without the extra spacing.
    const bool lastRows = k + 2 >= rows.size();
    // A row flag or a double rule on any written cell makes the row ruled. It is then written
    // twice, first with its texts and the double border, then as an empty row that gives the space
    // below the rule.
    bool ruled = (table.rowFlags(r) & rowflag::kRule) != 0;
    for (const int32_t c : cells)
      ruled = ruled || (table.cellFormatWord(c, r) & cellformat::kDoubleRule) != 0;
    writeRow(spool, table, r, cells, false, lastRows, editText, naText);
    if (ruled) writeRow(spool, table, r, cells, true, lastRows, editText, naText);
  }
  spool.writeCString("\\pard}\r\n\\line\r\n");
  return 1;
}

// Works in three passes over the cells: find the merges, write the cell definitions with their
// borders and right edges, then write the contents. RTF wants the definitions before the contents,
// and both passes must cover the same cells in the same order.
void RTFFilter::writeRow(Spool& spool, Table& table, int32_t r, const std::vector<int32_t>& cells,
                         bool ruleRow, bool lastRows, bool editText, const char* naText) {
  const draw::FontMetrics metrics = table.scaledFontMetrics(1.0, tableoutput::kScreenDpi);
  const uint16_t flags = table.rowFlags(r);
  const uint32_t firstFormat = cells.empty() ? 0 : table.cellFormatWord(cells.front(), r);
  const bool separator = (flags & rowflag::kRule) != 0 || (firstFormat & cellformat::kDoubleRule) != 0;
  const bool fullWidth = (flags & tableoutput::kFullWidthRow) != 0;

  double height = kTwipsPerPixel * table.rowHeight(r) * metrics.height / 10 * scale_;
  // A negative \trrh is an exact height, a positive one a minimum. The row and its rule row share
  // the normal height: of 300 twips the text row gets -120 and the rule row -180.
  if (separator) height = (ruleRow ? -0.6 : -0.4) * height;
  std::string out = "{\\trowd\\trgaph30\\trleft30\\trpaddl0\\trpaddr0\\trpaddfl3\\trpaddfr3";
  out += "\\trrh" + std::to_string(static_cast<int32_t>(height));

  const auto widthOf = [&table](int32_t c) {
    // Columns past the table's end, which the output may include, take the width of the last real
    // column.
    return c < table.columns() ? table.columnWidth(c) : table.columnWidth(table.columns() - 1);
  };
  const auto pixelsOf = [&](int32_t c) { return widthOf(c) * metrics.averageCharWidth / 10 * scale_; };
  // Which cells open or continue a merge: spans of merged cells, left
  // texts that overflow into empty neighbours, and full-width rows.
  std::vector<int32_t> merge(cells.size(), 0);  // 1 first, 2 continuation
  // The column whose content each cell shows: a span anchored at its right
  // end shows its anchor in its first cell, and nothing in the anchor's.
  std::vector<int32_t> shown(cells.begin(), cells.end());
  for (size_t i = 0; i < cells.size(); ++i) {
    const int32_t c = cells[i];
    // Cells already drawn into an earlier merge are skipped, so spans never overlap.
    if (merge[i] != 0) continue;
    const uint32_t format = table.cellFormatWord(c, r);
    size_t j = i + 1;
    const int32_t last = cells.empty() ? 0 : cells.back() + 1;
    const int32_t rightAnchor = tableoutput::rightAnchorOfSpan(table, c, r, last);
    if (rightAnchor >= 0) {
      while (j < cells.size() && cells[j] <= rightAnchor) ++j;
      // With cells 1, 2 and 3 and the anchor in 3, shown becomes 3, 2, -1 and merge 1, 2, 2. The
      // text is then written once, in the first cell, whose content is the one a merged cell
      // displays.
      shown[i] = rightAnchor;
      shown[j - 1] = -1;
    } else if ((format & cellformat::kMergeAnchor) != 0) {
      while (j < cells.size() && tableoutput::continuesLeftAnchoredSpan(table.cellFormatWord(cells[j], r))) ++j;
    } else if (fullWidth && c == 1) {
      j = cells.size();
    } else {
      const cell* found = c < table.columns() && r < table.rows() ? table.cellAt(c, r) : nullptr;
      if (found != nullptr && found->justification() == 0 && !found->isEmpty() && found->takesContent()) {
        const int32_t fontIndex = found->fontIndex();
        const std::string text = tableoutput::cellText(table, c, r, editText, naText);
        const double width =
            draw::measureTextWidth(table.fontObject(tableoutput::kScreenDpi, false, fontIndex), text);
        const uint32_t fill = table.cellFillColour(c, r);
        double room = pixelsOf(c);
        // A left-aligned text grows over empty neighbours of the same fill until it fits. A text
        // 150 pixels wide in columns of 60 has room 60, then 120, then 180, so it takes two
        // neighbours if both are free.
        while (width > room && j < cells.size() &&
               tableoutput::cellText(table, cells[j], r, editText, naText).empty() &&
               table.cellFillColour(cells[j], r) == fill) {
          room += pixelsOf(cells[j]);
          ++j;
        }
      }
    }
    if (j > i + 1) {
      merge[i] = 1;
      for (size_t m = i + 1; m < j; ++m) merge[m] = 2;
    }
  }

  int32_t widthSum = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const int32_t c = cells[i];
    const uint32_t format = table.cellFormatWord(c, r);
    out += (format & cellformat::kVerticalTop) != 0
               ? "\\clvertalt"
               : ((format & cellformat::kVerticalMiddle) != 0 ? "\\clvertalc" : "\\clvertalb");
    if ((format & cellformat::kRightBorder) != 0) out += "\\clbrdrr\\brdrs ";
    if ((format & cellformat::kTopBorder) != 0) out += "\\clbrdrt\\brdrs ";
    if ((format & (cellformat::kBottomBorder | cellformat::kSingleRule)) != 0) out += "\\clbrdrb\\brdrs ";
    if ((format & cellformat::kLeftBorder) != 0) out += "\\clbrdrl\\brdrs ";
    // The double border belongs to the text row alone; the empty rule row below it must not repeat
    // it.
    if (((format & cellformat::kDoubleRule) != 0 || (flags & rowflag::kRule) != 0) && !ruleRow) {
      out += lastRows ? "\\clbrdrb\\brdrdb " : "\\clbrdrb\\brdrdb\\brsp50 ";
    }
    if (merge[i] == 1) out += "\\clmgf";
    if (merge[i] == 2) out += "\\clmrg";
    if (fullFormatting_) {
      const uint32_t fill = table.cellFillColour(c, r);
      if ((fill & kWhite) == kWhite) {
        // White needs no shading.
      } else if (fill == table.fillColour()) {
        out += "\\clcbpat1";
      } else {
        const cell* found = c < table.columns() && r < table.rows() ? table.cellAt(c, r) : nullptr;
        const int32_t pair = found == nullptr ? -1 : found->colourPair() - 1;
        out += "\\clcbpat" + std::to_string(table.pairFillIndex(pair) + 3);
      }
    }
    // Widths are in tenths of an average character, so the 5 adds half a character to each cell.
    // \cellx wants the right edge measured from the row's start, hence the running sum; scaling
    // the sum and not each width keeps cut fractions from adding up.
    widthSum += widthOf(c) + 5;
    out += "\\cellx" + std::to_string(static_cast<int32_t>(scale_ * kTwipsPerPixel * widthSum *
                                                           metrics.averageCharWidth / 10));
  }
  out += "\\intbl ";

  state_ = RowState{};
  for (size_t i = 0; i < cells.size(); ++i) {
    // A cell marked -1 keeps its own formatting but gets no text, as its content has already been
    // shown in the first cell of the span.
    const int32_t c = shown[i] >= 0 ? shown[i] : cells[i];
    const bool first = i == 0;
    const cell* found = c < table.columns() && r < table.rows() ? table.cellAt(c, r) : nullptr;
    const uint32_t format = found == nullptr ? 0 : found->formatWord();
    const int32_t justification = found == nullptr ? 0 : found->justification();
    const int32_t fontIndex = found == nullptr ? -1 : found->fontIndex();
    const int32_t pair = found == nullptr ? -1 : found->colourPair() - 1;
    const uint8_t indent = found == nullptr ? 0 : found->indent();
    const TableFont font = table.fontOfIndex(fontIndex);
    const std::string text =
        ruleRow || shown[i] < 0 ? std::string() : tableoutput::cellText(table, c, r, editText, naText);

    // Alignment and colours are written outside the cell's braces and stay in force for the
    // following cells, so they are repeated only on a change. The first cell writes them
    // regardless, which keeps a row independent of the one before.
    if (first || justification != state_.justification) {
      out += justification == 2 ? "\\qr" : (justification == 4 ? "\\qc" : "\\ql");
      state_.justification = justification;
    }
    if (justification == 2 && indent != 0)
      out += "\\ri" + std::to_string(10 * (indent * tableoutput::kScreenDpi / 72));
    if (fullFormatting_) {
      const int32_t textIndex = table.pairTextIndex(pair);
      // Without a text colour of its own the cell uses entry 2, the table's text colour; others
      // are offset by 3 for the entries in front of them.
      const int32_t colour = textIndex < 0 ? 2 : textIndex + 3;
      if (first || colour != state_.textColour) {
        out += "\\cf" + std::to_string(colour) + " ";
        state_.textColour = colour;
      }
      if (first || fontIndex != state_.font) {
        if (fontIndex < 0) {
          out += (format & cellformat::kAuto) != 0
                     ? "\\fs" + std::to_string(static_cast<int32_t>(font.height * scale_)) + " "
                     : std::string("\\f0 ");
        } else {
          out += "\\f" + std::to_string(fontIndex + 1);
        }
        out += "\\fs" + std::to_string(static_cast<int32_t>(2 * font.height * scale_)) + " ";
        state_.font = fontIndex;
      }
    } else if (first) {
      out += "\\cf0\\f1";
    }
    // The braces confine bold, italic, underline and strikeout to this cell.
    out += "{";
    if (font.weight == 700) out += "\\b ";
    if (font.italic != 0) out += "\\i ";
    out += font.underline != 0 || (format & cellformat::kUnderline) != 0 ? "\\ul " : "\\ul0 ";
    if (font.strikeOut != 0) out += "\\strike ";
    size_t begin = 0;
    // Readers may drop or break at plain blanks on the edges, so those become non-breaking spaces:
    // two blanks, "ab" and one blank give \~\~ab\~. A text of blanks alone is used up by this
    // loop, leaving nothing for the ones below.
    while (begin < text.size() && isBlankOrControl(text[begin])) {
      out += "\\~";
      ++begin;
    }
    size_t end = text.size();
    while (end > begin && isBlankOrControl(text[end - 1])) --end;
    out += escape(std::string_view(text).substr(begin, end - begin));
    for (size_t k = end; k < text.size(); ++k) out += "\\~";
    out += "}";
    out += "\\cell ";
  }
  out += "\\row}\r\n";
  spool.writeBuffer(out);
}

}  // namespace tamrix
