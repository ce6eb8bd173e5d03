#include "stats/filters/correlogram.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "matrix/factorisations/small_factorisations.h"
#include "runtime/missing_value.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

constexpr double kVariationFloor = 1e-30;
constexpr double kPivotTolerance = 1e-11;

// Partial autocorrelations: Cholesky R'R of the L x L Toeplitz matrix of
// c_0 .. c_{L-1}, then R'z = (c_1 .. c_L) and PAC_k = z_k / R_kk. False when
// a pivot is not positive or not above the tolerance times the diagonal c_0.
bool partialAutocorrelations(const std::vector<double>& c, int32_t lags, std::vector<double>& pac) {
  const int32_t m = lags;
  // The Toeplitz matrix packed by columns: element (i, j), i >= j, is c_{i-j}.
  std::vector<double> toeplitz(static_cast<size_t>(m) * (m + 1) / 2);
  size_t next = 0;
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i) toeplitz[next++] = c[static_cast<size_t>(i - j)];
  std::vector<double> l(static_cast<size_t>(m) * m);  // R', row-major
  if (!choleskyOfPacked(toeplitz.data(), m, kPivotTolerance, l.data())) return false;
  std::vector<double> z(c.begin() + 1, c.begin() + 1 + m);
  solveLower(l.data(), m, z.data(), 1, 1);
  pac.resize(m);
  for (int32_t k = 0; k < m; ++k) {
    const double rkk = l[static_cast<size_t>(k) * m + k];
    pac[k] = rkk == 0.0 ? 0.0 : z[k] / rkk;
  }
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
