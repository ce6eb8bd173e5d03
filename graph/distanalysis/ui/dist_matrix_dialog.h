#pragma once
// The window of the distribution matrix dialog ("STAT_DISTMATRIX"): the
// data type, the matrix name, the theoretical distribution's panel and the
// empirical distribution's settings.

namespace tamrix {

void installDistMatrixDialog();

}  // namespace tamrix
