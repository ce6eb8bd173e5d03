#pragma once
// A read position in a text of known length, shared by the scanners of the
// runtime (numbers, dates, calendar texts). The texts they read come with a
// length, or with a negative length when they end at a NUL.

#include <cstdint>
#include <cstring>

#include "runtime/text_chars.h"

namespace tamrix::textcursor {

// Text with a known end; reads outside it give NUL.
struct Cursor {
  const char* text;
  int32_t length;
  int32_t pos = 0;

  char at(int32_t k) const { return (k >= 0 && k < length) ? text[k] : '\0'; }
  char peek() const { return at(pos); }
  void skipBlanks() {
    while (pos < length && textchars::isBlank(text[pos])) ++pos;
  }
  bool onlyBlanksLeft() const {
    for (int32_t k = pos; k < length; ++k) {
      if (!textchars::isBlank(text[k])) return false;
    }
    return true;
  }
};

// The length of a text: `length` itself, or up to the NUL when it is negative;
// 0 for no text.
inline int32_t textLength(const char* text, int32_t length) {
  if (text == nullptr) return 0;
  return length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
}

// A cursor at the start of a text; no text reads as the empty text.
inline Cursor cursorOver(const char* text, int32_t length) {
  return Cursor{text == nullptr ? "" : text, textLength(text, length)};
}

}  // namespace tamrix::textcursor
