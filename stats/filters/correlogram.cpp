#include "stats/filters/correlogram.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "runtime/missing_value.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr double kVariationFloor = 1e-30;
constexpr double kPivotTolerance = 1e-11;

// Partial autocorrelations: Cholesky R'R of the L x L Toeplitz matrix of
// c_0 .. c_{L-1}, then R'z = (c_1 .. c_L) and PAC_k = z_k / R_kk. False when
// a pivot is not positive or falls below the tolerance times the first.
bool partialAutocorrelations(const std::vector<double>& c, int32_t lags, std::vector<double>& pac) {
  const int32_t m = lags;
  std::vector<double> r(static_cast<size_t>(m) * m, 0.0);  // upper factor, row-major
  double firstPivot = 0.0;
  for (int32_t i = 0; i < m; ++i) {
    double d = c[0];
    for (int32_t k = 0; k < i; ++k) d -= r[k * m + i] * r[k * m + i];
    if (i == 0) firstPivot = d;
    if (isNA(d) || !(d > 0.0) || d < kPivotTolerance * firstPivot) return false;
    const double rii = std::sqrt(d);
    r[i * m + i] = rii;
    for (int32_t j = i + 1; j < m; ++j) {
      double s = c[j - i];
      for (int32_t k = 0; k < i; ++k) s -= r[k * m + i] * r[k * m + j];
      r[i * m + j] = s / rii;
    }
  }
  std::vector<double> z(m);
  for (int32_t i = 0; i < m; ++i) {
    double s = c[i + 1];
    for (int32_t k = 0; k < i; ++k) s -= r[k * m + i] * z[k];
    z[i] = s / r[i * m + i];
  }
  pac.resize(m);
  for (int32_t k = 0; k < m; ++k) pac[k] = r[k * m + k] == 0.0 ? 0.0 : z[k] / r[k * m + k];
  return true;
}

}  // namespace

CorrelogramValues computeCorrelogram(std::span<const double> values, int32_t lags, int32_t armaTerms,
                                     std::span<const int32_t> sections) {
  assert(lags >= 1 && "at least one lag");
  assert((sections.empty() || sections.size() == values.size()) && "one section per value");
  CorrelogramValues out;
  const size_t size = values.size();
  double sum = 0.0;
  int32_t n = 0;
  for (double v : values) {
    if (isNA(v)) continue;
    sum += v;
    ++n;
  }
  out.observations = n;
  const double mean = sum / std::max(n, 1);

  out.autocovariances.assign(lags + 1, 0.0);
  for (int32_t k = 0; k <= lags; ++k) {
    double c = 0.0;
    for (size_t t = static_cast<size_t>(k); t < size; ++t) {
      const size_t s = t - k;
      if (isNA(values[t]) || isNA(values[s])) continue;
      if (!sections.empty() && sections[t] != sections[s]) continue;
      c += (values[t] - mean) * (values[s] - mean);
    }
    out.autocovariances[k] = c;
  }
  const std::vector<double>& c = out.autocovariances;
  if (c[0] < kVariationFloor) {
    out.status = CorrelogramStatus::noVariation;
    return out;
  }

  out.ac.resize(lags);
  out.q.resize(lags);
  out.prob.resize(lags);
  double qSum = 0.0;
  for (int32_t k = 1; k <= lags; ++k) {
    const double rk = c[k] / c[0];
    out.ac[k - 1] = rk;
    qSum += rk * rk / (n - k);
    out.q[k - 1] = static_cast<double>(n) * (n + 2) * qSum;
    out.prob[k - 1] = k > armaTerms ? chiSquareUpperTail(out.q[k - 1], k - armaTerms) : NA;
  }
  if (!partialAutocorrelations(c, lags, out.pac)) out.status = CorrelogramStatus::nearSingular;
  return out;
}

}  // namespace tamrix
