#pragma once

namespace tamrix {

// Registers the make-GARCH-variance dialog with the window layer.
void installMakeGarchDialog();

}  // namespace tamrix
