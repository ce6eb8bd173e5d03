#pragma once
// The heap that object data is allocated from. Every block is preceded by a
// 32-bit word holding the length that was asked for.

#include <cstdint>

namespace tamrix {

// A block of `len` bytes, or null with error 4 "Out of memory" pending.
[[nodiscard]] void* objectHeapAllocate(int32_t len);
void objectHeapRelease(void* p);
// A block of `len` bytes holding the old block's first min(old, len) bytes; the
// old block is released. Null when the allocation fails (the old block stays).
[[nodiscard]] void* objectHeapReallocate(void* p, int32_t len);
// The length word in front of a block.
int32_t objectHeapBlockLength(const void* p);

}  // namespace tamrix
