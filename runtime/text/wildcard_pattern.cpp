/*
 * Ties the shared matcher to the code page's upper-case rule: each entry point turns its
 * ignoreCase flag into a fold function or null and passes the work on, and the first-word forms
 * cut both texts before they match.
 */
#include "runtime/text/wildcard_pattern.h"

#include "runtime/text/case_rules.h"

namespace tamrix {
namespace {

constexpr size_t kMaxFirstWord = 128;

WildcardFold codePageFold(bool ignoreCase) { return ignoreCase ? upperCaseChar : nullptr; }

// Leading blanks are not skipped: a text that starts with one gives an empty word, which only an
// empty pattern or one made of stars matches.
std::string_view firstWord(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && n<kMaxFirstWord&& static_cast<unsigned char>(text[n])> 32) ++n;
  return text.substr(0, n);
}

}  // namespace

bool wildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase) {
  return wildcardMatchFolded(text, pattern, codePageFold(ignoreCase));
}

bool compareFirstWords(std::string_view text, std::string_view pattern, bool ignoreCase) {
  return wildcardMatch(firstWord(text), firstWord(pattern), ignoreCase);
}

bool firstWordMatchesNoCase(std::string_view text, std::string_view pattern) {
  return compareFirstWords(text, pattern, true);
}

bool applyWildcardPatterns(std::string& out, std::string_view name, std::string_view source,
                           std::string_view destination, bool ignoreCase) {
  return applyWildcardPatternsFolded(out, name, source, destination, codePageFold(ignoreCase));
}

}  // namespace tamrix
