#pragma once
// Wildcard patterns of the main program's names: the shared matcher of
// wildcard_core.h with the code page's case rules. A source and a
// destination pattern rename a name: each wildcard of the destination takes
// the text that the same wildcard of the source matched, so the two must hold
// the same wildcards in the same order (wildcardPatternsCorrespond).

#include <string>
#include <string_view>

#include "runtime/text/wildcard_core.h"

namespace tamrix {

// With ignoreCase, letters match their other case by the code page's rules.
bool wildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase);

// The first words of the two texts (up to a blank or control character, at
// most 128 characters) match, the first taken as text and the second as pattern.
bool compareFirstWords(std::string_view text, std::string_view pattern, bool ignoreCase);
bool firstWordMatchesNoCase(std::string_view text, std::string_view pattern);

// The new name of a name that matches the source pattern (see
// applyWildcardPatternsFolded). False when the patterns do not correspond or
// the name does not match.
[[nodiscard]] bool applyWildcardPatterns(std::string& out, std::string_view name, std::string_view source,
                                         std::string_view destination, bool ignoreCase);

}  // namespace tamrix
