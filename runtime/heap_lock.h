#pragma once
// The one lock of the shared heaps (object classes, dedicated blocks, string
// pool). It is taken only while concurrentWorkCount is above 0, read once when
// an allocation or release begins.

#include <mutex>

#include "runtime/thread_state.h"

namespace tamrix {

std::mutex& heapLock();

class HeapLockGuard {
 public:
  HeapLockGuard() : locked_(concurrentWorkCount.load() > 0) {
    if (locked_) heapLock().lock();
  }
  ~HeapLockGuard() {
    if (locked_) heapLock().unlock();
  }
  HeapLockGuard(const HeapLockGuard&) = delete;
  HeapLockGuard& operator=(const HeapLockGuard&) = delete;

 private:
  bool locked_;
};

}  // namespace tamrix
