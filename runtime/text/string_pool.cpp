#include "runtime/text/string_pool.h"

#include <cstdlib>
#include <cstring>

#include "runtime/heap_lock.h"
#include "runtime/thread_error.h"

namespace tamrix {

void* stringPoolAllocate(int32_t bytes) {
  const int32_t chunk = stringPoolChunkSize(bytes < 0 ? 0 : bytes);
  void* block = nullptr;
  {
    HeapLockGuard guard;
    block = std::malloc(static_cast<size_t>(chunk));
  }
  if (block == nullptr) {
    threadErrorSet(4);
    return nullptr;
  }
  std::memcpy(block, &chunk, sizeof chunk);
  return static_cast<char*>(block) + sizeof(int32_t);
}

void stringPoolFree(void* p) {
  if (p == nullptr) return;
  HeapLockGuard guard;
  std::free(static_cast<char*>(p) - sizeof(int32_t));
}

int32_t stringPoolRecordedSize(const void* p) {
  int32_t size = 0;
  std::memcpy(&size, static_cast<const char*>(p) - sizeof size, sizeof size);
  return size;
}

}  // namespace tamrix
