#pragma once
// The windows of the tabulation dialogs ("STAT_XTAB_ONEWAY",
// "STAT_XTAB_CROSS").

namespace tamrix {

// Registers the dialogs that answer the tabulation views' requests.
void installXTabDialogs();

}  // namespace tamrix
