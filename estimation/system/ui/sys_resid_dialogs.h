#pragma once
// The windows of a System's make-residuals and residual-lag dialogs.

namespace tamrix {

// Registers the dialogs that answer "SYS_MAKERESID" and "SYS_LAGSPEC".
void installSystemResidualDialogs();

}  // namespace tamrix
