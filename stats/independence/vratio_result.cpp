/*
 * Computes variance ratio statistics in stages that share the members of VratioResult. compute
 * resets the record, takes n, mean and variance1 from the one-period values, fills the standard
 * errors, then walks the periods to fill each row up to its z and, on request, its probability.
 * jointTests reads those rows, so it has to run after them. For a bootstrap, statisticVector,
 * twoSidedMask and storeBootstrapProbabilities rely on one common order of entries. Results that
 * cannot be had are kept as NA, and a covariance that cannot be factorised leaves a thread error
 * pending.
 */
#include "stats/independence/vratio_result.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernels/blas/lapack.h"
#include "matrix/factorisations/triangular_solves.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/global_constants.h"
#include "runtime/integer_power.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"

namespace tamrix {
namespace {

// A factorisation whose reciprocal condition is at or below this is taken
// as singular.
constexpr double kSingularityTolerance = kMachineEpsilon;

bool isAvailableValue(double x) { return std::isfinite(x); }

// The subtraction is done in 64 bits so that a large lag cannot wrap around into a valid index.
// Lag 0 is the observation itself and needs no answer from the page.
bool lagExists(int32_t t, int32_t lag, std::span<const double> data, const ILagContext* page) {
  const int64_t s = int64_t{t} - lag;
  if (s < 0 || s >= static_cast<int64_t>(data.size())) return false;
  return page == nullptr || lag == 0 || page->isValidLag(t, -lag) != 0;
}

// The one-period values of the data kind.
void oneLagValues(std::vector<double>& values, std::vector<int32_t>& positions, std::span<const double> data,
                  std::span<const int32_t> observations, const ILagContext* page, int32_t flags) {
  if ((flags & (vrflag::kLevel | vrflag::kExponential)) != 0) {
    periodDifferences(values, positions, 1, data, observations, page, (flags & vrflag::kExponential) != 0,
                      VrValueMode::kDrop);
  } else {
    innovationSums(values, positions, 1, data, observations, page);
  }
}

void qPeriodValues(std::vector<double>& values, std::vector<int32_t>& positions, int32_t q,
                   std::span<const double> data, std::span<const int32_t> observations,
                   const ILagContext* page, int32_t flags) {
  if ((flags & (vrflag::kLevel | vrflag::kExponential)) != 0) {
    periodDifferences(values, positions, q, data, observations, page, (flags & vrflag::kExponential) != 0,
                      VrValueMode::kDrop);
  } else {
    innovationSums(values, positions, q, data, observations, page);
  }
}

double positiveOrNA(double x) { return isAvailableValue(x) && x > 0 ? x : NA; }

// With n = 3 the order is (0,0), (1,0), (2,0), (1,1), (2,1), (2,2), so (2,1) gives 2 + 1 * 4 / 2 =
// 4. The product j * (2n - j - 1) is even for every j, so the halving loses nothing.
size_t packedIndex(int32_t i, int32_t j, int32_t n) {
  // Lower packed by columns, i >= j.
  return static_cast<size_t>(i + j * (2 * n - j - 1) / 2);
}

// The largest column sum of absolute values, with entries above the diagonal read from their
// mirror image. The LAPACK condition estimates need this norm of the matrix itself, not of its
// factor.
double symmetricOneNorm(const std::vector<double>& ap, int32_t n) {
  double best = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
      sum += std::abs(i >= j ? ap[packedIndex(i, j, n)] : ap[packedIndex(j, i, n)]);
    best = std::max(best, sum);
  }
  return best;
}

// d' C^-1 d through the packed Cholesky factor, or the symmetric indefinite
// one when Cholesky fails; NA with error 15 when neither is well enough
// conditioned.
double quadraticFormInverse(const std::vector<double>& c, const std::vector<double>& d) {
  const int32_t n = static_cast<int32_t>(d.size());
  const double anorm = symmetricOneNorm(c, n);
  std::vector<double> work(static_cast<size_t>(3 * n));
  std::vector<int32_t> iwork(static_cast<size_t>(n));
  std::vector<double> x = d;
  std::vector<double> f = c;
  double rcond = 0.0;
  // The chain stops at the first failure, and its order matters: the condition estimate and the
  // solve both read the factor that dpptrf leaves in f. After the solve x holds C^-1 d.
  if (lapack::dpptrf('L', n, f.data()) == 0 &&
      lapack::dppcon('L', n, f.data(), anorm, rcond, work.data(), iwork.data()) == 0 &&
      rcond > kSingularityTolerance && lapack::dpptrs('L', n, 1, f.data(), x.data(), n) == 0) {
    double w = 0.0;
    for (int32_t i = 0; i < n; ++i) w += d[size_t(i)] * x[size_t(i)];
    return w;
  }
  // The Cholesky attempt has overwritten f and possibly x, so both start again from the inputs.
  f = c;
  x = d;
  std::vector<int32_t> pivots(static_cast<size_t>(n));
  rcond = 0.0;
  if (lapack::dsptrf('L', n, f.data(), pivots.data()) == 0 &&
      lapack::dspcon('L', n, f.data(), pivots.data(), anorm, rcond, work.data(), iwork.data()) == 0 &&
      rcond > kSingularityTolerance && lapack::dsptrs('L', n, 1, f.data(), pivots.data(), x.data(), n) == 0) {
    double w = 0.0;
    for (int32_t i = 0; i < n; ++i) w += d[size_t(i)] * x[size_t(i)];
    return w;
  }
  threadErrorSet(errorcode::kNearSingular);
  return NA;
}

// |L^-1 d|^2 for a packed lower factor.
double squaredSolveLength(const std::vector<double>& l, const std::vector<double>& d) {
  const int32_t n = static_cast<int32_t>(d.size());
  // The solve works in place through a view of y, so the copy keeps the caller's d intact. With C
  // = L L' the squared length equals d' C^-1 d, the same statistic that quadraticFormInverse finds
  // by factorising.
  std::vector<double> y = d;
  DblVector view = DblVector::overData(y.data(), n);
  solveLowerPackedLeading(view, SymmMatrix::overData(const_cast<double*>(l.data()), n), n);
  double sum = 0.0;
  for (const double v : y) sum += v * v;
  return sum;
}

}  // namespace

