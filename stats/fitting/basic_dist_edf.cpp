// The EDF test run that every distribution of the fitting family shares:
// the checks, the fit, the sort, the eight statistics and, for a fully
// specified distribution, the modified statistics and their probabilities.

#include <algorithm>
#include <cmath>

#include "kernels/reduction_kernels.h"
#include "matrix/views/index_lists.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "stats/fitting/basic_dist.h"
#include "stats/fitting/edf_distributions.h"
#include "stats/fitting/edf_result.h"

namespace tamrix {
namespace {

// The floor under F and 1 - F inside the Anderson-Darling logarithms.
constexpr double kLogFloor = 1e-300;

}  // namespace

// Collects the sample's positions, drops those whose value is NA and passes the rest on, so an NA
// in the sample does not raise the missing-data error of fitData.
void basic_dist::runEdfTestOnSample(EdfResult& result, const DblVector& vector, SampleObservations& sample) {
  if (threadErrorPending()) return;
  IntVector positions;
  positions.allocate(std::max(vector.length, 0));
  if (threadErrorPending()) return;
  const int32_t included = writeSampleObservations(positions, sample, IndexRange(0, vector.length - 1));
  int32_t kept = 0;
  for (int32_t i = 0; i < included; ++i) {
    const int32_t p = positions[i];
    // Compacting in place works because kept never exceeds i: positions 3, 5, 8 with an NA at 5
    // become 3, 8 with kept = 2.
    if (!isNA(vector[p])) positions[kept++] = p;
  }
  runEdfTest(result, vector, positions.subrange(IndexRange(0, kept - 1)));
}

void basic_dist::runEdfTest(EdfResult& result, const DblVector& data, const IntVector& index) {
  if (threadErrorPending()) return;
  const int32_t n = index.length;
  // Set here as well as in fitData, because fitData returns at once for an already fitted
  // distribution and computeEdfStatistics takes its n from this field.
  observationCount = n;
  // An empty index fails here even when nothing is estimated, since 0 >= 0.
  if (estimatedCount() >= n) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return;
  }
  const double v = varianceStridedDoubles(n, data.data, data.stride, index.data, index.stride, 0, nullptr,
                                          nullptr, nullptr);
  // A constant sample is turned away before the fit, so the parameters and the fitted mark stay as
  // they were.
  if (isNA(v) || v == 0.0) {
    threadErrorSetWithTexts(errorcode::kZeroVariance, vstring(),
                            vstring("- unable to compute EDF test statistics."));
    return;
  }
  fitData(data, index, 0);
  if (threadErrorPending()) return;
  IntVector sorted;
  sorted.allocate(n);
  if (threadErrorPending()) return;
  // The sort works on a copy, so the caller's index keeps its order.
  for (int32_t i = 0; i < n; ++i) sorted[i] = index[i];
  data.sortIndices(sorted, 0);
  edfTestSorted(result, data, sorted);
}

// Invalid parameters leave the result untouched. Estimated parameters take the virtual edfTest
// route, where a derived class can supply its own rules; a fully given distribution uses the known
// rules.
void basic_dist::edfTestSorted(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) {
  if (checkParameters() != 1) return;
  result.observationCount = sortedIndex.length;
  if (hasEstimatedParameters() == 1) {
    edfTest(result, data, sortedIndex);
    return;
  }
  computeEdfStatistics(result, data, sortedIndex);
  adjustEdfStatisticsKnown(result);
  edfProbabilitiesKnown(result);
}

void basic_dist::edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) {
  computeEdfStatistics(result, data, sortedIndex);
  adjustEdfStatistics(result);
  edfProbabilities(result);
}

void basic_dist::adjustEdfStatistics(EdfResult& /*result*/) {}

void basic_dist::edfProbabilities(EdfResult& /*result*/) {}

