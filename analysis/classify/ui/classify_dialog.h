#pragma once
// The window of the CLASSIFY procedure's dialog ("SERIES_CLASSIFY").

namespace tamrix {

// Registers the dialog that answers the procedure's requests.
void installClassifyDialog();

}  // namespace tamrix
