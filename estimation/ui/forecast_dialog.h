#pragma once
// The window of the equation's forecast dialog: the forecast and standard
// error names, dynamic or static forecasting, and whether the standard
// errors carry the coefficient uncertainty, over the workfile sample.

namespace tamrix {

void installForecastDialog();

}  // namespace tamrix