VratioResult::VratioResult() : n(NA), mean(NA), sumSquares(NA), variance1(NA), joint{NA, NA, NA} {}

// runFlags is not touched here; compute sets it right after this call.
void VratioResult::reset(std::span<const int32_t> periodList) {
  n = NA;
  mean = NA;
  sumSquares = NA;
  variance1 = NA;
  periods.assign(periodList.begin(), periodList.end());
  table.assign(periods.size() * vrcol::kCount, NA);
  validCount = 0;
  maxIndex = -1;
  joint[0] = joint[1] = joint[2] = NA;
}

double VratioResult::maxAbsZ() const { return maxIndex < 0 ? NA : std::abs(at(maxIndex, vrcol::kZ)); }

// For q = 2 and n = 100 the variance is 2 * 3 * 1 / 600 = 0.01 and the standard error 0.1. For q =
// 1 the variance is 0 and the answer NA, so such a period gets no z and stays out of the joint
// tests.
double homoskedasticVrStdError(int32_t q, double n) {
  const double r = 2.0 * (2.0 * q - 1) * (q - 1) / (3.0 * q * n);
  return isAvailableValue(r) && r > 0 ? std::sqrt(r) : NA;
}

void VratioResult::compute(std::span<const int32_t> periodList, std::span<const double> data,
                           std::span<const int32_t> observations, std::span<const int32_t> pairing,
                           const ILagContext* page, int32_t flags, int32_t computation) {
  // Returning before the reset leaves the results of an earlier run in place.
  if (threadErrorPending()) return;
  reset(periodList);
  runFlags = flags;
  const bool demean = (flags & vrflag::kDemean) != 0;
  const bool unbiased = (flags & vrflag::kUnbiased) != 0;

  std::vector<double> d;
  std::vector<int32_t> positions;
  oneLagValues(d, positions, data, observations, page, flags);
  const double count = static_cast<double>(d.size());
  n = count;
  double total = 0.0;
  for (const double v : d) total += v;
  // Without demeaning the mean is stored as 0, not as the sample mean.
  mean = demean ? (d.empty() ? NA : total / count) : 0.0;
  double ss = 0.0;
  for (const double v : d) ss += demean ? (v - mean) * (v - mean) : v * v;
  sumSquares = ss;
  // The correction costs one degree of freedom only when a mean was estimated: 10 demeaned values
  // are divided by 9. A single demeaned value then has divisor 0 and variance1 becomes NA.
  const double divisor1 = demean && unbiased ? count - 1 : count;
  variance1 = divisor1 > 0 ? ss / divisor1 : NA;

  const int32_t k = periodCount();
  if ((flags & vrflag::kRobust) == 0) {
    for (int32_t i = 0; i < k; ++i)
      at(i, vrcol::kStdError) = homoskedasticVrStdError(periods[size_t(i)], count);
  } else {
    // Squared deviations by pairing number, so that pairs are found by the
    // distance of their numbers and gaps drop pairs.
    std::vector<std::pair<int32_t, double>> byNumber;
    byNumber.reserve(d.size());
    for (size_t p = 0; p < d.size(); ++p) {
      const double e = demean ? d[p] - mean : d[p];
      // positions[p] is an index into the observation list, and pairing is read by that index, so
      // pairing must be at least as long as observations.
      byNumber.emplace_back(pairing[static_cast<size_t>(positions[p])], e * e);
    }
    // The binary search below and the span taken from the first and last entry both need this
    // order.
    std::sort(byNumber.begin(), byNumber.end());
    auto squaredAt = [&](int32_t number, double& e2) {
      auto it = std::lower_bound(byNumber.begin(), byNumber.end(), number,
                                 [](const std::pair<int32_t, double>& a, int32_t b) { return a.first < b; });
      if (it == byNumber.end() || it->first != number) return false;
      e2 = it->second;
      return true;
    };
    // No two numbers lie further apart than the span of the numbers: the
    // lags past it pair nothing, however long a period is asked for.
    const int64_t span = byNumber.empty() ? 0 : int64_t{byNumber.back().first} - byNumber.front().first;
    // Lags run below largest, hence the + 1: numbers 3 to 12 have span 9, and a period of 500 is
    // cut to lags 1 to 9. periods.back() is taken as the longest period, so the list has to be in
    // ascending order here.
    const auto largest = static_cast<int32_t>(std::min<int64_t>(k > 0 ? periods.back() : 0, span + 1));
    std::vector<double> lagSums(static_cast<size_t>(std::max(largest, 1)), 0.0);
    for (int32_t j = 1; j < largest; ++j) {
      double sum = 0.0;
      for (const auto& [number, e2] : byNumber) {
        double other = 0.0;
        if (squaredAt(number + j, other)) sum += e2 * other;
      }
      lagSums[size_t(j)] = sum;
    }
    for (int32_t i = 0; i < k; ++i) {
      const int32_t q = periods[size_t(i)];
      double theta = 0.0;
      for (int32_t j = 1; j < std::min(q, largest); ++j) {
        // For q = 4 the weights are 1.5, 1 and 0.5 at lags 1, 2 and 3, and they enter theta
        // squared as 2.25, 1 and 0.25.
        const double w = 2.0 * (q - j) / q;
        theta += w * w * lagSums[size_t(j)];
      }
      // A zero sum of squares makes this 0 / 0, which the check below turns into NA.
      theta /= ss * ss;
      at(i, vrcol::kStdError) = isAvailableValue(theta) && theta > 0 ? std::sqrt(theta) : NA;
    }
  }

  std::vector<double> v;
  std::vector<int32_t> kept;
  for (int32_t i = 0; i < k; ++i) {
    // A break ends the loop but not the function: jointTests is still called and works on the rows
    // finished so far. Rows not reached hold no more than the standard error filled above.
    if (pumpMessagesAndCheckBreak() != 0) break;
    const int32_t q = periods[size_t(i)];
    qPeriodValues(v, kept, q, data, observations, page, flags);
    double sq = 0.0;
    for (double x : v) {
      // The mean belongs to one period, so a q-period value carries q times that drift.
      if (demean) x -= q * mean;
      sq += x * x;
    }
    const double nq = static_cast<double>(v.size());
    at(i, vrcol::kObservations) = nq;
    // Clearing the standard error filled earlier keeps the row free of everything but its
    // observation count of 0.
    if (v.empty()) {
      at(i, vrcol::kStdError) = NA;
      continue;
    }
    double divisor = q * count;
    // With q = 4, count = 100 and nq = 97 the demeaned divisor is 4 * 97 * 0.96 = 372.48, against
    // 400 without the correction. Once q reaches count the factor is zero or negative, and
    // positiveOrNA turns the divisor into NA instead of letting the variance change sign.
    if (unbiased) divisor = demean ? q * nq * (1.0 - q / count) : q * nq;
    divisor = positiveOrNA(divisor);
    at(i, vrcol::kVariance) = isNA(divisor) ? NA : sq / divisor;
    const double ratio = at(i, vrcol::kVariance) / variance1;
    at(i, vrcol::kRatio) = isAvailableValue(ratio) ? ratio : NA;
    // Under a random walk the ratio is 1, so z measures the distance from 1: a ratio of 1.2 with
    // standard error 0.1 gives 2.
    const double z = (at(i, vrcol::kRatio) - 1) / at(i, vrcol::kStdError);
    at(i, vrcol::kZ) = isAvailableValue(z) ? z : NA;
    if ((computation & vrcompute::kPeriodProbability) != 0) {
      // Doubling the lower tail at -|z| keeps the digits of small probabilities that 1 minus the
      // upper value would lose.
      at(i, vrcol::kProbability) = isNA(at(i, vrcol::kZ)) ? NA : 2 * normalCdf(-std::abs(z), 0);
    }
  }
  jointTests(computation, nullptr);
}

