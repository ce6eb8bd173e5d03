#pragma once
// Character classes shared by the text operations of the runtime. A blank is
// any byte from 1 to 32; bytes from 128 up are text characters. The case and
// class tests of the C library in its "C" locale touch only ASCII.

namespace tamrix::textchars {

inline bool isBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= 32;
}
inline bool isBlankOrEnd(char c) { return c == '\0' || isBlank(c); }
// White space as the C library's isspace sees it.
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool isAsciiAlpha(char c) { return isAsciiUpper(c) || isAsciiLower(c); }
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || isAsciiDigit(c); }
inline char asciiUpper(char c) { return isAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
inline char asciiLower(char c) { return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace tamrix::textchars
