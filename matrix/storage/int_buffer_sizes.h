#pragma once
// Byte sizes of plain buffers of 32-bit integers, checked against the limits
// of the matrix engine's storage.

#include <cstdint>

namespace tamrix {

// n*4 for n <= 0x1FFFFFFF, n taken as unsigned; otherwise engine error 1
// ("Matrix dimensions too large") and 0.
int32_t computeIntBufferBytes(int32_t n);

}  // namespace tamrix
