#pragma once
// The case of names, keywords, option words, file extensions and the other
// words the program matches or writes in a fixed case: the ASCII letters
// alone change, every byte from 128 up stays as it is. The C library's
// toupper and tolower follow the user's locale (in Turkish the upper case of
// "i" is a dotted capital that no single byte holds, so "id" would become
// "iD"), and a byte-wise mapping by a code page's table would break the
// bytes of a text kept as UTF-8; neither is used for such words anywhere in
// the tree (scripts/owned-calls keeps them out). The code page's own table
// for user text is upperCase1252 in code_page.h.

#include <string>

namespace tamrix::textchars {

constexpr bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr char asciiUpper(char c) { return isAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char asciiLower(char c) { return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// The same for a byte held in an int, as a reader of bytes holds one (the
// end-of-input value and bytes from 128 up are returned unchanged).
constexpr int asciiUpperByte(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr int asciiLowerByte(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

inline void asciiUpperInPlace(std::string& text) {
  for (char& c : text) c = asciiUpper(c);
}
inline void asciiLowerInPlace(std::string& text) {
  for (char& c : text) c = asciiLower(c);
}

}  // namespace tamrix::textchars
