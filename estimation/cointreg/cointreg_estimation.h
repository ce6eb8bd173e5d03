#pragma once
// The cointegrating regression (COINTREG, main code 20): FMOLS, CCR and
// DOLS estimation of an equation, its residuals and forecasts.

namespace tamrix {

// Installs the estimator, the residuals and the forecast of main code 20
// and the reader of its long-run results record.
void installCointegratingRegression();

}  // namespace tamrix
