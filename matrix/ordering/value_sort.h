#pragma once
// The sort of observation indices by their values that the series
// statistics share with the matrix engine.

#include <cstdint>

namespace tamrix {

// Sorts idx[0..n) so that values[idx] ascend (median-of-three quicksort,
// short ranges by insertion); with flags bit 0 the finished order is
// reversed. NaN values end in no fixed place.
void sortIndicesByValue(int32_t n, int32_t* idx, const double* values, int32_t flags);

}  // namespace tamrix
