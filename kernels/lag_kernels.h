#pragma once
// Lag operators of time-series models over doubles: a lag polynomial at
// selected observations, a banded Toeplitz product and a linear filter with
// lags over several columns. Lists hold 0-based observation positions. The
// callers guarantee that every lag read exists: x or X may point into a
// longer series or block that holds the presample.

#include <cstdint>

namespace tamrix {

// By address: y[j] = sum over i < m of coef[i]*x[idx[j] - i], for j < n,
// accumulated in the order of i; zero coefficients are skipped.
void lagPolynomialGathered(const int32_t* n, const int32_t* m, const double* x, const int32_t* idx,
                           const double* coef, double* y);

// By value: y = T*x for count outputs, T banded Toeplitz with scale*gamma[0]
// on the diagonal and gamma[d] at distance d = 1..n-1 above it (and below it
// when symmetric); len elements of x exist from position 0. With idx (the
// increasing observation numbers of the elements) the distance of two
// elements is the difference of their observation numbers. y and x do not
// overlap.
void toeplitzBandMultiply(int32_t count, double* y, int32_t len, const double* x, int32_t n,
                          const double* gamma, double scale, const int32_t* idx, bool symmetric);

// Flags of laggedLinearFilter.
inline constexpr int32_t kFilterConstant = 1;      // coefficients start with a constant
inline constexpr int32_t kFilterCurrentValue = 2;  // X[i] enters as such; lags start at 1
inline constexpr int32_t kFilterSubtract = 4;      // the combination is subtracted
inline constexpr int32_t kFilterTrend = 8;         // a trend coefficient follows the constant

// By value: Y = alpha*filter(X) + beta*Y for rows x cols blocks (Y may be X).
// Column c of coef (coef + c*ldcoef) holds the constant, the trend
// coefficient, then n groups of cols coefficients, group k for lag k of the
// input columns. The trend is obs[i*obsStep] with an observation list, else
// obsStep + i. A row whose lag window has a gap in obs becomes fill (plus
// beta*Y). work holds cols doubles.
void laggedLinearFilter(int32_t rows, int32_t cols, int32_t n, double* y, int32_t ldy, const double* x,
                        int32_t ldx, const double* coef, int32_t ldcoef, int32_t flags, const int32_t* obs,
                        int32_t obsStep, double* work, double fill, double alpha, double beta);

}  // namespace tamrix
