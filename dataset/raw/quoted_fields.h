#pragma once
// Where the text of a delimited record stands with respect to its quoted
// fields: a quote at a field's start (after blanks) opens a quoted field,
// a quote written twice inside it is one quote, and the next single quote
// closes it. The record reader and the layout guesser ask it whether a
// line ends inside a quoted field, so that the line break belongs to the
// field and the next line goes on with the record. A field that crossed a
// line break must end (blanks, then a delimiter or the end) right after its
// closing quote; other text there says the opening quote was no field's
// opening, and the line stays a record of its own.

#include <string>
#include <string_view>

namespace tamrix::dataset {

struct quote_scan {
  enum State { kFieldStart, kQuoted, kClosed, kRest };
  State state = kFieldStart;
  char quote = 0;
  // A line break was crossed inside the field being scanned.
  bool after_break = false;
};

enum class quote_end { kOutside, kInside, kBroken };

// Scans text[from, size) on from the state `scan` left.
quote_end scan_quoted_fields(std::string_view text, size_t from, quote_scan& scan, const std::string& blanks,
                             const std::string& delimiters, const std::string& quotes);

}  // namespace tamrix::dataset
