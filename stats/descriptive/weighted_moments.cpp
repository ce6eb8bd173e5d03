/*
 * Computes the moments in two passes, a provisional mean and then deviations about it, with one
 * branch for plain values and one for weighted values. Both write NA to the record first, so an
 * early return leaves NA in whatever was not reached.
 */
#include "stats/descriptive/weighted_moments.h"

#include <cmath>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/descriptive/desc_stats.h"

namespace tamrix {

namespace {

int32_t at(const IntVector* positions, int32_t i) { return positions == nullptr ? i : (*positions)[i]; }

}  // namespace

void weightedDescStats(DescStats& out, const DblVector& values, const IntVector* positions,
                       const DblVector* weights, const IntVector* weightPositions, const DblVector* factor,
                       const IntVector* factorPositions, double power) {
  // With an error already pending the record is left untouched, not even set to NA.
  if (threadErrorPending()) return;
  out.stdDevN1 = out.varianceN = out.sumSqDev = out.mean = out.sumSquares = out.sum = NA;
  out.count = NA;
  const int32_t n = positions != nullptr ? positions->length : values.length;
  if (weights == nullptr) {
    out.count = n;
    // Two passes: the mean, then deviations about it with the correction.
    double m = 0;
    double s = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double x = values[at(positions, i)];
      if (isNA(x)) continue;
      // m counts only the values present, while count keeps all n: 1, NA, 3 gives count 3, m 2,
      // mean 2 and sum 4.
      m += 1;
      s += x;
    }
    if (m <= 0) return;
    const double m0 = s / m;
    double d = 0;
    double q = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double x = values[at(positions, i)];
      if (isNA(x)) continue;
      d += x - m0;
      q += (x - m0) * (x - m0);
    }
    // In exact arithmetic d is 0; what remains is the rounding error of m0, which corrects both
    // the mean and the squares.
    out.mean = m0 + d / m;
    out.sumSqDev = q - d * d / m;
    out.varianceN = out.sumSqDev / m;
    out.sum = m * out.mean;
    if (m - 1 > 0 && !isNA(out.varianceN)) out.stdDevN1 = std::sqrt(m * out.varianceN / (m - 1));
    return;
  }
  // The weights of the listed items, times the factor to the power.
  std::vector<double> w(static_cast<size_t>(n));
  double count = 0;
  for (int32_t i = 0; i < n; ++i) {
    double wi = (*weights)[at(weightPositions, i)];
    // Summed before the factor is applied and whether or not the value is NA, so count can differ
    // from sumW.
    if (!isNA(wi)) count += wi;
    if (factor != nullptr) wi *= std::pow((*factor)[at(factorPositions, i)], power);
    w[static_cast<size_t>(i)] = wi;
  }
  out.count = count;
  double sumW = 0;
  double sumWX = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = values[at(positions, i)];
    const double wi = w[static_cast<size_t>(i)];
    if (isNA(x) || isNA(wi)) continue;
    sumW += wi;
    sumWX += wi * x;
  }
  // Count is already set here; the other fields stay NA.
  if (isNA(sumW) || !(sumW > 0)) return;
  const double m0 = sumWX / sumW;
  double d = 0;
  double q = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = values[at(positions, i)];
    const double wi = w[static_cast<size_t>(i)];
    if (isNA(x) || isNA(wi)) continue;
    d += wi * (x - m0);
    q += wi * (x - m0) * (x - m0);
  }
  out.sum = sumWX;
  out.mean = m0 + d / sumW;
  out.sumSqDev = q - d * d / sumW;
  out.varianceN = out.sumSqDev / sumW;
  const double c = out.count;
  // The divisor comes from the unscaled weights: values 1 and 3 with weights 2 and 2 give
  // varianceN 1, c 4 and sqrt(4 / 3). A count of 1 or less leaves stdDevN1 NA.
  if (c > 1 && !isNA(out.varianceN)) out.stdDevN1 = std::sqrt(c * out.varianceN / (c - 1));
}

}  // namespace tamrix
