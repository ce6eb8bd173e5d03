// The table's procedures as the command language gives them
// (t.SETWIDTH(B:D) 15): the cell-range argument with each command's checks,
// the value with its own, then the range operation of the table. Every
// check runs before the table changes, so a refused command leaves it as it
// was. Insertion and deletion show their errors at once, as a window's
// menu command does.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/keywords/table_command_codes.h"
#include "objects/page.h"
#include "output/table/cell_range.h"
#include "output/table/dense_sheet.h"
#include "output/table/insert_delete_dialogs.h"
#include "output/table/table.h"
#include "output/table/table_options.h"
#include "output/text/text_object.h"
#include "platform/draw/font_metrics.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/whole_number.h"

namespace tamrix {

namespace {

namespace code = tablecommand;

namespace err {
constexpr int32_t kColour = 833;
constexpr int32_t kRowHeight = 1505;
constexpr int32_t kLineOption = 1508;
constexpr int32_t kFontSize = 1509;
constexpr int32_t kInsertCount = 1530;
}  // namespace err

// Formatting ranges may reach this far past the table (it grows to them).
constexpr int32_t kGrowthAllowance = 20;

// Raises a thread error with an empty first text and the detail as the second. It does not show
// anything, so a caller has to return afterwards.
void fail(int32_t error, std::string_view detail) {
  threadErrorSetWithTexts(error, vstring(), vstring(std::string(detail).c_str()));
}

std::string trimmedCopy(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

std::string upperCopy(std::string_view text) { return asciiUpperCopy(text); }

// A whole text that reads as a number.
bool readNumber(std::string_view text, double& value) {
  // The text has to be used up by the number: "12" passes and "12abc" does not. `value` may be
  // written even when the result is false, so callers must not use it then.
  const std::string t = trimmedCopy(text);
  if (t.empty()) return false;
  const char* end = nullptr;
  value = scanCNumber(t.c_str(), &end);
  return end != nullptr && *end == '\0' && std::isfinite(value);
}

// The words of a value, quoted words kept whole, at most `limit` of them.
std::vector<std::string> wordsOf(const vstring& value, int32_t limit) {
  std::vector<std::string> words;
  command line(value);
  while (static_cast<int32_t>(words.size()) < limit) {
    const vstring& word = line.nextToken();
    // An empty token ends the list, and words past the limit are left unread.
    if (word.isEmpty()) break;
    words.emplace_back(word.view());
  }
  // An unclosed quote is reported by the caller's own check of the words.
  threadErrorClear();
  // This clears whatever error is pending, not just one from the words, so a command must not
  // raise an error it wants to keep before calling this.
  return words;
}

// The sign and the letter of an option word: "+B", "-I", "u".
struct OptionWord {
  bool negated = false;
  char letter = '\0';
};
// Only the first letter after the sign counts: "-B" and "-bold" both give a negated B. An empty
// word or a lone sign leaves the letter at 0, which matches no option.
OptionWord optionOf(std::string_view word) {
  OptionWord o;
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
    o.negated = word.front() == '-';
    word.remove_prefix(1);
  }
  if (!word.empty()) o.letter = textchars::asciiUpper(word.front());
  return o;
}

// The value argument as it was typed: faces, comments, titles and date
// pictures keep their case.
vstring typedValue(const vstring& arguments) {
  if (arguments.isEmpty()) return arguments;
  return vstring(typedFormOfArguments(arguments));
}

struct NamedColour {
  const char* name;
  uint32_t red;
  uint32_t green;
  uint32_t blue;
};
constexpr NamedColour kColourNames[] = {
    {"BLUE", 0, 0, 255},     {"RED", 255, 0, 0},       {"GREEN", 0, 128, 0},     {"BLACK", 0, 0, 0},
    {"WHITE", 255, 255, 255}, {"PURPLE", 128, 0, 128}, {"ORANGE", 255, 127, 0}, {"YELLOW", 255, 255, 0},
    {"GRAY", 128, 128, 128}, {"LTGRAY", 192, 192, 192},
};

// Red lies in the lowest byte: 255, 127, 0 gives 0x00007FFF.
uint32_t colourWord(uint32_t red, uint32_t green, uint32_t blue) { return red | (green << 8) | (blue << 16); }

// A colour name or @RGB(r, g, b) as 0x00BBGGRR; error 833 otherwise.
bool readColour(const vstring& arguments, uint32_t& colour) {
  const std::string value = upperCopy(trimmedCopy(arguments.view()));
  if (value.empty()) {
    fail(err::kColour, "");
    return false;
  }
  for (const NamedColour& n : kColourNames) {
    if (value == n.name) {
      colour = colourWord(n.red, n.green, n.blue);
      return true;
    }
  }
  const size_t at = value.find("@RGB");
  // Each search starts where the previous one ended, and a failed one hands npos on, so testing
  // `close` alone covers all three.
  const size_t open = at == std::string::npos ? at : value.find('(', at);
  const size_t close = open == std::string::npos ? open : value.find(')', open);
  // Blanks are allowed between the word and its bracket, anything else is refused.
  if (close == std::string::npos || trimmedCopy(std::string_view(value).substr(at + 4, open - at - 4)) != "") {
    fail(err::kColour, value);
    return false;
  }
  std::vector<uint32_t> parts;
  std::string_view inner = std::string_view(value).substr(open + 1, close - open - 1);
  while (true) {
    const size_t comma = inner.find(',');
    double v = 0;
    // Without a further comma the whole rest is read. An empty part is no number, so "1,2,3,"
    // fails here, as do 12.5 and 256.
    if (!readNumber(inner.substr(0, comma), v) || v < 0 || v > 255 || v != std::floor(v)) {
      fail(err::kColour, value);
      return false;
    }
    parts.push_back(static_cast<uint32_t>(v));
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  // The loop takes any number of parts, so too few and too many are both caught here.
  if (parts.size() != 3) {
    fail(err::kColour, value);
    return false;
  }
  colour = colourWord(parts[0], parts[1], parts[2]);
  return true;
}

}  // namespace

// Gives 0-based corners. The four outputs are written before the limits are checked, so they may
// hold refused values when the result is false. A dimension missing from the text is negative and
// fails its check, which is why commands that accept whole rows or columns switch that check off.
bool Table::parseCellRange(std::span<const vstring> arguments, int32_t& c1, int32_t& r1, int32_t& c2, int32_t& r2,
                           bool keepOrder, bool skipRowCheck, bool skipColumnCheck) {
  if (!arguments.empty() && upperCopy(trimmedCopy(arguments[0].view())) == "@ALL" &&
      (arguments.size() < 2 || arguments[1].isEmpty())) {
    c1 = 0;
    r1 = 0;
    // On a table without columns or rows the far corner becomes -1, so loops up to it run zero
    // times.
    c2 = columns() - 1;
    r2 = rows() - 1;
    return true;
  }
  CellRangeValues v;
  if (!parseRangeText(arguments, v, keepOrder)) return false;
  c1 = v.firstColumn;
  r1 = v.firstRow;
  c2 = v.lastColumn;
  r2 = v.lastRow;
  // The count itself is accepted, one past the last index: a table of 10 rows takes 0 to 10.
  const auto within = [](int32_t x, int32_t count) { return x >= 0 && x <= count; };
  if (!skipColumnCheck && (!within(c1, columns()) || !within(c2, columns()))) {
    fail(errorcode::kInvalidCellRange, rangeArgumentText(arguments));
    return false;
  }
  if (!skipRowCheck && (!within(r1, rows()) || !within(r2, rows()))) {
    fail(errorcode::kInvalidCellRange, rangeArgumentText(arguments));
    return false;
  }
  return true;
}

namespace {

// The range of a formatting command: missing dimensions become the whole
// table, and every index may lie at most 20 past it. Unless `indentRule`,
// the far corner must be a cell (a dense table grows to it).
bool formattingRange(Table& t, std::span<const vstring> arguments, int32_t& c1, int32_t& r1, int32_t& c2,
                     int32_t& r2, bool indentRule) {
  // Both checks are off so that missing dimensions come through as negative values and can be
  // filled in below.
  if (!t.parseCellRange(arguments, c1, r1, c2, r2, false, true, true)) return false;
  const std::string text = rangeArgumentText(arguments);
  // A range of columns alone, such as B:D, covers all rows, and a range of rows alone all columns.
  // One negative end beside a valid one is an error.
  if (c1 < 0 && c2 < 0) {
    c1 = 0;
    c2 = t.columns() - 1;
  } else if (c1 < 0 || c2 < 0) {
    fail(errorcode::kInvalidColumn, text);
    return false;
  }
  if (r1 < 0 && r2 < 0) {
    r1 = 0;
    r2 = t.rows() - 1;
  } else if (r1 < 0 || r2 < 0) {
    fail(errorcode::kInvalidRow, text);
    return false;
  }
  // With 10 columns, index 30 still passes and 31 does not.
  const bool far = std::max(c1, c2) > t.columns() + kGrowthAllowance || std::max(r1, r2) > t.rows() + kGrowthAllowance;
  if (indentRule) {
    if (far) {
      fail(errorcode::kInvalidCellRange, "cells specified are outside the range of the table.");
      return false;
    }
    return true;
  }
  // The far corner is -1 when the table has no rows or columns to fill in. The limit is tested
  // before isValidCell, so a range far outside never gets that far.
  if (far || c2 < 0 || r2 < 0 || !t.isValidCell(c2, r2, false)) {
    fail(errorcode::kInvalidCellRange, text);
    return false;
  }
  return true;
}

void runComment(Table& t, std::span<const vstring> options, const vstring& arguments) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!t.parseCellRange(options, c1, r1, c2, r2, false, false, false)) return;
  if (c1 != c2 && r1 != r2) {
    fail(errorcode::kInvalidCellRange, "more than 1 cell was specified.");
    return;
  }
  std::string text;
  if (!arguments.isEmpty()) {
    const std::string value = trimmedCopy(typedValue(arguments).view());
    // The length test comes first because a single quote mark would otherwise pass as both the
    // opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
      fail(errorcode::kUnmatchedQuotes, value);
      return;
    }
    // Just the outer pair is cut; quote marks inside stay. Without a value the text stays empty
    // and is stored as the comment.
    text = value.substr(1, value.size() - 2);
  }
  t.setCellComment(c1, r1, vstring(text.c_str()));
  t.touch();
}

