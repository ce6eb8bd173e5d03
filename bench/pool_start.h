#pragma once
// Starting the program's thread pool once for a benchmark binary, sized as
// the program sizes it.

#include "app/shell/processor_count.h"
#include "runtime/thread_pool.h"

namespace tamrix::bench {

inline void startPoolOnce() {
  static const bool started = [] {
    startThreadPool(configuredPoolSize());
    return true;
  }();
  (void)started;
}

}  // namespace tamrix::bench
