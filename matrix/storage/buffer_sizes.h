#pragma once
// Byte sizes of plain buffers of doubles, checked against the limits of the
// matrix engine's storage.

#include <cstdint>

namespace tamrix {

// n*8 for n <= 0xFFFFFFF, n taken as unsigned; otherwise engine error 1
// ("Matrix dimensions too large") and 0.
int32_t doubleBufferBytes(int32_t n);

}  // namespace tamrix
