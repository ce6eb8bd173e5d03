#pragma once
// The window of the equation's influence statistics dialog ("EQ_LEVERAGE").

namespace tamrix {

// Registers the dialog that answers INFSTATS's requests.
void installLeverageDialog();

}  // namespace tamrix
