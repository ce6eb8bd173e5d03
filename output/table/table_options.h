#pragma once
// What the "Table Options" sheet and the spreadsheet "Display Format"
// dialog exchange with a selection, without widgets: the number format
// record (FormatTransfer), the line record of the borders page
// (BorderTransfer), the font and colour states of the font page, and the
// application of a confirmed sheet to the cells in its order. Every value
// can be "mixed": a value shared by the whole selection is shown as such, a
// differing one is shown mixed and left alone on each cell when the user
// does not touch it.

#include <cstdint>
#include <string>
#include <vector>

#include "output/table/table_entries.h"

namespace tamrix {

class Table;
struct DisplayFormat;

namespace ui {
class DialogValues;
}

// The controls the format page and the "Display Format" dialogs share.
namespace formatctl {
inline constexpr int32_t kDigits = 3900;
inline constexpr int32_t kJustification = 3901;
inline constexpr int32_t kIndent = 3902;
inline constexpr int32_t kFormat = 3903;
inline constexpr int32_t kCommaOrDayFirst = 3904;
inline constexpr int32_t kThousands = 3905;
inline constexpr int32_t kDigitsLabel = 3906;
inline constexpr int32_t kParentheses = 3907;
inline constexpr int32_t kWidth = 3908;
inline constexpr int32_t kTrailingPercent = 3909;
inline constexpr int32_t kRowHeight = 3910;
inline constexpr int32_t kVertical = 3911;
inline constexpr int32_t kReset = 3912;
inline constexpr int32_t kDatePicture = 3913;
inline constexpr int32_t kTwoDigitYear = 3914;
inline constexpr int32_t kDateLabel = 3915;
inline constexpr int32_t kApplyToSeries = 3916;
inline constexpr const char* kSeriesTemplate = "TAB_SERFORMAT";
inline constexpr const char* kGroupTemplate = "TAB_GRPFORMAT";
inline constexpr const char* kAlphaTemplate = "TAB_SERFORMAT_ALPHA";
// The display page of a series' "Properties" sheet, numeric and text.
inline constexpr const char* kSeriesPageTemplateName = "SERIES_PROP_FORMAT";
inline constexpr const char* kSeriesAlphaPageTemplateName = "SERIES_PROP_FORMAT_ALPHA";
}  // namespace formatctl

// A selected block: first column, first row, last column, last row.
struct CellBlock {
  int32_t firstColumn = 0;
  int32_t firstRow = 0;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
};

// Tri-states of check boxes.
inline constexpr int32_t kStateOff = 0;
inline constexpr int32_t kStateOn = 1;
inline constexpr int32_t kStateMixed = 2;

// The format record of the "Format" page and the "Display Format" dialog.
// Indexes are -1 and texts empty when the selection is mixed.
struct FormatTransfer {
  std::string width;          // characters, one decimal
  int32_t justification = -1;  // 0 "Auto", 1 "Left", 2 "Center", 3 "Right"
  std::string indent;
  int32_t format = -1;  // format code - 1: 0 "Fixed characters" ... 9 "Time"
  std::string digits;
  int32_t commaOrDayFirst = kStateMixed;  // display bit 13
  int32_t thousands = kStateMixed;        // bit 12
  int32_t parentheses = kStateMixed;      // bit 14
  int32_t trailingPercent = kStateMixed;  // bit 15
  int32_t datePicture = -1;
  int32_t twoDigitYear = kStateMixed;  // bit 8
  // Spreadsheets only.
  bool allAlpha = false;
  int32_t applyToSeries = 0;
  // The columns are a group's members: the dialog offers "Apply to
  // underlying series".
  bool groupColumns = false;
  // Tables only.
  std::string rowHeight;
  int32_t vertical = -1;  // 0 "Top", 1 "Center", 2 "Bottom"

  static FormatTransfer fromRange(Table& table, const CellBlock& block);
  // A spreadsheet column's display format; `word` selects the display word
  // (0 number, 1 alternate, 2 text).
  static FormatTransfer fromDisplayRecord(const DisplayFormat& format, bool takeWidth, int32_t word);
  // Texts that do not read, or lie outside their range, leave the property
  // as it was; a mixed choice leaves each cell's own.
  void applyToRange(Table& table, const CellBlock& block) const;
  void applyToDisplayRecord(DisplayFormat& format, int32_t word) const;
};

// The transfer common to several columns' display formats: width,
// justification and indent over every column added, the display word's parts
// over the columns that take part (numeric ones); a part that differs
// becomes mixed, and word parts stay mixed when no column took part.
class CommonFormatTransfer {
 public:
  void add(const FormatTransfer& column, bool wordParts);
  bool empty() const { return !seen_; }
  const FormatTransfer& result() const { return common_; }

