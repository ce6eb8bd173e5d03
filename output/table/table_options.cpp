/*
 * Carries cell formats, borders and fonts between a table selection, display records and the
 * dialogs that edit them. A selection is condensed into a transfer object in which a value shared
 * by the cells is kept and a differing one becomes blank, -1 or mixed. The user edits that object,
 * and applying it writes back the parts that are set, so untouched differences between cells
 * survive. applyTableOptions joins the format, border, colour and font results for one block. The
 * cell format and font dialogs are reached through function pointers that are installed at run
 * time.
 */
#include "output/table/table_options.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "output/table/table.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Neither bit set is an alignment in its own right; the transfers show it as index 2, after top
// (0) and middle (1).
constexpr uint32_t kVerticalBits = cellformat::kVerticalTop | cellformat::kVerticalMiddle;

// The display-word flags the page edits, in the record's order.
constexpr uint16_t kCommaBit = 0x2000;
constexpr uint16_t kThousandsBit = 0x1000;
constexpr uint16_t kParensBit = 0x4000;
constexpr uint16_t kPercentBit = 0x8000;
constexpr uint16_t kTwoDigitBit = 0x100;

// The first format index of the date formats ("Period").
constexpr int32_t kFirstDateFormat = 6;

// A value compared over a selection: the first seeds it, a difference
// makes it mixed.
template <typename T>
struct Common {
  // Empty until the first value is seen, which keeps a selection without usable cells apart from
  // one whose cells agree.
  std::optional<T> value;
  bool mixed = false;
  void see(const T& v) {
    if (!value.has_value()) {
      value = v;
    } else if (*value != v) {
      mixed = true;
    }
  }
  // Also false when nothing was seen, so a caller that tests it may read the value.
  bool shared() const { return value.has_value() && !mixed; }
};

// 125 tenths become "12.5", the form readLeadingNumber takes back.
std::string tenthsText(int32_t tenths) {
  char buffer[32];
  formatCNumber(buffer, sizeof buffer, "%.1f", tenths / 10.0);
  return buffer;
}

// A text that begins with a digit, read as a number.
bool readLeadingNumber(const std::string& text, double& value) {
  // The digit test refuses blank fields and signs, so a cleared field reads as not chosen and no
  // negative number gets through. Text after the number is tolerated: "12abc" reads as 12. On this
  // return the caller's value stays as it was.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
  const char* end = nullptr;
  value = scanCNumber(text.c_str(), &end);
  // The comparison of the value with itself fails for NaN.
  return end != text.c_str() && value == value;
}

// Maps to the row of the dialog's list, Auto, Left, Center, Right; a code outside the three cases
// shows as Auto. justificationCodeOf goes the other way and must keep the same order.
int32_t justificationIndexOf(uint32_t code) {
  switch (code) {
    case cellformat::kLeft: return 1;
    case cellformat::kRight: return 3;
    case cellformat::kCentre: return 2;
    default: return 0;
  }
}

uint32_t justificationCodeOf(int32_t index) {
  constexpr uint32_t kCodes[] = {cellformat::kAuto, cellformat::kLeft, cellformat::kCentre,
                                 cellformat::kRight};
  return kCodes[std::clamp(index, 0, 3)];
}

int32_t stateOf(uint16_t word, uint16_t bit) { return (word & bit) != 0 ? kStateOn : kStateOff; }

// A mixed state returns the word as it came, so each cell of a differing selection keeps its own
// flag.
uint16_t withState(uint16_t word, uint16_t bit, int32_t state) {
  if (state == kStateOn) return static_cast<uint16_t>(word | bit);
  if (state == kStateOff) return static_cast<uint16_t>(word & ~bit);
  return word;
}

// Fewest digits a numeric format takes: one for fixed characters,
// significant digits and scientific notation.
int32_t minimumDigits(int32_t format) { return format == 0 || format == 1 || format == 3 ? 1 : 0; }

// Inclusive on both ends.
struct Bounds {
  int32_t c1, r1, c2, r2;
};
// Clips the block to the table: rows 0 to 1000 in a table of 20 become 0 to 19. A block wholly
// outside gives a last index below the first, and loops over it do nothing.
Bounds boundsIn(Table& t, const CellBlock& b) {
  return Bounds{std::max(b.firstColumn, 0), std::max(b.firstRow, 0), std::min(b.lastColumn, t.columns() - 1),
                std::min(b.lastRow, t.rows() - 1)};
}

}  // namespace

