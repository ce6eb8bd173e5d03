#pragma once
// A pool of worker threads for the tests of work split across the pool:
// made with its generators, it stands as the process's pool while it lives,
// and puts back the pool it replaced when it ends.

#include <cstdint>
#include <memory>

#include "runtime/random/thread_generators.h"
#include "runtime/thread_pool.h"

namespace tamrix::testing {

class TestPool {
 public:
  explicit TestPool(int32_t threads) {
    createThreadGenerators(threads);
    previous_ = installThreadPool(std::make_unique<ThreadPool>(threads, false));
  }
  ~TestPool() { (void)installThreadPool(std::move(previous_)); }
  TestPool(const TestPool&) = delete;
  TestPool& operator=(const TestPool&) = delete;

 private:
  std::unique_ptr<ThreadPool> previous_;
};

}  // namespace tamrix::testing
