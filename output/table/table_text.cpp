// Tables as plain text with "=" rules, wrapped text rows and the header
// lines of result tables.

#include "output/table/table_text.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/draw/font_metrics.h"
#include "platform/text/code_page.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// The screen's vertical resolution that text is measured at.
constexpr int32_t kScreenPixelsPerInch = 96;
constexpr std::u32string_view kRuleStart = U"==========";

// Lines are laid out in characters, whichever of the program's two forms
// (Windows-1252, UTF-8) each text is in: a UTF-8 cell of five letters takes
// five places, as a code page one does.
std::u32string charactersOf(std::string_view programText) {
  const std::string utf8 = platform::utf8OfProgramText(programText);
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out.push_back(byte);
      ++i;
    } else {
      // The call has to move i past the sequence it reads, since this branch has no step of its
      // own and the loop would not end.
      out.push_back(platform::nextUtf8CodePoint(utf8, i));
    }
  }
  return out;
}

// Overwrites without shifting what lies to the right, as it replaces as many characters as it puts
// in. A short line first grows with blanks: 3 characters at 8 in a line of 5 make it 11 long.
void place(std::u32string& line, size_t at, std::u32string_view text) {
  if (line.size() < at + text.size()) line.resize(at + text.size(), U' ');
  line.replace(at, text.size(), text);
}

std::u32string trimmedRight(std::u32string line) {
  while (!line.empty() && (line.back() == U' ' || line.back() == U'\t')) line.pop_back();
  return line;
}

}  // namespace

