// The expression lexer's reading of one token from a command text.

#include <algorithm>
#include <string_view>

#include "runtime/text/command.h"
#include "runtime/text/text_chars.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using textchars::isAsciiAlpha;
using textchars::isAsciiDigit;
using textchars::isBlank;

// Bytes from 128 up count as name characters, so a name with non-ASCII letters stays one token.
// The cast is needed because plain char may be signed, and such bytes would then compare as
// negative.
bool isNameStart(char c) {
  return isAsciiAlpha(c) || c == '_' || c == '@' || c == '$' || c == '!' ||
         static_cast<unsigned char>(c) >= 128;
}

bool isNameChar(char c) { return isNameStart(c) || isAsciiDigit(c) || c == '.' || c == '\\'; }

bool isTwoCharOperator(char a, char b) {
  return (a == '<' && (b == '=' || b == '>')) || (a == '>' && b == '=') ||
         (a == '=' && (b == '<' || b == '>' || b == '='));
}

// The end of a number from `p`: digits with an optional fraction and exponent.
size_t numberEnd(std::string_view t, size_t p) {
  while (p < t.size() && isAsciiDigit(t[p])) ++p;
  if (p < t.size() && t[p] == '.') {
    ++p;
    while (p < t.size() && isAsciiDigit(t[p])) ++p;
  }
  if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
    // The exponent is tried on a second cursor and taken only when a digit follows. "2e+5" is one
    // number, while "2e+x" gives "2" and leaves the "e" for the next token.
    size_t q = p + 1;
    if (q < t.size() && (t[q] == '+' || t[q] == '-')) ++q;
    if (q < t.size() && isAsciiDigit(t[q])) {
      p = q;
      while (p < t.size() && isAsciiDigit(t[p])) ++p;
    }
  }
  return p;
}

}  // namespace

void command::nextExpressionToken(vstring& out) {
  const std::string_view t = view();
  size_t p = static_cast<size_t>(std::max(0, std::min(readPosition_, length())));
  while (p < t.size() && isBlank(t[p])) ++p;
  // Keeps the position from before the clamping and the skipped blanks, not the start of the
  // token.
  previousPosition_ = readPosition_;
  const size_t start = p;
  if (p >= t.size()) {
    readPosition_ = static_cast<int32_t>(p);
    out.clear();
    return;
  }
  const char c = t[p];
  if (c == '"') {
    ++p;
    for (;;) {
      if (p >= t.size()) {
        // Without a closing quote the rest of the text is still returned as the token, so only the
        // error tells the caller.
        threadErrorSet(102);
        break;
      }
      if (t[p] == '"') {
        // A doubled quote does not close the text, and both characters stay in the token.
        if (p + 1 < t.size() && t[p + 1] == '"') {
          p += 2;
          continue;
        }
        ++p;
        break;
      }
      ++p;
    }
  } else if (isAsciiDigit(c) || (c == '.' && p + 1 < t.size() && isAsciiDigit(t[p + 1]))) {
    p = numberEnd(t, p);
  } else if (isNameStart(c)) {
    while (p < t.size() && isNameChar(t[p])) ++p;
  } else if (p + 1 < t.size() && isTwoCharOperator(c, t[p + 1])) {
    p += 2;
  } else {
    ++p;
  }
  readPosition_ = static_cast<int32_t>(p);
  out.assignView(t.substr(start, p - start));
}

}  // namespace tamrix
