#pragma once
// Wildcard patterns of names: "*" stands for any run of characters (none
// too) and "?" for any one character. A source and a destination pattern
// rename a name: each wildcard of the destination takes the text that the
// same wildcard of the source matched, so the two must hold the same
// wildcards in the same order.

#include <string>
#include <string_view>

namespace tamrix {

// With ignoreCase, letters match their other case by the code page's rules.
bool wildcardMatch(std::string_view text, std::string_view pattern, bool ignoreCase);

// The first words of the two texts (up to a blank or control character, at
// most 128 characters) match, the first taken as text and the second as pattern.
bool compareFirstWords(std::string_view text, std::string_view pattern, bool ignoreCase);
bool firstWordMatchesNoCase(std::string_view text, std::string_view pattern);

// The destination holds the source's wildcards in the same order, and no two
// "*" of the source follow each other without a plain character between
// them (which would leave the split of their text undecided).
bool wildcardPatternsCorrespond(std::string_view source, std::string_view destination);

// The new name of a name that matches the source pattern: the destination
// with each wildcard replaced by what the source's wildcard matched, each
// "*" of the source taking the shortest run that lets the rest match. False
// when the patterns do not correspond or the name does not match.
[[nodiscard]] bool applyWildcardPatterns(std::string& out, std::string_view name, std::string_view source,
                                         std::string_view destination, bool ignoreCase);

}  // namespace tamrix
