#include "data/buffer_sizes.h"

namespace tamrix {

int64_t denseMatrixBytes(int32_t columns, int32_t rows) {
  if (columns < 0 || rows < 0) return -1;
  // The table of column starts holds one pointer per column.
  const int64_t bytes =
      int64_t{columns} * rows * 8 + int64_t{columns} * static_cast<int64_t>(sizeof(double*));
  return bytes > kMaxMatrixObjectBytes ? -1 : bytes;
}

int64_t symmetricMatrixBytes(int32_t order) {
  if (order < 0) return -1;
  const int64_t bytes = packedElementCount(order) * 8;
  return bytes > kMaxMatrixObjectBytes ? -1 : bytes;
}

}  // namespace tamrix
