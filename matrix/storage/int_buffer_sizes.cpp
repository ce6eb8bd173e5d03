#include "matrix/storage/int_buffer_sizes.h"

#include "matrix/storage/storage_sizes.h"

namespace tamrix {

// A buffer of n integers is checked as an n x 1 integer matrix.
int32_t computeIntBufferBytes(int32_t n) { return intMatrixByteSize(n, 1); }

}  // namespace tamrix
