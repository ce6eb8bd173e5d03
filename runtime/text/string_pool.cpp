#include "runtime/text/string_pool.h"

#include <cstring>

#include "runtime/block_list_allocator.h"
#include "runtime/process_heap.h"

namespace tamrix {

void* stringPoolAllocate(int32_t bytes) { return stringPool().allocateLocked(bytes < 0 ? 0 : bytes); }

void stringPoolFree(void* p) {
  if (p != nullptr) stringPool().free(p);
}

int32_t stringPoolRecordedSize(const void* p) {
  int32_t size = 0;
  std::memcpy(&size, static_cast<const char*>(p) - sizeof size, sizeof size);
  return size;
}

}  // namespace tamrix
