#include "runtime/heap_lock.h"

#include <thread>

namespace tamrix {

void HeapLock::lockContended() {
  for (int spins = 0;; ++spins) {
    // Reading first keeps the waiting threads off the cache line's ownership.
    if (!taken_.load(std::memory_order_relaxed) && !taken_.exchange(true, std::memory_order_acquire)) {
      return;
    }
    if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    } else {
      std::this_thread::yield();
    }
  }
}

}  // namespace tamrix
