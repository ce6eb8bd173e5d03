#pragma once
// The window of the ARMA structure views' dialog ("EQ_ARMADLG_VIEWS").

namespace tamrix {

// Registers the dialog that answers the ARMA views' requests.
void installArmaStructDialog();

}  // namespace tamrix