// Widths are compared per column and heights per row, even where the cells are empty; the other
// properties come from filled cells alone. A property that is not shared is mostly left at the
// transfer's initial value.
FormatTransfer FormatTransfer::fromRange(Table& t, const CellBlock& block) {
  FormatTransfer f;
  const Bounds b = boundsIn(t, block);
  Common<int32_t> width;
  for (int32_t c = b.c1; c <= b.c2; ++c) width.see(t.columnWidth(c));
  if (width.shared()) f.width = tenthsText(*width.value);
  Common<int32_t> height;
  for (int32_t r = b.r1; r <= b.r2; ++r) height.see(t.rowHeight(r));
  if (height.shared()) f.rowHeight = tenthsText(*height.value);

  Common<uint32_t> justification, vertical;
  Common<int32_t> indent, code, digits, comma, thousands, parens, percent, twoDigit;
  for (int32_t r = b.r1; r <= b.r2; ++r) {
    for (int32_t c = b.c1; c <= b.c2; ++c) {
      if (t.cellIsEmpty(c, r, false)) continue;
      const cell* found = t.cellAt(c, r);
      if (found == nullptr) continue;
      const uint32_t word = t.cellFormatWord(c, r);
      // The low four bits hold digits or a date picture, the next four the format code, and the
      // high byte the flags. 0x2032 reads as code 3 with 2 digits and the comma flag on.
      const uint16_t display = t.cellAt(c, r)->displayWord();
      justification.see(word & cellformat::kJustifyMask);
      vertical.see(word & kVerticalBits);
      indent.see(t.cellIndent(c, r));
      code.see((display >> 4) & 0xF);
      digits.see(display & 0xF);
      comma.see(stateOf(display, kCommaBit));
      thousands.see(stateOf(display, kThousandsBit));
      parens.see(stateOf(display, kParensBit));
      percent.see(stateOf(display, kPercentBit));
      twoDigit.see(stateOf(display, kTwoDigitBit));
    }
  }
  // A selection without filled cells shows its boxes off, not mixed.
  const auto state = [](const Common<int32_t>& s) {
    if (!s.value.has_value()) return kStateOff;
    return s.mixed ? kStateMixed : *s.value;
  };
  if (justification.shared()) f.justification = justificationIndexOf(*justification.value);
  if (vertical.shared()) {
    f.vertical = *vertical.value == cellformat::kVerticalMiddle ? 1 : (*vertical.value == 0 ? 2 : 0);
  }
  if (indent.shared()) f.indent = std::to_string(*indent.value);
  // Codes 1 to 10 are list rows 0 to 9; another code leaves the format unchosen.
  if (code.shared() && *code.value >= 1 && *code.value <= 10) {
    f.format = *code.value - 1;
    if (f.format >= kFirstDateFormat) {
      f.digits = "6";
      // For date formats the low four bits are the index of the picture and not a digit count; -1
      // marks cells with different pictures.
      f.datePicture = digits.shared() ? *digits.value : -1;
    } else {
      if (digits.shared() && *digits.value > 0) f.digits = std::to_string(*digits.value);
      f.datePicture = 0;
    }
  }
  f.commaOrDayFirst = state(comma);
  f.thousands = state(thousands);
  f.parentheses = state(parens);
  f.trailingPercent = state(percent);
  f.twoDigitYear = state(twoDigit);
  return f;
}

// Writes column widths and row heights first, then the cell properties. Blank texts, negative
// indices and mixed states leave the table's values alone. A block whose last corner is not a
// valid cell changes nothing at all.
void FormatTransfer::applyToRange(Table& t, const CellBlock& block) const {
  if (!t.isValidCell(block.lastColumn, block.lastRow, false)) return;
  const Bounds b = boundsIn(t, block);
  double v = 0;
  // Sizes are typed in whole units and stored in tenths, so "12.5" becomes 125; numbers outside
  // the range are ignored without a message.
  if (readLeadingNumber(width, v) && v > 0 && v < 200) {
    for (int32_t c = b.c1; c <= b.c2; ++c) t.setColumnWidth(c, static_cast<int32_t>(v * 10));
  }
  if (readLeadingNumber(rowHeight, v) && v > 0 && v < 100) {
    for (int32_t r = b.r1; r <= b.r2; ++r) t.setRowHeight(r, static_cast<int32_t>(v * 10));
  }
  const bool indentChosen = readLeadingNumber(indent, v) && v <= 126;
  // If the indent was not readable, v still holds an earlier number; indentChosen guards each use
  // of this value.
  const int32_t indentValue = static_cast<int32_t>(v);
  double digitsValue = 0;
  const bool digitsTyped = readLeadingNumber(digits, digitsValue);
  const bool anyFlag = commaOrDayFirst != kStateMixed || thousands != kStateMixed || parentheses != kStateMixed ||
                       trailingPercent != kStateMixed || twoDigitYear != kStateMixed;
  // Digits alone do not count as a choice, because they are written only together with a chosen
  // format.
  if (format < 0 && !indentChosen && justification < 0 && vertical < 0 && !anyFlag) return;
  for (int32_t r = b.r1; r <= b.r2; ++r) {
    for (int32_t c = b.c1; c <= b.c2; ++c) {
      cell* found = t.cellAt(c, r);
      if (found == nullptr) continue;
      if (indentChosen) t.setRangeIndent(c, r, c, r, indentValue);
      if (justification >= 0 || vertical >= 0) {
        uint32_t word = t.cellFormatWord(c, r);
        // Each part is masked out and replaced by itself, so the other bits of the cell's format
        // word stay.
        if (justification >= 0)
          word = (word & ~cellformat::kJustifyMask) | justificationCodeOf(justification);
        if (vertical >= 0) {
          constexpr uint32_t kVerticalCodes[] = {cellformat::kVerticalTop, cellformat::kVerticalMiddle, 0};
          word = (word & ~kVerticalBits) | kVerticalCodes[std::clamp(vertical, 0, 2)];
        }
        t.setFormatWord(c, r, word);
      }
      // Looked up again after the setters above, so that nothing here depends on the first pointer
      // outliving them.
      found = t.cellAt(c, r);
      if (found == nullptr) continue;
      uint16_t display = found->displayWord();
      display = withState(display, kCommaBit, commaOrDayFirst);
      display = withState(display, kThousandsBit, thousands);
      display = withState(display, kParensBit, parentheses);
      display = withState(display, kPercentBit, trailingPercent);
      display = withState(display, kTwoDigitBit, twoDigitYear);
      if (format >= kFirstDateFormat && format <= 9) {
        // A picture of -1, left by differing cells, is stored as 0. Format 6 with picture 3 makes
        // the low byte 0x73, and the flags in the high byte stay.
        const int32_t picture = std::clamp(datePicture, 0, 15);
        display = static_cast<uint16_t>((display & 0xFF00) | ((format + 1) << 4) | picture);
      } else if (format >= 0 && format < kFirstDateFormat && digitsTyped) {
        // Digits are held to what four bits can store and to the format's minimum: format 2 with
        // "4" makes the low byte 0x34, while "0" in format 1 becomes 1.
        const int32_t n = std::clamp(static_cast<int32_t>(digitsValue), minimumDigits(format), 15);
        display = static_cast<uint16_t>((display & 0xFF00) | ((format + 1) << 4) | n);
      }
      // Cells whose word comes out the same are not written.
      if (display != found->displayWord()) t.setCellDisplayWord(c, r, display);
    }
  }
  t.touch();
}

