/*
 * Rewrites three foreign layout notations as text in the format statement language, without
 * weighing what the result means. The Fortran path is a recursive descent: run() enters group(),
 * which calls item() for each entry, and item() calls group() again for nested parentheses; all of
 * them share one read position, one output string and the current sign setting. The C and rformat
 * paths are single left-to-right loops that write an item as soon as it is parsed. Malformed input
 * ends in an exception through syntaxError(), so no partial result is returned.
 */
#include "dataset/raw/format_translation.h"

#include <algorithm>
#include <cctype>

#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"

namespace tamrix::dataset {
namespace {

// Deeper than any statement needs; it bounds the translator's recursion.
constexpr int32_t kMostGroupDepth = 64;

// Declared noreturn so that a switch branch or function that ends in a refusal needs no break or
// return after it.
[[noreturn]] void syntaxError(const std::string& text) {
  throw db_exception::with_whole_text(kErrorSyntaxDetail, text);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters: isalpha is undefined for negative values, which bytes above 127 are where char
// is signed.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Decimal digits at `at` rewritten without leading zeros; false when none.
bool copyNumber(std::string_view text, size_t& at, std::string& out) {
  // On false neither `at` nor `out` has changed. Digits are appended to what `out` already holds
  // and stay text, so no number is too long here. "007" gives "7" and "000" gives "0".
  if (at >= text.size() || !isDigit(text[at])) return false;
  while (at + 1 < text.size() && text[at] == '0' && isDigit(text[at + 1])) ++at;
  while (at < text.size() && isDigit(text[at])) out += text[at++];
  return true;
}

// Good for one run, because the read position and output are not reset. It keeps a view of the
// statement, whose text must outlive it.
class fortran_translator {
 public:
  fortran_translator(std::string_view statement, bool reading) : text_(statement), writing_(!reading) {}

  std::string run() {
    skipBlanks();
    group(0);
    skipBlanks();
    // Text can remain here after the outer group has closed, as in "(I4) I5", or when a ')' ends a
    // list that never had a '('.
    if (!atEnd()) {
      if (peek() == ')') syntaxError("mismatched parentheses in fortran format statement");
      unexpected();
    }
    return out_;
  }

 private:
  // Gives NUL past the end, so callers can compare characters without a bounds check.
  char peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  bool atEnd() const { return at_ >= text_.size(); }
  void skipBlanks() {
    while (!atEnd() && isBlankIn(peek(), BlankSet::kSpaceTab)) ++at_;
  }
  [[noreturn]] void unexpected() const {
    // Reached at the end when a count has nothing after it, as in "(3": item() then sees the NUL
    // of peek().
    if (atEnd()) syntaxError("fortran format string ends unexpectedly");
    syntaxError(std::string("unexpected character '") + peek() + "' in fortran format string");
  }

  // Translates one list of items. The parentheses can be missing only at the outermost level,
  // since item() calls this with '(' at the read position.
  void group(int32_t depth) {
    if (depth > kMostGroupDepth) syntaxError("too many nested parentheses in fortran format statement");
    const bool opened = peek() == '(';
    if (opened) {
      out_ += '(';
      ++at_;
    }
    skipBlanks();
    bool first = true;
    bool wroteAny = false;
    while (!atEnd() && peek() != ')') {
      if (!first) {
        // The comma is optional in the input but written in the output: "I4 F8.2" gives "I4,F8.2".
        // One comma at most is taken, so a second one reaches item() and is refused.
        if (peek() == ',') ++at_;
        skipBlanks();
        // A comma right before the end of the list is dropped: "(I4,)" gives "(I4)".
        if (atEnd() || peek() == ')') break;
      }
      first = false;
      // The comma before an item is written only once the item writes
      // something, so the blank and sign controls leave no empty items.
      const size_t mark = out_.size();
      if (wroteAny) out_ += ',';
      const size_t start = out_.size();
      item(depth);
      if (out_.size() == start) {
        // Takes back the comma too. In "(I4,BN,F8.2)" the output grows to "(I4,", returns to "(I4"
        // after BN, then becomes "(I4,F8.2)".
        out_.resize(mark);
      } else {
        wroteAny = true;
      }
      skipBlanks();
    }
    if (opened) {
      if (peek() != ')') syntaxError("mismatched parentheses in fortran format statement");
      out_ += ')';
      ++at_;
    }
  }

  // Translates one item and either moves the read position or throws, which is what keeps the loop
  // in group() finite.
  void item(int32_t depth) {
    const char c = peek();
    if (c == '(') {
      group(depth + 1);
      return;
    }
    if (isDigit(c)) {
      std::string count;
      (void)copyNumber(text_, at_, count);
      // A scale factor such as 1P is refused here, before its digits could be taken for a repeat
      // count.
      if (textchars::asciiUpper(peek()) == 'P')
        syntaxError("precision option 'kP' not supported in fortran format statement");
      // The star of a repeat such as "3*F8.2" is left out, giving "3F8.2".
      if (peek() == '*') ++at_;
      skipBlanks();
      out_ += count;
      const size_t start = out_.size();
      // The item after the count is parsed by the same method, so a count can stand before a
      // field, a group or a skip.
      item(depth);
      // A count before a control that writes nothing goes with it.
      if (out_.size() == start) out_.resize(start - count.size());
      return;
    }
    if (c == '\'') {
      literal();
      return;
    }
    if (c == '/') {
      while (peek() == '/') {
        out_ += '/';
        ++at_;
      }
      return;
    }
    switch (textchars::asciiUpper(c)) {
      case 'A':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
      case 'I':
      case 'O':
      case 'L': field(c); return;
      case 'B':
        ++at_;
        if (textchars::asciiUpper(peek()) == 'N' || textchars::asciiUpper(peek()) == 'Z') ++at_;
        return;
      case 'S':
        ++at_;
        // S and SS both end the effect of an earlier SP. The setting follows the order of the text
        // and is not restored when a group closes.
        signPlus_ = false;
        if (textchars::asciiUpper(peek()) == 'S') {
          ++at_;
        } else if (textchars::asciiUpper(peek()) == 'P') {
          ++at_;
          signPlus_ = true;
        }
        return;
      case 'T': {
        out_ += c;
        ++at_;
        if (textchars::asciiUpper(peek()) == 'L' || textchars::asciiUpper(peek()) == 'R') out_ += text_[at_++];
        if (!copyNumber(text_, at_, out_)) syntaxError("missing column count after T, TL or TR");
        return;
      }
      case 'X':
        out_ += c;
        ++at_;
        (void)copyNumber(text_, at_, out_);
        return;
      case 'Z': syntaxError("hexadecimal edit descriptor 'Z' not supported in fortran format statement");
      default: unexpected();
    }
  }

  // Copies the literal with its quotes. A doubled quote does not end it and stays doubled in the
  // output.
  void literal() {
    const size_t start = at_++;
    for (;;) {
      if (atEnd()) syntaxError("mismatched quotes in fortran format statement");
      if (peek() == '\'') {
        if (peek(1) == '\'') {
          at_ += 2;
          continue;
        }
        ++at_;
        break;
      }
      ++at_;
    }
    out_ += text_.substr(start, at_ - start);
  }

  void field(char letter) {
    ++at_;
    const char up = textchars::asciiUpper(letter);
    out_ += up == 'D' ? (letter == 'd' ? 'e' : 'E') : letter;
    // With SP in force while writing, F8.2 becomes "F+8.2"; text and logical fields take no sign.
    if (signPlus_ && writing_ && up != 'A' && up != 'L') out_ += '+';
    if (!copyNumber(text_, at_, out_))
      syntaxError(std::string("missing field width after '") + letter + "' in fortran format statement");
    if (peek() == '.') {
      out_ += '.';
      ++at_;
      (void)copyNumber(text_, at_, out_);
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  std::string out_;
  bool signPlus_ = false;
  bool writing_ = false;
};

}  // namespace

std::string translate_fortran_format(std::string_view statement, bool reading) {
  return fortran_translator(statement, reading).run();
}

// The result has no enclosing parentheses. With "%d %f" the blank is skipped when reading, giving
// "i,f", but is a literal when writing, giving "i,' ',f.6".
std::string translate_c_format(std::string_view format, bool reading) {
  std::string out;
  bool comma = false;
  const auto addItem = [&](const std::string& item) {
    if (comma) out += ',';
    out += item;
    comma = true;
  };
  // Matches the two characters backslash and n, not a newline byte.
  const auto isLineBreak = [&](size_t i) {
    return i + 1 < format.size() && format[i] == '\\' && format[i + 1] == 'n';
  };
  size_t at = 0;
  while (at < format.size()) {
    if (reading && isBlankIn(format[at], BlankSet::kSpaceTab)) {
      ++at;
      continue;
    }
    if (isLineBreak(at)) {
      out += '/';
      // A slash separates by itself, so no comma goes on either side: "%d\n%f" reads as "i/f".
      comma = false;
      at += 2;
      continue;
    }
    // A '%' at the very end also comes here and is refused for its missing type; "%%" is left to
    // the literal branch.
    if (format[at] == '%' && (at + 1 >= format.size() || format[at + 1] != '%')) {
      ++at;
      bool left = false, plus = false, blank = false, alternate = false, zero = false;
      for (; at < format.size(); ++at) {
        const char f = format[at];
        if (f == '-') {
          left = true;
        } else if (f == '+') {
          plus = true;
        } else if (f == ' ') {
          blank = true;
        } else if (f == '#') {
          alternate = true;
        } else if (f == '0') {
          // Zeros before the width are taken as this flag, so "%08.2f" has the width "8" and gives
          // "f08.2".
          zero = true;
        } else {
          break;
        }
      }
      std::string width, precision;
      bool hasPrecision = false;
      const auto star = [&] {
        if (at < format.size() && format[at] == '*')
          syntaxError("width or precision of '*' not supported in C format specification");
      };
      star();
      (void)copyNumber(format, at, width);
      if (at < format.size() && format[at] == '.') {
        ++at;
        hasPrecision = true;
        star();
        (void)copyNumber(format, at, precision);
      }
      if (at >= format.size() || !isLetter(format[at]))
        syntaxError("type specifier not found after '%' in C format speficication");
      // The first letter is taken as the type, so a length modifier as in "%ld" is refused as an
      // unsupported type.
      const char letter = format[at++];
      const bool isUpper = textchars::isAsciiUpper(letter);
      char written = 0;
      switch (textchars::asciiLower(letter)) {
        case 'd':
        case 'u': written = isUpper ? 'I' : 'i'; break;
        case 'e':
        case 'f': written = letter; break;
        case 'g': written = alternate ? (isUpper ? 'Z' : 'z') : letter; break;
        case 'i':
        case 'o':
        case 'x': written = letter; break;
        case 's': written = isUpper ? 'A' : 'a'; break;
        default:
          syntaxError(std::string("unrecognized or unsupported type '") + letter +
                      "' in C format speficication");
      }
      const char kind = textchars::asciiLower(letter);
      // printf's default of six decimals is written out. A bare point, as in "%8.f", counts as a
      // given precision and stays "f8.".
      if ((kind == 'e' || kind == 'f' || kind == 'g') && !hasPrecision && !reading) {
        hasPrecision = true;
        precision = "6";
      }
      std::string item(1, written);
      if (left) item += '-';
      if (kind != 's') {
        // As in C, the plus flag wins over the blank flag.
        if (plus) {
          item += '+';
        } else if (blank) {
          item += ' ';
        }
        if (alternate) item += '#';
        if (zero) item += '0';
      }
      item += width;
      if (hasPrecision) item += "." + precision;
      addItem(item);
      continue;
    }
    // A literal: up to the next conversion or line break, or a blank when reading.
    std::string literal = "'";
    // The checks before this loop ensure that it takes at least one character, so the outer loop
    // moves on.
    while (at < format.size() && !isLineBreak(at) && !(reading && isBlankIn(format[at], BlankSet::kSpaceTab))) {
      const char c = format[at];
      if (c == '%') {
        if (at + 1 < format.size() && format[at + 1] == '%') {
          literal += '%';
          at += 2;
          continue;
        }
        break;
      }
      if (c == '\\' && at + 1 < format.size() && (format[at + 1] == 't' || format[at + 1] == 'T')) {
        literal += '\t';
        at += 2;
        continue;
      }
      // A quote inside a literal is doubled: "it's" gives "'it''s'".
      if (c == '\'') literal += '\'';
      literal += c;
      ++at;
    }
    literal += '\'';
    addItem(literal);
  }
  return out;
}

std::string translate_rformat(std::string_view specification, std::string& names, int32_t& count) {
  std::string out = "(";
  names.clear();
  count = 0;
  // Zero lets a first field at column 1 go without a T item.
  int64_t previousEnd = 0;
  // Needed beside `names`, which is still empty after a first field without a name: "1-5 b 7" must
  // give ",b" so that names stay in step with fields.
  bool firstField = true;
  size_t at = 0;
  const std::string_view s = specification;
  const auto peek = [&] { return at < s.size() ? s[at] : '\0'; };
  const auto skipBlanks = [&] {
    while (at < s.size() && isBlankIn(s[at], BlankSet::kSpaceTab)) ++at;
  };
  const auto readNumber = [&](int64_t& value) {
    if (!isDigit(peek())) return false;
    // Digits past INT32_MAX are still consumed but the value stays there, which keeps the 64-bit
    // product from overflowing.
    value = 0;
    while (isDigit(peek())) value = std::min<int64_t>(value * 10 + (s[at++] - '0'), INT32_MAX);
    return true;
  };
  skipBlanks();
  while (at < s.size()) {
    if (count > 0) out += ',';
    ++count;
    if (peek() == '/') {
      out += '/';
      ++at;
    } else {
      std::string name;
      // A '$' touching the name belongs to it, so the text mark needs a blank before it: "b $
      // 7-10" is a text field b, while "b$ 7-10" is an unmarked field named "b$".
      if (isLetter(peek()) || peek() == '_') {
        while (isLetter(peek()) || isDigit(peek()) || peek() == '_' || peek() == '$') name += s[at++];
        skipBlanks();
      }
      char mark = 0;
      if (peek() == '$' || peek() == '#') {
        mark = s[at++];
        skipBlanks();
      }
      int64_t start = 0;
      if (!readNumber(start)) {
        if (at >= s.size()) syntaxError("start column not found in rformat specification");
        syntaxError(std::string("unexpected character '") + peek() + "' in rformat specification");
      }
      // A lone column is a field of width 1.
      int64_t end = start;
      skipBlanks();
      if (peek() == '-') {
        ++at;
        skipBlanks();
        if (!readNumber(end))
          syntaxError(std::string("unexpected character '") + (at < s.size() ? std::string(1, s[at]) : "") +
                      "' when expecting end column in rformat specification");
        skipBlanks();
      }
      int64_t decimals = -1;
      if (peek() == '.') {
        ++at;
        // A point without digits means zero decimals: "12-15." gives "F4.0".
        if (!readNumber(decimals)) decimals = 0;
        // Decimals make the field numeric even when it was marked '$'.
        mark = '#';
      }
      // Both ends are included, so 7-10 is 4 columns wide.
      const int64_t width = end - start + 1;
      if (width < 1)
        syntaxError("end column before start column (" + std::to_string(start) + "-" + std::to_string(end) +
                    ") in rformat specification");
      // After a field ending at 5, one starting at 6 needs no T, while one starting at 7 gets
      // "T7,".
      if (start != previousEnd + 1) out += "T" + std::to_string(start) + ",";
      out += mark == '$' ? 'A' : mark == '#' ? 'F' : 'W';
      out += std::to_string(width);
      if (decimals >= 0) out += "." + std::to_string(decimals);
      previousEnd = end;
      if (!firstField) names += ',';
      names += name;
      firstField = false;
    }
    skipBlanks();
    if (peek() == ',') ++at;
    skipBlanks();
  }
  out += ')';
  return out;
}

}  // namespace tamrix::dataset
