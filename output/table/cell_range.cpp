/*
 * Turns the argument texts of a table command into 0-based first and last columns and rows. The
 * first argument decides the reading: a plain number means rows and columns given by number,
 * anything else a cell reference, tried as R1C1 and then as A1. The parsers share one convention,
 * that -1 stands for a part not given. Most refusals go through one helper that sets the thread's
 * error, but the R1C1 parser fails silently so that A1 can be tried after it.
 */
#include "output/table/cell_range.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Columns past ZZZZZZ (seven letters would overflow nothing, but no table
// comes near) are refused rather than wrapped.
constexpr int32_t kMaxColumnLetters = 6;
constexpr int64_t kMaxIndex = 0x7fffffff;

void refuse(std::string_view detail) {
  threadErrorSetWithTexts(errorcode::kInvalidCellRange, vstring(), vstring(std::string(detail).c_str()));
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

// A plain (signed) whole number, as a row number is written.
bool isNumber(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return isDigits(text);
}

// The 1-based value of a digit run, capped so that it stays an int32.
int64_t digitValue(std::string_view digits) {
  // The sum is 64 bits wide because one more digit on a value near 0x7fffffff no longer fits 32;
  // the cap is tested after each digit.
  int64_t value = 0;
  for (const char ch : digits) {
    value = value * 10 + (ch - '0');
    if (value > kMaxIndex) return kMaxIndex;
  }
  return value;
}

// A number argument less one (rows and numeric columns are 1-based).
int32_t numberLessOne(std::string_view text) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const int64_t v = digitValue(text);
  // "1" gives 0, "0" gives -1 and "-5" gives -6. The digits are capped at 0x7fffffff, so even the
  // lowest result still fits an int32.
  return static_cast<int32_t>((negative ? -v : v) - 1);
}

bool hasLetters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
}

// A column given as a number or as letters; false when it is neither.
bool readColumnArgument(std::string_view text, int32_t& column) {
  text = trimmed(text);
  if (isNumber(text)) {
    column = numberLessOne(text);
    return true;
  }
  // Letters alone pass, so "B" gives 1, while "B2" fails because it also names a row. A failed
  // parse may leave an error pending, which parseRangeText clears before setting its own.
  int32_t row = -1;
  if (!parseA1Reference(text, column, row, true)) return false;
  return column >= 0 && row < 0;
}

}  // namespace

bool parseA1Reference(std::string_view textIn, int32_t& column, int32_t& row, bool allowMissing) {
  const std::string_view text = trimmed(textIn);
  column = row = -1;
  size_t i = 0;
  int64_t letters = 0;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
    // Six letters reach at most 321272406, so the later cast to int32 loses nothing.
    if (static_cast<int32_t>(i) >= kMaxColumnLetters) {
      refuse(text);
      return false;
    }
    // Each letter counts 1 to 26, with no zero digit: "BC" is 2 * 26 + 3 = 55, and less one gives
    // column 54.
    letters = letters * 26 + (textchars::asciiUpper(text[i]) - 'A' + 1);
    ++i;
  }
  const std::string_view digits = text.substr(i);
  if (!digits.empty() && !isDigits(digits)) {
    refuse(text);
    return false;
  }
  if (i > 0) column = static_cast<int32_t>(letters - 1);
  if (!digits.empty()) {
    const int64_t value = digitValue(digits);
    // A row written as 0 names no row of any table: refused, not read as
    // "no row given", which would widen the range to whole columns.
    if (value < 1) {
      refuse(text);
      return false;
    }
    row = static_cast<int32_t>(value - 1);
  }
  // Empty text is refused even with allowMissing, so "B:" and ":D" are no ranges: a part may be
  // missing, but not both.
  if (text.empty()) {
    refuse(text);
    return false;
  }
  if (!allowMissing && (column < 0 || row < 0)) {
    refuse(text);
    return false;
  }
  return true;
}

// "R2C3" gives row 1 and column 2. The outputs are written only on success, so a failed try leaves
// them as they were for the A1 reading.
bool parseR1C1Reference(std::string_view textIn, int32_t& column, int32_t& row) {
  const std::string_view text = trimmed(textIn);
  if (text.size() < 4 || textchars::asciiUpper(text[0]) != 'R') return false;
  size_t c = 1;
  while (c < text.size() && std::isdigit(static_cast<unsigned char>(text[c]))) ++c;
  // Digits must stand between R and C. "R2" therefore fails here and is later read as A1, column R
  // and row 1.
  if (c == 1 || c >= text.size() || textchars::asciiUpper(text[c]) != 'C') return false;
  const std::string_view rowDigits = text.substr(1, c - 1);
  const std::string_view columnDigits = text.substr(c + 1);
  if (!isDigits(columnDigits)) return false;
  const int64_t r = digitValue(rowDigits);
  const int64_t k = digitValue(columnDigits);
  if (r < 1 || k < 1) return false;
  row = static_cast<int32_t>(r - 1);
  column = static_cast<int32_t>(k - 1);
  return true;
}

