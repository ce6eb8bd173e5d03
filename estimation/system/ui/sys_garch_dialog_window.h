#pragma once
// The window of an ARCH System's conditional covariance dialog.

namespace tamrix {

// Registers the dialog that answers "SYS_GARCH".
void installSystemGarchDialog();

}  // namespace tamrix
