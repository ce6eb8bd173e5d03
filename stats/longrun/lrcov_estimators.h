#pragma once
// Long-run covariance matrices of k series over a sample: the kernel-weighted
// sum of their autocovariances, two-sided or one-sided, after optional
// centring and optional VAR (or own-lag AR) prewhitening with recolouring.
//
// The data are k columns; the observation index lists the rows in use (all
// rows without one); the positions, one per observation of the index, give
// each its place for lagging, so that a caller keeps gaps and cross-section
// boundaries apart; the row weights, one per data row, weight the
// observations.

#include <cstdint>

#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {

class ColumnList;
class DblMatrix;
class DblVector;
class IntVector;
class SymmMatrix;

// Windows of the one-sided estimator.
inline constexpr int32_t kLRCovLower = 1;        // lags x_t x_{t-j}'
inline constexpr int32_t kLRCovStrictLower = 2;  // the same without lag 0
inline constexpr int32_t kLRCovUpper = 3;        // leads
inline constexpr int32_t kLRCovStrictUpper = 4;

// What the estimators read, and the two results they write back.
struct LongRunCovOptions {
  LRCovOptions lrcov;
  HacSettings hac{{}, vstring(), kHacModeUserKernel};
  bool dfAdjust = false;
  double bandwidthUsed;
  int32_t neweyWestLagUsed = -1;

  LongRunCovOptions();
};

// The whitening regression of p lags: each series on a constant (flag bit
// kWhitenConstant) and p lags of all series (of itself with
// kWhitenDiagonal). Returns the (c + p k) x k coefficients, the constant
// row first, then the lag blocks; the residuals (NA where a lag is missing)
// go into the target's rows 0..T-1, one per observation. An empty matrix
// with error 15 on a singular fit.
DblMatrix whiteningRegression(int32_t p, const ColumnList& data, const IntVector* idx, int32_t flags,
                              const DblVector* rowWeights, const IntVector* positions, ColumnList& residuals);

// out (order k) = the two-sided long-run covariance. On failure the error
// is set and out is all NA, unless too few observations left it unwritten.
void longRunCovarianceSymmetric(SymmMatrix& out, LongRunCovOptions& options, const ColumnList& data,
                                const IntVector* idx, const DblVector* rowWeights, const IntVector* positions);
// out (k x k) = the one-sided long-run covariance of the window 1..4.
void longRunCovarianceOneSided(DblMatrix& out, LongRunCovOptions& options, int32_t window, const ColumnList& data,
                               const IntVector* idx, const DblVector* rowWeights, const IntVector* positions);

}  // namespace tamrix
