// The EDF tests of the fitting family when parameters were estimated: the
// modified statistics of each class and their probabilities (formulas,
// bounds from critical values, the Lilliefors approximation), and the
// classes whose test runs on transformed observations against another
// member of the family.

#include <cmath>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/fitting/chisq_dist.h"
#include "stats/fitting/edf_distributions.h"
#include "stats/fitting/edf_result.h"
#include "stats/fitting/edf_tables.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/fitting/pareto_dist.h"
#include "stats/fitting/shape_families.h"
#include "stats/fitting/uniform_dist.h"

namespace tamrix {
namespace {

// The order in which the critical-value classes report their rows.
constexpr int32_t kQuadraticRowsFirstA2[3] = {edfrow::kAndersonDarling, edfrow::kCramerVonMises,
                                              edfrow::kWatson};
constexpr int32_t kQuadraticRows[3] = {edfrow::kCramerVonMises, edfrow::kWatson, edfrow::kAndersonDarling};

// The logistic A2 with only the scale estimated is modified as the other
// rows, A2 (1 + c/n), growing with A2. c brings the upper points of samples
// of 10 to 100 observations (levels 0.10 to 0.01) to the asymptotic points
// of the case; simulation gives c from about 0 to 1.2 over those, 0.63 on
// average (stats/tests/data/make_edf_table_reference.py).
constexpr double kLogisticScaleA2Correction = 0.6;

double statistic(const EdfResult& result, int32_t row) { return result.cell(row, edfcol::kStatistic); }

double modified(const EdfResult& result, int32_t row) { return result.cell(row, edfcol::kAdjusted); }

void raiseInternal() {
  if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
}

// Runs the test of `inner` on data[index[i]] into a fresh record and copies
// that into `result` when no error is pending and `accepted` holds for the
// inner distribution afterwards.
template <class Accept>
void testInPlaceOf(basic_dist& inner, const DblVector& data, const IntVector& index, EdfResult& result,
                   Accept accepted) {
  if (threadErrorPending()) return;
  EdfResult innerResult;
  if (threadErrorPending()) return;
  inner.runEdfTest(innerResult, data, index);
  if (threadErrorPending()) return;
  if (accepted(inner)) result.copyFrom(innerResult);
}

bool parametersChecked(basic_dist& d) { return d.checkParameters() == 1; }

bool parametersMarkedValid(basic_dist& d) { return d.parametersValidFlag == 1; }

// Positions 0 .. n - 1 over a vector of n transformed observations.
IntVector allPositions(int32_t n) {
  IntVector positions;
  positions.initFromRange(IndexRange(0, n - 1));
  return positions;
}

// The observations in the sorted order, each through `transform`.
template <class Transform>
DblVector transformed(const DblVector& data, const IntVector& sortedIndex, Transform transform) {
  DblVector values;
  values.allocate(sortedIndex.length);
  if (threadErrorPending()) return values;
  for (int32_t i = 0; i < sortedIndex.length; ++i) values[i] = transform(data[sortedIndex[i]]);
  return values;
}

}  // namespace

// location_scale_dist

double location_scale_dist::edfFormulaProbability(double x, int32_t statistic) const {
  if (threadErrorPending() || isNA(x)) return NA;
  if (x < 0.00001) return 1.0;
  if ((statistic == edfrow::kCramerVonMises || statistic == edfrow::kWatson) && x > 1.0) return 0.0;
  if (statistic == edfrow::kAndersonDarling && x > 10.0) return 0.0;
  const double* table = edfProbabilityTable(statistic);
  if (table == nullptr) return NA;
  const int32_t f = 3 - (x < table[0] ? 1 : 0) - (x < table[1] ? 1 : 0) - (x < table[2] ? 1 : 0);
  const double* c = table + 3 + 3 * f;
  const double g = std::exp(c[0] + c[1] * x + c[2] * x * x);
  const double p = f <= 1 ? 1.0 - g : g;
  return isNA(p) ? NA : p;
}

// normal_dist

void normal_dist::adjustEdfStatistics(EdfResult& result) {
  if (threadErrorPending()) return;
  const int32_t mask = estimatedMask();
  if (mask == 1 || mask == 2) return;
  if (mask != 3) {
    raiseInternal();
    return;
  }
  const double n = observationCount;
  const double s = std::sqrt(n);
  const double d = statistic(result, edfrow::kKolmogorov);
  result.setCell(edfrow::kLilliefors, edfcol::kStatistic, d);
  setEdfAdjusted(result, edfrow::kKolmogorov, d * (s - 0.01 + 0.85 / s));
  setEdfAdjusted(result, edfrow::kKuiper, statistic(result, edfrow::kKuiper) * (s + 0.05 + 0.82 / s));
  setEdfAdjusted(result, edfrow::kCramerVonMises,
                 statistic(result, edfrow::kCramerVonMises) * (1.0 + 0.5 / n));
  setEdfAdjusted(result, edfrow::kWatson, statistic(result, edfrow::kWatson) * (1.0 + 0.5 / n));
  setEdfAdjusted(result, edfrow::kAndersonDarling,
                 statistic(result, edfrow::kAndersonDarling) * (1.0 + 0.75 / n + 2.25 / (n * n)));
}

void normal_dist::edfProbabilities(EdfResult& result) {
  if (threadErrorPending()) return;
  const int32_t mask = estimatedMask();
  if (mask == 1 || mask == 2) {
    for (const int32_t row : kQuadraticRowsFirstA2) edfTableBounds(row, result);
    return;
  }
  if (mask != 3) {
    raiseInternal();
    return;
  }
  for (const int32_t row : kQuadraticRowsFirstA2) {
    setEdfProbability(result, row, edfFormulaProbability(modified(result, row), row));
  }
  lillieforsBounds(result);
}

const double* normal_dist::edfProbabilityTable(int32_t statistic) const {
  return edftables::normalFormula(statistic);
}

void normal_dist::edfTableBounds(int32_t statistic, EdfResult& result) const {
  edftables::writeTableBounds(result, statistic, tamrix::statistic(result, statistic),
                              edftables::normalCriticalValues(estimatedMask(), statistic));
}

void normal_dist::lillieforsBounds(EdfResult& result) const {
  if (threadErrorPending()) return;
  const double p = lillieforsProbability(statistic(result, edfrow::kLilliefors), result.observationCount);
  if (!isNA(p) && p > 0.1) {
    // The approximation holds up to 0.1; above, only that bound is known.
    result.boundedFlags[edfrow::kLilliefors] = 1;
    result.setCell(edfrow::kLilliefors, edfcol::kUpperBound, 1.0);
    result.setCell(edfrow::kLilliefors, edfcol::kLowerBound, 0.1);
    return;
  }
  setEdfProbability(result, edfrow::kLilliefors, p);
}

// logistic_dist

void logistic_dist::adjustEdfStatistics(EdfResult& result) {
  if (threadErrorPending()) return;
  const double n = observationCount;
  const double w = statistic(result, edfrow::kCramerVonMises);
  const double u = statistic(result, edfrow::kWatson);
  const double a = statistic(result, edfrow::kAndersonDarling);
  double modifiedW = NA;
  double modifiedU = NA;
  double modifiedA = NA;
  switch (estimatedMask()) {
    case 1:
      modifiedW = (1.9 * n * w - 0.15) / (1.9 * n - 1.0);
      modifiedU = (1.9 * n * u - 0.15) / (1.9 * n - 1.0);
      modifiedA = a + 0.15 / n;
      break;
    case 2:
      modifiedW = (0.95 * n * w - 0.45) / (0.95 * n - 1.0);
      modifiedU = (1.6 * n * u - 0.16) / (1.6 * n - 1.0);
      modifiedA = a * (1.0 + kLogisticScaleA2Correction / n);
      break;
    case 3:
      modifiedW = (n * w - 0.08) / (n - 1.0);
      modifiedU = (n * u - 0.08) / (n - 1.0);
      modifiedA = a * (1.0 + 0.25 / n);
      break;
    default: return;
  }
  setEdfAdjusted(result, edfrow::kCramerVonMises, modifiedW);
  setEdfAdjusted(result, edfrow::kWatson, modifiedU);
  setEdfAdjusted(result, edfrow::kAndersonDarling, modifiedA);
}

void logistic_dist::edfProbabilities(EdfResult& result) {
  if (threadErrorPending()) return;
  const int32_t mask = estimatedMask();
  if (mask < 1 || mask > 3) return;
  for (const int32_t row : kQuadraticRowsFirstA2) edfTableBounds(row, result);
}

void logistic_dist::edfTableBounds(int32_t statistic, EdfResult& result) const {
  edftables::writeTableBounds(result, statistic, modified(result, statistic),
                              edftables::logisticCriticalValues(estimatedMask(), statistic));
}

// exponential_dist

void exponential_dist::adjustEdfStatistics(EdfResult& result) {
  if (threadErrorPending()) return;
  const double n = observationCount;
  const double s = std::sqrt(n);
  const double d = statistic(result, edfrow::kKolmogorov);
  result.setCell(edfrow::kLilliefors, edfcol::kStatistic, d);
  setEdfAdjusted(result, edfrow::kKolmogorov, (d - 0.2 / n) * (s + 0.26 + 0.5 / s));
  setEdfAdjusted(result, edfrow::kKuiper,
                 (statistic(result, edfrow::kKuiper) - 0.2 / n) * (s + 0.24 + 0.35 / s));
  setEdfAdjusted(result, edfrow::kCramerVonMises,
                 statistic(result, edfrow::kCramerVonMises) * (1.0 + 0.16 / n));
  setEdfAdjusted(result, edfrow::kWatson, statistic(result, edfrow::kWatson) * (1.0 + 0.16 / n));
  setEdfAdjusted(result, edfrow::kAndersonDarling,
                 statistic(result, edfrow::kAndersonDarling) * (1.0 + 0.6 / n));
}

void exponential_dist::edfProbabilities(EdfResult& result) {
  if (threadErrorPending()) return;
  const int32_t mask = estimatedMask();
  if (mask == 1) return;
  if (mask != 2 && mask != 3) {
    raiseInternal();
    return;
  }
  for (const int32_t row : kQuadraticRows) {
    setEdfProbability(result, row, edfFormulaProbability(modified(result, row), row));
  }
}

const double* exponential_dist::edfProbabilityTable(int32_t statistic) const {
  return edftables::exponentialFormula(statistic);
}

void exponential_dist::edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) {
  if (threadErrorPending()) return;
  if (estimatedMask() == 2) {
    basic_dist::edfTest(result, data, sortedIndex);
    return;
  }
  // Above the estimated threshold, the smallest observation, the other
  // observations' excesses are exponential from 0 with the same scale. The
  // smallest itself (with its ties) has no excess: at F = 0 it would carry
  // A2 to the floor of its logarithm, so it is left out as the uniform's
  // estimated ends are.
  std::vector<double> excess;
  for (int32_t i = 0; i < sortedIndex.length; ++i) {
    const double x = data[sortedIndex[i]] - location;
    if (isNA(x) || x > 0.0) excess.push_back(x);
  }
  if (excess.empty()) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(),
                            vstring("after adjusting endpoints for estimated parameters"));
    return;
  }
  DblVector shifted;
  shifted.allocate(static_cast<int32_t>(excess.size()));
  if (threadErrorPending()) return;
  for (size_t i = 0; i < excess.size(); ++i) shifted[static_cast<int32_t>(i)] = excess[i];
  // An estimated scale is estimated again from the excesses alone.
  exponential_dist excesses(0.0, scaleEstimated != 0 ? NA : scale);
  testInPlaceOf(excesses, shifted, allPositions(shifted.length), result, parametersChecked);
}

