/*
 * Runs a four-state scan over a record's text and tells whether its end falls inside a quoted
 * field, keeping the state in the caller's quote_scan so that a record taken piece by piece goes
 * on where the last call stopped.
 */
#include "dataset/raw/quoted_fields.h"

namespace tamrix::dataset {
namespace {

bool isIn(const std::string& set, char c) {
  for (const char member : set)
    if (member == c) return true;
  return false;
}

}  // namespace

quote_end scan_quoted_fields(std::string_view text, size_t from, quote_scan& scan, const std::string& blanks,
                             const std::string& delimiters, const std::string& quotes) {
  size_t pos = from;
  const size_t to = text.size();
  while (pos < to) {
    switch (scan.state) {
      case quote_scan::kFieldStart:
        while (pos < to && isIn(blanks, text[pos])) ++pos;
        if (pos < to && isIn(quotes, text[pos])) {
          scan.quote = text[pos++];
          scan.state = quote_scan::kQuoted;
        } else {
          scan.state = quote_scan::kRest;
        }
        break;
      case quote_scan::kQuoted:
        if (text[pos] != scan.quote) {
          ++pos;
        } else if (pos + 1 < to && text[pos + 1] == scan.quote) {
          pos += 2;
        } else {
          ++pos;
          scan.state = quote_scan::kClosed;
        }
        break;
      case quote_scan::kClosed:
        // Just a field that crossed a line break is held to this rule: for "ab"x the scan then
        // returns kBroken, whereas on a single line the x is passed over in kRest up to the next
        // delimiter.
        if (scan.after_break) {
          while (pos < to && isIn(blanks, text[pos])) ++pos;
          if (pos < to && !isIn(delimiters, text[pos])) return quote_end::kBroken;
          scan.after_break = false;
        }
        scan.state = quote_scan::kRest;
        break;
      case quote_scan::kRest:
        while (pos < to && !isIn(delimiters, text[pos])) ++pos;
        if (pos < to) {
          ++pos;
          scan.state = quote_scan::kFieldStart;
        }
        break;
    }
  }
  return scan.state == quote_scan::kQuoted ? quote_end::kInside : quote_end::kOutside;
}

}  // namespace tamrix::dataset
