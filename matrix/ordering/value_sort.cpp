/*
 * Hands the index sort by values to sortIndicesByDoubles, with the flags unchanged.
 */
#include "matrix/ordering/value_sort.h"

#include "matrix/ordering/index_sorts.h"

namespace tamrix {

void sortIndicesByValue(int32_t n, int32_t* idx, const double* values, int32_t flags) {
  sortIndicesByDoubles(n, idx, values, 1, flags);
}

}  // namespace tamrix