// extreme_dist

void extreme_dist::adjustEdfStatistics(EdfResult& result) {
  if (threadErrorPending()) return;
  const double n = observationCount;
  double factors[3] = {1.0, 1.0, 1.0};  // W2, U2, A2
  switch (estimatedMask()) {
    case 1:
      factors[0] = factors[1] = 1.0 + 0.16 / n;
      factors[2] = 1.0 + 0.3 / n;
      break;
    case 2: factors[1] = 1.0 + 0.15 / std::sqrt(n); break;
    case 3: factors[0] = factors[1] = factors[2] = 1.0 + 0.2 / std::sqrt(n); break;
    default: return;
  }
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t row = kQuadraticRows[i];
    setEdfAdjusted(result, row, statistic(result, row) * factors[i]);
  }
}

void extreme_dist::edfProbabilities(EdfResult& result) {
  if (threadErrorPending()) return;
  const int32_t mask = estimatedMask();
  if (mask == 1) {
    for (const int32_t row : kQuadraticRows) {
      setEdfProbability(result, row, edfFormulaProbability(modified(result, row), row));
    }
  } else if (mask == 2 || mask == 3) {
    for (const int32_t row : kQuadraticRows) edfTableBounds(row, result);
  }
}

const double* extreme_dist::edfProbabilityTable(int32_t statistic) const {
  return exponential_dist(0.0, 1.0).edfProbabilityTable(statistic);
}

