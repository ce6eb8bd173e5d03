#pragma once
// The cointegrating regression (COINTREG, main code 20): FMOLS, CCR and
// DOLS estimation of an equation, its residuals and forecasts.

#include <string>

namespace tamrix {

class Equation;

// The list a cointegrating regression estimates: its stochastic part, then
// the terms of its trend choice and of its "@DETERM" part; the stochastic
// part alone when its options do not read (the error cleared).
std::string cointegratingListText(const Equation& equation);

// Installs the estimator, the residuals and the forecast of main code 20
// and the reader of its long-run results record.
void installCointegratingRegression();

}  // namespace tamrix
