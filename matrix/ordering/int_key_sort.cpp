/*
 * Sorts an index list by the integers its entries point at; descending order is the ascending
 * result reversed.
 */
#include "matrix/ordering/int_key_sort.h"

#include <algorithm>

namespace tamrix {

void sortIndicesByIntKey(int32_t n, int32_t* idx, const int32_t* key, int32_t options) {
  if (n < 2) return;
  std::sort(idx, idx + n, [key](int32_t i, int32_t j) { return key[i] < key[j]; });
  if ((options & 1) != 0) std::reverse(idx, idx + n);
}

}  // namespace tamrix
