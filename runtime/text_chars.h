#pragma once
// Character classes shared by the text operations of the runtime. A blank is
// any byte from 1 to 32; bytes from 128 up are text characters. The case and
// class tests of the C library in its "C" locale touch only ASCII; the case of
// ASCII letters is platform/text/ascii_case.h's.

#include "platform/text/ascii_case.h"

namespace tamrix::textchars {

inline bool isBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= 32;
}
inline bool isBlankOrEnd(char c) { return c == '\0' || isBlank(c); }
// White space as the C library's isspace sees it.
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isAsciiAlpha(char c) { return isAsciiUpper(c) || isAsciiLower(c); }
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || isAsciiDigit(c); }

}  // namespace tamrix::textchars