void runIndent(Table& t, std::span<const vstring> options, const vstring& arguments) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!formattingRange(t, options, c1, r1, c2, r2, true)) return;
  double v = 0;
  // 30 is allowed, and fractions are cut when the indent is set: 2.7 indents by 2.
  if (!readNumber(arguments.view(), v) || v < 0 || v > 30) {
    fail(errorcode::kInvalidIndentation, arguments.view());
    return;
  }
  t.setRangeIndent(c1, r1, c2, r2, static_cast<int32_t>(v));
}

void runHeight(Table& t, std::span<const vstring> options, const vstring& arguments) {
  // @ALL fills in the columns as well, which the test below would refuse for a range meant to name
  // rows only, so it has to be known beforehand.
  const bool all = !options.empty() && upperCopy(trimmedCopy(options[0].view())) == "@ALL";
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!t.parseCellRange(options, c1, r1, c2, r2, false, true, true)) return;
  if (r1 < 0 || r2 < 0 || (!all && (c1 >= 0 || c2 >= 0))) {
    fail(errorcode::kInvalidCellRange, rangeArgumentText(options));
    return;
  }
  double v = 0;
  if (!readNumber(arguments.view(), v) || !(v > 0 && v < 100)) {
    fail(err::kRowHeight, " Value must be >0 and <100.");
    return;
  }
  // Heights are stored in tenths: 12.5 becomes 125.
  for (int32_t r = r1; r <= r2; ++r) t.setRowHeight(r, static_cast<int32_t>(v * 10));
  t.touch();
}