namespace {

// Returns a reference, so one choice serves both reading and writing. A selector other than 1 or 2
// means the number word.
int16_t& selectedWord(DisplayFormat& format, int32_t word) {
  if (word == 1) return format.alternateWord;
  if (word == 2) return format.textWord;
  return format.numberWord;
}

}  // namespace

// The record counterpart of fromRange. One word is read, so no state can be mixed; width stays at
// its initial value unless takeWidth is set.
FormatTransfer FormatTransfer::fromDisplayRecord(const DisplayFormat& format, bool takeWidth, int32_t word) {
  FormatTransfer f;
  if (takeWidth) f.width = tenthsText(format.columnWidth);
  f.indent = std::to_string(format.settings[0]);
  f.justification = justificationIndexOf(format.settings[1]);
  // The cast only lets the shared selector take a const record; the word is read here and not
  // changed.
  const uint16_t display = static_cast<uint16_t>(selectedWord(const_cast<DisplayFormat&>(format), word));
  const int32_t code = (display >> 4) & 0xF;
  // An unknown code gives -1, which applyToDisplayRecord takes as an order to keep the old code.
  f.format = code >= 1 && code <= 10 ? code - 1 : -1;
  f.digits = std::to_string(display & 0xF);
  f.commaOrDayFirst = stateOf(display, kCommaBit);
  f.thousands = stateOf(display, kThousandsBit);
  f.parentheses = stateOf(display, kParensBit);
  f.trailingPercent = stateOf(display, kPercentBit);
  f.twoDigitYear = stateOf(display, kTwoDigitBit);
  f.datePicture = f.format >= kFirstDateFormat ? display & 0xF : 0;
  return f;
}

// Edits one word of the record, with width, indent and justification shared by its words. The
// fraction of a width is dropped before scaling, so "12.7" is stored as 120.
void FormatTransfer::applyToDisplayRecord(DisplayFormat& record, int32_t word) const {
  double v = 0;
  // Spreadsheet widths are kept in whole characters.
  if (readLeadingNumber(width, v) && v > 0 && v < 200) record.columnWidth = static_cast<int16_t>(static_cast<int32_t>(v) * 10);
  // The limit also keeps the number within the byte it is stored in.
  if (readLeadingNumber(indent, v) && v <= 199) record.settings[0] = static_cast<uint8_t>(v);
  if (justification >= 0) record.settings[1] = static_cast<uint8_t>(justificationCodeOf(justification));
  int16_t& target = selectedWord(record, word);
  const uint16_t old = static_cast<uint16_t>(target);
  const uint16_t code = format >= 0 ? static_cast<uint16_t>((format + 1) << 4) : static_cast<uint16_t>(old & 0xF0);
  uint16_t bits = code;
  // bits starts with the code alone, so a flag that is off is simply not added, and a mixed one is
  // copied from the old word.
  const auto flag = [&](uint16_t bit, int32_t state) {
    if (state == kStateOn || (state == kStateMixed && (old & bit) != 0)) bits |= bit;
  };
  flag(kCommaBit, commaOrDayFirst);
  flag(kThousandsBit, thousands);
  flag(kParensBit, parentheses);
  flag(kPercentBit, trailingPercent);
  flag(kTwoDigitBit, twoDigitYear);
  // The old digits are carried over first and replaced below only by a picture or by typed digits.
  // An old 0x32 with format 2 and a blank digits field keeps its 2.
  uint16_t result = static_cast<uint16_t>(bits | (old & 0xF));
  if (format >= kFirstDateFormat && format <= 9) {
    const int32_t picture = datePicture >= 0 && datePicture <= 15 ? datePicture : 0;
    result = static_cast<uint16_t>((result & 0xFFF0) | picture);
  } else if (format >= 0 && readLeadingNumber(digits, v)) {
    const int32_t n = std::clamp(static_cast<int32_t>(v), minimumDigits(format), 15);
    result = static_cast<uint16_t>((result & 0xFFF0) | n);
  }
  target = static_cast<int16_t>(result);
}