// Picks columns and rows, gives each column a start in characters, draws each row over a ground of
// blanks or rule signs, and turns the lines into bytes only at the end. The caller owns the
// result.
std::unique_ptr<TextObject> tableToTextObject(Table& table, int32_t c1, int32_t c2, int32_t r1, int32_t r2,
                                              bool withHeaders) {
  if (threadErrorPending()) return nullptr;
  const int32_t headerRow = table.settings().headerRow;
  std::vector<int32_t> columns;
  std::vector<int32_t> rows;
  const bool whole = c1 < 0 || c2 < 0 || r1 < 0 || r2 < 0;
  int32_t firstColumn = 0;
  int32_t lastColumn = table.columns() - 1;
  int32_t firstRow = table.settings().firstBodyRow;
  int32_t rowCount = table.rows();
  if (!whole) {
    firstColumn = c1;
    lastColumn = c2;
    rowCount = r2 - r1 + 1;
    firstRow = table.rowOfVisibleIndex(r1, 1);
  }
  // Column 0 is put ahead only when the range starts to its right, so it is not printed twice:
  // columns 3 to 5 become 0, 3, 4, 5.
  if (withHeaders && firstColumn > 0) columns.push_back(0);
  for (int32_t c = firstColumn; c <= lastColumn; ++c) columns.push_back(c);
  if (withHeaders && headerRow >= 0 && headerRow < firstRow) rows.push_back(headerRow);
  for (int32_t i = 0; i < rowCount; ++i) rows.push_back(firstRow + i);

  std::vector<int32_t> starts;
  int32_t width = 0;
  for (const int32_t c : columns) {
    // Widths of 100, 85 and 120 count as 10, 8 and 12 characters, which gives starts 0, 10 and 18
    // and a line width of 30.
    starts.push_back(width);
    width += table.columnWidth(c) / 10;
  }
  // Only the line width is capped, not the starts, so the row loop leaves out columns that start
  // at or beyond it.
  width = std::min(width, kTableTextMaxWidth);
  const std::u32string rule(static_cast<size_t>(std::max(width, 0)), U'=');

  std::unique_ptr<TextObject> text(
      TextObject::constructWithCapacity((table.visibleRowCount(1) + 2) * (width + 2)));
  if (text == nullptr) return nullptr;
  std::vector<std::u32string> lines;
  const auto append = [&](const std::u32string& line) { lines.push_back(trimmedRight(line)); };
  const std::u32string title = charactersOf(table.title().view());
  if (!title.empty()) {
    // A title of 11 characters over a width of 30 gets 9 blanks; one wider than the table starts
    // at the left edge.
    const int32_t pad = std::max(0, (width - static_cast<int32_t>(title.size())) / 2);
    append(std::u32string(static_cast<size_t>(pad), U' ') + title);
  }
  append(rule);

  for (size_t i = 0; i < rows.size() && !threadErrorPending(); ++i) {
    const int32_t r = rows[i];
    const uint16_t flags = table.rowFlags(r);
    if ((flags & (rowflag::kHidden | rowflag::kHiddenMode1)) != 0) continue;
    // Cells are drawn over this ground, so an empty cell in a rule row leaves the signs showing.
    // Spare blanks are trimmed when the line is added.
    std::u32string line =
        (flags & rowflag::kRule) != 0 ? rule : std::u32string(static_cast<size_t>(width + 10), U' ');
    for (size_t k = 0; k < columns.size(); ++k) {
      const int32_t c = columns[k];
      const int32_t t = table.columnWidth(c) / 10;
      const int32_t start = starts[k];
      if (start >= width) break;
      const cell* found = table.cellAt(c, r);
      if (found == nullptr) continue;
      if ((found->formatWord() & cellformat::kDoubleRule) != 0) {
        place(line, static_cast<size_t>(start), std::u32string(static_cast<size_t>(std::max(t, 0)), U'='));
        continue;
      }
      if (found->takesContent() && found->isEmpty()) continue;
      const vstring* shown = found->textForWidth(t);
      if (shown == nullptr) continue;
      const std::u32string cellText = trimmedRight(charactersOf(shown->view()));
      const auto length = static_cast<int32_t>(cellText.size());
      int32_t offset = 0;
      // Long text outside column 0 is centred between its column's start and the line's right end,
      // not within the column: width 60, start 10 and length 20 give offset 15, with 15 places
      // free on each side.
      if ((flags & rowflag::kLongText) != 0 && c != 0) {
        offset = std::max(0, (width - length - start) / 2);
      } else if (length < t) {
        // Text that fills or exceeds its column stays at the start and may run on until a later
        // cell overwrites it. For 4 characters in 10 places, bit 2 gives offset 6 and bit 4 gives
        // 3; bit 2 wins if both are set.
        const int32_t justification = found->justification();
        if ((justification & 2) != 0) {
          offset = t - length;
        } else if ((justification & 4) != 0) {
          offset = (t - length) / 2;
        }
      }
      place(line, static_cast<size_t>(start + offset), cellText);
    }
    append(line);
    if (r == headerRow) {
      const int32_t next = r + 1;
      bool ruled = next < table.rows() && (table.rowFlags(next) & rowflag::kRule) != 0;
      if (!ruled && next < table.rows()) {
        ruled = true;
        for (size_t k = 0; k < columns.size() && ruled; ++k) {
          ruled = (table.cellFormatWord(static_cast<int32_t>(k), next) & cellformat::kDoubleRule) != 0;
        }
      }
      if (!ruled) append(rule);
    }
  }
  if (lines.empty() || std::u32string_view(lines.back()).substr(0, kRuleStart.size()) != kRuleStart) append(rule);
  // The text is one program text: UTF-8 throughout where a character lies
  // beyond the code page, else the code page's bytes.
  std::vector<std::string> utf8Lines;
  utf8Lines.reserve(lines.size());
  // One character without a code page byte sends all lines out as UTF-8. This needs a pass of its
  // own, since such a character may stand in the last line.
  bool beyond = false;
  for (const std::u32string& line : lines) {
    std::string utf8;
    for (const char32_t c : line) {
      platform::appendUtf8(utf8, c);
      beyond = beyond || platform::cp1252ByteOf(c) < 0;
    }
    utf8Lines.push_back(std::move(utf8));
  }
  for (const std::string& line : utf8Lines) {
    text->appendLine(beyond ? line : platform::utf8ToCp1252(line));
  }
  return text;
}

