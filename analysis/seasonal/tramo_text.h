#pragma once
// Small text helpers of the TRAMO/SEATS files and options (Windows-1252
// bytes; letters are cased the ASCII way, as the engines read them).

#include <cctype>
#include <string>
#include <string_view>

namespace tamrix {

inline std::string lowerCopy(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

inline std::string upperCopy(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string trimCopy(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The text without one pair of enclosing double quotes.
inline std::string unquoteOnce(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

}  // namespace tamrix