void runWidth(Table& t, std::span<const vstring> options, const vstring& arguments) {
  const std::string first = options.empty() ? std::string() : upperCopy(trimmedCopy(options[0].view()));
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (first == "@ALL" && (options.size() < 2 || options[1].isEmpty())) {
    c1 = 0;
    c2 = t.columns() - 1;
  } else {
    // Numbers name columns here: 3 is the third column and 3:5 the third to
    // the fifth, which the range grammar reads as rows.
    const bool numeric = !first.empty() && std::all_of(first.begin(), first.end(), [](char ch) {
      return std::isdigit(static_cast<unsigned char>(ch)) || ch == ':';
    });
    if (!t.parseCellRange(options, c1, r1, c2, r2, false, true, true)) return;
    // For 3:5 the parser gives rows 2 to 4 and no columns; the numbers move over to the columns. A
    // second option would make it a cell reference, so it rules this reading out.
    if (numeric && c1 < 0 && c2 < 0 && (options.size() < 2 || options[1].isEmpty())) {
      c1 = r1;
      c2 = r2;
      // The rows must be negative again, or the next test would take the range for one that names
      // rows.
      r1 = r2 = -1;
    }
    if (r1 >= 0 || r2 >= 0 || c1 < 0 || c2 < 0 || std::max(c1, c2) > t.columns() + kGrowthAllowance) {
      fail(errorcode::kInvalidCellRange, rangeArgumentText(options));
      return;
    }
  }
  double v = 0;
  if (!readNumber(arguments.view(), v) || !(v > 0 && v < 200)) {
    fail(errorcode::kInvalidColumnWidth, " Value must be >0 and <200.");
    return;
  }
  // Stored in tenths like the heights: 9.5 becomes 95. Columns up to 20 past the table can be
  // reached here.
  for (int32_t c = c1; c <= c2; ++c) t.setColumnWidth(c, static_cast<int32_t>(v * 10));
  t.touch();
}

