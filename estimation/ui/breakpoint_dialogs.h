#pragma once
// The windows of the stability test dialogs: the Quandt-Andrews test with
// a constant or varying regressors, the Chow tests (constant, varying
// regressors, GMM) and the recursive estimates.

namespace tamrix {

void installBreakpointDialogs();

}  // namespace tamrix
