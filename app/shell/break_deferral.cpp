/*
 * Counts open sections and lets the end of the last one raise a break held meanwhile.
 */
#include "app/shell/break_deferral.h"

#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

void beginBreakDeferral() { breakDeferDepth.fetch_add(1); }

void endBreakDeferral() {
  // fetch_sub returns the depth before the decrement, so 1 marks the outermost end.
  if (breakDeferDepth.fetch_sub(1) != 1) return;
  if (breakPending.exchange(0) == 0) return;
  if (!threadErrorPending()) threadErrorSet(errorcode::kUserBreak);
}

}  // namespace tamrix
