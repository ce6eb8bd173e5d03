#pragma once
// The window of the unit-root test's dialog ("SERIES_UROOT").

namespace tamrix {

// Registers the dialog that answers the unit-root view's requests.
void installUnitRootDialog();

}  // namespace tamrix
