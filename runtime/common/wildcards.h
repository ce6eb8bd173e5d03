#pragma once
// Wildcard patterns of the side libraries, over the shared matcher of
// runtime/text/wildcard_core.h: letters compare without case as the C
// library does in its "C" locale (ASCII only). For matching and renaming, a
// text and a pattern end at their first blank; the compatibility test and the
// prefix comparison take their texts whole.

#include <cstdint>
#include <string_view>

#include "runtime/common/counted_string.h"

namespace tamrix {

// A pattern cut at its first blank once, for matching many texts against
// it; its bytes must outlive it.
class wildcard_pattern {
 public:
  // Negative lengths count as 0.
  wildcard_pattern(const char* pattern, int32_t length, bool ignore_case);
  [[nodiscard]] bool matches(const char* text, int32_t length) const;

 private:
  std::string_view pattern_;
  bool ignoreCase_;
  // A pattern of a literal head and one "*" after it matches the texts
  // that begin with the head: its length, or -1 for any other pattern.
  int32_t headLength_ = -1;
};

// True when the text matches the pattern. Negative lengths count as 0.
[[nodiscard]] bool wildcard_match(const char* text, int32_t text_length, const char* pattern,
                                  int32_t pattern_length, bool ignore_case);
// wildcard_match of a counted string against a counted pattern.
[[nodiscard]] bool counted_string_matches_pattern(const counted_string& s, const counted_string& pattern,
                                                  bool ignore_case);
// True when names matched by `from` can take new names by `to`: both hold the
// same wildcards in the same order, and no two "*" of `from` stand without a
// literal character between them.
[[nodiscard]] bool wildcard_patterns_compatible(const char* from, int32_t from_length, const char* to,
                                                int32_t to_length);
// The new name of a name under `from` and `to`: each wildcard of `to` takes
// what the same wildcard of `from` matched in the name. Raises 905 with both
// patterns when they are not compatible or the name does not match `from`.
counted_string wildcard_rename(const counted_string& name, const counted_string& from,
                               const counted_string& to, bool ignore_case);
// 0 when the name lies inside the range that the pattern's literal head can
// match, -1 when it sorts before it, 1 after (signed bytes, case counts).
[[nodiscard]] int32_t wildcard_prefix_compare(const counted_string& name, const counted_string& pattern);

}  // namespace tamrix
