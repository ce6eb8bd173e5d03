/*
 * Validates and applies rename patterns by splitting the text at white space and reading the words
 * two by two. isValidRenameSpec checks a whole text, while renameByPatterns does no such check
 * itself and tries the pairs in order until one yields a name.
 */
#include "import/merge/rename_patterns.h"

#include <cctype>
#include <vector>

#include "platform/text/ascii_case.h"
#include "runtime/text/wildcard_pattern.h"

namespace tamrix {
namespace {

// The views point into `text`, which must outlive them.
std::vector<std::string_view> wordViews(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    const size_t start = i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

bool isPatternCharacter(char c) {
  // The cast matters: isalnum is undefined for negative char values.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '$' || c == '*' || c == '?' || c == '_';
}

bool sameName(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && (!ignoreCase || textchars::asciiUpperByte(x) != textchars::asciiUpperByte(y))) return false;
  }
  return true;
}

}  // namespace

bool isValidRenameSpec(std::string_view text) {
  const std::vector<std::string_view> patterns = wordViews(text);
  if (patterns.size() % 2 != 0) return false;
  for (const std::string_view p : patterns)
    for (const char c : p)
      if (!isPatternCharacter(c)) return false;
  for (size_t i = 0; i < patterns.size(); i += 2)
    if (!wildcardPatternsCorrespond(patterns[i], patterns[i + 1])) return false;
  return true;
}

bool renameByPatterns(std::string& out, std::string_view name, std::string_view renameText,
                      std::string_view exclusions, bool ignoreCase) {
  out.clear();
  for (const std::string_view excluded : wordViews(exclusions))
    if (sameName(name, excluded, ignoreCase)) return false;
  const std::vector<std::string_view> patterns = wordViews(renameText);
  // An odd last word is ignored, so `a b c` uses only the pair `a b`.
  for (size_t i = 0; i + 1 < patterns.size(); i += 2) {
    if (!wildcardMatch(name, patterns[i], ignoreCase)) continue;
    // A pair that matches but gives no name does not end the search; the next pair is tried, and
    // `out` is cleared after the last.
    if (applyWildcardPatterns(out, name, patterns[i], patterns[i + 1], ignoreCase)) return true;
  }
  out.clear();
  return false;
}

}  // namespace tamrix