// A justification word's code and direction; false for no such word.
bool justificationOf(const std::string& word, uint32_t& code, bool& horizontal) {
  // The direction is kept beside the code because BOTTOM has code 0: the number alone could not
  // say that the vertical setting is meant.
  struct Entry {
    const char* full;
    const char* letter;
    uint32_t code;
    bool horizontal;
  };
  static constexpr Entry kWords[] = {
      {"CENTER", "C", cellformat::kCentre, true},         {"RIGHT", "R", cellformat::kRight, true},
      {"LEFT", "L", cellformat::kLeft, true},             {"AUTO", "A", cellformat::kAuto, true},
      {"TOP", "T", cellformat::kVerticalTop, false},      {"BOTTOM", "B", 0, false},
      {"MIDDLE", "M", cellformat::kVerticalMiddle, false},
  };
  for (const Entry& e : kWords) {
    if (word == e.full || word == e.letter) {
      code = e.code;
      horizontal = e.horizontal;
      return true;
    }
  }
  return false;
}

void runJustify(Table& t, std::span<const vstring> options, const vstring& arguments) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!formattingRange(t, options, c1, r1, c2, r2, false)) return;
  const std::vector<std::string> words = wordsOf(arguments, 2);
  uint32_t code = 0;
  bool horizontal = true;
  // justificationOf writes its outputs only on a match, so after this test both hold the first
  // word's values.
  if (words.empty() || !justificationOf(upperCopy(words[0]), code, horizontal)) {
    fail(errorcode::kInvalidJustification, arguments.view());
    return;
  }
  t.setRangeJustification(c1, r1, c2, r2, code, horizontal);
  // The second word is optional and an unknown one is passed over without an error. "RIGHT TOP"
  // makes two calls, one for each direction.
  if (words.size() > 1 && justificationOf(upperCopy(words[1]), code, horizontal))
    t.setRangeJustification(c1, r1, c2, r2, code, horizontal);
}

void runColour(Table& t, std::span<const vstring> options, const vstring& arguments, bool text) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!formattingRange(t, options, c1, r1, c2, r2, false)) return;
  uint32_t colour = 0;
  // readColour has already set the error, and nothing has been changed yet.
  if (!readColour(arguments, colour)) return;
  if (text) {
    (void)t.setRangeTextColour(c1, r1, c2, r2, colour, false);
  } else {
    (void)t.setRangeFillColour(c1, r1, c2, r2, colour, false);
  }
}