// With no valid row it returns before writing anything, so validCount, maxIndex and joint keep
// what reset or an earlier call left in them.
void VratioResult::jointTests(int32_t computation, const std::vector<double>* choleskyFactor) {
  if (threadErrorPending()) return;
  const int32_t k = periodCount();
  std::vector<int32_t> valid;
  for (int32_t i = 0; i < k; ++i) {
    if (!isNA(at(i, vrcol::kZ))) valid.push_back(i);
  }
  const int32_t m = static_cast<int32_t>(valid.size());
  if (m == 0) return;
  validCount = m;
  if ((computation & vrcompute::kMaxAbsZ) != 0) {
    int32_t best = valid[0];
    for (const int32_t row : valid) {
      // The strict comparison keeps the earliest row when two share the largest |z|.
      if (std::abs(at(row, vrcol::kZ)) > std::abs(at(best, vrcol::kZ))) best = row;
    }
    maxIndex = best;
    const double p = at(best, vrcol::kProbability);
    // The chance that the largest of m independent statistics is this extreme: p = 0.02 with m = 4
    // gives 1 - 0.98^4, about 0.078. It needs the row's probability, so after compute it stays NA
    // unless kPeriodProbability was asked for too.
    joint[0] = isNA(p) ? NA : 1.0 - integerPower(1.0 - p, m);
  }
  if ((computation & (vrcompute::kWald | vrcompute::kWaldProbability)) != 0) {
    std::vector<double> d;
    for (const int32_t row : valid) d.push_back(at(row, vrcol::kRatio) - 1);
    double w = NA;
    // The given factor spans all k periods, so it matches d only when no row was dropped.
    if (m == k && choleskyFactor != nullptr) {
      w = squaredSolveLength(*choleskyFactor, d);
    } else {
      std::vector<double> c;
      vrCovarianceMatrix(c, periods, &valid, n);
      w = quadraticFormInverse(c, d);
    }
    joint[1] = isAvailableValue(w) ? w : NA;
    if ((computation & vrcompute::kWaldProbability) != 0 && !isNA(joint[1])) {
      joint[2] = chiSquareUpperTail(joint[1], m);
    }
  }
}

