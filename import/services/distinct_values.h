#pragma once
// Coding of a key's values by hashing, for imports that turn the distinct
// values of a column into categories and for sorts that group equal values
// by counting (tabulation/value_coding.h describes the service).
//
// Codes count from 0 in order of first appearance. Equal numbers share a
// code (0 and -0 too; every NaN is one value; infinities are values); texts
// are equal byte for byte up to their first NUL or their width.

#include <cstdint>
#include <span>

#include "tabulation/value_coding.h"

namespace tamrix {

// Gives codes[i] (when codes is not null) the code of the value of entry
// entries[i] and returns the number of codes; -1 as soon as a code beyond
// `limit` would be needed (limit <= 0: no limit). Numbers or texts as the
// key holds; a key with neither gives -1.
int32_t codeDistinctValues(const CodingKey& key, std::span<const int32_t> entries, int32_t limit,
                           int32_t* codes);

// The coder the start-up installs for the sorts.
DistinctValueCoder& importDistinctValueCoder();

}  // namespace tamrix