// Gathers the words into one font and a mask of the attributes they named, then applies both in
// one call. An installed face, "12pt" and "-I" give mask 0x07; the other attributes of `font` are
// just starting values that the mask leaves out. Because applying comes after the loop, a bad size
// in the last word still changes nothing.
void runFont(Table& t, std::span<const vstring> options, const vstring& arguments) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!formattingRange(t, options, c1, r1, c2, r2, false)) return;
  if (trimmedCopy(arguments.view()).empty()) {
    fail(errorcode::kInvalidFontOption, "");
    return;
  }
  const vstring typed = typedValue(arguments);
  TableFont font = defaultTableFont();
  font.weight = 400;
  int32_t mask = 0;
  for (const std::string& word : wordsOf(typed, 20)) {
    // Quoted words are handled first, so a face that starts like an option or a number is not
    // mistaken for one. A face that is too long or not installed is skipped, and is an error only
    // if no other word sets a bit.
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
      const std::string face = word.substr(1, word.size() - 2);
      if (!face.empty() && face.size() < TableFont::kFaceBytes && draw::isFaceInstalled(face)) {
        font.setFaceName(face);
        mask |= 0x01;
      }
      continue;
    }
    std::string size = upperCopy(word);
    // "12PT" becomes "12". The length test keeps a bare "PT" from shrinking to nothing.
    if (size.size() > 2 && size.ends_with("PT")) size.resize(size.size() - 2);
    double points = 0;
    if (readNumber(size, points)) {
      if (!(points > 0 && points < 50)) {
        fail(err::kFontSize, "");
        return;
      }
      // Rounded to whole points: 10.5 becomes 11.
      font.height = static_cast<int16_t>(std::lround(points));
      mask |= 0x02;
      continue;
    }
    const OptionWord o = optionOf(word);
    switch (o.letter) {
      case 'B':
        font.weight = o.negated ? 400 : 700;
        mask |= 0x10;
        break;
      case 'I':
        font.italic = o.negated ? 0 : 1;
        mask |= 0x04;
        break;
      case 'U':
        font.underline = o.negated ? 0 : 1;
        mask |= 0x08;
        break;
      case 'S':
        font.strikeOut = o.negated ? 0 : 1;
        mask |= 0x20;
        break;
      default: break;
    }
  }
  // Unknown words were skipped in the loop; the command fails only when not one word was
  // understood.
  if (mask == 0) {
    fail(errorcode::kInvalidFontOption, typed.view());
    return;
  }
  t.setRangeFont(c1, r1, c2, r2, font, false, mask);
  // If the fonts were refused, the rows must not grow for them.
  if (threadErrorPending()) return;
  const int32_t grid = t.settings().gridLines != 0 ? 1 : 0;
  // The least height a row needs for the table's own font, measured at 96 pixels per inch and
  // rounded up, plus one pixel when grid lines are on.
  const int32_t standard =
      grid + static_cast<int32_t>(std::ceil(draw::measureFontMetrics(t.fontObject(96, false, -1)).height));
  for (int32_t r = r1; r <= r2; ++r) t.growRowToFonts(r, c1, c2, standard, grid);
  // Measuring has cached specs made for 96 pixels per inch. They are dropped so that the next
  // drawing builds them for its own resolution.
  t.releaseGdiObjects();
}

// Collects borders to set and to clear over all words, and applies them to the range once at the
// end. The double rule travels separately, since it is a flag of each cell and not part of the
// border masks.
void runLines(Table& t, std::span<const vstring> options, const vstring& arguments) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!formattingRange(t, options, c1, r1, c2, r2, false)) return;
  if (trimmedCopy(arguments.view()).empty()) {
    fail(err::kLineOption, "");
    return;
  }
  uint32_t setMask = 0;
  uint32_t clearMask = 0;
  int32_t doubleRule = 0;  // 1 set, -1 cleared
  for (const std::string& word : wordsOf(arguments, 100)) {
    const OptionWord o = optionOf(word);
    uint32_t bits = 0;
    switch (o.letter) {
      case 'T': bits = cellformat::kTopBorder; break;
      case 'B': bits = cellformat::kBottomBorder; break;
      case 'L': bits = cellformat::kLeftBorder; break;
      case 'R': bits = cellformat::kRightBorder; break;
      case 'I': bits = 0x0C; break;
      case 'O': bits = 0x01; break;
      case 'V': bits = 0x04; break;
      case 'H': bits = 0x08; break;
      case 'A': bits = 0x0D; break;
      // Here continue goes on with the next word and skips the mask update below. If D is given
      // more than once, the last one counts.
      case 'D': doubleRule = o.negated ? -1 : 1; continue;
      default: continue;
    }
    (o.negated ? clearMask : setMask) |= bits;
  }
  if (setMask == 0 && clearMask == 0 && doubleRule == 0) {
    fail(err::kLineOption, arguments.view());
    return;
  }
  if (doubleRule != 0) {
    for (int32_t r = r1; r <= r2; ++r) {
      for (int32_t c = c1; c <= c2; ++c) {
        if (doubleRule > 0) {
          t.orCellFlags(c, r, cellformat::kDoubleRule);
        } else {
          t.clearCellFlags(c, r, cellformat::kDoubleRule);
        }
      }
    }
  }
  if (setMask != 0 || clearMask != 0) (void)t.setRangeBorders(c1, r1, c2, r2, setMask, clearMask, false);
  t.touch();
}

void runMerge(Table& t, std::span<const vstring> options) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  // The order of the corners is kept because the column named first becomes the anchor: D5:B5
  // merges columns 1 to 3 with column 3 as anchor.
  if (!t.parseCellRange(options, c1, r1, c2, r2, true, false, false)) return;
  if (r1 != r2) {
    fail(errorcode::kInvalidRow, " When merging only 1 row can specified at a time.");
    return;
  }
  t.mergeCells(std::min(c1, c2), std::max(c1, c2), c1, r1);
  t.touch();
}

