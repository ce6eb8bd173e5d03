#pragma once
// Rename patterns of an import (`@RENAME`): pairs of a source and a
// destination pattern separated by blanks, "*" standing for any run of
// characters and "?" for one. The first pair whose source matches a name
// renames it, so more specific pairs come first.

#include <string>
#include <string_view>

namespace tamrix {

// True when every pair is complete, every character is a letter, a digit or
// one of "$*?_", and each destination holds its source's wildcards in the
// same order. An empty text has no pairs and is valid.
[[nodiscard]] bool isValidRenameSpec(std::string_view text);

// The new name of `name` by the first pair that matches it and gives a
// name; false when none does or the name is one of the blank-separated
// exclusions (compared ignoring case when asked). `out` is then empty.
[[nodiscard]] bool renameByPatterns(std::string& out, std::string_view name, std::string_view renameText,
                                    std::string_view exclusions, bool ignoreCase);

}  // namespace tamrix
