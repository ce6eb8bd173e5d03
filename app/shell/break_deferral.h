#pragma once
// Sections in which a user break must not take effect at once (while a
// workfile is written, for example). A break that comes inside takes effect
// when the outermost section ends.

namespace tamrix {

void beginBreakDeferral();
// Leaves a section; at the end of the outermost one a pending break becomes
// error 1 on the calling thread, unless another error is pending.
void endBreakDeferral();

class BreakDeferral {
 public:
  BreakDeferral() { beginBreakDeferral(); }
  ~BreakDeferral() { endBreakDeferral(); }
  BreakDeferral(const BreakDeferral&) = delete;
  BreakDeferral& operator=(const BreakDeferral&) = delete;
};

}  // namespace tamrix
