#pragma once
// The windows of the equation's influence statistics dialog ("EQ_LEVERAGE")
// and its leverage plots dialog.

namespace tamrix {

// Registers the dialog that answers INFSTATS's requests.
void installLeverageDialog();
// Registers the leverage plots' dialog ("EQ_LEVERAGE_PLOT").
void installLeveragePlotDialog();

}  // namespace tamrix
