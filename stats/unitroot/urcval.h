#pragma once
// The response-surface evaluator of the Dickey-Fuller coefficient file, and
// the p-values and critical values the unit-root tests take from it.

#include <cstdint>

namespace tamrix {

// Evaluates one block of the coefficient file (all arguments by address,
// in the file's and the callers' order): n, statistic kind s, deterministic
// code d, request (1 the critical value at the level in `value`, 2 the
// p-value of the statistic in `value`), T, value, result, the header
// columns (probabilities and their normal quantiles), the coefficient rows,
// the extra value of each row (the standard error of its quantile), header1,
// header2, the model code and the smallest simulated sample size. The
// quantiles at T come from the surface b0 + b1/T + b2/T^2 (+ b3/T^3; T = 0
// the asymptotic b0); the answer from MacKinnon's local fit to the quantiles
// nearest it (urcval.cpp), as the normal quantile of p against the
// statistic (p-values) or the statistic against it (critical values). NA
// for NA inputs or a bad request; reports no errors.
void urcval(const int32_t* n, const int32_t* s, const int32_t* d, const int32_t* request, const int32_t* t,
            const double* value, double* result, const double* probabilities, const double* normalQuantiles,
            const double* coefficients, const double* extra, const int32_t* header1, const int32_t* header2,
            const int32_t* modelCode, const int32_t* minSampleSize);

// The p-value (pFlag) or the critical value at the level `value` of the t
// (tFlag) or normalized-bias statistic for T observations, n I(1) series
// and deterministic code 0..3. When T is positive and below the block's
// smallest accurate sample size, *cvSampleSize (when given) receives that
// size. NA after an error (pending, or from reading the file).
double unitRootPValue(double value, int32_t t, int32_t n, int32_t exogenous, bool tFlag, bool pFlag,
                      int32_t* cvSampleSize);

}  // namespace tamrix
