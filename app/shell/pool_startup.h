#pragma once
// The worker pool at start-up, and the frame of the threads that run beside
// it (the update check and download).

#include <atomic>
#include <cstdint>
#include <memory>

namespace tamrix {

// Sizes the pool from the thread-count setting (1 to 8; anything else: the
// processor count, at most 8), makes one kind 3 generator per thread seeded
// s, s + 10, s + 20, ... from one seed of the clock (the calling thread takes
// the first), and starts the pool. Start-up calls it once, with the engine's
// services installed; while a pool exists it does nothing. Returns the pool size.
int32_t createThreadPool();

// Work for a thread of its own. `running` is the caller's flag: 1 while the
// thread runs, set back to 0 when the work is done and deleted.
class BackgroundWork {
 public:
  explicit BackgroundWork(std::atomic<int32_t>& running) : running_(running) {}
  virtual ~BackgroundWork() = default;
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  virtual void run() = 0;
  std::atomic<int32_t>& runningFlag() const { return running_; }

 private:
  std::atomic<int32_t>& running_;
};

// Starts `work` on a thread of its own that counts as concurrent work for
// its life and has a thread state without a scratch stack. False, with the
// flag clear and the work deleted, when no thread could be started.
[[nodiscard]] bool startBackgroundThread(std::unique_ptr<BackgroundWork> work);
// The body of such a thread, for callers that make the thread themselves:
// the work runs, its flag is cleared, it is deleted, and the thread ends
// through endBackgroundThread. The concurrent-work count must have been raised.
void runBackgroundWork(std::unique_ptr<BackgroundWork> work);
// Frees the calling thread's state and lowers the concurrent-work count.
void endBackgroundThread();

}  // namespace tamrix
