#pragma once
// Private to the long-run covariances: the layout of a prewhitening
// coefficient matrix and the residual of one observation under it.

#include <algorithm>
#include <cstdint>

#include "matrix/products/long_run_covariance.h"
#include "matrix/views/dbl_matrix.h"

namespace tamrix::prewhitening {

struct Filter {
  const DblMatrix* a = nullptr;
  int32_t k = 0;              // series, one column of A each
  int32_t deterministic = 0;  // constant and trend rows
  int32_t lags = 0;           // lag blocks of k rows
  int32_t lagStart = 1;       // the lag of the first block
  bool constant = false;
  bool trend = false;
  const int32_t* trendPositions = nullptr;  // the trend regressor; row numbers without

  // Observations before the first one with all its lags.
  int32_t consumed() const { return lags == 0 ? 0 : lags - 1 + lagStart; }
  double trendAt(int32_t t) const { return trendPositions != nullptr ? trendPositions[t] : t; }
  // Whether observation t has its lags: enough observations before it and,
  // with positions, none missing between.
  bool hasLags(int32_t t, const int32_t* positions) const {
    const int32_t span = consumed();
    if (t < span) return false;
    return positions == nullptr || span == 0 || positions[t] - positions[t - span] == span;
  }
};

// The filter of A (k = A's columns) under the flags.
inline Filter makeFilter(const DblMatrix& a, int32_t flags, const int32_t* trendPositions) {
  Filter f;
  f.a = &a;
  f.k = a.cols;
  f.constant = (flags & kPrewhitenConstant) != 0;
  f.trend = (flags & kPrewhitenTrend) != 0;
  f.deterministic = (f.constant ? 1 : 0) + (f.trend ? 1 : 0);
  f.lags = f.k > 0 ? std::max(a.rows - f.deterministic, 0) / f.k : 0;
  f.lagStart = (flags & kPrewhitenFromLagZero) != 0 ? 0 : 1;
  f.trendPositions = trendPositions;
  return f;
}

// out[c] = u_t,c - (A's fitted value of series c at t), value(s, c) giving
// series c at observation s <= t.
template <typename Value>
void residualAt(double* out, int32_t t, const Filter& f, Value value) {
  const DblMatrix& a = *f.a;
  for (int32_t c = 0; c < f.k; ++c) {
    double fitted = 0.0;
    int32_t row = 0;
    if (f.constant) fitted += a.at(row++, c);
    if (f.trend) fitted += a.at(row++, c) * f.trendAt(t);
    for (int32_t j = 0; j < f.lags; ++j) {
      const int32_t s = t - (j + f.lagStart);
      for (int32_t l = 0; l < f.k; ++l) fitted += a.at(row + j * f.k + l, c) * value(s, l);
    }
    out[c] = value(t, c) - fitted;
  }
}

}  // namespace tamrix::prewhitening