// Counts the same two flags for which statisticVector appends an entry. The probability flags add
// none, and the two must change together or the mask and the vector differ in length.
int32_t bootstrapStatCount(int32_t computation) {
  return ((computation & vrcompute::kMaxAbsZ) != 0 ? 1 : 0) + ((computation & vrcompute::kWald) != 0 ? 1 : 0);
}

// Unavailable values are kept as NA and not skipped, so the length depends on the periods and
// flags alone. Four periods with both joint flags give six entries in every replication.
std::vector<double> VratioResult::statisticVector(int32_t computation) const {
  std::vector<double> out;
  for (int32_t i = 0; i < periodCount(); ++i) out.push_back(at(i, vrcol::kZ));
  if ((computation & vrcompute::kMaxAbsZ) != 0) out.push_back(maxAbsZ());
  if ((computation & vrcompute::kWald) != 0) out.push_back(joint[1]);
  return out;
}

std::vector<bool> VratioResult::twoSidedMask(int32_t computation) const {
  std::vector<bool> out(static_cast<size_t>(periodCount()), true);
  for (int32_t i = 0; i < bootstrapStatCount(computation); ++i) out.push_back(false);
  return out;
}

// The vector must hold one entry per period plus bootstrapStatCount(computation), since it is read
// without a length check. The Wald statistic in joint[1] stays; the probabilities around it are
// replaced.
void VratioResult::storeBootstrapProbabilities(const std::vector<double>& probabilities,
                                               int32_t computation) {
  const int32_t k = periodCount();
  size_t j = 0;
  for (int32_t i = 0; i < k; ++i) at(i, vrcol::kProbability) = probabilities[j++];
  if ((computation & vrcompute::kMaxAbsZ) != 0) joint[0] = probabilities[j++];
  if ((computation & vrcompute::kWald) != 0) joint[2] = probabilities[j++];
}

