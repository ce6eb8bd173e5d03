#include "runtime/text/text_helpers.h"

#include "runtime/text/text_chars.h"

namespace tamrix {

bool isBlankIn(char c, BlankSet blanks) {
  switch (blanks) {
    case BlankSet::kSpace: return c == ' ';
    case BlankSet::kSpaceTab: return c == ' ' || c == '\t';
    case BlankSet::kCSpace: return textchars::isCSpace(c);
    case BlankSet::kUpToSpace: return static_cast<unsigned char>(c) <= ' ';
  }
  return false;
}

std::string asciiUpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = textchars::asciiUpper(c);
  return out;
}

std::string asciiLowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = textchars::asciiLower(c);
  return out;
}

std::string trimmedText(std::string_view text, BlankSet blanks) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && isBlankIn(text[a], blanks)) ++a;
  while (b > a && isBlankIn(text[b - 1], blanks)) --b;
  return std::string(text.substr(a, b - a));
}

bool isBlankText(std::string_view text, BlankSet blanks) {
  for (const char c : text) {
    if (!isBlankIn(c, blanks)) return false;
  }
  return true;
}

}  // namespace tamrix
