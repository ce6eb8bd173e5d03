/*
 * Turns the calls of a tabulation's layout into direct changes of one Table, which it refers to
 * and does not own. It keeps no position of its own; the caller names the row and column.
 */
#include "output/table/tabulation_table_sink.h"

#include <string>

#include "output/table/table.h"
#include "runtime/text/vstring.h"

namespace tamrix {

void TableTabulationSink::setText(int32_t column, int32_t row, std::string_view text, uint32_t code) {
  table_.setCellTextCopy(column, row, vstring(std::string(text).c_str()), code);
}

void TableTabulationSink::setNumber(int32_t column, int32_t row, double value, double numberFormat,
                                    uint32_t code) {
  table_.setNumberJustified(column, row, value, numberFormat, code);
}

uint32_t TableTabulationSink::formatWord(int32_t column, int32_t row) {
  // Zero stands for a cell that is not valid, so its format is not read.
  if (!table_.isValidCell(column, row, false)) return 0;
  return table_.cellFormatWord(column, row);
}

void TableTabulationSink::setFormatWord(int32_t column, int32_t row, uint32_t word) {
  table_.setFormatWord(column, row, word);
}

int32_t TableTabulationSink::appendWrappedText(int32_t column, int32_t row, std::string_view text) {
  // Breaks at the last blank that keeps a line within the width; a word
  // longer than the width stands on a line of its own.
  int32_t lines = 0;
  const auto width = static_cast<size_t>(wrapWidth_ > 0 ? wrapWidth_ : 1);
  while (!text.empty()) {
    size_t cut = text.size();
    if (cut > width) {
      // One character past the width is searched too, so a blank right after a full line counts:
      // with width 10, "abcdefghij kl" is cut at 10. A blank at 0 would take nothing off, so the
      // width is used instead.
      const size_t blank = text.substr(0, width + 1).rfind(' ');
      cut = (blank == std::string_view::npos || blank == 0) ? width : blank;
    }
    table_.setCellTextCopy(column, row + lines, vstring(std::string(text.substr(0, cut)).c_str()), 0);
    ++lines;
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

void TableTabulationSink::setRowFlags(int32_t row, uint16_t flags) {
  // New flags are added to those already set; rows outside the table are ignored.
  if (row >= 0 && row < table_.rows())
    table_.setRowFlags(row, static_cast<uint16_t>(table_.rowFlags(row) | flags));
}

}  // namespace tamrix