void runFormat(Table& t, std::span<const vstring> options, const vstring& arguments) {
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (!formattingRange(t, options, c1, r1, c2, r2, false)) return;
  const std::string text = trimmedCopy(typedValue(arguments).view());
  if (text.empty()) {
    fail(errorcode::kInvalidDisplayFormat, "");
    return;
  }
  DisplayFormat format;
  format.init();
  // The picture is parsed in full before a cell is touched. When the parser has already set an
  // error of its own, that one is kept.
  if (!format.parse(text.c_str())) {
    if (!threadErrorPending()) fail(errorcode::kInvalidDisplayFormat, text);
    return;
  }
  for (int32_t r = r1; r <= r2; ++r) {
    for (int32_t c = c1; c <= c2; ++c) {
      // Places without a cell are skipped, so formatting a wide range creates no cells.
      if (t.cellAt(c, r) == nullptr) continue;
      t.setCellDisplayWord(c, r, static_cast<uint16_t>(format.numberWord));
    }
  }
  t.touch();
}

// The count of an insertion or deletion: the value, 1 when there is none.
bool insertCount(const vstring& arguments, int32_t& count) {
  double v = 1;
  // An unreadable count is turned into 0 so that it meets the same error as a count below 1.
  if (!trimmedCopy(arguments.view()).empty() && !readNumber(arguments.view(), v)) v = 0;
  if (v < 1) {
    threadErrorSet(err::kInsertCount);
    return false;
  }
  // The limit is applied while the number is still a double, since converting one beyond the range
  // of int32_t is undefined. Fractions are cut: 2.9 gives 2.
  count = static_cast<int32_t>(std::min(v, 1e9));
  return true;
}

// Finds the 0-based position, then the count, and calls the table once both are known to be good.
// The range's near corner alone decides the position; its far corner plays no part, as the count
// comes from the value.
void runInsertDelete(DenseTable& t, std::span<const vstring> options, const vstring& arguments, bool rows,
                     bool remove) {
  if (options.empty() || options[0].isEmpty()) {
    fail(errorcode::kInvalidCellRange, rows ? "a row was not specified." : "a column was not specified.");
    return;
  }
  int32_t position = 0;
  const std::string first = trimmedCopy(options[0].view());
  double number = 0;
  // A bare number names a column here, as it does for the widths; for rows the range parser reads
  // it.
  if (!rows && (options.size() < 2 || options[1].isEmpty()) && readNumber(first, number)) {
    position = truncatedInt32(number);
    // One past the last column is allowed, so with 5 columns 6 is accepted and becomes position 5.
    if (position < 1 || position > t.columns() + 1) {
      fail(errorcode::kInvalidCellRange, first);
      return;
    }
    --position;
  } else {
    int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    // Only the dimension being changed is checked; the other one may be missing, as in a plain
    // column letter.
    if (!t.parseCellRange(options, c1, r1, c2, r2, false, !rows, rows)) return;
    position = rows ? r1 : c1;
    if (position < 0) {
      fail(errorcode::kInvalidCellRange, rangeArgumentText(options));
      return;
    }
  }
  int32_t count = 0;
  if (!insertCount(arguments, count)) return;
  // Deleting is limited to the size of the table, while an insertion keeps its count.
  if (remove) count = std::min(count, rows ? t.rows() : t.columns());
  t.insertOrDeleteCells(rows, remove, position, count);
}

