#include "data/buffer_sizes.h"

namespace tamrix {

int64_t denseMatrixBytes(int32_t columns, int32_t rows) {
  if (columns < 0 || rows < 0) return -1;
  // The element count is checked before it is multiplied by the element
  // size: two int32 sizes make up to 2^62 elements, whose bytes no int64 holds.
  const int64_t elements = int64_t{columns} * rows;
  if (elements > kMaxMatrixObjectBytes / 8) return -1;
  // The table of column starts holds one pointer per column.
  const int64_t bytes = elements * 8 + int64_t{columns} * static_cast<int64_t>(sizeof(double*));
  return bytes > kMaxMatrixObjectBytes ? -1 : bytes;
}

int64_t symmetricMatrixBytes(int32_t order) {
  if (order < 0) return -1;
  const int64_t elements = packedElementCount(order);
  if (elements > kMaxMatrixObjectBytes / 8) return -1;
  return elements * 8;
}

}  // namespace tamrix