// Folds one column after another into the common transfer. wordParts is false for a column whose
// display word should not count; it then adds only width, justification, indent and the alpha
// state.
void CommonFormatTransfer::add(const FormatTransfer& c, bool wordParts) {
  FormatTransfer& t = common_;
  if (!seen_) {
    t.width = c.width;
    t.justification = c.justification;
    t.indent = c.indent;
    t.allAlpha = c.allAlpha;
    seen_ = true;
  } else {
    // A cleared text stays cleared, since a later column with text differs from it again; -1 and
    // the mixed state hold in the same way.
    if (t.width != c.width) t.width.clear();
    if (t.justification != c.justification) t.justification = -1;
    if (t.indent != c.indent) t.indent.clear();
    t.allAlpha = t.allAlpha && c.allAlpha;
  }
  if (!wordParts) return;
  // Has its own flag because the first column with word parts may come after the first column.
  // Sharing seen_ would compare it with initial values and wrongly report a difference.
  if (!wordSeen_) {
    t.format = c.format;
    t.digits = c.digits;
    t.commaOrDayFirst = c.commaOrDayFirst;
    t.thousands = c.thousands;
    t.parentheses = c.parentheses;
    t.trailingPercent = c.trailingPercent;
    t.datePicture = c.datePicture;
    t.twoDigitYear = c.twoDigitYear;
    wordSeen_ = true;
    return;
  }
  const auto state = [](int32_t& common, int32_t next) {
    if (common != next) common = kStateMixed;
  };
  if (t.format != c.format) t.format = -1;
  if (t.digits != c.digits) t.digits.clear();
  state(t.commaOrDayFirst, c.commaOrDayFirst);
  state(t.thousands, c.thousands);
  state(t.parentheses, c.parentheses);
  state(t.trailingPercent, c.trailingPercent);
  state(t.twoDigitYear, c.twoDigitYear);
  if (t.datePicture != c.datePicture) t.datePicture = -1;
}

// The result is the word argument that selectedWord takes: 0 the number word, 1 the alternate
// word, 2 the text word.
int32_t displayWordSelector(const DisplayFormat& format, int32_t valueKind) {
  // The same choice as wordFor, which gives the word's value, not which
  // word to edit.
  switch (valueKind) {
    // A number cannot be shown by a date format, so these kinds go to the alternate word when the
    // number word holds one.
    case 1:
    case 2: return isDateFormatWord(format.numberWord) ? 1 : 0;
    case 3:
    case 4:
    case 5: return 2;
    case 6:
    case 7: return 1;
    default: return 0;
  }
}

// The position is the format index used throughout, one less than the stored code. Rows from 6 on
// are the date formats, so a row inserted or moved here would change the meaning of stored words.
const std::vector<std::string>& formatNames() {
  static const std::vector<std::string> names = {"Fixed characters", "Significant digits", "Fixed decimal",
                                                 "Scientific notation", "Percentage", "Fraction", "Period",
                                                 "Day", "Day-Time", "Time"};
  return names;
}

namespace {

// Joins with line breaks between rows and none at the end, as an extra break would add an empty
// row.
std::string rowsText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += (text.empty() ? "" : "\n") + row;
  return text;
}

}  // namespace

// List controls get their rows as text and the chosen row as number. Vertical alignment and row
// height have no control here and are not carried.
void putFormatTransfer(const FormatTransfer& f, ui::DialogValues& v) {
  using namespace formatctl;
  v.setText(kFormat, rowsText(formatNames()));
  v.setNumber(kFormat, f.format);
  v.setText(kDigits, f.digits);
  v.setNumber(kCommaOrDayFirst, f.commaOrDayFirst);
  v.setNumber(kThousands, f.thousands);
  v.setNumber(formatctl::kParentheses, f.parentheses);
  v.setNumber(kTrailingPercent, f.trailingPercent);
  v.setNumber(kTwoDigitYear, f.twoDigitYear);
  // The pictures depend on both the format and the day-first box; a mixed box lists the
  // month-first ones.
  v.setText(kDatePicture, rowsText(datePicturesOf(f.format, f.commaOrDayFirst == kStateOn)));
  v.setNumber(kDatePicture, f.datePicture);
  v.setText(kJustification, "Auto\nLeft\nCenter\nRight");
  v.setNumber(kJustification, f.justification);
  v.setText(kIndent, f.indent);
  v.setText(kWidth, f.width);
  v.setNumber(kApplyToSeries, f.applyToSeries);
}

// The present value is the fallback for each number, while the texts are taken as they stand.
void takeFormatTransfer(const ui::DialogValues& v, FormatTransfer& f) {
  using namespace formatctl;
  f.format = v.number(kFormat, f.format);
  f.digits = v.text(kDigits);
  f.commaOrDayFirst = v.number(kCommaOrDayFirst, f.commaOrDayFirst);
  f.thousands = v.number(kThousands, f.thousands);
  f.parentheses = v.number(formatctl::kParentheses, f.parentheses);
  f.trailingPercent = v.number(kTrailingPercent, f.trailingPercent);
  f.twoDigitYear = v.number(kTwoDigitYear, f.twoDigitYear);
  f.datePicture = v.number(kDatePicture, f.datePicture);
  f.justification = v.number(kJustification, f.justification);
  f.indent = v.text(kIndent);
  f.width = v.text(kWidth);
  f.applyToSeries = v.number(kApplyToSeries, f.applyToSeries);
}

