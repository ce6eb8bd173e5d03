#pragma once
// The one lock of the shared heaps: the object classes, the dedicated object
// blocks, the string pool and the address space beneath them.
//
// It is taken on every allocation and release, whatever concurrentWorkCount
// says: a thread that starts while another is inside an allocation would
// otherwise find the heap half-changed by an unlocked writer. An uncontended
// mutex costs two atomic operations, which the heap's own bookkeeping dwarfs.
//
// The lock is not recursive. Code that holds it raises no error and takes no
// string, since both reach the string pool; errors are raised after it is let go.

#include <mutex>

namespace tamrix {

std::mutex& heapLock();

class HeapLockGuard {
 public:
  HeapLockGuard() { heapLock().lock(); }
  ~HeapLockGuard() { heapLock().unlock(); }
  HeapLockGuard(const HeapLockGuard&) = delete;
  HeapLockGuard& operator=(const HeapLockGuard&) = delete;
};

}  // namespace tamrix