void extreme_dist::edfTableBounds(int32_t statistic, EdfResult& result) const {
  edftables::writeTableBounds(result, statistic, modified(result, statistic),
                              edftables::extremeCriticalValues(estimatedMask(), statistic));
}

// uniform_dist

void uniform_dist::edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) {
  if (threadErrorPending()) return;
  const int32_t n = sortedIndex.length;
  std::vector<double> x(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = data[sortedIndex[i]];
  // An estimated end is an extreme observation, which the test cannot use:
  // it and its ties are dropped, NA entries passed over.
  const auto dropTies = [&x](auto first, auto last) {
    double end = NA;
    for (auto it = first; it != last; ++it) {
      if (isNA(*it)) continue;
      if (isNA(end)) end = *it;
      if (*it != end) break;
      *it = NA;
    }
    return end;
  };
  double low = lower;
  double high = upper;
  if (lowerEstimated != 0) low = dropTies(x.begin(), x.end());
  if (upperEstimated != 0) high = dropTies(x.rbegin(), x.rend());
  std::vector<double> kept;
  for (const double v : x) {
    if (!isNA(v)) kept.push_back(v);
  }
  if (kept.empty()) {
    threadErrorSetWithTexts(errorcode::kInsufficientObservations, vstring(),
                            vstring("after adjusting endpoints for estimated parameters"));
    return;
  }
  const int32_t mask = estimatedMask();
  if (mask < 1 || mask > 3) {
    raiseInternal();
    return;
  }
  const double width = high - low;
  DblVector values;
  values.allocate(static_cast<int32_t>(kept.size()));
  if (threadErrorPending()) return;
  for (size_t i = 0; i < kept.size(); ++i) {
    values[static_cast<int32_t>(i)] = mask == 2 ? (high - kept[i]) / width : (kept[i] - low) / width;
  }
  uniform_dist unit(0.0, 1.0);
  testInPlaceOf(unit, values, allPositions(values.length), result, parametersChecked);
}

// weibull_dist: -ln x of a Weibull variable is extreme value (maximum)
// distributed, with location -ln s and scale 1/a.

void weibull_dist::edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) {
  if (threadErrorPending()) return;
  const DblVector y =
      transformed(data, sortedIndex, [](double x) { return !isNA(x) && x > 0.0 ? -std::log(x) : NA; });
  extreme_max_dist extreme(NA, NA);
  testInPlaceOf(extreme, y, allPositions(y.length), result, parametersMarkedValid);
}