// COPYRANGE: the block of this sheet into another table of the page, given
// as first row, first column, last row, last column, table, row, column
// (1-based numbers) or first cell, last cell, table, cell.
void runCopy(DenseSheet& source, const vstring& arguments, bool wholeTable) {
  // Reading up to 8 words, one more than the longest form takes, makes a surplus word visible: 8
  // words fit neither the 7-word nor the 4-word form and are refused.
  const std::vector<std::string> words = wordsOf(arguments, 8);
  const auto target = [](const std::string& name) -> DenseTable* {
    Page* page = currentPage();
    nobject* found = page == nullptr ? nullptr : page->findObject(vstring(name.c_str()), typecode::kTable, false);
    auto* table = dynamic_cast<DenseTable*>(found);
    if (table == nullptr) {
      // The search by name may have left an error of its own; it is cleared so that the message
      // about the table takes its place.
      threadErrorClear();
      threadErrorSetWithTexts(tableerror::kNotATable, vstring(name.c_str()), vstring());
    }
    return table;
  };
  const auto number = [](const std::string& w) {
    double v = 0;
    // Numbers below 1 are all the same invalid place: the smallest would
    // not survive the step to 0-based.
    const int32_t n = readNumber(w, v) ? truncatedInt32(v) : 0;
    // Turns a 1-based number into an index, with -1 for anything unusable: "3" gives 2, "0" and
    // "x" give -1.
    return n >= 1 ? n - 1 : -1;
  };
  if (wholeTable) {
    if (words.empty()) {
      fail(errorcode::kInvalidCellRange, "");
      return;
    }
    int32_t toR = -1;
    int32_t toC = -1;
    // The place in the target is given as row and column, as one cell reference, or not at all,
    // which means its first cell. Note that parseCellReference takes the column before the row.
    if (words.size() >= 3) {
      toR = number(words[1]);
      toC = number(words[2]);
    } else if (words.size() == 2) {
      DenseTable::parseCellReference(vstring(words[1].c_str()), toC, toR);
    } else {
      toR = toC = 0;
    }
    DenseTable* into = target(words[0]);
    if (into == nullptr) return;
    int32_t usedRows = 0;
    int32_t usedColumns = 0;
    // Gives numbers of rows and columns, so the last index to copy is one less.
    source.usedExtent(usedRows, usedColumns, 0);
    into->copyRange(&source, toR, toC, 0, 0, usedRows - 1, usedColumns - 1);
    return;
  }
  DenseTable* into = nullptr;
  // The first word must be a number from 1 up, otherwise seven words fall through to the error at
  // the end.
  if (words.size() == 7 && number(words[0]) >= 0) {
    into = target(words[4]);
    if (into == nullptr) return;
    // The words come as source first and target last, but copyRange wants the target place first:
    // words 5 and 6, then the four source corners 0 to 3.
    into->copyRange(&source, number(words[5]), number(words[6]), number(words[0]), number(words[1]),
                    number(words[2]), number(words[3]));
  } else if (words.size() == 4) {
    into = target(words[2]);
    if (into == nullptr) return;
    into->copyRangeA1(&source, vstring(words[3].c_str()), vstring(words[0].c_str()), vstring(words[1].c_str()));
  } else {
    fail(errorcode::kInvalidCellRange, arguments.view());
    return;
  }
  // The table copied into is the one that changed, not the source, and it is marked only if the
  // copy raised no error.
  if (!threadErrorPending()) into->touch();
}

}  // namespace

// The base version ignores the request, so a table without its own version stays unchanged.
void Table::insertOrDeleteCells(bool /*rows*/, bool /*remove*/, int32_t /*position*/, int32_t /*count*/) {}

// Dispatches a command to its handler. An error already pending stops it at once, which also
// protects that error from the handlers that clear the thread error. Failures are left in the
// thread error, and commands handled here return null even when they succeed.
viewObject* Table::runProc(int32_t procedure, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (procedure < 0) procedure = lastViewCode();
  // Null for tables that are not dense sheets. Formats, insertions, deletions and copies are then
  // passed over without an error.
  auto* sheet = dynamic_cast<DenseSheet*>(this);
  switch (procedure) {
    case code::kComment: runComment(*this, options, arguments); break;
    case code::kIndent: runIndent(*this, options, arguments); break;
    case code::kHeight: runHeight(*this, options, arguments); break;
    case code::kWidth: runWidth(*this, options, arguments); break;
    case code::kJustify: runJustify(*this, options, arguments); break;
    case code::kTextColour: runColour(*this, options, arguments, true); break;
    case code::kFillColour: runColour(*this, options, arguments, false); break;
    case code::kFont: runFont(*this, options, arguments); break;
    case code::kLines: runLines(*this, options, arguments); break;
    case code::kMerge: runMerge(*this, options); break;
    case code::kFormat:
      if (sheet != nullptr) runFormat(*this, options, arguments);
      break;
    case code::kSave: {
      // The options as typed: the missing-value text keeps its case inside
      // quotes (the option reader applies the name case outside them).
      std::vector<std::string> words;
      for (const vstring& option : options) {
        if (!option.isEmpty()) words.emplace_back(typedFormOfOption(option).view());
      }
      // The file's name as typed: its case is kept.
      vstring name(typedValue(arguments));
      // Quotes are taken off after the typed form is fetched, so a quoted name reaches saveAs bare
      // and in its own case.
      name.stripQuotes();
      (void)saveAs(nullptr, words, std::string(name.view()), false);
      break;
    }
    case code::kInsertRow:
    case code::kInsertColumn:
    case code::kDeleteRow:
    case code::kDeleteColumn:
      if (sheet != nullptr) {
        const bool rows = procedure == code::kInsertRow || procedure == code::kDeleteRow;
        const bool remove = procedure == code::kDeleteRow || procedure == code::kDeleteColumn;
        runInsertDelete(*sheet, options, arguments, rows, remove);
        // The error is shown right here, not left for the caller to report.
        if (threadErrorPending()) showThreadError();
      }
      break;
    case code::kTitle: setTitle(typedValue(arguments)); break;
    case code::kCopyRange:
    case code::kCopyTable:
      if (sheet != nullptr) runCopy(*sheet, arguments, procedure == code::kCopyTable);
      break;
    case code::kSetElem:
      // The word the graphs share: a table has no elements to set, and the
      // procedures of every object do nothing with it, which is reported
      // instead of passed over in silence.
      threadErrorSetWithTexts(errorcode::kNotAView, vstring("SETELEM"), nameTempString());
      break;
    default: return runDefaultProc(procedure, options, arguments);
  }
  return nullptr;
}

