#include "import/services/dataset_part_runner.h"

#include <cstdint>

#include "dataset/api/dataset_exports.h"
#include "runtime/thread_pool.h"

namespace tamrix {
namespace {

// One run of parts on the pool.
class PartsTask final : public ThreadedTask {
 public:
  PartsTask(void (*part)(void* work, int index), void* work)
      : ThreadedTask(threadPool()), part_(part), work_(work) {}

  bool runPart(int32_t part, uintptr_t /*key*/) override {
    part_(work_, part);
    return true;
  }

 private:
  void (*part_)(void* work, int index);
  void* work_;
};

// The pool's size while it has workers to spare; a run started from inside
// another pool task stays on its thread.
int poolPartCount(void* /*context*/) {
  const ThreadPool* pool = threadPool();
  if (pool == nullptr || !pool->hasWorkers() || poolWorkInProgress.load() != 0 || currentWorkerNumber() >= 0)
    return 1;
  return pool->threadCount();
}

void runLibraryParts(void* /*context*/, int parts, void (*part)(void* work, int index), void* work) {
  runPartsOnPool(parts, part, work);
}

const DsPartRunner kPoolRunner{nullptr, poolPartCount, runLibraryParts};

}  // namespace

void runPartsOnPool(int parts, void (*part)(void* work, int index), void* work) {
  PartsTask task(part, work);
  task.beginParts();
  for (int i = 0; i < parts; ++i) task.postPart(i, 0);
  (void)task.waitParts(kWaitForever);
}

void installDatasetPartRunner() { (void)DsSetPartRunner(&kPoolRunner); }

}  // namespace tamrix