void vrCovarianceMatrix(std::vector<double>& out, std::span<const int32_t> periodList,
                        const std::vector<int32_t>* rows, double n) {
  std::vector<int32_t> q;
  if (rows != nullptr) {
    for (const int32_t r : *rows) q.push_back(periodList[size_t(r)]);
  } else {
    q.assign(periodList.begin(), periodList.end());
  }
  const int32_t m = static_cast<int32_t>(q.size());
  out.assign(static_cast<size_t>(m * (m + 1) / 2), 0.0);
  for (int32_t j = 0; j < m; ++j) {
    for (int32_t i = j; i < m; ++i) {
      // Taking the longer and shorter period makes the entry independent of the list's order. For
      // periods 2 and 4 with n = 100 it is 2 * 9 * 1 / 1200 = 0.015. On the diagonal the formula
      // equals the square of homoskedasticVrStdError. A period of 1 would give a zero row.
      const double qi = std::max(q[size_t(i)], q[size_t(j)]);
      const double qj = std::min(q[size_t(i)], q[size_t(j)]);
      out[packedIndex(i, j, m)] = 2 * (3 * qi - qj - 1) * (qj - 1) / (3 * qi * n);
    }
  }
}

void periodDifferences(std::vector<double>& values, std::vector<int32_t>& positions, int32_t q,
                       std::span<const double> data, std::span<const int32_t> observations,
                       const ILagContext* page, bool logs, VrValueMode mode) {
  values.clear();
  positions.clear();
  for (size_t p = 0; p < observations.size(); ++p) {
    const int32_t t = observations[p];
    double value = NA;
    // Just the two end points are tested, so a missing value between t - q and t does not drop the
    // difference, whereas innovationSums needs every value in between.
    if (t >= 0 && t < static_cast<int32_t>(data.size()) && lagExists(t, q, data, page)) {
      const double now = data[size_t(t)];
      const double before = data[size_t(t - q)];
      if (isAvailableValue(now) && isAvailableValue(before) && (!logs || (before > 0 && now > 0))) {
        value = logs ? std::log(now) - std::log(before) : now - before;
      }
    }
    // With kKeepAsNA each observation yields one value, so the output stays aligned with the
    // observation list.
    if (isNA(value) && mode == VrValueMode::kDrop) continue;
    values.push_back(value);
    positions.push_back(static_cast<int32_t>(p));
  }
}

void innovationSums(std::vector<double>& values, std::vector<int32_t>& positions, int32_t q,
                    std::span<const double> data, std::span<const int32_t> observations,
                    const ILagContext* page) {
  values.clear();
  positions.clear();
  for (size_t p = 0; p < observations.size(); ++p) {
    const int32_t t = observations[p];
    if (t < 0 || t >= static_cast<int32_t>(data.size())) continue;
    double sum = 0.0;
    bool all = true;
    for (int32_t i = 0; i < q && all; ++i) {
      // The lag test comes first because it guards the index t - i. For t = 5 and q = 3 the sum
      // takes data[5], data[4] and data[3], and the first one that fails ends the loop and drops
      // the observation.
      all = lagExists(t, i, data, page) && isAvailableValue(data[size_t(t - i)]);
      if (all) sum += data[size_t(t - i)];
    }
    if (!all) continue;
    values.push_back(sum);
    positions.push_back(static_cast<int32_t>(p));
  }
}

}  // namespace tamrix
