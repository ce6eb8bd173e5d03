/*
 * Carries out the commands a user gives on a selected block of table cells: copy, cut, clear,
 * merge, colours, borders, marking, paste and fonts. The selection comes from TableSection in
 * visible rows, and tableRow translates these into the table's own rows before Table is changed.
 * Copy renders the block twice through one memory spool, and cut clears only after a successful
 * copy. Clear and merge may be agreed to outside edit mode; they do not switch the mode themselves
 * but tell the caller to do so through ClearOutcome. Paste splits and types the clipboard text
 * first, then writes it cell by cell.
 */
#include "output/table/table_cell_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "output/spool/rtf_filter.h"
#include "output/sinks/spool.h"
#include "output/spool/text_filters.h"
#include "output/table/cells.h"
#include "output/table/sheet_commands.h"
#include "output/table/table.h"
#include "output/table/table_section.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/pasted_text_reader.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Left open at the end, with its trailing blank, because each caller appends the rest of the
// question, such as "merge the highlighted cells?".
constexpr const char* kEditModeQuestion =
    "Must be in edit mode to modify table.\n\nWould you like to switch to edit mode and ";
constexpr const char* kRepeatQuestion =
    "Paste area is larger than the copy area; the data will be repeated. This cannot be undone, would you "
    "like to continue?";

void showStatus(std::string_view text) {
  ui::setStatusText(text, true);
  ui::beep();
}

// The code is stored first because showThreadError takes no argument and reports what the thread
// holds.
void showError(int32_t code) {
  threadErrorSet(code);
  showThreadError();
}

// A header row counts from index 0, so only a negative value means none, while the row label bar
// has to be above 0.
bool hasHeaderLines(const Table& table) {
  const auto& s = table.settings();
  return s.headerRow >= 0 || s.rowLabelBar > 0;
}

// The block through one filter into the spool: header, rows, trailer.
void writeBlock(OutputFilter& filter, RamSpool& memory, Table& table, int32_t top, int32_t rows, int32_t left,
                int32_t columns, const CopyChoice& choice) {
  // Plain text goes to the clipboard as one program text, in one form.
  ProgramTextSpool text(memory);
  // RTF goes straight to the memory spool, while any other format passes through the text spool
  // built on the same memory. Either way copyBlock finds the result in that memory.
  Spool& spool = filter.formatCode() == outputformat::kRtf ? static_cast<Spool&>(memory) : text;
  // No failure is returned from these steps: the result of writeTable is dropped, and copyBlock
  // checks the thread's pending error after each rendering.
  filter.writeHeader(spool);
  (void)filter.writeTable(spool, table, top, rows, left, columns, choice.unformatted, true, false, 100.0,
                          nullptr, choice.includeHeader);
  filter.writeTrailer(spool);
  if (&spool == &text) text.finish();
}

}  // namespace

CopyChoice initialCopyChoice(const Table& table) {
  const int16_t kind = table.layoutKind();
  CopyChoice choice;
  // Kind 0 and the three named kinds start out formatted, any other kind unformatted. This is only
  // the dialog's starting value, as copySelection replaces it with the user's answer.
  choice.unformatted = !(kind == 0 || kind == tablekind::kCellTable || kind == tablekind::kGroupReport ||
                         kind == tablekind::kTableObject);
  return choice;
}

const char* copyDialogTemplate(const Table& table) {
  const int16_t kind = table.layoutKind();
  // The header choice needs both a kind that supports it and a table that really has header lines,
  // so the user is not offered a header that would be empty.
  const bool offersHeader = kind == tablekind::kCellTable || kind == tablekind::kGroupSheet ||
                            kind == tablekind::kSeriesSheet || kind == tablekind::kGroupReport;
  return offersHeader && hasHeaderLines(table) ? tabledialog::kCopyFormatWithHeader
                                               : tabledialog::kCopyFormat;
}

