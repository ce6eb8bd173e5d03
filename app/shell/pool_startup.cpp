#include "app/shell/pool_startup.h"

#include <system_error>
#include <thread>

#include "app/shell/processor_count.h"
#include "runtime/thread_pool.h"
#include "runtime/thread_state.h"

namespace tamrix {

int32_t createThreadPool() {
  if (const ThreadPool* pool = threadPool()) return pool->threadCount();
  const int32_t size = configuredPoolSize();
  startThreadPool(size);
  return size;
}

void runBackgroundWork(std::unique_ptr<BackgroundWork> work) {
  initThreadState(false, 0);
  work->run();
  std::atomic<int32_t>& running = work->runningFlag();
  work.reset();
  running.store(0);
  endBackgroundThread();
}

bool startBackgroundThread(std::unique_ptr<BackgroundWork> work) {
  std::atomic<int32_t>& running = work->runningFlag();
  running.store(1);
  // Counted from before the thread exists, so nobody sees it run uncounted.
  concurrentWorkCount.fetch_add(1);
  try {
    std::thread(runBackgroundWork, std::move(work)).detach();
  } catch (const std::system_error&) {
    concurrentWorkCount.fetch_sub(1);
    running.store(0);
    return false;
  }
  return true;
}

void endBackgroundThread() {
  freeThreadState();
  concurrentWorkCount.fetch_sub(1);
}

}  // namespace tamrix
