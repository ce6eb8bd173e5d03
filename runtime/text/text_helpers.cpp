#include "runtime/text/text_helpers.h"

#include "runtime/text/text_chars.h"

namespace tamrix {

bool isBlankIn(char c, BlankSet blanks) {
  switch (blanks) {
    case BlankSet::kSpace: return c == ' ';
    case BlankSet::kSpaceTab: return c == ' ' || c == '\t';
    case BlankSet::kCSpace: return textchars::isCSpace(c);
    case BlankSet::kUpToSpace: return static_cast<unsigned char>(c) <= ' ';
    case BlankSet::kTextBlank: return textchars::isBlank(c);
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

std::vector<std::string> splitList(std::string_view text, const ListSplitRules& rules) {
  std::vector<std::string> items;
  int32_t depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == rules.separator && depth == 0 && static_cast<int32_t>(items.size()) + 1 < rules.limit) {
      items.push_back(trimmedText(text.substr(start, i - start), rules.blanks));
      start = i + 1;
    }
  }
  items.push_back(trimmedText(text.substr(start), rules.blanks));
  if (rules.noItemsFromBlank && items.size() == 1 && items[0].empty()) items.clear();
  return items;
}

}  // namespace tamrix
