#include "runtime/object_heap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/heap_lock.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Data start 16 bytes into the allocation to keep doubles aligned; the length
// word sits right before the data.
constexpr size_t kHeader = 16;

}  // namespace

void* objectHeapAllocate(int32_t len) {
  if (len < 0) {
    threadErrorSet(4);
    return nullptr;
  }
  void* base = nullptr;
  {
    HeapLockGuard guard;
    base = std::malloc(kHeader + static_cast<size_t>(len));
  }
  if (base == nullptr) {
    threadErrorSet(4);
    return nullptr;
  }
  char* data = static_cast<char*>(base) + kHeader;
  std::memcpy(data - sizeof len, &len, sizeof len);
  return data;
}

void objectHeapRelease(void* p) {
  if (p == nullptr) return;
  HeapLockGuard guard;
  std::free(static_cast<char*>(p) - kHeader);
}

void* objectHeapReallocate(void* p, int32_t len) {
  void* fresh = objectHeapAllocate(len);
  if (fresh == nullptr) return nullptr;
  if (p != nullptr) {
    std::memcpy(fresh, p, static_cast<size_t>(std::min(len, objectHeapBlockLength(p))));
    objectHeapRelease(p);
  }
  return fresh;
}

int32_t objectHeapBlockLength(const void* p) {
  int32_t len = 0;
  std::memcpy(&len, static_cast<const char*>(p) - sizeof len, sizeof len);
  return len;
}

}  // namespace tamrix
