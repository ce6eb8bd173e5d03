#pragma once
// The window of the factor rotation dialog ("FACT_ROTATE").

namespace tamrix {

// Registers the dialog that answers the rotate procedure's requests.
void installFactRotateDialog();

}  // namespace tamrix
