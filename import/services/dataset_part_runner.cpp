#include "import/services/dataset_part_runner.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "dataset/api/dataset_exports.h"
#include "runtime/thread_pool.h"

namespace tamrix {
namespace {

// The parts of one run, taken one at a time by whichever thread is free:
// the pool's workers and the thread that started the run.
struct PartClaims {
  std::atomic<int> next{0};
  int parts = 0;
  void (*part)(void* work, int index) = nullptr;
  void* work = nullptr;

  void takeParts() {
    for (int i = next.fetch_add(1); i < parts; i = next.fetch_add(1)) part(work, i);
  }
};

// One run of parts on the pool.
class PartsTask final : public ThreadedTask {
 public:
  explicit PartsTask(PartClaims& claims) : ThreadedTask(threadPool()), claims_(claims) {}

  bool runPart(int32_t /*part*/, uintptr_t /*key*/) override {
    claims_.takeParts();
    return true;
  }

 private:
  PartClaims& claims_;
};

// The pool's size and the starting thread while it has workers to spare;
// a run started from inside another pool task stays on its thread. The
// library asks before every read, most of which it never splits: the
// workers start when parts are posted (a pool whose workers cannot start
// runs them all on this thread).
int poolPartCount(void* /*context*/) {
  const ThreadPool* pool = threadPool();
  if (pool == nullptr || !pool->mayHaveWorkers() || poolWorkInProgress.load() != 0 || currentWorkerNumber() >= 0)
    return 1;
  return pool->threadCount() + 1;
}

void runLibraryParts(void* /*context*/, int parts, void (*part)(void* work, int index), void* work) {
  runPartsOnPool(parts, part, work);
}

const DsPartRunner kPoolRunner{nullptr, poolPartCount, runLibraryParts};

}  // namespace

void runPartsOnPool(int parts, void (*part)(void* work, int index), void* work) {
  PartClaims claims;
  claims.parts = parts;
  claims.part = part;
  claims.work = work;
  PartsTask task(claims);
  task.beginParts();
  // Each worker asked takes parts until none is left; so does this thread
  // meanwhile (without workers, the first one asked takes them all here).
  const ThreadPool* pool = threadPool();
  const int helpers = std::min(parts - 1, pool != nullptr ? pool->threadCount() : 1);
  for (int i = 0; i < std::max(helpers, 1); ++i) task.postPart(i, 0);
  claims.takeParts();
  (void)task.waitParts(kWaitForever);
}

void installDatasetPartRunner() { (void)DsSetPartRunner(&kPoolRunner); }

}  // namespace tamrix
