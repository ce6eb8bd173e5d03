#pragma once
// The counted allocator of the side libraries: every counted-string and
// shared-buffer body, and the libraries' other variable-size buffers, take
// their memory here so that the libraries can report how much they hold. A
// request that cannot be met raises db_exception 906 with the size asked for;
// no caller ever sees a null block, and the host process keeps running.

#include <cstdint>

namespace tamrix {

// The largest single request: 128 MiB. Anything larger fails without asking
// the system, as a request that large means a damaged length.
inline constexpr int64_t kTrackedAllocLimit = 134217728;

// A new block of `size` bytes (contents unset).
void* tracked_alloc(int64_t size);
// The block resized from `old_size` to `new_size` bytes, the common part
// kept. On failure the old block stays valid and unchanged.
void* tracked_realloc(void* block, int64_t old_size, int64_t new_size);
// Returns a block; `size` is the size it was last given. Null does nothing.
void tracked_free(void* block, int64_t size);

// Bytes and blocks currently held through the allocator.
int64_t tracked_allocated_bytes();
int64_t tracked_allocated_blocks();

}  // namespace tamrix
