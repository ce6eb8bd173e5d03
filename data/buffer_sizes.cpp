/*
 * Sizes a packed symmetric matrix; order 23,169 is the largest within the limit.
 */
#include "data/buffer_sizes.h"

namespace tamrix {

int64_t symmetricMatrixBytes(int32_t order) {
  if (order < 0) return -1;
  const int64_t elements = packedElementCount(order);
  if (elements > kMaxMatrixObjectBytes / 8) return -1;
  return elements * 8;
}

}  // namespace tamrix
