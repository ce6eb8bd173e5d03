#pragma once
// The descriptive-statistics record behind the descriptive @-functions,
// estimation output and the statistics views, and the passes that fill it
// from a list of values.
//
// Each field is chosen by one flag bit (jarqueBera by none: the moment pass
// fills it). Variances "VAR"/"VARP" divide by n, "VARS" by n - 1; skewness
// and kurtosis are divisor-n moment ratios and kurtosis is not reduced by 3.
// A statistic that cannot be formed (no values, one value for the n - 1
// divisors, a zero variance for the moment ratios, a negative value for the
// geometric mean) is left NA without an error.

#include <cstdint>

namespace tamrix {

namespace descflag {
inline constexpr int32_t kCount = 0x1;
inline constexpr int32_t kSum = 0x2;
inline constexpr int32_t kSumSquares = 0x4;
inline constexpr int32_t kNACount = 0x8;
inline constexpr int32_t kMean = 0x10;
inline constexpr int32_t kVarianceN = 0x20;
inline constexpr int32_t kVarianceN1 = 0x40;
inline constexpr int32_t kSumSqDev = 0x80;
inline constexpr int32_t kStdDevN = 0x100;
inline constexpr int32_t kStdDevN1 = 0x200;
inline constexpr int32_t kSkewness = 0x1000;
inline constexpr int32_t kKurtosis = 0x2000;
inline constexpr int32_t kMinimum = 0x4000;
inline constexpr int32_t kMaximum = 0x8000;
inline constexpr int32_t kMedian = 0x10000;
inline constexpr int32_t kProduct = 0x100000;
inline constexpr int32_t kGeometricMean = 0x200000;
inline constexpr int32_t kHarmonicMean = 0x400000;

// Masks the passes test.
inline constexpr int32_t kFastPathMask = 0x1b;
inline constexpr int32_t kFirstPassMask = 0x3fff;
inline constexpr int32_t kSecondPassMask = 0x3ff0;
inline constexpr int32_t kMomentPassMask = 0x3000;
inline constexpr int32_t kExtremesMask = 0xc000;
// The set of a series' statistics view (means, spreads, moments, extremes).
inline constexpr int32_t kStatisticsSet = 0x0ff0;
}  // namespace descflag

struct DescStats {
  double count = 0;
  double naCount;
  double sum;
  double mean;
  double varianceN;
  double varianceN1;
  double sumSquares;
  double sumSqDev;
  double stdDevN;
  double stdDevN1;
  double skewness;
  double kurtosis;
  double jarqueBera;
  double minimum;
  double maximum;
  double median;
  double product;
  double harmonicMean;
  double geometricMean;

  DescStats() { initNA(); }
  // count 0, naCount NA, every other field `value`.
  void init(double value);
  void initNA();
  // The field of one flag bit; NA for a value that selects nothing and
  // while the calling thread's error record holds an error.
  double get(int32_t flag) const;
};

// The values of one statistics run. Without an index the values are
// data[0 .. count); with one, data[index[i] + offset] for i < count. With a
// lag rule, an indexed position p counts only where the rule accepts it
// (the caller's cross-section test); `examined` is the number of
// observations or elements the NA count is taken against.
struct DescStatsValues {
  const double* data = nullptr;
  const int32_t* index = nullptr;
  int32_t count = 0;
  int32_t offset = 0;
  bool (*accept)(const void* context, int32_t position) = nullptr;
  const void* acceptContext = nullptr;
  double examined = 0;
  // The fast path stores the mean Σx/n even without its bit (series).
  bool fastPathAlwaysMean = false;
};

// The median of the values; elements found NA go to *naFound. The engine
// above installs one built on its indexed selection (quantiles).
using DescStatsMedian = double (*)(const DescStatsValues& values, bool noNA, int32_t* naFound);

// Fills the fields the flags select; fields not reached keep their values.
// Does nothing while an error is pending. noNA: every value counts and none
// is tested. A null median routine leaves the median untouched.
void computeDescStats(int32_t flags, DescStats& out, const DescStatsValues& values, bool noNA,
                      DescStatsMedian median);

}  // namespace tamrix
