#pragma once
// The window of the panel cointegration dialog ("POOL_COINT", "PANEL_COINT").

namespace tamrix {

// Registers the dialog that answers the panel cointegration entries.
void installPanelCointDialog();

}  // namespace tamrix