// Collects the formats of the columns, lets the user edit them and applies the answer. A cancel
// returns false with no format applied; after OK the result is false if an error is pending on the
// thread.
bool showDisplayFormatDialog(Table& sheet, int32_t firstColumn, int32_t lastColumn, bool* seriesChanged) {
  if (seriesChanged != nullptr) *seriesChanged = false;
  FormatTransfer f;
  if (!sheet.collectColumnFormats(firstColumn, lastColumn, f)) return false;
  ui::DialogRequest request;
  // Columns that are all alpha get the alpha template even when they are group columns.
  request.templateName = f.allAlpha       ? formatctl::kAlphaTemplate
                         : f.groupColumns ? formatctl::kGroupTemplate
                                          : formatctl::kSeriesTemplate;
  // Only the group template shows the box; the others never apply to series.
  if (!f.groupColumns) f.applyToSeries = 0;
  putFormatTransfer(f, request.values);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  takeFormatTransfer(answer.values, f);
  // Cleared again because the answer has just overwritten the field.
  if (!f.groupColumns) f.applyToSeries = 0;
  sheet.applyColumnFormats(firstColumn, lastColumn, f);
  if (seriesChanged != nullptr) *seriesChanged = f.applyToSeries == kStateOn;
  sheet.touch();
  return !threadErrorPending();
}

// Date formats have no digit count and get an empty label.
const char* digitsLabelOf(int32_t format) {
  switch (format) {
    case 0: return "Number of chars:";
    case 1:
    case 3: return "Number of digits:";
    case 2:
    case 4: return "Decimal places:";
    case 5: return "Max denom digits:";
    default: return "";
  }
}

// The index into the returned list is what is stored in the low four bits of a display word. The
// order is therefore fixed, and a list can have no more than 16 rows. The day-first and
// month-first lists have the same length and matching positions, so changing the box keeps a
// stored index valid.
std::vector<std::string> datePicturesOf(int32_t format, bool dayFirst) {
  switch (format) {
    case 6:
      return {"Current workfile", "YYYY", "YYYY:S", "YYYY[S]S", "YYYY:Q", "YYYY[Q]Q", "YYYY:MM", "YYYY[M]MM",
              "YYYYMon", "YYYY-Mon", "Mon-YYYY"};
    case 8:
      if (dayFirst) {
        return {"dd/mm/YYYY hh:MI",    "dd/mm/YYYY hh:MI:SS", "dd/mm/YY hh:MI:SS.SSS",
                "dd/MM/YYYY HH:MI",    "dd/MM/YYYY HH:MI:SS", "dd/MM/YY HH:MI:SS.SSS",
                "YYYY-MM-DD HH:MI",    "YYYY-MM-DD HH:MI:SS", "YY-MM-DD HH:MI:SS.SSS"};
      }
      return {"mm/dd/YYYY hh:MI",    "mm/dd/YYYY hh:MI:SS", "mm/dd/YY hh:MI:SS.SSS",
              "mm/DD/YYYY HH:MI",    "mm/DD/YYYY HH:MI:SS", "mm/DD/YY HH:MI:SS.SSS",
              "YYYY-MM-DD HH:MI",    "YYYY-MM-DD HH:MI:SS", "YY-MM-DD HH:MI:SS.SSS"};
    case 9:
      return {"hh:MI", "hh:MI:SS", "hh:MI:SS.SSS", "HH:MI", "HH:MI:SS", "HH:MI:SS.SSS",
              "hm:MI am", "hm:MI:SS am", "hm:MI:SS.SSS am"};
    // Also serves format indices that have no pictures of their own.
    default:
      if (dayFirst && format == 7) {
        return {"dd/mm/YYYY",  "dd/MM/YYYY",   "DD/MM/YYYY",    "YYYY-MM-DD",  "dd Mon YYYY",
                "dd Mon, YYYY", "dd Month YYYY", "dd Month, YYYY", "YYYY Mon dd", "YYYY Month dd"};
      }
      return {"mm/dd/YYYY",  "mm/DD/YYYY",    "MM/DD/YYYY",     "YYYY-MM-DD",  "Mon dd YYYY",
              "Mon dd, YYYY", "Month dd YYYY", "Month dd, YYYY", "YYYY Mon dd", "YYYY Month dd"};
  }
}

// Proposes a digit count when the new format reads it differently: from 0 to 2 gives "2", to 3
// gives "4", from 2 to 0 gives "8". Moves between 2 and 4 or between 0 and 1 keep the typed text,
// as the count means the same there.
std::string digitsOnFormatChange(int32_t from, int32_t to, const std::string& digits) {
  if (to == from || to > 4) return digits;
  const bool decimals = [](int32_t i) { return i == 2 || i == 4; }(to);
  if (decimals && from != 2 && from != 4) return "2";
  if (to == 3) return "4";
  if ((to == 0 || to == 1) && from > 1) return "8";
  return digits;
}

// Borders.

