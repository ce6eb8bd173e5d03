#pragma once
// The sort of index arrays by integer keys that compiled expressions share
// with the matrix engine (sparse-Jacobian ordering, group boundaries).

#include <cstdint>

namespace tamrix {

// Sorts idx[0..n) so that key[idx] ascends; descending with options bit 0.
// Entries with equal keys keep no guaranteed order.
void sortIndicesByIntKey(int32_t n, int32_t* idx, const int32_t* key, int32_t options);

}  // namespace tamrix
