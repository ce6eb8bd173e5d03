#pragma once
// The one wildcard matcher of names and patterns, shared by the main program
// and the side libraries: "*" stands for any run of characters (none too) and
// "?" for any one character; every other character stands for itself. Each
// user brings its own case rule (the main program the code page's, the side
// libraries the C library's ASCII rule), so the matcher itself takes nothing
// from the platform's text layer.

#include <string>
#include <string_view>

namespace tamrix {

// The case rule of a match that ignores case: two characters are equal when
// they are the same byte or when the rule maps them to the same character.
// Null compares bytes only.
using WildcardFold = char (*)(char);

// True when the whole text matches the whole pattern.
[[nodiscard]] bool wildcardMatchFolded(std::string_view text, std::string_view pattern, WildcardFold fold);

// The destination holds the source's wildcards in the same order, and no two
// "*" of the source follow each other without a plain character between
// them (which would leave the split of their text undecided; a "?" between
// them does not decide it either).
[[nodiscard]] bool wildcardPatternsCorrespond(std::string_view source, std::string_view destination);

// The new name of a name that matches the source pattern: the destination
// with each wildcard replaced by what the source's wildcard matched. The
// literal head of the source matches by position, each later "*" takes the
// shortest run that lets the rest match, and the part after the last "*"
// sits at the end of the name. False, with `out` empty, when the patterns do
// not correspond or the name does not match.
[[nodiscard]] bool applyWildcardPatternsFolded(std::string& out, std::string_view name,
                                               std::string_view source, std::string_view destination,
                                               WildcardFold fold);

// Where a name lies against the names that the literal head of the pattern
// (its characters before the first wildcard) allows, in a catalogue sorted by
// signed bytes: 0 inside, -1 before, 1 after. A pattern without wildcards
// answers 0 only for the same text. Scans of sorted catalogues start and
// stop by it.
[[nodiscard]] int wildcardPrefixCompare(std::string_view name, std::string_view pattern);

// The text up to its first blank (the whole text when it has none).
[[nodiscard]] std::string_view cutAtFirstBlank(std::string_view text);

}  // namespace tamrix
