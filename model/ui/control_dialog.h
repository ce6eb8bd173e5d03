#pragma once
// The window of the control search's dialog, LeverSearchDialog
// ("Mod_LeverSearch").

namespace tamrix {

// Registers the dialog that answers the control search's request.
void installModelDialogs();

}  // namespace tamrix
