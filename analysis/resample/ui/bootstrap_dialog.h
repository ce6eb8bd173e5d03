#pragma once
// The window of the RESAMPLE procedure's dialog ("STAT_BootStrap").

namespace tamrix {

// Registers the dialog that answers the procedure's requests.
void installBootstrapDialog();

}  // namespace tamrix
