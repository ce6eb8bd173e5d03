#pragma once
// Renaming a name by a source and a destination wildcard pattern.

namespace tamrix {

class vstring;

// The new name of `name` by the patterns (see applyWildcardPatterns); false
// with error 828 when the patterns do not correspond or the name does not
// match the source.
[[nodiscard]] bool renameByWildcards(const vstring& name, vstring& out, const vstring& source,
                                     const vstring& destination, bool ignoreCase);

}  // namespace tamrix