 private:
  FormatTransfer common_;
  bool seen_ = false;
  bool wordSeen_ = false;
};

// The record's selector (0 number, 1 alternate, 2 text) of the word that
// DisplayFormat::wordFor shows values of the kind with.
int32_t displayWordSelector(const DisplayFormat& format, int32_t valueKind);

// The ten format names in code order.
const std::vector<std::string>& formatNames();

// The display-format dialog's values of a record (lists as rows and their
// choice, edits as texts, the five tri-states as 0, 1 or 2) and back.
void putFormatTransfer(const FormatTransfer& f, ui::DialogValues& values);
void takeFormatTransfer(const ui::DialogValues& values, FormatTransfer& f);

// The "Display Format" dialog of a spreadsheet over its columns c1..c2
// (rows of a transposed group sheet): collects the columns' formats (nothing
// opens when the view has none), runs "TAB_SERFORMAT_ALPHA" for alpha
// columns, else "TAB_GRPFORMAT" for a group's members, else "TAB_SERFORMAT",
// and applies the answer. True when it was confirmed. `seriesChanged`, when
// given, tells whether the series behind a group were changed too, so that
// the window refreshes the page's other windows.
bool showDisplayFormatDialog(Table& sheet, int32_t firstColumn, int32_t lastColumn, bool* seriesChanged = nullptr);

// The label of the digits edit for a format index; empty for date formats.
const char* digitsLabelOf(int32_t format);
// The date pictures the list offers for a format index and the day-first
// tick, in list order (index = the display word's low nibble).
std::vector<std::string> datePicturesOf(int32_t format, bool dayFirst);
// The digits text after a change of the format list from `from` to `to`:
// "2" into "Fixed decimal" or "Percentage" from others, "4" into
// "Scientific notation", "8" into the first two from an index above 1;
// otherwise `digits` as it was.
std::string digitsOnFormatChange(int32_t from, int32_t to, const std::string& digits);

// The borders page's record.
struct BorderTransfer {
  int32_t allStart = 0;
  // -1 mixed or untouched, 0 off, 1 on.
  int32_t top = -1;
  int32_t bottom = -1;
  int32_t left = -1;
  int32_t right = -1;
  int32_t insideHorizontal = -1;
  int32_t insideVertical = -1;
  uint32_t lineBits = 0;
  // 0 one cell, 1 rows of one column, 2 columns of one row, 3 a block.
  int32_t shape = 0;
  int32_t doubleLine = kStateMixed;

  static BorderTransfer fromRange(Table& table, const CellBlock& block);
  // The lines the sheet sets and clears (an untouched mixed edge neither).
  uint32_t setMask() const { return lineBits; }
  uint32_t clearMask() const;
};

// The buttons of the borders page and what a click does to them and to the
// record (presets "All", "Outside", "Inside", the six edges).
class BorderButtons {
 public:
  enum Button : int32_t { kAll, kOutside, kInside, kTop, kBottom, kLeft, kRight, kVertical, kHorizontal, kCount };
  explicit BorderButtons(BorderTransfer& transfer);
  bool isOn(Button b) const { return on_[b]; }
  // Hidden for the selection's shape: the inside controls of one cell, the
  // inside vertical of a column, the inside horizontal of a row.
  bool isShown(Button b) const;
  void click(Button b);

 private:
  void sync();
  BorderTransfer& t_;
  bool on_[kCount] = {};
};

// The start states of the font page over a selection.
struct FontSelectionState {
  TableFont font;       // the first cell's, with differing parts emptied
  int32_t underline = kStateOff;
  int32_t strikeOut = kStateOff;
  int64_t textColour = -1;  // -1 when the cells differ
  int64_t fillColour = -1;
  int32_t doubleLine = kStateOff;

  static FontSelectionState fromRange(Table& table, const CellBlock& block);
};

// The font picker's reading of the font: the size list with the current
// size put in its place, the style text, and the mask of the parts chosen.
std::vector<std::string> fontSizeEntries(const std::string& sizeText);
// Auto-completion of the face, style and size boxes: the entry equal to
// the typed text without regard to case; -1 for none (a prefix is none).
int32_t completedEntry(const std::vector<std::string>& entries, const std::string& typed);
std::string fontStyleText(int32_t weight, bool italic);
int32_t fontWeightOfStyle(const std::string& style);
int32_t fontPartMask(const std::string& face, int32_t points, const std::string& style);
// `base` with the parts of `chosen` that the mask selects (the bits of
// Table::setRangeFont's attribute mask; 63 takes the whole font).
TableFont fontWithParts(const TableFont& base, const TableFont& chosen, int32_t mask);
// The sample's background: -1 transparent; white, or grey 0x808080 for a
// light text colour under the contrast flag; else the fill colour.
int64_t fontSampleBackground(int64_t fill, int64_t text, bool contrast);

// A confirmed "Table Options" sheet: what each page leaves to apply.
struct TableOptionsResult {
  FormatTransfer format;
  BorderTransfer borders;
  bool fillChosen = false;
  uint32_t fill = 0;
  bool textChosen = false;
  uint32_t text = 0;
  // Face, style or size edited: the font and its part mask.
  bool fontEdited = false;
  TableFont font;
  int32_t fontMask = 0;
  // Underline and strike-out: changed flags and the new states.
  bool underlineChanged = false;
  int32_t underline = kStateMixed;
  bool strikeOutChanged = false;
  int32_t strikeOut = kStateMixed;
  int32_t doubleLine = kStateMixed;
};

// Applies the sheet to the block in its order: the change mark, formats,
// borders, colours, the font (a break there stops the rest and keeps what
// was changed), the effects cell by cell, the double lines. False when a
// break stopped it.
bool applyTableOptions(Table& table, const CellBlock& block, const TableOptionsResult& result);

// The font dialog over a font and a text colour: true when confirmed, both
// then as the user chose. Windows install it; without one (headless) no
// font dialog opens.
using FontDialog = bool (*)(TableFont& font, int64_t& colour);
FontDialog installFontDialog(FontDialog dialog);
FontDialog fontDialog();

// The table's cell-format dialog over a block: true when it was confirmed.
// Windows install the "Table Options" sheet; without one (headless) the
// cell-format view opens nothing.
using CellFormatDialog = bool (*)(Table& table, const CellBlock& block);
CellFormatDialog installCellFormatDialog(CellFormatDialog dialog);
CellFormatDialog cellFormatDialog();

}  // namespace tamrix
