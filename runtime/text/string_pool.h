#pragma once
// The pool that string texts are allocated from: the block-list class named
// "String" of the process heap. Each chunk it hands out is preceded by a
// 32-bit word holding the chunk's whole size in bytes, which the strings use
// to judge whether a block can be reused.

#include <cstdint>

namespace tamrix {

// Granularity and per-chunk overhead (size word in front, boundary tag behind).
inline constexpr int32_t kStringPoolGranularity = 4;
inline constexpr int32_t kStringPoolOverhead = 8;

// The recorded size of a chunk cut to serve a request of `bytes` (a chunk
// taken whole from the free list may be up to 12 bytes larger).
constexpr int32_t stringPoolChunkSize(int32_t bytes) {
  return (bytes + kStringPoolOverhead + kStringPoolGranularity - 1) / kStringPoolGranularity *
         kStringPoolGranularity;
}

// A chunk of at least `bytes` usable bytes, or null with error 4 pending.
[[nodiscard]] void* stringPoolAllocate(int32_t bytes);
// Small chunks (up to 128 bytes) are kept by the releasing thread, a few of
// each size, and handed out again to that thread's requests of their size
// without the heap lock; a second release of a kept chunk does nothing. They
// go back to the pool when the thread ends or flushes its cache.
void stringPoolFree(void* p);
// Returns the calling thread's kept chunks to the pool.
void flushStringPoolThreadCache();
// The bytes of the chunks the calling thread keeps.
int32_t stringPoolThreadCacheBytes();

// The size word in front of a chunk from the pool.
int32_t stringPoolRecordedSize(const void* p);

}  // namespace tamrix