namespace {
namespace view = tablecommand;

constexpr int32_t kNoCurrentCell = 1526;
constexpr const char* kCellFormatQuestion =
    "Must be in edit mode to modify table.\n\nWould you like to switch to edit mode and edit highlighted cell "
    "format(s)?";

// The cell-format dialog over the selection (the current cell when nothing
// is selected); a table outside edit mode asks first and switches it on
// when the dialog was confirmed.
void openCellFormat(Table& t) {
  // Entries 0 and 1 are the current cell; 2 to 5 are the near and the far corner of the selected
  // block.
  const std::array<int32_t, 6>& s = t.selection();
  if (s[0] < 0 || s[1] < 0) {
    threadErrorSet(kNoCurrentCell);
    showThreadError();
    return;
  }
  const bool switchOn = t.settings().editMode == 0;
  if (switchOn && !ui::askYesNo(kCellFormatQuestion)) return;
  CellBlock block{s[0], s[1], s[0], s[1]};
  // The block counts only when both corners are set and in order; otherwise the current cell alone
  // is formatted.
  if (s[2] >= 0 && s[3] >= 0 && s[4] >= s[2] && s[5] >= s[3]) block = CellBlock{s[2], s[3], s[4], s[5]};
  const CellFormatDialog dialog = cellFormatDialog();
  // Edit mode is switched on last: with no dialog registered, or one that was cancelled, the table
  // stays as it was.
  if (dialog != nullptr && dialog(t, block) && switchOn) t.settings().editMode = 1;
}

}  // namespace

// Returns the object to show: this table, a new text object, or null when the command is finished
// or an error is pending. A negative code repeats the last view.
viewObject* Table::showView(int32_t viewCode, int32_t /*option*/) {
  if (threadErrorPending()) return nullptr;
  if (viewCode < 0) viewCode = lastViewCode();
  switch (viewCode) {
    case view::kGrid:
      settings_.gridLines = settings_.gridLines != 0 ? 0 : 1;
      return this;
    case view::kInsertDelete:
      if (auto* dense = dynamic_cast<DenseSheet*>(this)) {
        // Entries 2 to 5 are the selected block; the current cell is not passed on.
        TableSelection s{selection_[2], selection_[3], selection_[4], selection_[5], false};
        (void)insertDeleteWithDialog(*dense, s);
      }
      // The dialog's own result is not used; a pending error is what decides between null and this
      // table.
      return threadErrorPending() ? nullptr : this;
    case view::kCellFormat:
      openCellFormat(*this);
      return nullptr;
    case view::kCommentMarks:
      commentMarksShown_ = !commentMarksShown_;
      touch();
      return nullptr;
    // The text object leaves its owning pointer here, so the caller becomes responsible for it.
    case view::kText: return toTextObject(-1, -1, -1, -1, false).release();
    case view::kTable:
    default: return this;
  }
}

// Running and showing are the same for a table. The flags are handed on, but showView takes no
// notice of them.
viewObject* Table::runView(int32_t viewCode, int32_t flags) { return showView(viewCode, flags); }

}  // namespace tamrix