BorderTransfer BorderTransfer::fromRange(Table& t, const CellBlock& block) {
  // Counts the lines found at each place of the selection and compares the count with the number
  // of possible places.
  BorderTransfer b;
  const Bounds k = boundsIn(t, block);
  const int32_t columns = std::max(k.c2 - k.c1 + 1, 0);
  const int32_t rows = std::max(k.r2 - k.r1 + 1, 0);
  int32_t top = 0, bottom = 0, left = 0, right = 0, innerH = 0, innerV = 0;
  for (int32_t r = k.r1; r <= k.r2; ++r) {
    for (int32_t c = k.c1; c <= k.c2; ++c) {
      const uint32_t w = t.cellFormatWord(c, r);
      // Continuation parts of a merged area have no lines of their own.
      if ((w & (cellformat::kMergedAnchorLeft | cellformat::kMergedAnchorRight)) != 0 &&
          (w & cellformat::kMergeAnchor) == 0)
        continue;
      if (r == k.r1 && (w & cellformat::kTopBorder) != 0) ++top;
      if (r == k.r2 && (w & cellformat::kBottomBorder) != 0) ++bottom;
      if (c == k.c1 && (w & cellformat::kLeftBorder) != 0) ++left;
      if (c == k.c2 && (w & cellformat::kRightBorder) != 0) ++right;
      // An inner line is counted from the cell below or to the right of it, so the line between
      // two cells counts once.
      if (r != k.r1 && (w & cellformat::kTopBorder) != 0) ++innerH;
      if (c != k.c1 && (w & cellformat::kLeftBorder) != 0) ++innerV;
    }
  }
  // None gives 0, all 1, and some -1. Three rows by two columns have (3 - 1) * 2 = 4 inner
  // horizontal places, so 4 lines give 1 and 3 give -1. With no places the state is 0.
  const auto state = [](int32_t count, int32_t places) {
    if (places <= 0 || count == 0) return 0;
    return count == places ? 1 : -1;
  };
  b.top = state(top, columns);
  b.bottom = state(bottom, columns);
  b.left = state(left, rows);
  b.right = state(right, rows);
  b.insideHorizontal = state(innerH, (rows - 1) * columns);
  b.insideVertical = state(innerV, (columns - 1) * rows);
  // Bit 1 says there are lines between rows and bit 2 lines between columns; 0 is a single cell.
  b.shape = (rows > 1 ? 1 : 0) | (columns > 1 ? 2 : 0);
  return b;
}

// Only a state of 0 asks for removal; -1 adds no bit, so lines that differ over the selection
// stay.
uint32_t BorderTransfer::clearMask() const {
  uint32_t mask = 0;
  if (top == 0) mask |= cellformat::kTopBorder;
  if (bottom == 0) mask |= cellformat::kBottomBorder;
  if (left == 0) mask |= cellformat::kLeftBorder;
  if (right == 0) mask |= cellformat::kRightBorder;
  // The same two bits that sync uses for the inner horizontal and vertical lines.
  if (insideHorizontal == 0) mask |= 0x8;
  if (insideVertical == 0) mask |= 0x4;
  return mask;
}

// Keeps a reference, so the transfer must outlive the buttons. A mixed state shows as not pressed,
// and the state itself is unchanged until a click.
BorderButtons::BorderButtons(BorderTransfer& transfer) : t_(transfer) {
  on_[kAll] = t_.allStart != 0;
  on_[kTop] = t_.top == 1;
  on_[kBottom] = t_.bottom == 1;
  on_[kLeft] = t_.left == 1;
  on_[kRight] = t_.right == 1;
  on_[kHorizontal] = t_.insideHorizontal == 1 && isShown(kHorizontal);
  on_[kVertical] = t_.insideVertical == 1 && isShown(kVertical);
  sync();
}

bool BorderButtons::isShown(Button b) const {
  if (b == kInside) return t_.shape != 0;
  if (b == kVertical) return (t_.shape & 2) != 0;
  if (b == kHorizontal) return (t_.shape & 1) != 0;
  return true;
}

// Toggles the button, passes a group button's new state on to its members, and copies the result
// into the transfer.
void BorderButtons::click(Button b) {
  if (!isShown(b)) return;
  on_[b] = !on_[b];
  const auto follow = [this](Button from, std::initializer_list<Button> buttons) {
    for (const Button k : buttons) {
      if (isShown(k)) on_[k] = on_[from];
    }
  };
  if (b == kOutside) follow(kOutside, {kTop, kBottom, kLeft, kRight});
  if (b == kInside) follow(kInside, {kVertical, kHorizontal});
  if (b == kAll) follow(kAll, {kOutside, kInside, kTop, kBottom, kLeft, kRight, kVertical, kHorizontal});
  // Copies just the edges that the click concerns. Copying all of them would turn a mixed edge,
  // shown as not pressed, into 0 and so erase lines the user never touched.
  const auto copy = [this](Button k, int32_t& state) {
    if (isShown(k)) state = on_[k] ? 1 : 0;
  };
  switch (b) {
    case kTop: copy(kTop, t_.top); break;
    case kBottom: copy(kBottom, t_.bottom); break;
    case kLeft: copy(kLeft, t_.left); break;
    case kRight: copy(kRight, t_.right); break;
    case kVertical: copy(kVertical, t_.insideVertical); break;
    case kHorizontal: copy(kHorizontal, t_.insideHorizontal); break;
    case kOutside:
      copy(kTop, t_.top);
      copy(kBottom, t_.bottom);
      copy(kLeft, t_.left);
      copy(kRight, t_.right);
      break;
    case kInside:
      copy(kVertical, t_.insideVertical);
      copy(kHorizontal, t_.insideHorizontal);
      break;
    case kAll:
      copy(kTop, t_.top);
      copy(kBottom, t_.bottom);
      copy(kLeft, t_.left);
      copy(kRight, t_.right);
      copy(kVertical, t_.insideVertical);
      copy(kHorizontal, t_.insideHorizontal);
      break;
    default: break;
  }
  sync();
}