// Each turn measures how much fits, backs up to a break place, writes the row and puts the rest
// behind an indent. The counter stays on the last row written, so the header writers add one
// themselves; an empty text writes nothing and leaves it alone.
void appendWrappedText(Table& table, int32_t& counter, const vstring& textIn) {
  const int32_t characters = table.columnsWidthSum(-1, false) / 10;
  const draw::FontSpec font = table.fontObject(kScreenPixelsPerInch, false, -1);
  const double average = draw::measureFontMetrics(font).averageCharWidth;
  const double limit = (characters - 1) * average;
  // A starting length with room for characters narrower than the average. At 60 characters the
  // limit is 59 average widths and the search starts at 95, then shrinks.
  const int32_t guess = characters * 3 / 2 + 5;
  // Cut in characters, never inside one; each row's text is a program text
  // of its own form again.
  std::u32string text = charactersOf(textIn.view());
  const auto programText = [](std::u32string_view part) {
    std::string utf8;
    for (const char32_t c : part) platform::appendUtf8(utf8, c);
    return platform::programTextOfUtf8(utf8);
  };
  bool continuation = false;
  while (!text.empty() && !threadErrorPending()) {
    const auto length = static_cast<int32_t>(text.size());
    int32_t n = std::min(length, guess);
    while (n > 0 && draw::measureTextWidth(font, programText(std::u32string_view(text).substr(
                                                     0, static_cast<size_t>(n)))) >= limit)
      --n;
    // Every row takes at least one character of the text itself (past the
    // continuation's blanks), so a table too narrow for any still ends.
    n = std::max(n, std::min(length, continuation ? kWrapIndent + 1 : 1));
    if (n >= length) {
      table.setText(0, counter, vstring(programText(text).c_str()), 0);
      return;
    }
    int32_t cut = n;
    // At most 15 places are tried, and the floor of 10 keeps a found break beyond a continuation's
    // eight blanks, so each row uses up text. For n = 40 these are 40 down to 26; if none allows a
    // break, the cut stays at 40.
    const int32_t floor = std::max(n - 15, 10);
    for (int32_t p = n; p > floor; --p) {
      // This character would open the next row; it exists because n is below the length here.
      // Blanks, tabs, *, +, - and / allow a break.
      const char32_t ch = text[static_cast<size_t>(p)];
      // Letters of any script hold as ASCII letters do: a word is not cut.
      const bool holds = (ch >= U'!' && ch <= U')') || ch == U',' || ch == U'.' || ch >= U'0';
      if (!holds) {
        cut = p;
        break;
      }
    }
    table.setText(0, counter,
                  vstring(programText(std::u32string_view(text).substr(0, static_cast<size_t>(cut))).c_str()), 0);
    ++counter;
    // Blanks at the break are dropped, while a sign such as - moves to the next row.
    size_t rest = static_cast<size_t>(cut);
    while (rest < text.size() && (text[rest] == U' ' || text[rest] == U'\t')) ++rest;
    // The rest is indented in place: GCC 12 misreads a short string moved
    // over it, or the temporary that + extends, as reaching out of bounds.
    text.replace(0, rest, static_cast<size_t>(kWrapIndent), U' ');
    continuation = true;
  }
}

void writeEstimationHeader(Table& table, ResultSample& sample, int32_t& counter, bool ruleAfter) {
  table.setText(0, counter, formatDateTimeStamp(0), 0);
  ++counter;
  vstring line("Sample: ");
  line.appendChars(std::string(sample.outputDescription().view()).c_str());
  appendWrappedText(table, counter, line);
  ++counter;
  const std::string count = "Included observations: " + std::to_string(sample.includedObservations());
  table.setText(0, counter, vstring(count.c_str()), 0);
  ++counter;
  if (ruleAfter) {
    table.isValidCell(0, counter, false);  // a dense table grows to the row
    table.showRow(counter);
    ++counter;
  }
}

void writeDateSampleHeader(Table& table, ResultSample& sample, int32_t& counter, bool ruleAfter) {
  if (threadErrorPending()) return;
  table.setText(0, counter, formatDateTimeStamp(0), 0);
  ++counter;
  for (const vstring& line : sample.adjustedSampleLines()) {
    if (threadErrorPending()) return;
    // The wrapping writes no row for an empty text, but the counter would still move on and leave
    // a gap.
    if (line.isEmpty()) continue;
    appendWrappedText(table, counter, line);
    ++counter;
  }
  if (ruleAfter) {
    table.isValidCell(0, counter, false);  // a dense table grows to the row
    table.showRow(counter);
    ++counter;
  }
}

// The table's own names for them.

std::unique_ptr<TextObject> Table::toTextObject(int32_t firstColumn, int32_t lastColumn,
                                                int32_t firstVisibleRow, int32_t lastVisibleRow,
                                                bool withHeaders) {
  return tableToTextObject(*this, firstColumn, lastColumn, firstVisibleRow, lastVisibleRow, withHeaders);
}

void Table::appendWrappedText(int32_t& counter, const vstring& text) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  tamrix::appendWrappedText(*this, counter, text);
}

void Table::writeEstimationHeader(ResultSample& sample, int32_t& counter, bool ruleAfter) {
  tamrix::writeEstimationHeader(*this, sample, counter, ruleAfter);
}

void Table::writeDateSampleHeader(ResultSample& sample, int32_t& counter, bool ruleAfter) {
  tamrix::writeDateSampleHeader(*this, sample, counter, ruleAfter);
}

}  // namespace tamrix
