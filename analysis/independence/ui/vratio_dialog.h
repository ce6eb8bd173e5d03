#pragma once
// The window of the variance ratio test's dialog ("SERIES_VRATIO").

namespace tamrix {

// Registers the dialog that answers the variance ratio view's requests.
void installVratioDialog();

}  // namespace tamrix