// Derives the group buttons from the single ones, then the line bits from both. A set that is only
// partly pressed leaves its group button as it was.
void BorderButtons::sync() {
  const bool single = t_.shape == 0;
  const bool insideOn = on_[kVertical] && on_[kHorizontal];
  const bool insideOff = !on_[kVertical] && !on_[kHorizontal];
  if (on_[kTop] && on_[kBottom] && on_[kLeft] && on_[kRight]) {
    on_[kOutside] = true;
    // A single cell has no inner lines, so its four sides alone decide the All button.
    if (insideOn || single) on_[kAll] = true;
  } else if (!on_[kTop] && !on_[kBottom] && !on_[kLeft] && !on_[kRight]) {
    on_[kOutside] = false;
    if (insideOff || single) on_[kAll] = false;
  }
  if (insideOn) on_[kInside] = true;
  if (insideOff) on_[kInside] = false;
  uint32_t bits = t_.lineBits;
  if (on_[kOutside]) {
    bits = (bits & ~(cellformat::kTopBorder | cellformat::kBottomBorder | cellformat::kLeftBorder |
                     cellformat::kRightBorder)) |
           0x1;
  } else {
    bits &= ~0x1u;
  }
  // Sets or clears one bit; these calls come after the outline block, which has wiped the four
  // side bits.
  const auto edge = [&bits](bool on, uint32_t bit) { bits = on ? bits | bit : bits & ~bit; };
  edge(on_[kTop], cellformat::kTopBorder);
  edge(on_[kBottom], cellformat::kBottomBorder);
  edge(on_[kLeft], cellformat::kLeftBorder);
  edge(on_[kRight], cellformat::kRightBorder);
  edge(on_[kHorizontal], 0x8);
  edge(on_[kVertical], 0x4);
  t_.lineBits = bits;
}

// Fonts.

FontSelectionState FontSelectionState::fromRange(Table& t, const CellBlock& block) {
  // Starts from the first cell's font and blanks the parts that differ: an empty face, height 0,
  // weight -1.
  FontSelectionState s;
  const Bounds b = boundsIn(t, block);
  Common<std::string> face;
  Common<int32_t> height, style, underline, strike, doubleLine;
  Common<uint32_t> text, fill;
  bool first = true;
  for (int32_t r = b.r1; r <= b.r2; ++r) {
    for (int32_t c = b.c1; c <= b.c2; ++c) {
      const TableFont f = t.cellFont(c, r);
      if (first) {
        s.font = f;
        first = false;
      }
      face.see(std::string(f.faceName()));
      height.see(f.height);
      // Joins weight and slant in one number, so they are compared as one style: 700 upright gives
      // 1400 and 700 italic 1401.
      style.see(f.weight * 2 + (f.italic != 0 ? 1 : 0));
      underline.see(f.underline != 0 ? 1 : 0);
      strike.see(f.strikeOut != 0 ? 1 : 0);
      text.see(t.cellTextColour(c, r));
      fill.see(t.cellFillColour(c, r));
      doubleLine.see((t.cellFormatWord(c, r) & cellformat::kDoubleRule) != 0 ? 1 : 0);
    }
  }
  // No cell was seen, so the values read below would be empty; this return has to stay ahead of
  // them.
  if (first) {
    s.underline = s.strikeOut = kStateMixed;
    return s;
  }
  if (face.mixed) s.font.setFaceName("");
  if (height.mixed) s.font.height = 0;
  if (style.mixed) {
    s.font.weight = -1;
    s.font.italic = 0;
  }
  s.underline = underline.mixed ? kStateMixed : *underline.value;
  s.strikeOut = strike.mixed ? kStateMixed : *strike.value;
  // The wider signed type lets -1 mean mixed without taking away a 32-bit colour.
  s.textColour = text.mixed ? -1 : static_cast<int64_t>(*text.value);
  s.fillColour = fill.mixed ? -1 : static_cast<int64_t>(*fill.value);
  s.doubleLine = doubleLine.mixed ? kStateMixed : *doubleLine.value;
  return s;
}

// Adds a size that is not standard at its place in the order: "13" goes between 12 and 14, and
// "60" at the end. "12" adds nothing.
std::vector<std::string> fontSizeEntries(const std::string& sizeText) {
  static constexpr int32_t kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};
  std::vector<std::string> out;
  const double size = scanCNumber(sizeText.c_str());
  bool placed = false;
  for (const int32_t s : kSizes) {
    // An equal standard size counts as placed, which keeps the text from being added as a
    // duplicate.
    if (!placed && size == s) placed = true;
    if (!placed && size < s) {
      out.push_back(sizeText);
      placed = true;
    }
    out.push_back(std::to_string(s));
  }
  if (!placed) out.push_back(sizeText);
  return out;
}

// Finds the first entry equal to the whole typed text without regard to ASCII case; a mere
// beginning does not match.
int32_t completedEntry(const std::vector<std::string>& entries, const std::string& typed) {
  if (typed.empty()) return -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& e = entries[i];
    if (e.size() != typed.size()) continue;
    bool same = true;
    for (size_t k = 0; k < e.size() && same; ++k)
      same = textchars::asciiLower(e[k]) == textchars::asciiLower(typed[k]);
    if (same) return static_cast<int32_t>(i);
  }
  return -1;
}

// The weight of -1 from a mixed selection gives an empty text, and fontPartMask then leaves the
// style out.
std::string fontStyleText(int32_t weight, bool italic) {
  if (italic) return weight < 700 ? "Italic" : "Bold Italic";
  if (weight >= 700) return "Bold";
  return weight == 400 ? "Regular" : "";
}

// A text without "Bold", the empty one included, counts as 400.
int32_t fontWeightOfStyle(const std::string& style) {
  return style.find("Bold") != std::string::npos ? 700 : 400;
}

