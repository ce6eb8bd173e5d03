#pragma once
// Small text helpers of the TRAMO/SEATS files and options (Windows-1252
// bytes; letters are cased the ASCII way, as the engines read them, with
// asciiUpperCopy and asciiLowerCopy of runtime/text/text_helpers.h).

#include <string>
#include <string_view>

namespace tamrix {

// The text without one pair of enclosing double quotes.
inline std::string unquoteOnce(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

}  // namespace tamrix
