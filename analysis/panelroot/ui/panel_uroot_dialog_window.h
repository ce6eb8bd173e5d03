#pragma once
// The window of the panel unit-root dialog ("PANEL_UROOT", "GROUP_UROOT",
// "POOL_UROOT").

namespace tamrix {

// Registers the dialog that answers the panel unit-root entries' requests.
void installPanelUrootDialog();

}  // namespace tamrix
