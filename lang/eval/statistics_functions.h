#pragma once
// The statistics @-functions of the command language: the one-number
// statistics of a series, group or matrix (by statistic flag or position,
// "@COLUMNS", "@ROWS" and "@QUANTILE"), correlations and covariances, and
// the forecast error measures of two series. The statistics themselves are
// the objects' own; these functions read the arguments (a series written
// x(k) is x with the lag k), the current sample and the option codes.

namespace tamrix {

// Installs the handler of every function code above in the evaluator
// (installEvaluatorFunction).
void registerStatisticsFunctions();

}  // namespace tamrix
