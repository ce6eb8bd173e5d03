#pragma once
// The filter procedures' dialogs in their windows: the Hodrick-Prescott
// dialog with its lambda and power rules, the band-pass dialog enabling its
// fields by filter type, the exponential smoothing dialog and the two
// correlogram lag dialogs.

namespace tamrix {

// Registers the dialogs under their template names.
void installFilterDialogs();

}  // namespace tamrix
