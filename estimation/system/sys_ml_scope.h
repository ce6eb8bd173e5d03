#pragma once
// The process-wide tolerance and iteration limit that the shared optimizer
// reads take a System's for the length of one maximum-likelihood run (the
// tolerance scaled by `toleranceFactor`), and get their previous values
// back when it ends, however it ends.

#include <cstdint>

#include "runtime/settings/settings.h"

namespace tamrix {

class SystemIterationScope {
 public:
  SystemIterationScope(double convergence, int32_t maxIterations, double toleranceFactor)
      : convergence_(globalSettings().convergence), limit_(globalSettings().maxIterations) {
    globalSettings().convergence = convergence * toleranceFactor;
    globalSettings().maxIterations = maxIterations;
  }
  ~SystemIterationScope() {
    globalSettings().convergence = convergence_;
    globalSettings().maxIterations = limit_;
  }
  SystemIterationScope(const SystemIterationScope&) = delete;
  SystemIterationScope& operator=(const SystemIterationScope&) = delete;

 private:
  double convergence_;
  int32_t limit_;
};

}  // namespace tamrix
