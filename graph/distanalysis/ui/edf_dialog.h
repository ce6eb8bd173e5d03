#pragma once
// The window of the EDF test's sheet: the test specification (distribution,
// parameters) and the estimation options, one template per distribution.

namespace tamrix {

// Registers the dialog for every distribution's template.
void installEdfDialog();

}  // namespace tamrix
