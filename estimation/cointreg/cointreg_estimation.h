#pragma once
// The cointegrating regression (COINTREG, main code 20): FMOLS, CCR and
// DOLS estimation of an equation, its residuals and forecasts.

#include <string>

namespace tamrix {

class DblMatrix;
class Equation;

// The rows of an estimated cointegrating regression at its estimates, on a
// handler of its own: the score of each row (for FMOLS the regressors times
// the modified residual less the bias correction, for CCR the transformed
// regressors times the transformed residual; they sum to zero) and the
// transformed regressors, n x k. False with the error pending.
[[nodiscard]] bool cointegratingScoreRows(Equation& equation, DblMatrix& scores, DblMatrix& transformed);

// The list a cointegrating regression estimates: its stochastic part, then
// the terms of its trend choice and of its "@DETERM" part; the stochastic
// part alone when its options do not read (the error cleared).
std::string cointegratingListText(const Equation& equation);

// Installs the estimator, the residuals and the forecast of main code 20
// and the reader of its long-run results record.
void installCointegratingRegression();

}  // namespace tamrix
