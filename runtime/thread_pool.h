#pragma once
// The pool of worker threads that runs heavy loops in parallel, and the task
// classes that package such a loop. A task's runPart does one part of the
// work; the starter posts one packet per part and waits for all of them.
// Each worker has its own thread state, error record and random generator;
// the first error of a part, or a user break, reaches the starter's record.

#include <array>
#include <atomic>
#include <cstdint>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

namespace tamrix {

namespace platform {
class CompletionQueue;
}
class CompiledExpression;
class SampleObservations;
class TaskCompletionEvent;
class ThreadedTask;
struct ThreadErrorRecord;

inline constexpr int32_t kMaxPoolThreads = 8;
// A wait without time limit.
inline constexpr int32_t kWaitForever = -1;

class ThreadPool {
 public:
  // A pool of `threadCount` (1 to 8) threads. With one thread there are no
  // workers: every task runs on its caller's thread. `timeCritical` asks for
  // the most urgent scheduling of the workers.
  ThreadPool(int32_t threadCount, bool timeCritical);
  // Ends every worker with an empty packet and waits for them.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The size asked for: the number of parts a task is split into.
  int32_t threadCount() const { return threadCount_; }
  // The workers that actually started; they serve every packet. Starts
  // them if they have not been, and waits until the first worker has
  // started the others.
  int32_t startedCount() const {
    if (port_ == nullptr) return 0;
    startWorkers();
    othersStarted_.wait();
    return startedCount_.load();
  }
  // Whether posted packets are served: the workers are started here, as the
  // first task asks whether it may run side by side, not with the pool, so
  // that a run that never does starts none.
  bool hasWorkers() const {
    if (port_ == nullptr) return false;
    startWorkers();
    return startedCount_.load() > 0;
  }
  // Whether the pool has workers to start (more than one thread), without
  // starting them: for a caller that only sizes work it may never post.
  bool mayHaveWorkers() const { return port_ != nullptr; }

  void post(ThreadedTask* task, int32_t part, uintptr_t key);

 private:
  // The loop of worker `index` (0 to threadCount - 1); each starts the next
  // before it serves, so that the first serves as soon as it runs.
  static void workerMain(ThreadPool* pool, int32_t index);
  // Starts the first worker, which starts the next, once.
  void startWorkers() const;
  void startNextWorker(int32_t index);

  std::unique_ptr<platform::CompletionQueue> port_;
  std::atomic<int32_t> startedCount_{0};
  // Counted down once the last worker has started (or one could not be).
  std::latch othersStarted_{1};
  mutable std::once_flag workersStarting_;
  std::atomic<bool> workersBegun_{false};
  std::array<std::thread, kMaxPoolThreads> threads_;
  int32_t threadCount_ = 1;
};

// The pool of the process; null until one is installed.
ThreadPool* threadPool();
// Makes `pool` the process's pool and returns the one it replaces.
std::unique_ptr<ThreadPool> installThreadPool(std::unique_ptr<ThreadPool> pool);

// Guards the copying of worker errors into the shared record; the break check
// holds it while pool work is in progress. Re-entrant, because the break
// check's pump may dispatch work that checks for a break again.
std::recursive_mutex& poolLock();
// The number of multi-part task runs under way.
extern std::atomic<int32_t> poolWorkInProgress;
// The record that receives the errors of the parts: the GUI thread's.
extern std::atomic<ThreadErrorRecord*> sharedErrorRecord;

// The calling thread's worker number; -1 on a thread outside the pool.
int32_t currentWorkerNumber();

// The pool size: the thread-count setting when it lies in 1 to 8, else the
// processor count, at most 8 and at least 1.
int32_t poolSizeFor(int32_t threadCountSetting, int32_t processorCount);
// Start-up's part for the pool, on the GUI thread: a generator per thread
// (the calling thread takes the first), the calling thread's error record as
// the shared one, then the pool.
void startThreadPool(int32_t threadCount);
void stopThreadPool();

// A computation split into parts that the pool's workers run.
class ThreadedTask {
 public:
  explicit ThreadedTask(ThreadPool* pool);
  // Waits for parts still running from a run whose wait timed out.
  virtual ~ThreadedTask();
  ThreadedTask(const ThreadedTask&) = delete;
  ThreadedTask& operator=(const ThreadedTask&) = delete;