// gamma_dist

void gamma_dist::adjustEdfStatistics(EdfResult& result) {
  if (threadErrorPending()) return;
  const double n = observationCount;
  const int32_t mask = estimatedMask();
  if (mask == 2 || mask == 3) {
    for (const int32_t row : kQuadraticRows) setEdfAdjusted(result, row, statistic(result, row));
    return;
  }
  if (mask != 1) {
    raiseInternal();
    return;
  }
  double quadratic = NA;
  double andersonDarling = NA;
  if (shape == 1.0) {
    quadratic = 1.0 + 0.16 / n;
    andersonDarling = 1.0 + 0.6 / n;
  } else if (shape >= 2.0) {
    quadratic = 1.0 + 0.5 / n;
    andersonDarling = 1.0 + 0.75 / n + 2.25 / (n * n);
  } else {
    return;
  }
  setEdfAdjusted(result, edfrow::kCramerVonMises, statistic(result, edfrow::kCramerVonMises) * quadratic);
  setEdfAdjusted(result, edfrow::kWatson, statistic(result, edfrow::kWatson) * quadratic);
  setEdfAdjusted(result, edfrow::kAndersonDarling,
                 statistic(result, edfrow::kAndersonDarling) * andersonDarling);
}

void gamma_dist::edfProbabilities(EdfResult& result) {
  if (threadErrorPending()) return;
  const int32_t mask = estimatedMask();
  if (mask < 1 || mask > 3) return;
  const std::span<const double> levels = edftables::gammaLevels(mask);
  const std::span<const double> breaks = edftables::gammaShapeBreaks();
  const double r = shape;
  for (const int32_t row : kQuadraticRowsFirstA2) {
    if (!(r >= 1.0)) {
      // Below the tables: nothing is known of the probability.
      result.boundedFlags[row] = 1;
      result.setCell(row, edfcol::kUpperBound, 1.0);
      result.setCell(row, edfcol::kLowerBound, 0.0);
      continue;
    }
    std::vector<double> critical(levels.size());
    if (r > breaks.back()) {
      // Beyond the last finite shape the limit's row is nearer.
      const std::span<const double> limit =
          edftables::gammaCriticalRow(mask, row, edftables::kGammaShapeRows - 1);
      critical.assign(limit.begin(), limit.end());
    } else if (r == breaks.front()) {
      const std::span<const double> first = edftables::gammaCriticalRow(mask, row, 0);
      critical.assign(first.begin(), first.end());
    } else {
      size_t j = 0;
      while (j + 1 < breaks.size() && breaks[j + 1] < r) ++j;
      const std::span<const double> below = edftables::gammaCriticalRow(mask, row, static_cast<int32_t>(j));
      const std::span<const double> above =
          edftables::gammaCriticalRow(mask, row, static_cast<int32_t>(j + 1));
      const double t = (r - breaks[j]) / (breaks[j + 1] - breaks[j]);
      for (size_t i = 0; i < critical.size(); ++i) critical[i] = below[i] + (above[i] - below[i]) * t;
    }
    edftables::writeTableBounds(result, row, modified(result, row), {levels, critical});
  }
}

// chisq_dist: a chi-square with nu degrees of freedom is a gamma with scale
// 2 and shape nu/2.

void chisq_dist::edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) {
  if (threadErrorPending()) return;
  gamma_dist gamma(0.0, 2.0, nu / 2.0);
  if (nuEstimated != 0) gamma.markShapeEstimated();
  testInPlaceOf(gamma, data, sortedIndex, result, parametersChecked);
}

// pareto_dist: ln x of a Pareto variable is exponential with threshold ln k
// and scale 1/a.

void pareto_dist::edfTest(EdfResult& result, const DblVector& data, const IntVector& sortedIndex) {
  if (threadErrorPending()) return;
  const DblVector y =
      transformed(data, sortedIndex, [](double x) { return !isNA(x) && x > 0.0 ? std::log(x) : NA; });
  exponential_dist logs(isNA(k) || !(k > 0.0) ? NA : std::log(k), 1.0 / a);
  if (kEstimated != 0) logs.markLocationEstimated();
  if (aEstimated != 0) logs.markScaleEstimated();
  testInPlaceOf(logs, y, allPositions(y.length), result, parametersChecked);
}

}  // namespace tamrix
