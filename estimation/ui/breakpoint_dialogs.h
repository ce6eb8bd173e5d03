#pragma once
// The windows of the breakpoint test dialogs: the Quandt-Andrews test with
// a constant or varying regressors, and the Chow tests (constant, varying
// regressors, GMM).

namespace tamrix {

void installBreakpointDialogs();

}  // namespace tamrix
