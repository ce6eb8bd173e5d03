/*
 * Changes the case of ASCII letters, compares texts without regard to that case, trims blanks and
 * splits lists, all on std::string_view input. Each question about blanks goes through isBlankIn
 * with the caller's set, so trimming, blank tests and splitting agree on what a blank is. The
 * trimming functions that return strings copy the result of those that return views, and a view
 * stays usable only as long as the caller's characters do. Nothing here keeps state between calls.
 */
#include "runtime/text/text_helpers.h"

#include "runtime/text_chars.h"

namespace tamrix {

bool isBlankIn(char c, BlankSet blanks) {
  switch (blanks) {
    case BlankSet::kSpace: return c == ' ';
    case BlankSet::kSpaceTab: return c == ' ' || c == '\t';
    case BlankSet::kSpaceTabLine: return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    case BlankSet::kSpaceTabReturn: return c == ' ' || c == '\t' || c == '\r';
    case BlankSet::kCSpace: return textchars::isCSpace(c);
    // char may be signed, and then a byte such as 0xE9 is negative and would pass as a blank; as
    // unsigned char it is 233 and does not.
    case BlankSet::kUpToSpace: return static_cast<unsigned char>(c) <= ' ';
    case BlankSet::kUpToSpaceOrDelete: return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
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

namespace {

// The letters outside double quotes through `change`; quoted text as it is.
std::string caseOutsideQuotes(std::string_view text, char (*change)(char)) {
  std::string out(text);
  bool quoted = false;
  for (char& c : out) {
    if (c == '"')
      quoted = !quoted;
    else if (!quoted)
      c = change(c);
  }
  return out;
}

}  // namespace

std::string asciiUpperOutsideQuotes(std::string_view text) { return caseOutsideQuotes(text, textchars::asciiUpper); }

std::string asciiLowerOutsideQuotes(std::string_view text) { return caseOutsideQuotes(text, textchars::asciiLower); }

bool asciiEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (textchars::asciiLower(a[i]) != textchars::asciiLower(b[i])) return false;
  }
  return true;
}

bool asciiStartsWithNoCase(std::string_view text, std::string_view head) {
  return text.size() >= head.size() && asciiEqualsNoCase(text.substr(0, head.size()), head);
}

bool asciiEndsWithNoCase(std::string_view text, std::string_view tail) {
  // The size test comes first: with a longer tail the unsigned subtraction would wrap to a huge
  // position, and substr would throw.
  return text.size() >= tail.size() && asciiEqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

std::string_view trimmedRightView(std::string_view text, BlankSet blanks) {
  size_t b = text.size();
  while (b > 0 && isBlankIn(text[b - 1], blanks)) --b;
  return text.substr(0, b);
}

std::string trimmedRightText(std::string_view text, BlankSet blanks) {
  return std::string(trimmedRightView(text, blanks));
}

std::string_view trimmedView(std::string_view text, BlankSet blanks) {
  size_t a = 0;
  size_t b = text.size();
  while (a < b && isBlankIn(text[a], blanks)) ++a;
  while (b > a && isBlankIn(text[b - 1], blanks)) --b;
  return text.substr(a, b - a);
}

std::string trimmedText(std::string_view text, BlankSet blanks) { return std::string(trimmedView(text, blanks)); }

bool isBlankText(std::string_view text, BlankSet blanks) {
  for (const char c : text) {
    if (!isBlankIn(c, blanks)) return false;
  }
  return true;
}

std::vector<std::string> splitList(std::string_view text, const ListSplitRules& rules) {
  std::vector<std::string> items;
  const auto add = [&](std::string_view item) {
    // Separator lists keep empty items, so "a,,b" gives three; with blanks as separators an empty
    // piece only means two blanks in a row, or one at an end, and is left out.
    if (!rules.blankSeparated) {
      items.push_back(trimmedText(item, rules.blanks));
    } else if (!item.empty()) {
      items.emplace_back(item);
    }
  };
  const auto splitsAt = [&](char c) {
    return rules.blankSeparated ? isBlankIn(c, rules.blanks) : c == rules.separator;
  };
  int32_t depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && (depth > 0 || rules.strayParenthesis != StrayParenthesis::kIgnored)) --depth;
    const bool outside =
        depth == 0 || (depth < 0 && rules.strayParenthesis == StrayParenthesis::kKeepsSplitting);
    // With limit 2, "a,b,c" splits at the first comma (0 + 1 < 2) but not at the second (1 + 1 < 2
    // fails), so the last item is "b,c".
    if (outside && splitsAt(c) && static_cast<int32_t>(items.size()) + 1 < rules.limit) {
      add(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (!rules.dropOpenLastItem || (!quoted && depth == 0)) add(text.substr(start));
  // With a separator character, an empty text still yields one empty item, which this step removes
  // on request.
  if (rules.noItemsFromBlank && items.size() == 1 && items[0].empty()) items.clear();
  return items;
}

}  // namespace tamrix
