#pragma once
// The process-wide tolerance and iteration limit that the optimizer reads
// take an estimation's (an equation's, or values given) for the length of
// one estimation, and get their previous values back when it ends.

#include <cstdint>

#include "estimation/equation/equation.h"
#include "runtime/settings/settings.h"

namespace tamrix {

class IterationSettingsScope {
 public:
  explicit IterationSettingsScope(const Equation& equation)
      : convergence_(globalSettings().convergence), limit_(globalSettings().maxIterations) {
    equation.applyIterationDefaults();
    globalSettings().convergence = estimationGlobals().convergence;
    globalSettings().maxIterations = estimationGlobals().maxIterations;
  }
  IterationSettingsScope(double convergence, int32_t limit)
      : convergence_(globalSettings().convergence), limit_(globalSettings().maxIterations) {
    globalSettings().convergence = convergence;
    globalSettings().maxIterations = limit;
  }
  ~IterationSettingsScope() {
    globalSettings().convergence = convergence_;
    globalSettings().maxIterations = limit_;
  }
  IterationSettingsScope(const IterationSettingsScope&) = delete;
  IterationSettingsScope& operator=(const IterationSettingsScope&) = delete;

 private:
  double convergence_;
  int32_t limit_;
};

}  // namespace tamrix