// Names the parts that were really given. A style sets both the italic and the weight bit, so a
// face with no size and the style "Bold" gives 0x15.
int32_t fontPartMask(const std::string& face, int32_t points, const std::string& style) {
  int32_t mask = 0;
  if (!face.empty()) mask |= 0x1;
  if (points > 0) mask |= 0x2;
  if (!style.empty()) mask |= 0x4 | 0x10;
  return mask;
}

// Takes the masked parts from the chosen font and the rest from base. 63 is all six bits and
// returns the chosen font whole, with fields that have no bit of their own.
TableFont fontWithParts(const TableFont& base, const TableFont& chosen, int32_t mask) {
  if (mask == 63) return chosen;
  TableFont out = base;
  if ((mask & 0x2) != 0) out.height = chosen.height;
  if ((mask & 0x1) != 0) {
    out.face = chosen.face;
    // The character set goes with the face, since it has no bit of its own.
    out.charSet = chosen.charSet;
  }
  if ((mask & 0x4) != 0) out.italic = chosen.italic;
  if ((mask & 0x10) != 0) out.weight = chosen.weight;
  if ((mask & 0x8) != 0) out.underline = chosen.underline;
  if ((mask & 0x20) != 0) out.strikeOut = chosen.strikeOut;
  return out;
}

// Picks a background on which the sample text can be read. The mean of the three colour bytes
// decides: 0xC8C8C8 has a mean of 200 and gets grey, while 0xFF0000 has 85 and gets white. A fill
// of -1 is passed on, and a text colour of -1 gets white.
int64_t fontSampleBackground(int64_t fill, int64_t text, bool contrast) {
  if (fill == -1) return -1;
  if (!contrast) return fill;
  if (text < 0) return 0xFFFFFF;
  const int64_t mean = ((text & 0xFF) + ((text >> 8) & 0xFF) + ((text >> 16) & 0xFF)) / 3;
  return mean >= 197 ? 0x808080 : 0xFFFFFF;
}

namespace {
// Null until a dialog is installed, so a caller of cellFormatDialog has to test the pointer.
std::atomic<CellFormatDialog> installedFormatDialog{nullptr};
}  // namespace

// Returns the dialog installed before, so the caller can put it back.
CellFormatDialog installCellFormatDialog(CellFormatDialog dialog) { return installedFormatDialog.exchange(dialog); }

namespace {
std::atomic<FontDialog> installedFontDialog{nullptr};
}  // namespace

FontDialog installFontDialog(FontDialog dialog) { return installedFontDialog.exchange(dialog); }
FontDialog fontDialog() { return installedFontDialog.load(); }
CellFormatDialog cellFormatDialog() { return installedFormatDialog.load(); }

// Applies the format first, then borders, colours, fonts and the double rule. Parts the user did
// not choose are skipped. False means that a user break stopped the work during the font change.
bool applyTableOptions(Table& t, const CellBlock& block, const TableOptionsResult& result) {
  t.touch();
  result.format.applyToRange(t, block);
  // Tested on the block as given, so one that reaches past the last row or column still counts as
  // the whole table.
  const bool whole = block.firstColumn <= 0 && block.firstRow <= 0 && block.lastColumn >= t.columns() - 1 &&
                     block.lastRow >= t.rows() - 1;
  const int32_t c1 = block.firstColumn, r1 = block.firstRow, c2 = block.lastColumn, r2 = block.lastRow;
  const uint32_t set = result.borders.setMask();
  const uint32_t clear = result.borders.clearMask();
  if (set != 0 || clear != 0) (void)t.setRangeBorders(c1, r1, c2, r2, set, clear, whole);
  if (result.fillChosen) (void)t.setRangeFillColour(c1, r1, c2, r2, result.fill, whole);
  if (result.textChosen) (void)t.setRangeTextColour(c1, r1, c2, r2, result.text, whole);
  if (result.fontEdited && result.fontMask != 0) {
    t.setRangeFont(c1, r1, c2, r2, result.font, false, result.fontMask);
    // A break stops the sheet here; what was changed stays.
    if (currentThreadErrorCode() == errorcode::kUserBreak) {
      // Cleared here because the break is reported by the return value and should not stay pending
      // as an error.
      threadErrorClear();
      return false;
    }
  }
  // A line state that ended up mixed says nothing definite to write, even if it was changed on the
  // way.
  const bool underline = result.underlineChanged && result.underline != kStateMixed;
  const bool strike = result.strikeOutChanged && result.strikeOut != kStateMixed;
  if (underline || strike) {
    for (int32_t r = r1; r <= r2; ++r) {
      for (int32_t c = c1; c <= c2; ++c) {
        // Each cell keeps its own face, size and style.
        TableFont own = t.cellFont(c, r);
        if (underline) own.underline = static_cast<uint8_t>(result.underline);
        if (strike) own.strikeOut = static_cast<uint8_t>(result.strikeOut);
        // All parts are written, but own came from this cell, so only the line states differ from
        // before. One call for the whole block would give every cell the same font.
        t.setRangeFont(c, r, c, r, own, false, 63);
      }
    }
  }
  // Mixed leaves each cell's double rule alone; another state sets or clears it throughout the
  // block.
  if (result.doubleLine != kStateMixed) {
    for (int32_t r = r1; r <= r2; ++r) {
      for (int32_t c = c1; c <= c2; ++c) {
        if (result.doubleLine == kStateOn) {
          t.orCellFlags(c, r, cellformat::kDoubleRule);
        } else {
          t.clearCellFlags(c, r, cellformat::kDoubleRule);
        }
      }
    }
  }
  t.releaseGdiObjects();
  return true;
}

}  // namespace tamrix