// Returns false without touching the clipboard if either rendering leaves an error pending on the
// thread; the error has then already been shown.
bool copyBlock(Table& table, int32_t top, int32_t rows, int32_t left, int32_t columns,
               const CopyChoice& choice) {
  // One memory spool serves both renderings.
  RamSpool spool(2000);
  RTFFilter rtf;
  writeBlock(rtf, spool, table, top, rows, left, columns, choice);
  // Copied into its own string because the spool is cleared and filled again for the plain text
  // below.
  const std::string rich(spool.clipboardItem(rtf.clipboardFormat()).data);
  if (threadErrorPending()) {
    showThreadError();
    return false;
  }
  spool.clear();
  TextFilter text;
  writeBlock(text, spool, table, top, rows, left, columns, choice);
  const std::string plain(spool.clipboardItem(text.clipboardFormat()).data);
  if (threadErrorPending()) {
    showThreadError();
    return false;
  }
  // The locale is stored low byte first and padded to four bytes: a value of 0x1234 would become
  // 34 12 00 00.
  const char locale[4] = {static_cast<char>(kTableCopyLocale & 0xFF),
                          static_cast<char>(kTableCopyLocale >> 8), 0, 0};
  // The length 4 is given explicitly because a view built from the bare pointer would stop at the
  // first zero byte.
  const ui::ClipboardItem items[] = {{rtf.clipboardFormat(), rich},
                                     {text.clipboardFormat(), plain},
                                     {kTableLocaleFormat, std::string_view(locale, 4)}};
  return putSpoolsOnClipboard(items);
}

