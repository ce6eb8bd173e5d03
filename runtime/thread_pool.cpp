#include "runtime/thread_pool.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <system_error>

#include "platform/sys/completion_queue.h"
#include "runtime/break_check.h"
#include "runtime/random/thread_generators.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

std::atomic<int32_t> poolWorkInProgress{0};
std::atomic<ThreadErrorRecord*> sharedErrorRecord{nullptr};

// The event a run's starter waits on: set when the last part is done.
class TaskCompletionEvent {
 public:
  void set() {
    std::lock_guard guard(lock_);
    signalled_ = true;
    // Notified under the lock: once the waiter sees the flag it may destroy
    // the task, and this event with it.
    done_.notify_all();
  }
  void reset() {
    std::lock_guard guard(lock_);
    signalled_ = false;
  }
  bool waitFor(std::chrono::milliseconds span) {
    std::unique_lock guard(lock_);
    return done_.wait_for(guard, span, [this] { return signalled_; });
  }
  void wait() {
    std::unique_lock guard(lock_);
    done_.wait(guard, [this] { return signalled_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable done_;
  bool signalled_ = true;
};

namespace {

// How long the starter waits between two break checks.
constexpr std::chrono::milliseconds kBreakCheckInterval{20};
constexpr int32_t kDefaultGrain = 200;
constexpr int32_t kSmallestGrain = 10;
constexpr int32_t kSplitFailure = 520;

thread_local int32_t workerNumber = -1;
// The generator a thread had before a part borrowed another.
thread_local RndGen* generatorBeforePart = nullptr;

std::atomic<ThreadPool*> installedPool{nullptr};

std::unique_ptr<ThreadPool>& poolOwner() {
  static std::unique_ptr<ThreadPool>* owner = new std::unique_ptr<ThreadPool>;
  return *owner;
}

// Clears one record only; the statement text beside the records belongs to
// the GUI thread.
void clearRecord(ThreadErrorRecord& record) {
  record.code = 0;
  record.subject.clear();
  record.detail.clear();
}

// Runs one part on a worker: a part posted after a user break is skipped;
// the first error of the run, or a user break, goes to the shared record.
void runPartOnWorker(ThreadedTask& task, int32_t part, uintptr_t key, ThreadErrorRecord& own) {
  {
    // Under the lock the break check also marks the workers, so a break comes
    // either before this test or after the clearing, never lost between them.
    std::lock_guard guard(poolLock());
    const ThreadErrorRecord* shared = sharedErrorRecord.load();
    if (shared != nullptr && shared->code == 1) return;
    clearRecord(own);
  }
  task.beforePart(part, key);
  (void)task.runPart(part, key);
  task.afterPart(part, key);
  const int32_t code = own.code;
  if (code != 0) {
    std::lock_guard guard(poolLock());
    ThreadErrorRecord* shared = sharedErrorRecord.load();
    if (shared != nullptr && (shared->code == 0 || code == 1)) {
      shared->subject.assign(own.subject);
      shared->detail.assign(own.detail);
      shared->code = code;
    }
  }
  clearRecord(own);
}

}  // namespace

ThreadPool* threadPool() { return installedPool.load(); }

std::unique_ptr<ThreadPool> installThreadPool(std::unique_ptr<ThreadPool> pool) {
  installedPool.store(pool.get());
  poolOwner().swap(pool);
  return pool;
}

std::recursive_mutex& poolLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;  // lives to process exit
  return *lock;
}

int32_t currentWorkerNumber() { return workerNumber; }

int32_t poolSizeFor(int32_t threadCountSetting, int32_t processorCount) {
  if (threadCountSetting >= 1 && threadCountSetting <= kMaxPoolThreads) return threadCountSetting;
  return std::clamp(processorCount, 1, kMaxPoolThreads);
}

void startThreadPool(int32_t threadCount) {
  createThreadGenerators(threadCount);
  sharedErrorRecord.store(&threadErrorRecord());
  (void)installThreadPool(std::make_unique<ThreadPool>(threadCount, false));
}

void stopThreadPool() { (void)installThreadPool(nullptr); }

ThreadPool::ThreadPool(int32_t threadCount, bool timeCritical)
    : threadCount_(std::clamp(threadCount, 1, kMaxPoolThreads)) {
  // Worker priorities stay the process's own: raising them needs privileges a
  // desktop user lacks, and real-time workers could starve the GUI thread.
  (void)timeCritical;
  poolWorkInProgress.store(0);
  if (sharedErrorRecord.load() == nullptr) sharedErrorRecord.store(&threadErrorRecord());
  (void)poolLock();
  if (threadCount_ == 1) {
    othersStarted_.count_down();
    return;
  }
  port_ = std::make_unique<platform::CompletionQueue>();
}

void ThreadPool::startWorkers() const {
  std::call_once(workersStarting_, [this] {
    auto* pool = const_cast<ThreadPool*>(this);
    pool->workersBegun_.store(true);
    // Each worker starts the next: a thread takes a tenth of a millisecond
    // or more to make, and the caller goes on meanwhile. Packets posted
    // before the workers run wait in the queue. Counted before the thread
    // exists: each counts the one it starts.
    pool->startedCount_.store(1);
    try {
      pool->threads_[0] = std::thread(workerMain, pool, 0);
    } catch (const std::system_error&) {
      pool->startedCount_.store(0);
      pool->othersStarted_.count_down();
    }
  });
}

void ThreadPool::startNextWorker(int32_t index) {
  // Each worker gets its number here rather than from a shared counter: the
  // workers of the pool this one replaces may still be starting.
  const int32_t next = index + 1;
  if (next < threadCount_) {
    try {
      threads_[static_cast<size_t>(next)] = std::thread(workerMain, this, next);
      startedCount_.fetch_add(1);
      return;
    } catch (const std::system_error&) {
      // the started workers serve every packet
    }
  }
  othersStarted_.count_down();
}

ThreadPool::~ThreadPool() {
  if (port_ == nullptr || !workersBegun_.load()) return;
  const int32_t started = startedCount();
  for (int32_t i = 0; i < started; ++i) port_->post({});
  for (int32_t i = 0; i < started; ++i) threads_[static_cast<size_t>(i)].join();
}

void ThreadPool::post(ThreadedTask* task, int32_t part, uintptr_t key) { port_->post({task, part, key}); }

void ThreadPool::workerMain(ThreadPool* pool, int32_t k) {
  assert(k >= 0 && k < kMaxPoolThreads && "worker number outside the break-flag table");
  pool->startNextWorker(k);
  workerNumber = k;
  initWorkerThreadState();
  ThreadErrorRecord& own = threadErrorRecord();
  auto& breakFlag = workerBreakFlags[static_cast<size_t>(k)];
  breakFlag.store(&own.code);
  for (;;) {
    const platform::CompletionPacket packet = pool->port_->wait();
    if (packet.task == nullptr) {
      if (packet.part == 0 && packet.key == 0) break;
      continue;
    }
    auto* task = static_cast<ThreadedTask*>(packet.task);
    task->workerIndex_.store(k);
    // Taken from the table for every part: the table may have been rebuilt.
    threadBlock().randomGenerator = threadGenerators(k);
    runPartOnWorker(*task, packet.part, packet.key, own);
    task->finishPart();
  }
  {
    // The break check marks workers under the same lock, so it never writes
    // into a record being freed.
    // A worker of the same number in a newer pool may have taken the slot.
    std::lock_guard guard(poolLock());
    std::atomic<int32_t>* mine = &own.code;
    (void)breakFlag.compare_exchange_strong(mine, nullptr);
  }
  threadBlock().randomGenerator = nullptr;
  freeThreadState();
  workerNumber = -1;
}

ThreadedTask::ThreadedTask(ThreadPool* pool) : pool_(pool) {}

ThreadedTask::~ThreadedTask() {
  if (!runOpen_) return;
  completionEvent_->wait();
  closeRun();
}

void ThreadedTask::beforePart(int32_t, uintptr_t) {}

void ThreadedTask::afterPart(int32_t, uintptr_t) {}

void ThreadedTask::beginParts() {
  if (runOpen_) {
    // The parts of a run whose wait timed out must end before a new run.
    completionEvent_->wait();
    closeRun();
  }
  concurrentWorkCount.fetch_add(1);
  poolWorkInProgress.fetch_add(1);
  if (completionEvent_ == nullptr) completionEvent_ = std::make_unique<TaskCompletionEvent>();
  pendingCount_.fetch_add(1);
  completionEvent_->reset();
  runOpen_ = true;
  starterShareTaken_ = false;
}

void ThreadedTask::postPart(int32_t part, uintptr_t key) {
  if (pool_ == nullptr || !pool_->hasWorkers() || currentWorkerNumber() >= 0) {
    runPartOnCaller(part, key);
    return;
  }
  pendingCount_.fetch_add(1);
  pool_->post(this, part, key);
}

bool ThreadedTask::waitParts(int32_t timeoutMs) {
  if (!runOpen_) return true;
  if (!starterShareTaken_) {
    starterShareTaken_ = true;
    if (pendingCount_.fetch_sub(1) == 1) completionEvent_->set();
  }
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    std::chrono::milliseconds slice = kBreakCheckInterval;
    if (timeoutMs != kWaitForever) {
      const auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      slice = std::clamp(std::chrono::milliseconds(timeoutMs) - spent, std::chrono::milliseconds(0), slice);
    }
    if (completionEvent_->waitFor(slice)) break;
    // Lets windows repaint and lets Esc reach the running parts.
    (void)pumpMessagesAndCheckBreak();
    if (timeoutMs != kWaitForever &&
        std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
      if (completionEvent_->waitFor(std::chrono::milliseconds(0))) break;
      return false;
    }
  }
  closeRun();
  return true;
}

void ThreadedTask::closeRun() {
  runOpen_ = false;
  starterShareTaken_ = false;
  concurrentWorkCount.fetch_sub(1);
  poolWorkInProgress.fetch_sub(1);
}

void ThreadedTask::finishPart() {
  if (pendingCount_.fetch_sub(1) == 1) completionEvent_->set();
}

void ThreadedTask::runPartOnCaller(int32_t part, uintptr_t key) {
  ThreadErrorRecord& own = threadErrorRecord();
  if (own.code == 1) return;  // parts after a user break are skipped
  // An earlier part's error is set aside so this part runs with a clean
  // record; the earlier one is kept unless this part brings a user break.
  const int32_t earlierCode = own.code;
  vstring earlierSubject;
  vstring earlierDetail;
  earlierSubject.swap(own.subject);
  earlierDetail.swap(own.detail);
  own.code = 0;
  beforePart(part, key);
  (void)runPart(part, key);
  afterPart(part, key);
  if (earlierCode == 0 || own.code == 1) return;
  own.code = earlierCode;
  own.subject.swap(earlierSubject);
  own.detail.swap(earlierDetail);
}

SampleDivideThreadedTask::SampleDivideThreadedTask(SampleObservations* sample, int32_t grain,
                                                   int32_t maxParts)
    : ThreadedTask(threadPool()) {
  if (sample != nullptr) divideSample(sample, grain, maxParts);
}

void SampleDivideThreadedTask::divideSample(SampleObservations* sampleToSplit, int32_t grain,
                                            int32_t maxParts) {
  sample = sampleToSplit;
  const ThreadPool* pool = threadPool();
  partCount = pool != nullptr ? pool->threadCount() : 1;
  const int32_t first = sample->firstObservation();
  const int32_t last = sample->lastObservation();
  const bool indexed = sample->hasObservationIndex();
  const int32_t n = indexed ? sample->includedCount() : last - first + 1;
  if (poolWorkInProgress.load() != 0) partCount = 1;  // started from inside a running task
  if (partCount == 1) {
    partStart[0] = first;
    partStart[1] = last + 1;
    partOffset[0] = 0;
    partOffset[1] = n;
    return;
  }
  if (maxParts > 0 && maxParts < partCount) partCount = maxParts;
  const int32_t grainSize = grain <= 0 ? kDefaultGrain : std::max(grain, kSmallestGrain);
  if (n / grainSize < partCount) partCount = std::max(n / grainSize, 1);
  const int32_t size = n / partCount;
  if (indexed) {
    const int32_t* index = sample->observationIndex();
    if (index == nullptr) {
      threadErrorSet(kSplitFailure);
      partCount = 0;  // no part may run over ranges never set
      return;
    }
    for (int32_t i = 0; i < partCount; ++i) {
      partOffset[static_cast<size_t>(i)] = i * size;
      partStart[static_cast<size_t>(i)] = index[i * size];
    }
  } else {
    for (int32_t i = 0; i < partCount; ++i) {
      partOffset[static_cast<size_t>(i)] = i * size;
      partStart[static_cast<size_t>(i)] = first + i * size;
    }
  }
  partStart[static_cast<size_t>(partCount)] = last + 1;
  partOffset[static_cast<size_t>(partCount)] = n;
}

bool SampleDivideThreadedTask::runParts() {
  assert(partCount <= kMaxPoolThreads && "more parts than result slots");
  if (partCount == 1) return runPart(0, 0);
  beginParts();
  for (int32_t i = 0; i < partCount; ++i) postPart(i, 0);
  return waitParts(kWaitForever);
}

double SampleDivideThreadedTask::runPartsAndSum() {
  (void)runParts();
  double sum = 0.0;
  for (int32_t i = 0; i < partCount; ++i) sum += partResults[static_cast<size_t>(i)];
  return sum;
}

SampleDivideRPNThreadedTask::SampleDivideRPNThreadedTask(SampleObservations* sample,
                                                         CompiledExpression* expressionToRun, int32_t grain,
                                                         int32_t maxParts)
    : SampleDivideThreadedTask(sample, grain, maxParts), expression(expressionToRun) {}

void SampleDivideRPNThreadedTask::beforePart(int32_t part, uintptr_t) {
  generatorBeforePart = threadBlock().randomGenerator;
  const int32_t count = generatorCount();
  if (count > 0) threadBlock().randomGenerator = threadGenerators(part % count);
}

void SampleDivideRPNThreadedTask::afterPart(int32_t, uintptr_t) {
  threadBlock().randomGenerator = generatorBeforePart;
}

}  // namespace tamrix
