#pragma once
// Helpers of the pool and break-check tests: a process pool for one test,
// and waiting for another thread without racing a sleep.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"

namespace tamrix::testing {

// The process's pool and generator table for the life of a test, with this
// thread's record as the shared one.
class ScopedPool {
 public:
  explicit ScopedPool(int32_t threads) {
    createThreadGenerators(threads);
    sharedErrorRecord.store(&threadErrorRecord());
    (void)installThreadPool(std::make_unique<ThreadPool>(threads, false));
  }
  ~ScopedPool() {
    stopThreadPool();
    destroyThreadGenerators();
  }
  ScopedPool(const ScopedPool&) = delete;
  ScopedPool& operator=(const ScopedPool&) = delete;
};

// Waits until `condition` holds; false after a generous safety limit, so a
// fault fails the test instead of hanging it.
template <typename Condition>
[[nodiscard]] bool waitUntil(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace tamrix::testing