// False covers an empty selection, an earlier error, a cancelled dialog and a failed copy alike.
// cutSelection relies on this to leave the cells alone.
bool copySelection(TableSection& cells) {
  const CellRange& s = cells.selection();
  if (s.isEmpty()) {
    showStatus("Nothing has been selected");
    return false;
  }
  // An error still pending from before would make copyBlock fail after its first rendering, so it
  // is shown before the dialog opens.
  if (threadErrorPending()) {
    showThreadError();
    return false;
  }
  Table& table = cells.table();
  CopyChoice choice = initialCopyChoice(table);
  ui::DialogRequest request;
  request.templateName = copyDialogTemplate(table);
  // The value is 1 for unformatted and 0 for formatted, both here and when the answer is read
  // back.
  request.values.setNumber(tabledialog::kCopyFormatted, choice.unformatted ? 1 : 0);
  request.values.setNumber(tabledialog::kCopyHeader, 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  choice.unformatted = answer.values.number(tabledialog::kCopyFormatted) == 1;
  choice.includeHeader = answer.values.number(tabledialog::kCopyHeader) != 0;
  // Both ends of the selection are inclusive, hence the added 1: rows 3 to 7 are five rows.
  return copyBlock(table, s.top, s.bottom - s.top + 1, s.left, s.right - s.left + 1, choice);
}

// The ask flag matters only in edit mode. Outside it the question about switching is put in any
// case, even when the call comes from cutSelection.
ClearOutcome clearSelectedCells(TableSection& cells, bool ask) {
  ClearOutcome outcome;
  // A copy, so the loop and the repaint use the same bounds even if the section's selection
  // changes meanwhile.
  const CellRange s = cells.selection();
  if (s.isEmpty()) return outcome;
  Table& table = cells.table();
  if (table.settings().editMode == 0) {
    if (!ui::askYesNo(std::string(kEditModeQuestion).append("clear the contents of the highlighted cells?")))
      return outcome;
    outcome.switchEditModeOn = true;
  } else if (ask && !ui::askYesNo("Are you sure you want to clear the contents of the highlighted cells?")) {
    return outcome;
  }
  const bool groupSheet = table.layoutKind() == tablekind::kGroupSheet;
  {
    LongCellLoop loop;
    for (int32_t c = s.left; c <= s.right; ++c) {
      for (int32_t v = s.bottom; v >= s.top; --v) {
        if (groupSheet && v == 0) continue;
        const int32_t r = cells.tableRow(v);
        // Positions for which the table has no cell are passed over, not written with an empty
        // text.
        if (table.cellAt(c, r) == nullptr) continue;
        table.setTextChars(c, r, "");
      }
    }
  }
  table.touch();
  cells.invalidateRange(s.top, s.left, s.bottom, s.right);
  outcome.cleared = true;
  return outcome;
}

// The copy comes first, so cancelling its dialog or failing to copy loses nothing. The plain
// confirmation is then left out.
ClearOutcome cutSelection(TableSection& cells) {
  if (!copySelection(cells)) return {};
  return clearSelectedCells(cells, false);
}

// Only the top row of the selection is merged; further selected rows stay as they are.
ClearOutcome mergeSelection(TableSection& cells) {
  ClearOutcome outcome;
  CellRange s = cells.selection();
  if (s.isEmpty()) return outcome;
  Table& table = cells.table();
  if (table.settings().editMode == 0) {
    if (!ui::askYesNo(std::string(kEditModeQuestion).append("merge the highlighted cells?"))) return outcome;
    outcome.switchEditModeOn = true;
  }
  const uint32_t f = cells.cellFlags(s.left, s.top);
  const bool inSpan = (f & (cellformat::kMergedAnchorLeft | cellformat::kMergedAnchorRight)) != 0;
  // A selection one column wide that lies in a merged span is widened to that whole span, so the
  // merge is applied to all of its columns.
  if (s.left == s.right && inSpan) {
    // The whole span the cell belongs to.
    const tablegeom::Rect span = cells.cellRect(s.left, s.top);
    s.left = cells.geometry().columnAtX(span.left);
    // The right edge is exclusive, so one is taken off: for a span from x 100 to 180 the last
    // column is looked up at 179, as 180 would already fall in the next one.
    s.right = cells.geometry().columnAtX(span.right - 1);
  }
  // The current column becomes the anchor if it lies in the range, otherwise the nearer end does:
  // for columns 2 to 5, a current column of 7 gives 5 and one of 0 gives 2.
  const int32_t anchor = std::clamp(cells.currentColumn(), s.left, s.right);
  table.mergeCells(s.left, s.right, anchor, cells.tableRow(s.top));
  // Reset before the repaint is requested, so that the row is not drawn from values cached before
  // the merge.
  cells.resetCaches();
  cells.invalidateRange(s.top, 0, s.top, cells.lastColumn());
  // For a merge this flag reports that the merge was carried out.
  outcome.cleared = true;
  return outcome;
}

namespace {

// True only if the selection spans the table in both directions; the range setters are told this
// so that they can tell a whole-table change from a partial one.
bool coversWholeTable(TableSection& cells) { return cells.spansAllColumns() && cells.spansAllRows(); }

}  // namespace

// False means either an empty selection or that the table reported no success; the range is
// repainted in both of the table's outcomes.
bool setSelectionFillColour(TableSection& cells, uint32_t colour) {
  const CellRange s = cells.selection();
  if (s.isEmpty()) return false;
  const bool done = cells.table().setRangeFillColour(
      s.left, cells.tableRow(s.top), s.right, cells.tableRow(s.bottom), colour, coversWholeTable(cells));
  cells.invalidateRange(s.top, s.left, s.bottom, s.right);
  return done;
}

bool setSelectionTextColour(TableSection& cells, uint32_t colour) {
  const CellRange s = cells.selection();
  if (s.isEmpty()) return false;
  const bool done = cells.table().setRangeTextColour(
      s.left, cells.tableRow(s.top), s.right, cells.tableRow(s.bottom), colour, coversWholeTable(cells));
  cells.invalidateRange(s.top, s.left, s.bottom, s.right);
  return done;
}

// Bits to set and bits to clear travel in one call, so some borders can be turned on while others
// are turned off.
void setSelectionBorders(TableSection& cells, uint32_t setBits, uint32_t clearBits) {
  const CellRange s = cells.selection();
  if (s.isEmpty()) return;
  (void)cells.table().setRangeBorders(s.left, cells.tableRow(s.top), s.right, cells.tableRow(s.bottom),
                                      setBits, clearBits, coversWholeTable(cells));
  cells.invalidateRange(s.top, s.left, s.bottom, s.right);
}

void markSelection(TableSection& cells) {
  const CellRange s = cells.selection();
  if (s.isEmpty()) return;
  Table& table = cells.table();
  // Each visible row is translated and marked on its own, so a table row lying between two visible
  // ones is not marked along with them.
  for (int32_t v = s.top; v <= s.bottom; ++v) {
    const int32_t r = cells.tableRow(v);
    table.markRange(s.left, r, s.right, r);
  }
}

namespace {

// The lines and fields of the clipboard text as the reader splits them.
std::vector<std::vector<std::string>> splitFields(PastedTextReader& reader) {
  std::vector<std::vector<std::string>> lines;
  reader.rewind();
  // The first line is read before nextLine is called at all. A line without fields in the middle
  // is kept as an empty entry so that later lines keep their row, while such lines at the end are
  // dropped and do not enlarge the block.
  do {
    std::vector<std::string> fields;
    std::string field;
    while (reader.nextField(field)) fields.push_back(field);
    lines.push_back(std::move(fields));
  } while (reader.nextLine());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A missing value gives an empty text, which leaves the pasted cell blank.
std::string numberText(double x) {
  if (isNA(x)) return {};
  char buffer[512];
  formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, x);
  return buffer;
}

// A missing value and a date that cannot be formatted both give an empty text.
std::string dateText(double x) {
  if (isNA(x)) return {};
  char buffer[64] = {};
  if (!formatDateByPicture(dateToDayAndMillis(x), "YYYY-MM-DD HH:MI:SS.SSS", buffer, sizeof buffer))
    return {};
  return buffer;
}

// How the busy part of a paste ended: the block written and its size, or
// the error to show once the cursor is back (0: the user said no).
struct PastedBlock {
  bool written = false;
  int32_t error = 0;
  // The size of one copy of the clipboard block, without repeats.
  int32_t rows = 0;
  int32_t columns = 0;
};

// Reads the clipboard's fields and writes them over the selection `s`,
// repeated to fill it, under the busy cursor; the questions whether to
// repeat and whether a list's sheet takes the new members come under it too.
PastedBlock writePastedBlock(TableSection& cells, const CellRange& s, PastedTextReader& reader,
                             int32_t delimiter, bool transpose, bool viewTransposed) {
  Table& table = cells.table();
  const ui::BusyCursorScope busy;
  reader.setDelimiterMode(delimiter);
  // Types are decided per line when exactly one of the two flips holds.
  const bool perLine = transpose != viewTransposed;
  // Without a flip, or with both, fields at the same position in each line share a type. With
  // exactly one flip, the fields of a line share it.
  reader.setColumnsAcross(!perLine);
  // True when the paste starts on the sheet's row of names, which is visible row 0, or column 0 in
  // the transposed view.
  const bool headerMode =
      table.layoutKind() == tablekind::kGroupSheet && (viewTransposed ? s.left : s.top) == 0;
  reader.analyze(headerMode ? 2 : 0, INT_MAX, nullptr);
  const std::vector<std::vector<std::string>> lines = splitFields(reader);
  if (lines.empty()) return {false, errorcode::kCannotPaste};
  // The longest line sets the width: lines of 2, 4 and 3 fields give 4. Shorter lines leave their
  // remaining cells untouched.
  int32_t fields = 1;
  for (const auto& l : lines) fields = std::max(fields, static_cast<int32_t>(l.size()));
  const int32_t lineCount = std::max(1, static_cast<int32_t>(lines.size()));
  const int32_t blockRows = transpose ? fields : lineCount;
  const int32_t blockColumns = transpose ? lineCount : fields;
  const int32_t selRows = s.bottom - s.top + 1;
  const int32_t selColumns = s.right - s.left + 1;
  int32_t downRepeats = 1;
  int32_t acrossRepeats = 1;
  // A single selected cell is just the upper-left corner, and the block spreads from there. A
  // larger selection must be a whole multiple of the block both ways: a block of 2 by 3 fills 4 by
  // 6 with two repeats each way, but 4 by 5 is refused because 5 % 3 is 2. A selection smaller
  // than the block is refused by the same test.
  if (selRows > 1 || selColumns > 1) {
    if (selRows % blockRows != 0 || selColumns % blockColumns != 0)
      return {false, tablewinerror::kPasteShape};
    downRepeats = selRows / blockRows;
    acrossRepeats = selColumns / blockColumns;
  }
  if ((downRepeats > 1 || acrossRepeats > 1) && !ui::askYesNo(kRepeatQuestion)) return {};
  // A list's sheet may ask before the paste makes many new members.
  if (auto* sheet = dynamic_cast<SheetCommands*>(&table)) {
    const int32_t first = viewTransposed ? s.top : s.left;
    const int32_t slots = viewTransposed ? blockRows * downRepeats : blockColumns * acrossRepeats;
    // The range is inclusive: starting at column 2, three block columns repeated twice make 6
    // slots, so the question covers 2 to 7. A refusal returns error 0, so pasteClipboard ends
    // without a message.
    if (!sheet->confirmPaste(first, first + slots - 1)) return {};
  }
  // The type of each clipboard column (or line, when decided per line):
  // 1 text, 2 number, 3 date. The reader classified at least this many.
  const int32_t classified = perLine ? lineCount : fields;
  // Any type other than text and date is treated as a number.
  const auto typeOf = [&](int32_t index) {
    if (index >= classified) return 1;
    const int32_t type = reader.column(index).type();
    if (type == columntype::kText) return 1;
    return type == columntype::kDate ? 3 : 2;
  };
  for (int32_t down = 0; down < downRepeats; ++down) {
    LongCellLoop loop;
    for (int32_t across = 0; across < acrossRepeats; ++across) {
      // The corner of this copy: with the selection starting at row 5 and a block of 2 rows, the
      // third repeat starts at row 9.
      const int32_t top = s.top + down * blockRows;
      const int32_t left = s.left + across * blockColumns;
      for (int32_t k = 0; k < static_cast<int32_t>(lines.size()); ++k) {
        const auto& line = lines[static_cast<size_t>(k)];
        for (int32_t j = 0; j < static_cast<int32_t>(line.size()); ++j) {
          const int32_t column = transpose ? left + k : left + j;
          const int32_t visibleRow = transpose ? top + j : top + k;
          const std::string& raw = line[static_cast<size_t>(j)];
          std::string text = raw;
          // Names are written as they came, whatever type their column has, so a name like 007 is
          // not rewritten as a number.
          const bool namesRow = headerMode && (viewTransposed ? column : visibleRow) == 0;
          const int32_t index = perLine ? k : j;
          const int32_t type = typeOf(index);
          if (!namesRow && type == 2) {
            // Numbers and dates are converted and formatted anew, so the cell gets one uniform
            // spelling and not the clipboard's.
            text = numberText(reader.column(index).convertCell(raw.data(), static_cast<int32_t>(raw.size())));
          } else if (!namesRow && type == 3) {
            text = dateText(reader.column(index).convertCell(raw.data(), static_cast<int32_t>(raw.size())));
          }
          const int32_t r = cells.tableRow(visibleRow);
          // A position the table does not accept is skipped, and the paste goes on with the next
          // field.
          if (!table.isValidCell(column, r, false)) continue;
          if (type == 1 || namesRow) {
            table.putText(column, r, vstring(text.c_str()));
          } else {
            table.setTextChars(column, r, text.c_str());
          }
        }
      }
    }
  }
  return {true, 0, blockRows, blockColumns};
}

}  // namespace

// Unlike clear and merge, paste refuses outside edit mode and does not offer to switch.
bool pasteClipboard(TableSection& cells, bool withDialog) {
  Table& table = cells.table();
  if (table.settings().editMode == 0) {
    showError(tablewinerror::kNotEditable);
    return false;
  }
  const CellRange s = cells.selection();
  if (s.isEmpty()) {
    showStatus("You must select the upper-left corner of the paste area");
    return false;
  }
  PastedTextReader reader;
  if (!reader.openClipboard(ui::clipboard())) {
    showError(errorcode::kCannotPaste);
    return false;
  }
  int32_t delimiter = reader.isCsv() ? delimitermode::kGuess : delimitermode::kTab;
  // Overrides the choice made from the clipboard's format, but an answer from the dialog below
  // still replaces it.
  if (table.layoutKind() == tablekind::kLabelTable) delimiter = delimitermode::kNone;
  const bool viewTransposed = table.layoutKind() == tablekind::kGroupSheet && cells.shape().wideLayout;
  bool transpose = false;
  if (withDialog) {
    ui::DialogRequest request;
    request.templateName = tabledialog::kPasteSpecial;
    std::string entries;
    // The entries keep the order of kPasteDelimiters, because the dialog answers with an index
    // into that list.
    for (const auto& e : kPasteDelimiters) entries += std::string(entries.empty() ? "" : "\n") + e.text;
    request.values.setText(tabledialog::kPasteDelimiter, entries);
    request.values.setNumber(tabledialog::kPasteDelimiter, 1);  // "Tab"
    request.values.setNumber(tabledialog::kPasteTranspose, 0);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) return false;
    const int32_t index = answer.values.number(tabledialog::kPasteDelimiter, 1);
    // An index outside the list keeps the delimiter chosen above.
    if (index >= 0 && index < static_cast<int32_t>(kPasteDelimiters.size())) {
      delimiter = kPasteDelimiters[static_cast<size_t>(index)].code;
    }
    transpose = answer.values.number(tabledialog::kPasteTranspose) != 0;
  }
  const PastedBlock block = writePastedBlock(cells, s, reader, delimiter, transpose, viewTransposed);
  if (!block.written) {
    if (block.error != 0) showError(block.error);
    return false;
  }
  reader.close();
  table.touch();
  // Rebuilt before the repaint is requested, since the new texts are already in the table.
  cells.geometry().rebuildEdges(table);
  // The repaint covers the larger of selection and block: one cell at row 3, column 2 with a block
  // of 4 by 2 repaints rows 3 to 6 and columns 2 to 3. A repeated block never exceeds the
  // selection.
  cells.invalidateRange(s.top, s.left, std::max(s.bottom, s.top + block.rows - 1),
                        std::max(s.right, s.left + block.columns - 1));
  return true;
}

