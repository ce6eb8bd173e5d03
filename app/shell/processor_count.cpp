#include "app/shell/processor_count.h"

#include "platform/sys/processor_topology.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_pool.h"

namespace tamrix {

int32_t processorCount() {
  if (const ThreadPool* pool = threadPool()) return pool->threadCount();
  int32_t count = platform::logicalProcessorCount();
  if (count < 2) count = 1;
  if (platform::isGenuineIntel()) {
    int32_t logical = 0;
    int32_t cores = 0;
    int32_t packages = 0;
    if (platform::countProcessors(logical, cores, packages) != platform::kProcessorConfigurationLimited) {
      count = cores;
    }
  }
  return count;
}

int32_t configuredPoolSize() { return poolSizeFor(globalSettings().threadCountSetting, processorCount()); }

}  // namespace tamrix
