#pragma once
// Sorting of 64-bit values in place, as the record-id lists use it.

#include <cstdint>

namespace tamrix {

// Ascending, in place: an iterative quicksort with an explicit stack, median
// of three pivots and insertion sort for ranges under 8 elements. The larger
// part of each partition waits on the stack, so the stack stays below 64
// ranges whatever the input.
void sort_int64(int64_t* values, int32_t n);

}  // namespace tamrix
