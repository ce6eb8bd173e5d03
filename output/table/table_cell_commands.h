#pragma once
// What a table pane does to the cells of its selection, without widgets:
// copying the block to the clipboard as rich text and plain text (rendered
// through one memory spool by the output filters), clearing it, pasting
// clipboard text over it (repeated over a larger selection, transposed,
// with a chosen delimiter), and applying a font. The dialogs are asked
// through the port by their templates, so the window backend shows them and
// tests script them.

#include <array>
#include <cstdint>
#include <string_view>

namespace tamrix {

class Table;
class TableSection;
struct TableFont;

namespace tabledialog {
inline constexpr const char* kCopyFormat = "TAB_COPYFORMAT";
inline constexpr const char* kCopyFormatWithHeader = "TAB_COPYFMT_HDR";
inline constexpr const char* kPasteSpecial = "TAB_PASTESPECIAL";
// Controls: the radio group "Formatted" (0) / "Unformatted" (1), the header
// check box, the delimiter combo and the transpose check box.
inline constexpr int32_t kCopyFormatted = 870;
inline constexpr int32_t kCopyUnformatted = 871;
inline constexpr int32_t kCopyHeader = 873;
inline constexpr int32_t kPasteDelimiter = 898;
inline constexpr int32_t kPasteTranspose = 899;
}  // namespace tabledialog

// The clipboard format that carries the locale of a copy (2048).
inline constexpr std::string_view kTableLocaleFormat = "application/x-tamrix-locale";
inline constexpr int32_t kTableCopyLocale = 2048;

struct PasteDelimiterEntry {
  const char* text;
  int32_t code;
};
// The delimiter combo of the paste dialog, in its order.
inline constexpr std::array<PasteDelimiterEntry, 7> kPasteDelimiters{{{"Auto Selection", 7},
                                                                      {"Tab", 3},
                                                                      {"Comma", 1},
                                                                      {"Semicolon", 2},
                                                                      {"1 or more Spaces", 4},
                                                                      {"2 or more Spaces", 5},
                                                                      {"None", 0}}};

// The choice of the copy dialog.
struct CopyChoice {
  bool unformatted = false;
  bool includeHeader = false;
};
// "Unformatted" starts selected except for cell tables, group reports and
// table objects.
CopyChoice initialCopyChoice(const Table& table);
// The template with the header check box for cell tables, group and series
// spreadsheets and group reports that have header lines.
const char* copyDialogTemplate(const Table& table);

// Copies the selection of the cell area: the dialog, then the block as
// text/rtf and text/plain (and the locale) on the port's clipboard. Without
// a selection a status message says so. False when nothing was copied.
bool copySelection(TableSection& cells);
// The block written as the copy writes it, without the dialog.
bool copyBlock(Table& table, int32_t top, int32_t rows, int32_t left, int32_t columns,
               const CopyChoice& choice);

// Empties the selected cells. `ask`: confirm first when in edit mode; a
// table not in edit mode asks to switch it on (which the caller then does
// when this reports it). Row 0 of a group spreadsheet is never cleared.
struct ClearOutcome {
  bool cleared = false;
  bool switchEditModeOn = false;
};
ClearOutcome clearSelectedCells(TableSection& cells, bool ask);
// Copy, then clear without the confirming question.
ClearOutcome cutSelection(TableSection& cells);

// Merges the selection's top row (with the current column as the span's
// anchor), or undoes the span it lies in; a one-column selection inside a
// span takes the whole span. Outside edit mode the question comes first.
ClearOutcome mergeSelection(TableSection& cells);
// Sets the mark flag (0x40000) on every selected cell.
void markSelection(TableSection& cells);

// Colours and borders of the selection for the cell-format dialog; when the
// selection covers the whole table the table's defaults change instead.
bool setSelectionFillColour(TableSection& cells, uint32_t colour);
bool setSelectionTextColour(TableSection& cells, uint32_t colour);
void setSelectionBorders(TableSection& cells, uint32_t setBits, uint32_t clearBits);

// Pastes the clipboard at the selection (with the paste-special dialog when
// asked). False when nothing was pasted; the reason was shown.
bool pasteClipboard(TableSection& cells, bool withDialog);

// Applies the font's attributes of the mask (1 face, 2 size, 4 italic,
// 8 underline, 0x10 weight, 0x20 strike-out; 63 all) to the selection, or to
// the table's default font when whole. Rows grow to their tallest font and
// never shrink. Returns false with error 998 shown when nothing is selected;
// `rebuildPane` is set for tables of uniform rows, which the pane rebuilds.
bool applyFont(TableSection& cells, bool whole, const TableFont& font, int32_t mask, bool& rebuildPane);

// The number of lines of a text and the largest number of tab-separated
// fields among the lines that hold a tab (0 when none does). CR, LF, CR LF
// and LF CR each end a line; a break at the very end adds no line.
void measureTabText(std::string_view text, int32_t& lines, int32_t& fields);

}  // namespace tamrix
