/*
 * Gives the sort template's 64-bit case one compiled home in this module.
 */
#include "runtime/common/sort_int64.h"

namespace tamrix {

void sort_int64(int64_t* values, int32_t n) { sort_ascending(values, n); }

}  // namespace tamrix
