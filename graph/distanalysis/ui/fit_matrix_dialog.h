#pragma once
// The window of the fit matrix dialog ("STAT_FITMATRIX"): the fit type, the
// matrices' base name and how several series are paired.

namespace tamrix {

void installFitMatrixDialog();

}  // namespace tamrix