// Walks the ascending observations once, k being the rank of the current one. For n = 2 and F
// values 0.3 and 0.8, D+ is 0.2, D- is 0.3, the Kuiper sum 0.5, the Cramer-von Mises value 1/24 +
// 0.005 = 0.0467 and the Watson value 0.0467 - 2 * 0.05 * 0.05 = 0.0417. observationCount must
// equal the number of non-NA observations, since it divides the ranks.
void basic_dist::computeEdfStatistics(EdfResult& result, const DblVector& data,
                                      const IntVector& sortedIndex) const {
  if (threadErrorPending()) return;
  const double n = observationCount;
  double dPlus = 0.0;
  double dMinus = 0.0;
  double sumW = 1.0 / (12.0 * n);
  double sumF = 0.0;
  double sumA = 0.0;
  int32_t k = 0;
  for (int32_t i = 0; i < sortedIndex.length; ++i) {
    const double x = data[sortedIndex[i]];
    if (isNA(x)) continue;
    // The rank advances before the probability is tested, so an NA from cdf does not shift the
    // ranks of later observations.
    ++k;
    const double f = cdf(x);
    if (isNA(f)) {
      // The maxima keep what they had; the sums are lost for good.
      sumW = sumF = sumA = NA;
      continue;
    }
    // The empirical function jumps from (k - 1) / n to k / n at x, so the gap above F is taken
    // from the upper step and the gap below it from the lower one.
    dPlus = std::max(dPlus, k / n - f);
    dMinus = std::max(dMinus, f - (k - 1) / n);
    const double centre = f - (2.0 * k - 1.0) / (2.0 * n);
    sumW += centre * centre;
    sumF += f;
    // Both logarithms are taken at the same k, with weights 2k - 1 and 2n + 1 - 2k (for n = 2: 1
    // and 3, then 3 and 1), so no second pass in reverse order is needed. The floor keeps the
    // logarithm finite when F reaches 0 or 1.
    sumA += (2.0 * k - 1.0) * std::log(std::max(f, kLogFloor)) +
            (2.0 * n + 1.0 - 2.0 * k) * std::log(std::max(1.0 - f, kLogFloor));
  }
  const double meanShift = sumF / n - 0.5;
  result.setCell(edfrow::kKolmogorovPlus, edfcol::kStatistic, dPlus);
  result.setCell(edfrow::kKolmogorovMinus, edfcol::kStatistic, dMinus);
  result.setCell(edfrow::kKolmogorov, edfcol::kStatistic, std::max(dPlus, dMinus));
  result.setCell(edfrow::kKuiper, edfcol::kStatistic, dPlus + dMinus);
  result.setCell(edfrow::kCramerVonMises, edfcol::kStatistic, sumW);
  result.setCell(edfrow::kWatson, edfcol::kStatistic, sumW - n * meanShift * meanShift);
  result.setCell(edfrow::kAndersonDarling, edfcol::kStatistic, -n - sumA / n);
}

void basic_dist::adjustEdfStatisticsKnown(EdfResult& result) const {
  if (threadErrorPending()) return;
  const double n = observationCount;
  const double s = std::sqrt(n);
  const auto statistic = [&result](int32_t row) { return result.cell(row, edfcol::kStatistic); };
  // For n = 100 the factor is 10 + 0.12 + 0.011 = 10.131, so a statistic of 0.1 becomes 1.0131.
  const double kolmogorovFactor = s + 0.12 + 0.11 / s;
  for (int32_t row : {edfrow::kKolmogorovPlus, edfrow::kKolmogorovMinus, edfrow::kKolmogorov}) {
    setEdfAdjusted(result, row, statistic(row) * kolmogorovFactor);
  }
  setEdfAdjusted(result, edfrow::kKuiper, statistic(edfrow::kKuiper) * (s + 0.155 + 0.24 / s));
  setEdfAdjusted(result, edfrow::kCramerVonMises,
                 (statistic(edfrow::kCramerVonMises) - 0.4 / n + 0.6 / (n * n)) * (1.0 + 1.0 / n));
  setEdfAdjusted(result, edfrow::kWatson,
                 (statistic(edfrow::kWatson) - 0.1 / n + 0.1 / (n * n)) * (1.0 + 0.8 / n));
  setEdfAdjusted(result, edfrow::kAndersonDarling, statistic(edfrow::kAndersonDarling));
}

// Must run after adjustEdfStatisticsKnown, because the Kolmogorov and Kuiper rows read the
// adjusted column. The other three rows start from the raw statistic; for Cramer-von Mises and
// Watson, n is passed along instead.
void basic_dist::edfProbabilitiesKnown(EdfResult& result) const {
  if (threadErrorPending()) return;
  const int32_t n = observationCount;
  const auto adjusted = [&result](int32_t row) { return result.cell(row, edfcol::kAdjusted); };
  const auto statistic = [&result](int32_t row) { return result.cell(row, edfcol::kStatistic); };
  const auto complement = [](double p) { return isNA(p) ? NA : 1.0 - p; };
  setEdfProbability(result, edfrow::kKolmogorovPlus, ksOneSidedUpperTail(adjusted(edfrow::kKolmogorovPlus)));
  setEdfProbability(result, edfrow::kKolmogorovMinus,
                    ksOneSidedUpperTail(adjusted(edfrow::kKolmogorovMinus)));
  setEdfProbability(result, edfrow::kKolmogorov, kolmogorovUpperTail(adjusted(edfrow::kKolmogorov)));
  setEdfProbability(result, edfrow::kKuiper, kuiperUpperTail(adjusted(edfrow::kKuiper)));
  setEdfProbability(result, edfrow::kCramerVonMises,
                    complement(cramerVonMisesCdfFinite(statistic(edfrow::kCramerVonMises), n)));
  setEdfProbability(result, edfrow::kWatson, watsonUpperTailFinite(statistic(edfrow::kWatson), n));
  setEdfProbability(result, edfrow::kAndersonDarling,
                    complement(andersonDarlingCdf(statistic(edfrow::kAndersonDarling))));
}

void basic_dist::setEdfAdjusted(EdfResult& result, int32_t row, double value) {
  result.setCell(row, edfcol::kAdjusted, value);
}

void basic_dist::setEdfProbability(EdfResult& result, int32_t row, double value) {
  result.setCell(row, edfcol::kProbability, value);
}

void basic_dist::setEdfUpperBound(EdfResult& result, int32_t row, double value) {
  result.setCell(row, edfcol::kUpperBound, value);
}

}  // namespace tamrix
