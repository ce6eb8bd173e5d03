#pragma once
// The window of the BDS test's dialog ("STAT_BDSSpec").

namespace tamrix {

// Registers the dialog that answers the BDS view's requests.
void installBdsDialog();

}  // namespace tamrix
