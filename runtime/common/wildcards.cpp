#include "runtime/common/wildcards.h"

#include <string>
#include <string_view>

#include "runtime/common/db_exception.h"
#include "runtime/text/wildcard_core.h"
#include "runtime/text_chars.h"

namespace tamrix {
namespace {

std::string_view viewOf(const char* text, int32_t length) {
  if (text == nullptr || length <= 0) return {};
  return {text, static_cast<size_t>(length)};
}

WildcardFold cFold(bool ignoreCase) { return ignoreCase ? textchars::asciiLower : nullptr; }

}  // namespace

wildcard_pattern::wildcard_pattern(const char* pattern, int32_t length, bool ignore_case)
    : pattern_(cutAtFirstBlank(viewOf(pattern, length))), ignoreCase_(ignore_case) {
  const size_t wildcard = pattern_.find_first_of("*?");
  if (wildcard != std::string_view::npos && wildcard + 1 == pattern_.size() && pattern_[wildcard] == '*') headLength_ = static_cast<int32_t>(wildcard);
}

bool wildcard_pattern::matches(const char* text, int32_t length) const {
  if (headLength_ < 0)
    return wildcardMatchFolded(cutAtFirstBlank(viewOf(text, length)), pattern_, cFold(ignoreCase_));
  // The head holds no blank, so a text whose first blank ends it within
  // the head's length fails at that blank. Its letters fold as cFold's
  // do, by the same function called in place.
  if (length < headLength_) return false;
  for (int32_t i = 0; i < headLength_; ++i) {
    const char c = text[i];
    const char p = pattern_[static_cast<size_t>(i)];
    if (c != p && (!ignoreCase_ || textchars::asciiLower(c) != textchars::asciiLower(p))) return false;
  }
  return true;
}

bool wildcard_match(const char* text, int32_t text_length, const char* pattern, int32_t pattern_length,
                    bool ignore_case) {
  return wildcard_pattern(pattern, pattern_length, ignore_case).matches(text, text_length);
}

bool counted_string_matches_pattern(const counted_string& s, const counted_string& pattern,
                                    bool ignore_case) {
  return wildcard_match(s.text(), s.length(), pattern.text(), pattern.length(), ignore_case);
}

bool wildcard_patterns_compatible(const char* from, int32_t from_length, const char* to, int32_t to_length) {
  return wildcardPatternsCorrespond(viewOf(from, from_length), viewOf(to, to_length));
}

counted_string wildcard_rename(const counted_string& name, const counted_string& from,
                               const counted_string& to, bool ignore_case) {
  std::string renamed;
  if (!applyWildcardPatternsFolded(renamed, cutAtFirstBlank(name.view()), cutAtFirstBlank(from.view()),
                                   cutAtFirstBlank(to.view()), cFold(ignore_case))) {
    std::string arguments(from.view());
    arguments += kErrorSeparator;
    arguments += to.view();
    throw db_exception::with_text(kErrorPatternsIncompatible, arguments);
  }
  return counted_string(renamed);
}

int32_t wildcard_prefix_compare(const counted_string& name, const counted_string& pattern) {
  return wildcardPrefixCompare(name.view(), pattern.view());
}

}  // namespace tamrix
