#include "kernels/lag_kernels.h"

#include <algorithm>
#include <cstddef>

#include "kernels/kernel_checks.h"

namespace tamrix {
namespace {

// Outputs updated per coefficient pass of the lag polynomial, so that the
// block of y stays in cache across the passes.
constexpr int32_t kLagOutputBlock = 400;

// y_k += a*x_k for k < m, y and x apart. Two at a time, so that the
// compiler pairs them in one vector operation; a multiply and an add, as
// the row-by-row sums do them.
void addScaledTerms(ptrdiff_t m, double a, const double* __restrict x, double* __restrict y) {
  ptrdiff_t k = 0;
  for (; k + 2 <= m; k += 2) {
    y[k] += a * x[k];
    y[k + 1] += a * x[k + 1];
  }
  if (k < m) y[k] += a * x[k];
}

// Two doubles in one vector register.
typedef double DoublePair __attribute__((vector_size(16)));

// Outputs of the band product summed together in registers: four pairs.
constexpr ptrdiff_t kBandBlock = 8;

DoublePair pairAt(const double* x) {
  DoublePair v;
  __builtin_memcpy(&v, x, sizeof v);
  return v;
}

// y[i] = diagonal*x[i] plus gamma[d]*x[i + d] for d = 1..n-1, in that
// order (a multiply and an add each, as the row-by-row sums), for the
// outputs i below count whose terms all lie within len, a block of them at
// a time so that their sums stay in registers; returns the outputs done, a
// whole number of blocks.
ptrdiff_t bandBlocks(ptrdiff_t count, double* __restrict y, ptrdiff_t len, const double* __restrict x, int32_t n,
                     const double* gamma, double diagonal) {
  const ptrdiff_t whole = std::min(count, len - (n - 1));
  ptrdiff_t i = 0;
  for (; i + kBandBlock <= whole; i += kBandBlock) {
    const DoublePair lead = {diagonal, diagonal};
    DoublePair s0 = lead * pairAt(x + i);
    DoublePair s1 = lead * pairAt(x + i + 2);
    DoublePair s2 = lead * pairAt(x + i + 4);
    DoublePair s3 = lead * pairAt(x + i + 6);
    for (int32_t d = 1; d < n; ++d) {
      const DoublePair g = {gamma[d], gamma[d]};
      const double* lagged = x + i + d;
      s0 += g * pairAt(lagged);
      s1 += g * pairAt(lagged + 2);
      s2 += g * pairAt(lagged + 4);
      s3 += g * pairAt(lagged + 6);
    }
    __builtin_memcpy(y + i, &s0, sizeof s0);
    __builtin_memcpy(y + i + 2, &s1, sizeof s1);
    __builtin_memcpy(y + i + 4, &s2, sizeof s2);
    __builtin_memcpy(y + i + 6, &s3, sizeof s3);
  }
  return i;
}

[[maybe_unused]] bool hasIncreasingObservations(int32_t count, const int32_t* idx) {
  for (int32_t i = 1; i < count; ++i) {
    if (idx[i] <= idx[i - 1]) return false;
  }
  return true;
}

}  // namespace

void lagPolynomialGathered(const int32_t* n, const int32_t* m, const double* x, const int32_t* idx,
                           const double* coef, double* y) {
  const int32_t count = *n;
  const int32_t terms = *m;
  for (int32_t first = 0; first < count; first += kLagOutputBlock) {
    const int32_t last = std::min(count, first + kLagOutputBlock);
    const double lead = terms > 0 ? coef[0] : 0.0;
    for (int32_t j = first; j < last; ++j) y[j] = lead == 0.0 ? 0.0 : lead * x[idx[j]];
    for (int32_t i = 1; i < terms; ++i) {
      const double c = coef[i];
      if (c == 0.0) continue;
      for (int32_t j = first; j < last; ++j) y[j] += c * x[static_cast<ptrdiff_t>(idx[j]) - i];
    }
  }
}

void toeplitzBandMultiply(int32_t count, double* y, int32_t len, const double* x, int32_t n,
                          const double* gamma, double scale, const int32_t* idx, bool symmetric) {
  if (count <= 0) return;
  if (n <= 0) {
    std::fill(y, y + count, 0.0);
    return;
  }
  const double diagonal = scale * gamma[0];
  if (n == 1) {
    for (ptrdiff_t i = 0; i < count; ++i) y[i] = diagonal * x[i];
    return;
  }
  TAMRIX_KERNEL_CHECK(idx == nullptr || hasIncreasingObservations(count, idx),
                      "observation numbers do not increase");
  // Over the elements read (up to n - 1 past the last output, within len),
  // increasing observations without a gap are at the elements' distances.
  if (idx != nullptr) {
    const int32_t last = std::min(len, count + n - 1) - 1;
    if (last >= 0 && idx[last] - idx[0] == last) idx = nullptr;
  }
  if (idx == nullptr) {
    // Each y[i] takes its terms in the order of the sums below (the
    // diagonal, the distances above, then below), so the results are theirs
    // to the bit, in loops without a bound per row: blocks of outputs with
    // every term above, then lag by lag over the rest.
    const ptrdiff_t done = bandBlocks(count, y, len, x, n, gamma, diagonal);
    for (ptrdiff_t i = done; i < count; ++i) y[i] = diagonal * x[i];
    for (int32_t d = 1; d < n; ++d) {
      const ptrdiff_t rows = std::min<ptrdiff_t>(count, len - d);
      if (rows > done) addScaledTerms(rows - done, gamma[d], x + done + d, y + done);
    }
    if (symmetric) {
      for (int32_t d = 1; d < n && d < count; ++d) addScaledTerms(count - d, gamma[d], x, y + d);
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    double sum = diagonal * x[i];
    const int32_t forwardEnd = i + std::min(n, len - i);
    const int32_t backwardTerms = std::min(n, i + 1) - 1;
    for (int32_t j = i + 1; j < forwardEnd; ++j) {
      const int32_t distance = idx[j] - idx[i];
      if (distance >= n) break;
      sum += gamma[distance] * x[j];
    }
    if (symmetric) {
      for (int32_t d = 1; d <= backwardTerms; ++d) {
        const int32_t distance = idx[i] - idx[i - d];
        if (distance >= n) break;
        sum += gamma[distance] * x[i - d];
      }
    }
    y[i] = sum;
  }
}

void laggedLinearFilter(int32_t rows, int32_t cols, int32_t n, double* y, int32_t ldy, const double* x,
                        int32_t ldx, const double* coef, int32_t ldcoef, int32_t flags, const int32_t* obs,
                        int32_t obsStep, double* work, double fill, double alpha, double beta) {
  if (rows <= 0 || cols <= 0) return;
  TAMRIX_KERNEL_CHECK(ldx >= rows && ldy >= rows, "leading dimension below the row count");
  const bool hasConstant = (flags & kFilterConstant) != 0;
  const bool current = (flags & kFilterCurrentValue) != 0;
  const bool subtract = (flags & kFilterSubtract) != 0;
  const bool hasTrend = (flags & kFilterTrend) != 0;
  auto output = [y, ldy](ptrdiff_t i, ptrdiff_t c) -> double& { return y[i + c * ldy]; };
  auto input = [x, ldx](ptrdiff_t i, ptrdiff_t c) { return x[i + c * ldx]; };

  if (n <= 0 && !hasTrend) {
    const double sign = subtract ? -1.0 : 1.0;
    for (ptrdiff_t c = 0; c < cols; ++c) {
      const double constant = hasConstant ? coef[c * ldcoef] : 0.0;
      for (ptrdiff_t i = 0; i < rows; ++i) {
        double v = 0.0;
        if (current) {
          v = hasConstant ? alpha * (input(i, c) + sign * constant) : alpha * input(i, c);
        } else if (hasConstant) {
          v = alpha * sign * constant;
        }
        output(i, c) = beta != 0.0 ? v + beta * output(i, c) : v;
      }
    }
    return;
  }

  // Lags run from `shift` to shift + n - 1; the gap test spans `window`
  // observations back. Without lags there is no window to test.
  const int32_t shift = current ? 1 : 0;
  const int32_t window = current ? n : n - 1;
  const bool testGaps = obs != nullptr && window > 0;
  const int32_t lagStart = (hasConstant ? 1 : 0) + (hasTrend ? 1 : 0);
  // From the last row up, so that in place the lags are read before they
  // are overwritten.
  for (ptrdiff_t i = rows - 1; i >= 0; --i) {
    if (testGaps && obs[i * obsStep] - obs[(i - window) * obsStep] != window) {
      for (ptrdiff_t c = 0; c < cols; ++c) {
        output(i, c) = beta != 0.0 ? fill + beta * output(i, c) : fill;
      }
      continue;
    }
    for (ptrdiff_t c = 0; c < cols; ++c) {
      const double* column = coef + c * ldcoef;
      const double v = current ? input(i, c) : 0.0;
      double s = 0.0;
      if (hasConstant) s = column[0];
      if (hasTrend) {
        const double t = obs != nullptr ? obs[i * obsStep] : static_cast<double>(obsStep) + i;
        s += t * column[hasConstant ? 1 : 0];
      }
      const double* lagCoef = column + lagStart;
      for (ptrdiff_t k = 0; k < n; ++k) {
        const ptrdiff_t row = i - k - shift;
        for (ptrdiff_t l = 0; l < cols; ++l) s += lagCoef[k * cols + l] * input(row, l);
      }
      work[c] = subtract ? v - s : v + s;
    }
    for (ptrdiff_t c = 0; c < cols; ++c) {
      output(i, c) = beta != 0.0 ? alpha * work[c] + beta * output(i, c) : alpha * work[c];
    }
  }
}

}  // namespace tamrix
