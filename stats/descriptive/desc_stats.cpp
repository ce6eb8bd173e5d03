/*
 * Makes one or more sweeps over a list of values and stores the results in a record, with the flag
 * bits choosing the sweeps. A request for nothing beyond count, sum, NA count and mean takes a
 * short route; otherwise the sums come first, then deviations, moments or extremes, geometric
 * mean, product, harmonic mean and median. The moment sweep reads the count, mean and variance
 * that earlier sweeps left in the record, so their order matters. A sweep that finds no values
 * ends the run.
 */
#include "stats/descriptive/desc_stats.h"

#include <cmath>
#include <limits>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

void DescStats::init(double value) {
  count = 0;
  naCount = NA;
  sum = mean = varianceN = varianceN1 = sumSquares = sumSqDev = stdDevN = stdDevN1 = value;
  skewness = kurtosis = jarqueBera = minimum = maximum = median = product = value;
  harmonicMean = geometricMean = value;
}

void DescStats::initNA() { init(NA); }

double DescStats::get(int32_t flag) const {
  if (threadErrorPending()) return NA;
  switch (flag) {
    case descflag::kCount: return count;
    case descflag::kSum: return sum;
    case descflag::kSumSquares: return sumSquares;
    case descflag::kNACount: return naCount;
    case descflag::kMean: return mean;
    case descflag::kVarianceN: return varianceN;
    case descflag::kVarianceN1: return varianceN1;
    case descflag::kSumSqDev: return sumSqDev;
    case descflag::kStdDevN: return stdDevN;
    case descflag::kStdDevN1: return stdDevN1;
    case descflag::kSkewness: return skewness;
    case descflag::kKurtosis: return kurtosis;
    case descflag::kMinimum: return minimum;
    case descflag::kMaximum: return maximum;
    case descflag::kMedian: return median;
    case descflag::kProduct: return product;
    case descflag::kGeometricMean: return geometricMean;
    case descflag::kHarmonicMean: return harmonicMean;
    // A combination of several bits also lands here, since the cases match single bits.
    default: return NA;
  }
}

namespace {

// Calls visit(x) for every value that counts, stopping when it returns false.
template <class Visit>
void forEachValue(const DescStatsValues& v, bool noNA, Visit visit) {
  if (v.index == nullptr) {
    const double* p = v.data + v.offset;
    if (noNA) {
      for (int32_t i = 0; i < v.count; ++i)
        if (!visit(p[i])) return;
    } else {
      for (int32_t i = 0; i < v.count; ++i)
        if (!isNA(p[i]) && !visit(p[i])) return;
    }
    return;
  }
  for (int32_t i = 0; i < v.count; ++i) {
    const int32_t t = v.index[i];
    const double x = v.data[t + v.offset];
    if (!noNA) {
      if (isNA(x)) continue;
      // The rule receives the position without the offset, although the value was read with it,
      // and is asked only after the NA test.
      if (v.accept != nullptr && !v.accept(v.acceptContext, t)) continue;
    }
    if (!visit(x)) return;
  }
}

void fastPath(int32_t flags, DescStats& out, const DescStatsValues& v, bool noNA) {
  out.naCount = NA;
  out.mean = NA;
  out.sum = NA;
  double n = 0;
  double s = 0;
  forEachValue(v, noNA, [&](double x) {
    n += 1;
    s += x;
    return true;
  });
  out.count = n;
  // Whatever was examined but not visited counts as NA, including positions the accept rule turned
  // away: 10 examined and 7 visited give 3.
  out.naCount = v.examined - n;
  if (n <= 0) return;
  out.sum = s;
  const double m0 = s / n;
  if (v.fastPathAlwaysMean) out.mean = m0;
  // The second sweep adds the average leftover deviation to s / n, which recovers rounding error
  // from the plain sum.
  if ((flags & descflag::kMean) != 0) {
    double d = 0;
    forEachValue(v, noNA, [&](double x) {
      d += x - m0;
      return true;
    });
    out.mean = m0 + d / n;
  }
}

}  // namespace

