#pragma once
// The window of the equation's make-residuals dialog ("EQ_MAKERESID").

namespace tamrix {

// Registers the dialog that answers MAKERESID's requests.
void installMakeResidDialog();

}  // namespace tamrix