// With whole set, the selection is ignored and may be empty. The caller must look at rebuildPane
// after a success, as it says whether the row heights were left unadjusted.
bool applyFont(TableSection& cells, bool whole, const TableFont& font, int32_t mask, bool& rebuildPane) {
  rebuildPane = false;
  const CellRange s = cells.selection();
  if (!whole && s.isEmpty()) {
    threadErrorSetWithTexts(errorcode::kMessageText, vstring(tablewinerror::kNoCellsSelectedText), vstring());
    showThreadError();
    return false;
  }
  Table& table = cells.table();
  const int32_t c1 = whole ? 0 : s.left;
  const int32_t c2 = whole ? table.columns() - 1 : s.right;
  const int32_t v1 = whole ? 0 : s.top;
  const int32_t v2 = whole ? cells.lastRow() : s.bottom;
  table.setRangeFont(c1, cells.tableRow(v1), c2, cells.tableRow(v2), font, whole, mask);
  // Without row edges the font is set but no row is grown here; the work is handed to the caller
  // through rebuildPane.
  if (!cells.geometry().hasRowEdges()) {
    rebuildPane = true;
    return true;
  }
  const auto& g = cells.geometry();
  for (int32_t v = std::max(v1, 0); v <= v2; ++v)
    table.growRowToFonts(cells.tableRow(v), c1, c2, g.standardRowHeight(), g.gridLineHeight());
  table.releaseGdiObjects();
  // The edges come last because they depend on the row heights that the loop has just changed.
  cells.geometry().rebuildEdges(table);
  return true;
}

// The field count stays 0 unless some line holds a tab: "abc" gives 1 line and 0 fields, while
// "a", tab, "b", CR LF, "c" gives 2 lines and 2 fields. Empty text gives 0 for both, and a break
// at the very end adds no line.
void measureTabText(std::string_view text, int32_t& lines, int32_t& fields) {
  lines = 0;
  fields = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = text.substr(at, end - at);
    ++lines;
    if (line.find('\t') != std::string_view::npos) {
      fields = std::max(fields, static_cast<int32_t>(std::count(line.begin(), line.end(), '\t')) + 1);
    }
    if (end >= text.size()) break;
    // CR LF and LF CR are one break.
    const char first = text[end];
    at = end + 1;
    // Only a differing second character is swallowed. Two LFs in a row are two breaks, so "a", LF,
    // LF, "b" counts as 3 lines with an empty one between.
    if (at < text.size() && (text[at] == '\r' || text[at] == '\n') && text[at] != first) ++at;
  }
}

}  // namespace tamrix