// A refused text also gives -1; it differs from a text without a row only by the error left
// pending.
int32_t rowOfA1Reference(std::string_view text) {
  int32_t column = -1;
  int32_t row = -1;
  if (!parseA1Reference(text, column, row, true)) return -1;
  return row;
}

std::string rangeArgumentText(std::span<const vstring> arguments) {
  std::string text;
  for (const vstring& a : arguments) {
    if (a.isEmpty()) break;
    if (!text.empty()) text += ",";
    text += a.view();
  }
  return text;
}

// The range is reset first, so parts not given stay -1. On failure it may hold values from the
// arguments read so far; use it only after true.
bool parseRangeText(std::span<const vstring> arguments, CellRangeValues& range, bool keepOrder) {
  range = CellRangeValues{};
  std::string_view a[4];
  int32_t given = 0;
  for (const vstring& argument : arguments) {
    if (given == 4 || argument.isEmpty()) break;
    // The views point into the caller's arguments and are used only during this call.
    a[given++] = trimmed(argument.view());
  }
  if (given == 0 || a[0].empty()) {
    refuse("");
    return false;
  }
  const auto extra = [](std::string_view what) {
    refuse("extra parameter " + std::string(what));
    return false;
  };
  const auto inconsistent = [](std::string_view what) {
    refuse("inconsistent range specification " + std::string(what));
    return false;
  };
  CellRangeValues& v = range;
  if (!isNumber(a[0])) {
    const size_t colon = a[0].find(':');
    const std::string_view first = a[0].substr(0, colon);
    // Without a colon the second corner is the first again, so "B2" becomes a range of one cell.
    const std::string_view second = colon == std::string_view::npos ? first : a[0].substr(colon + 1);
    // R1C1 has to come first: read as A1, "R2C3" would set an error, since "2C3" is not all
    // digits.
    if (parseR1C1Reference(first, v.firstColumn, v.firstRow)) {
      if (given > 1) return extra(a[1]);
      if (!parseR1C1Reference(second, v.lastColumn, v.lastRow)) {
        refuse(a[0]);
        return false;
      }
    } else if (given > 1) {
      if (given > 2) return extra(a[2]);
      // With two arguments each is one corner, as in "B2" and "D4". A colon inside either is
      // refused, and the first must have a row.
      if (!parseA1Reference(a[0], v.firstColumn, v.firstRow, true)) return false;
      if (v.firstRow < 0) {
        refuse("invalid row value in " + std::string(a[0]));
        return false;
      }
      if (!parseA1Reference(a[1], v.lastColumn, v.lastRow, true)) return false;
      if ((v.firstRow >= 0 && v.lastRow < 0) || (v.firstColumn >= 0 && v.lastColumn < 0)) return extra(a[1]);
      if (v.firstColumn < 0 && v.lastColumn >= 0) {
        refuse("expecting (row,col)");
        return false;
      }
    } else {
      // "B:D" gives columns 1 to 3 with both rows -1; "2:4" gives rows 1 to 3 with both columns
      // -1.
      if (!parseA1Reference(first, v.firstColumn, v.firstRow, true)) return false;
      if (!parseA1Reference(second, v.lastColumn, v.lastRow, true)) return false;
    }
  } else {
    if (given == 3) return extra(a[2]);
    if (given == 4) {
      if (!isNumber(a[2])) return inconsistent(a[2]);
      v.firstRow = numberLessOne(a[0]);
      v.lastRow = numberLessOne(a[2]);
      // Arguments 1 and 3 are the columns, by number or letters: "2", "B", "4", "D" gives rows 1
      // to 3 and columns 1 to 3.
      for (const int32_t k : {1, 3}) {
        int32_t& column = k == 1 ? v.firstColumn : v.lastColumn;
        if (!readColumnArgument(a[k], column)) {
          threadErrorClear();
          return inconsistent(hasLetters(a[k]) ? a[0] : a[k]);
        }
      }
    } else if (given == 2) {
      v.firstRow = v.lastRow = numberLessOne(a[0]);
      if (!readColumnArgument(a[1], v.firstColumn)) {
        threadErrorClear();
        return inconsistent(hasLetters(a[1]) ? a[0] : a[1]);
      }
      v.lastColumn = v.firstColumn;
    } else {
      // A lone number is a whole row, so the columns stay -1.
      v.firstRow = v.lastRow = numberLessOne(a[0]);
    }
  }
  // An error already pending before the call also ends in false here, so callers must start with
  // none.
  if (threadErrorPending()) return false;
  // Columns and rows are swapped independently: "D2:B4" becomes columns 1 to 3, rows 1 to 3. The
  // tests for >= 0 keep a missing last part from moving into first place.
  if (!keepOrder) {
    if (v.firstColumn > v.lastColumn && v.lastColumn >= 0) std::swap(v.firstColumn, v.lastColumn);
    if (v.firstRow > v.lastRow && v.lastRow >= 0) std::swap(v.firstRow, v.lastRow);
  }
  return true;
}

}  // namespace tamrix
