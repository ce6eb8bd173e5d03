#pragma once
// The window of the eigen decomposition dialog of a symmetric matrix
// ("STAT_EIGDECOMP_MAIN").

namespace tamrix {

// Registers the dialog that answers the eigen view's requests.
void installEigenDecompDialog();

}  // namespace tamrix
