#include "runtime/common/tracked_alloc.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// Atomic because the main program links the same module and may use it on
// several threads; the side libraries are called from one thread at a time.
std::atomic<int64_t> allocatedBytes{0};
std::atomic<int64_t> allocatedBlocks{0};

// Raises 906 with the size asked for. Writing the size takes a few bytes of
// its own; when even those cannot be had, the error goes without its argument
// instead of failing again and again.
[[noreturn]] void reportOutOfMemory(int64_t size) {
  thread_local bool reporting = false;
  if (reporting) throw db_exception(kErrorOutOfMemory);
  reporting = true;
  db_exception failure(kErrorOutOfMemory);
  try {
    failure = db_exception::with_number(kErrorOutOfMemory, size);
  } catch (const db_exception&) {
  }
  reporting = false;
  throw failure;
}

// The system is asked for at least one byte, so that a request of 0 still
// gives a block of its own.
size_t systemSize(int64_t size) { return static_cast<size_t>(std::max<int64_t>(size, 1)); }

}  // namespace

void* tracked_alloc(int64_t size) {
  if (size < 0 || size > kTrackedAllocLimit) reportOutOfMemory(size);
  void* block = std::malloc(systemSize(size));
  if (block == nullptr) reportOutOfMemory(size);
  allocatedBytes.fetch_add(size, std::memory_order_relaxed);
  allocatedBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* tracked_realloc(void* block, int64_t old_size, int64_t new_size) {
  if (block == nullptr) return tracked_alloc(new_size);
  if (new_size < 0 || new_size > kTrackedAllocLimit) reportOutOfMemory(new_size);
  void* moved = std::realloc(block, systemSize(new_size));
  if (moved == nullptr) reportOutOfMemory(new_size);
  allocatedBytes.fetch_add(new_size - old_size, std::memory_order_relaxed);
  return moved;
}

void tracked_free(void* block, int64_t size) {
  if (block == nullptr) return;
  std::free(block);
  allocatedBytes.fetch_sub(size, std::memory_order_relaxed);
  allocatedBlocks.fetch_sub(1, std::memory_order_relaxed);
}

int64_t tracked_allocated_bytes() { return allocatedBytes.load(std::memory_order_relaxed); }
int64_t tracked_allocated_blocks() { return allocatedBlocks.load(std::memory_order_relaxed); }

}  // namespace tamrix
