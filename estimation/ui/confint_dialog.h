#pragma once
// The window of the equation's confidence level dialog
// ("EQ_CONFIDENCE_INTERVAL").

namespace tamrix {

// Registers the dialog that answers CINTERVAL's requests.
void installConfidenceIntervalDialog();

}  // namespace tamrix