  // Does part `part`. Parts run in any order, on any worker, and must touch
  // disjoint data. Its result reaches the starter only when the whole task
  // runs as one part on the starter's thread.
  virtual bool runPart(int32_t part, uintptr_t key) = 0;
  virtual void beforePart(int32_t part, uintptr_t key);
  virtual void afterPart(int32_t part, uintptr_t key);

  // Opens a run: raises the work counters and arms the completion event.
  void beginParts();
  // Queues one part. With no worker to take it (a one-thread pool, or a call
  // from a worker, whose waiting could starve the pool) the part runs at once
  // on the calling thread.
  void postPart(int32_t part, uintptr_t key);
  // Waits up to `timeoutMs` (or kWaitForever) for every posted part, running
  // the break check meanwhile so that a user break reaches the workers. True
  // when all parts are done; then the run is closed. After a time-out the run
  // stays open (its parts still run) until a later wait or the destructor.
  [[nodiscard]] bool waitParts(int32_t timeoutMs);

  ThreadPool* pool() const { return pool_; }
  // The worker that took the latest packet of this task.
  int32_t workerIndex() const { return workerIndex_.load(); }

 private:
  friend class ThreadPool;

  void runPartOnCaller(int32_t part, uintptr_t key);
  void finishPart();
  void closeRun();

  ThreadPool* pool_;
  std::unique_ptr<TaskCompletionEvent> completionEvent_;
  std::atomic<int32_t> pendingCount_{0};
  std::atomic<int32_t> workerIndex_{-1};
  bool runOpen_ = false;
  bool starterShareTaken_ = false;
};

// A task over a sample: the sample's observations are split into contiguous
// parts, one per pool thread at most, each of at least `grain` observations.
class SampleDivideThreadedTask : public ThreadedTask {
 public:
  // Binds the task to the process's pool and, when a sample is given, splits it.
  SampleDivideThreadedTask(SampleObservations* sample, int32_t grain, int32_t maxParts);

  // Splits `sample`: grain 0 or below means 200 observations, 1 to 10 means
  // 10; maxParts above 0 limits the parts. A split started inside a running
  // task is one part. Raises error 520 when the sample cannot give its index.
  void divideSample(SampleObservations* sample, int32_t grain, int32_t maxParts);
  // Runs the parts; one part runs directly on the calling thread and returns
  // runPart's result, otherwise the result of the wait.
  [[nodiscard]] bool runParts();
  // Runs the parts and adds up partResults in part order.
  double runPartsAndSum();

  int32_t partCount = 0;
  SampleObservations* sample = nullptr;
  // Where each part starts; entry partCount is one past the last observation.
  std::array<int32_t, kMaxPoolThreads + 1> partStart{};
  // Each part's first position in the sample's observations (its index when
  // it has one); entry partCount is the number of observations.
  std::array<int32_t, kMaxPoolThreads + 1> partOffset{};
  // One result per part, for tasks that return a sum.
  std::array<double, kMaxPoolThreads> partResults{};
};

// A sample task that evaluates a compiled expression. Part p draws its random
// numbers from thread generator p (modulo their number), whichever worker runs
// it, so a run repeats its draws after the generators are reseeded.
class SampleDivideRPNThreadedTask : public SampleDivideThreadedTask {
 public:
  SampleDivideRPNThreadedTask(SampleObservations* sample, CompiledExpression* expression, int32_t grain,
                              int32_t maxParts);

  void beforePart(int32_t part, uintptr_t key) override;
  void afterPart(int32_t part, uintptr_t key) override;

  // The compiled expression the parts evaluate; not owned.
  CompiledExpression* expression = nullptr;
};

}  // namespace tamrix
