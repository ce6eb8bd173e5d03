#pragma once
// The window of the seasonal adjustment dialog, in its moving-average form
// ("X00_SEAS") and its X11 form ("X11_SEAS").

namespace tamrix {

// Registers the dialog that answers the seasonal adjustment procedure.
void installSeasDialog();

}  // namespace tamrix
