/*
 * Wraps the scalar root routines so that failure, seen as a pending thread error or an NA result,
 * becomes false with the error cleared.
 */
#include "lang/solve/line_searcher.h"

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool LineSearcher::bracket(double& low, double& high, double& x, int32_t t) {
  bracketRoot(*this, low, high, x, t);
  if (!threadErrorPending() && !isNA(low) && !isNA(high)) return true;
  threadErrorClear();
  return false;
}

bool LineSearcher::findRoot(double low, double high, double& x, int32_t t) {
  brentRoot(*this, low, high, x, t, tolerance);
  if (!threadErrorPending() && !isNA(x)) {
    // The objective's last evaluation is at the root.
    (void)objective(t);
    // The extra evaluation can fail as well, so the error is checked again.
    if (!threadErrorPending()) return true;
  }
  threadErrorClear();
  return false;
}

}  // namespace tamrix
