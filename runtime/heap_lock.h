#pragma once
// The one lock of the shared heaps: the object classes, the dedicated object
// blocks, the string pool and the address space beneath them.
//
// It is taken on every allocation and release, whatever concurrentWorkCount
// says: a thread that starts while another is inside an allocation would
// otherwise find the heap half-changed by an unlocked writer. The lock is a
// flag taken by one atomic exchange and let go by a plain release store, so
// an uncontended allocation pays one atomic operation; a thread that finds
// it taken spins briefly (the heap's work under the lock is short) and then
// yields its processor until the flag is free.
//
// The lock is not recursive. Code that holds it raises no error and takes no
// string, since both reach the string pool; errors are raised after it is let go.

#include <atomic>

namespace tamrix {

class HeapLock {
 public:
  void lock() {
    if (!taken_.exchange(true, std::memory_order_acquire)) return;
    lockContended();
  }
  [[nodiscard]] bool try_lock() {
    return !taken_.load(std::memory_order_relaxed) && !taken_.exchange(true, std::memory_order_acquire);
  }
  void unlock() { taken_.store(false, std::memory_order_release); }

 private:
  void lockContended();
  std::atomic<bool> taken_{false};
};

// Constant-initialised: usable before and after every static constructor
// and destructor, and reached without a call.
inline constinit HeapLock theHeapLock;
inline HeapLock& heapLock() { return theHeapLock; }

class HeapLockGuard {
 public:
  HeapLockGuard() { heapLock().lock(); }
  ~HeapLockGuard() { heapLock().unlock(); }
  HeapLockGuard(const HeapLockGuard&) = delete;
  HeapLockGuard& operator=(const HeapLockGuard&) = delete;
};

}  // namespace tamrix
