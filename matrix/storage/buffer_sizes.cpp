#include "matrix/storage/buffer_sizes.h"

#include "matrix/storage/storage_sizes.h"

namespace tamrix {

// A buffer of n doubles is checked as an n x 1 matrix.
int32_t doubleBufferBytes(int32_t n) { return matrixByteSize(n, 1); }

}  // namespace tamrix
