#pragma once
// Helpers of the pool and break-check tests: a sample over a range or an
// index of observations, a process pool for one test, and waiting for
// another thread without racing a sleep.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/random/thread_generators.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"

namespace tamrix::testing {

class TestSample final : public SampleObservations {
 public:
  // Every observation from first to last.
  TestSample(int32_t first, int32_t last) : first_(first), last_(last) {}
  // The given positions, with gaps.
  explicit TestSample(std::vector<int32_t> index)
      : first_(index.front()), last_(index.back()), index_(std::move(index)), indexed_(true) {}

  void failIndex() { indexFails_ = true; }

  int32_t firstObservation() const override { return first_; }
  int32_t lastObservation() const override { return last_; }
  bool hasObservationIndex() const override { return indexed_; }
  int32_t includedCount() const override {
    return indexed_ ? static_cast<int32_t>(index_.size()) : last_ - first_ + 1;
  }
  const int32_t* observationIndex() override { return indexFails_ ? nullptr : index_.data(); }

 private:
  int32_t first_;
  int32_t last_;
  std::vector<int32_t> index_;
  bool indexed_ = false;
  bool indexFails_ = false;
};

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