void computeDescStats(int32_t flags, DescStats& out, const DescStatsValues& v, bool noNA,
                      DescStatsMedian medianRoutine) {
  if (threadErrorPending()) return;
  if ((flags & ~descflag::kFastPathMask) == 0) {
    fastPath(flags, out, v, noNA);
    return;
  }
  // The skewness and kurtosis bits lie in this mask and in the second-pass mask, so asking for
  // skewness alone still produces the mean and varianceN that the moment pass needs.
  if ((flags & descflag::kFirstPassMask) != 0) {
    out.naCount = out.sumSquares = out.mean = out.sum = NA;
    double n = 0;
    double s = 0;
    double s2 = 0;
    forEachValue(v, noNA, [&](double x) {
      n += 1;
      s += x;
      s2 += x * x;
      return true;
    });
    out.count = n;
    out.naCount = v.examined - n;
    // Leaving here keeps the fields of all later passes as they were on entry.
    if (n <= 0) return;
    out.sum = s;
    out.sumSquares = s2;
    out.mean = s / n;
    if ((flags & descflag::kSecondPassMask) != 0) {
      out.stdDevN1 = out.stdDevN = out.varianceN1 = out.varianceN = out.sumSqDev = NA;
      const double m0 = out.mean;
      double d = 0;
      double q = 0;
      forEachValue(v, noNA, [&](double x) {
        const double e = x - m0;
        d += e;
        q += e * e;
        return true;
      });
      out.mean = m0 + d / n;
      // In exact arithmetic d is 0; subtracting d * d / n removes the effect of a rounded m0. For
      // 1, 2, 3, 4, m0 is 2.5, q is 5, varianceN is 1.25 and varianceN1 is 4 * 1.25 / 3, about
      // 1.667.
      out.sumSqDev = q - d * d / n;
      double var = out.sumSqDev / n;
      if (isNA(var) || var < 0) var = NA;
      out.varianceN = var;
      out.stdDevN = isNA(var) ? NA : std::sqrt(var);
      if (n - 1 > 0 && !isNA(var)) {
        out.varianceN1 = n * var / (n - 1);
        out.stdDevN1 = std::sqrt(out.varianceN1);
      }
    }
  }
  if (threadErrorPending()) return;
  constexpr double kHuge = std::numeric_limits<double>::max();
  if ((flags & descflag::kMomentPassMask) != 0) {
    out.maximum = out.minimum = out.jarqueBera = out.kurtosis = out.skewness = NA;
    const double mean = out.mean;
    // Dividing by a mean larger than 1 in size holds down the third and fourth powers. u can be
    // negative, and the odd power of u in the skewness restores the sign.
    const double u = std::fabs(mean) > 1 ? mean : 1.0;
    double lo = kHuge;
    double hi = -kHuge;
    double z1 = 0;
    double z2 = 0;
    double z3 = 0;
    double z4 = 0;
    forEachValue(v, noNA, [&](double x) {
      if (x < lo) lo = x;
      if (x > hi) hi = x;
      const double z = (x - mean) / u;
      const double zz = z * z;
      z1 += z;
      z2 += zz;
      z3 += zz * z;
      z4 += zz * zz;
      return true;
    });
    const double n = out.count;
    const double t = z1 / n;
    // Moves the power sums from the stored mean to t, the mean of the z values, so a small error
    // in the stored mean does not enter the moments.
    const double c2 = z2 - n * t * t;
    const double c3 = z3 - t * (3 * c2 + n * t * t);
    const double c4 = z4 - (4 * t * c3 + 6 * t * t * c2 + n * t * t * t * t);
    out.minimum = lo;
    out.maximum = hi;
    const double var = out.varianceN;
    // When all values are equal the variance is zero: the ratios stay NA, but the extremes are
    // already stored.
    if (!isNA(var) && var > 0) {
      out.skewness = u * u * u * (c3 / n) / (var * std::sqrt(var));
      // For 1, 2, 3, 4, u is 2.5 and c4 is 0.2624, so kurtosis is 39.0625 * 0.0656 / 1.5625 =
      // 1.64.
      out.kurtosis = u * u * u * u * (c4 / n) / (var * var);
      const double k3 = out.kurtosis - 3;
      out.jarqueBera = n * (k3 * k3 * 0.25 + out.skewness * out.skewness) / 6;
    }
  } else if ((flags & descflag::kExtremesMask) != 0) {
    out.maximum = out.minimum = NA;
    double n = 0;
    double lo = kHuge;
    double hi = -kHuge;
    forEachValue(v, noNA, [&](double x) {
      n += 1;
      if (x < lo) lo = x;
      if (x > hi) hi = x;
      return true;
    });
    out.count = n;
    // Without this return the starting bounds, plus and minus the largest double, would be stored
    // as extremes.
    if (n <= 0) return;
    out.minimum = lo;
    out.maximum = hi;
  }
  if (threadErrorPending()) return;
  if ((flags & descflag::kGeometricMean) != 0) {
    out.geometricMean = NA;
    double n = 0;
    double logs = 0;
    bool zero = false;
    bool negative = false;
    forEachValue(v, noNA, [&](double x) {
      if (x < 0) {
        negative = true;
        return false;
      }
      n += 1;
      // A zero has no finite logarithm, so it is only noted. The sweep goes on because a later
      // negative value must still win and leave NA.
      if (x == 0) {
        zero = true;
      } else {
        logs += std::log(x);
      }
      return true;
    });
    // After a negative value the count is untouched and the passes below still run. Values 2 and 8
    // give exp(ln 16 / 2) = 4.
    if (!negative) {
      if (n <= 0) return;
      out.count = n;
      out.geometricMean = zero ? 0.0 : std::exp(logs / n);
    }
  }
  if ((flags & descflag::kProduct) != 0) {
    out.product = NA;
    double n = 0;
    double p = 1;
    forEachValue(v, noNA, [&](double x) {
      n += 1;
      p *= x;
      return true;
    });
    if (n <= 0) return;
    out.count = n;
    out.product = p;
  }
  if ((flags & descflag::kHarmonicMean) != 0) {
    out.harmonicMean = NA;
    double n = 0;
    double r = 0;
    forEachValue(v, noNA, [&](double x) {
      n += 1;
      r += 1.0 / x;
      return true;
    });
    if (n <= 0) return;
    out.count = n;
    // A zero value makes the sum infinite and the mean 0.
    out.harmonicMean = std::isinf(r) ? 0.0 : n / r;
  }
  if ((flags & descflag::kMedian) != 0 && medianRoutine != nullptr) {
    int32_t naFound = 0;
    out.median = medianRoutine(v, noNA, &naFound);
    // A count from an earlier pass is kept; only a run without one derives it from the median
    // routine's NA tally.
    if (out.count == 0 || isNA(out.count)) out.count = v.examined - (noNA ? 0 : naFound);
  }
}

}  // namespace tamrix
