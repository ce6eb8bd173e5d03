/*
 * Holds the statistics of a covariance analysis with the sample counts behind them, and hands them
 * out raw, adjusted or cut down to the analysis block. The pairwise or balanced factory fixes
 * where counts are read from; prepare then sizes one packed matrix per requested code, values are
 * written through at, and statisticAt adjusts a copy. One position indexes the codes, matrices,
 * d.f. losses and formats alike, and conditioning variables come first in each matrix. The engine
 * class carries the input variables, their weighting and the tie corrections.
 */
#include "stats/covariance/covariance_results.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {

CovarResults CovarResults::pairwise(int32_t order, int32_t weightMethod) {
  CovarResults results;
  results.pairwise_ = true;
  if (weightMethod == kCovarWeightNone) {
    results.holder_ = {kCases, kCases, kCases};
  } else if (weightMethod == kCovarWeightFrequency) {
    results.holder_ = {kCases, kObservations, kObservations};
  } else {
    results.holder_ = {kCases, kCases, kWeights};
  }
  for (int32_t form = 0; form < 3; ++form) {
    // Only a form that is its own holder gets storage. With frequency weights holder_ is {0, 1,
    // 1}, so matrix 2 stays empty and weight sums are read from matrix 1.
    if (results.holder_[static_cast<size_t>(form)] != form) continue;
    SymmMatrix& m = results.matrices_[static_cast<size_t>(form)];
    m.allocate(order);
    m.fill(0.0);
  }
  return results;
}

CovarResults CovarResults::balanced(int32_t cases, double observations, double weightSum) {
  CovarResults results;
  results.caseCount = cases;
  results.observationCount = observations;
  results.weightSum = weightSum;
  return results;
}

SymmMatrix CovarResults::matrixView(Form form) const {
  if (!pairwise_) return SymmMatrix();
  return matrices_[static_cast<size_t>(holder_[static_cast<size_t>(form)])];
}

namespace {

struct CodeLayout {
  uint32_t code;
  float format;
  uint8_t diagonal;
};

// The display order of the statistics, with their number formats and
// whether their diagonal is shown.
constexpr CodeLayout kDisplayOrder[] = {
    {0x2, -9.0f, 1},     {0x4, -9.0f, 1},     {0x1, -9.0f, 1},     {0x8, -9.0f, 0},    {0x10, 9.4f, 0},
    {0x40, -9.0f, 1},    {0x80, -9.0f, 1},    {0x20, -9.0f, 1},    {0x100, -9.0f, 0},  {0x200, 9.4f, 0},
    {0x800, -9.0f, 1},   {0x400, -9.0f, 1},   {0x1000, 9.0f, 1},   {0x8000, 9.0f, 1},  {0x10000, 9.0f, 1},
    {0x2000, -9.0f, 0},  {0x4000, 9.4f, 0},   {0x80000, 9.0f, 1},  {0x20000, 9.0f, 1}, {0x40000, -9.0f, 1},
};

// Position of (i, j) in a lower triangle packed by columns; the swap lets callers pass either
// order. For n = 4, element (2, 1) is 1*4 + 2 - 1 = 5, after the four entries of column 0 and the
// diagonal of column 1.
size_t packedIndex(int32_t n, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return static_cast<size_t>(static_cast<int64_t>(j) * n + i - static_cast<int64_t>(j) * (j + 1) / 2);
}

bool isProbabilityCode(uint32_t code) { return code == 0x10 || code == 0x200 || code == 0x4000; }
bool isCovarianceCode(uint32_t code) { return code == 0x2 || code == 0x40; }

double elementOf(const SymmMatrix& m, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return *m.elementAddress(i, j);
}

}  // namespace

// Discards earlier statistics and sets the order that packed indexing relies on, so nVars and
// nCond must not change afterwards without another call. Positions follow the display table, not
// the bit values: flags 0x3 put code 0x2 at position 0 and code 0x1 at position 1.
void CovarResults::prepare(uint32_t flagsWord, int32_t k, int32_t m) {
  flags = flagsWord;
  nVars = k;
  nCond = m;
  codes_.clear();
  stats_.clear();
  dfLoss.clear();
  formats.clear();
  showDiagonal.clear();
  const int32_t n = k + m;
  for (const CodeLayout& layout : kDisplayOrder) {
    if ((flagsWord & layout.code) == 0) continue;
    codes_.push_back(layout.code);
    stats_.emplace_back(static_cast<size_t>(int64_t{n} * (n + 1) / 2), NA);
    dfLoss.push_back(0);
    formats.push_back(layout.format);
    showDiagonal.push_back(layout.diagonal);
  }
  means.clear();
  variances.clear();
  rankMeans.clear();
  rankVariances.clear();
  if ((flagsWord & 0x1F) != 0) {
    means.assign(static_cast<size_t>(n), 0.0);
    variances.assign(static_cast<size_t>(n), NA);
  }
  if ((flagsWord & 0x3E0) != 0) {
    rankMeans.assign(static_cast<size_t>(n), NA);
    rankVariances.assign(static_cast<size_t>(n), NA);
  }
}

int32_t CovarResults::positionOf(uint32_t code) const {
  for (size_t i = 0; i < codes_.size(); ++i) {
    if (codes_[i] == code) return static_cast<int32_t>(i);
  }
  return -1;
}

// The position is not checked, so a -1 from positionOf must be caught before it gets here.
double& CovarResults::at(int32_t position, int32_t i, int32_t j) {
  return stats_[static_cast<size_t>(position)][packedIndex(order(), i, j)];
}

double CovarResults::at(int32_t position, int32_t i, int32_t j) const {
  return stats_[static_cast<size_t>(position)][packedIndex(order(), i, j)];
}

double CovarResults::casesAt(int32_t i, int32_t j) const {
  return pairwise_ ? elementOf(caseCounts(), i, j) : static_cast<double>(caseCount);
}

double CovarResults::observationsAt(int32_t i, int32_t j) const {
  return pairwise_ ? elementOf(observationCounts(), i, j) : observationCount;
}

double CovarResults::weightSumAt(int32_t i, int32_t j) const {
  return pairwise_ ? elementOf(weightSums(), i, j) : weightSum;
}

// Works on a copy, so the stored values stay unadjusted and repeated calls do not compound an
// adjustment.
std::vector<double> CovarResults::statisticAt(int32_t position, uint32_t adjustments) {
  if (position < 0 || position >= statisticCount()) {
    threadErrorSet(errorcode::kInternal);
    return {};
  }
  const uint32_t code = codeAt(position);
  std::vector<double> out = stats_[static_cast<size_t>(position)];
  const int32_t n = order();
  // Count statistics are never read from their stored slots; each element is taken from the
  // matrices or the balanced scalars.
  if (code == 0x80000 || code == 0x20000 || code == 0x40000) {
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = j; i < n; ++i) {
        out[packedIndex(n, i, j)] =
            code == 0x80000 ? casesAt(i, j) : (code == 0x20000 ? observationsAt(i, j) : weightSumAt(i, j));
      }
    }
    return out;
  }
  if (isProbabilityCode(code) && (adjustments & 3) != 0) {
    // Comparisons count pairs of analysis variables only: nVars = 4 gives 6. A p of 0.01 then
    // becomes 0.06 by the first rule and about 0.0585 by the second; if both bits are set, the
    // first rule wins.
    const double comparisons = static_cast<double>(nVars) * (nVars - 1) / 2.0;
    // Starting at nCond leaves conditioning rows and columns unadjusted, and i = j + 1 skips the
    // diagonal.
    for (int32_t j = nCond; j < n; ++j) {
      for (int32_t i = j + 1; i < n; ++i) {
        double& p = out[packedIndex(n, i, j)];
        if (isNA(p)) continue;
        if (p < 0) {
          p = NA;
        } else if ((adjustments & 1) != 0) {
          p = std::min(1.0, comparisons * p);
        } else {
          p = 1.0 - std::pow(1.0 - p, static_cast<int>(comparisons));
        }
      }
    }
  } else if (isCovarianceCode(code) && (adjustments & 4) != 0) {
    const double loss = dfLoss[static_cast<size_t>(position)];
    for (int32_t j = nCond; j < n; ++j) {
      for (int32_t i = j; i < n; ++i) {
        const double obs = observationsAt(i, j);
        double& v = out[packedIndex(n, i, j)];
        // Rescales from division by obs to division by obs - loss: with 20 observations and a loss
        // of 1, v is multiplied by 20/19. A pair with no degrees of freedom left becomes NA, which
        // also avoids a zero divisor.
        v = (isNA(v) || isNA(obs) || obs - loss <= 0) ? NA : v * obs / (obs - loss);
      }
    }
  }
  return out;
}

SymmMatrix CovarResults::analysisBlockByCode(uint32_t code, uint32_t adjustments) {
  const int32_t position = positionOf(code);
  if (position < 0) {
    threadErrorSet(errorcode::kInternal);
    return SymmMatrix();
  }
  const std::vector<double> full = statisticAt(position, adjustments);
  SymmMatrix block;
  block.allocate(nVars);
  for (int32_t j = 0; j < nVars; ++j) {
    // The shift by nCond steps over the conditioning variables: with nCond = 2, block element (0,
    // 0) comes from full element (2, 2).
    for (int32_t i = j; i < nVars; ++i) *block.elementAddress(i, j) = full[packedIndex(order(), i + nCond, j + nCond)];
  }
  return block;
}

// Unlike analysisBlockByCode, a code that was not computed gives an empty vector here without
// setting an error.
std::vector<double> CovarResults::conditioningCrossBlock(uint32_t code) const {
  const int32_t position = positionOf(code);
  std::vector<double> out;
  if (position < 0 || nCond == 0) return out;
  out.resize(static_cast<size_t>(nCond) * nVars);
  for (int32_t c = 0; c < nCond; ++c) {
    for (int32_t a = 0; a < nVars; ++a) out[static_cast<size_t>(c) * nVars + a] = at(position, nCond + a, c);
  }
  return out;
}

// The choice rests on the flags passed in, not on those given to prepare, so the vector may be
// empty if its family was not prepared. The pointer is to a member and lives no longer than this
// object.
const std::vector<double>* CovarResults::meansFor(uint32_t flagsWord) const {
  if ((flagsWord & 0x1F) != 0) return &means;
  if ((flagsWord & 0x3E0) != 0) return &rankMeans;
  return nullptr;
}

const std::vector<double>* CovarResults::variancesFor(uint32_t flagsWord) const {
  if ((flagsWord & 0x1F) != 0) return &variances;
  if ((flagsWord & 0x3E0) != 0) return &rankVariances;
  return nullptr;
}

CovarEngine::CovarEngine(std::vector<DblVector> variables, IntVector observations, const DblVector* weights,
                         int32_t weightMethod)
    : variables_(std::move(variables)), observations_(std::move(observations)) {
  if (weights != nullptr) {
    weights_ = *weights;
    hasWeights_ = true;
    weightMethod_ = weightMethod;
  }
}

bool CovarEngine::hasScaledWeights() const {
  return weightMethod_ == kCovarWeightScaledVariance || weightMethod_ == kCovarWeightScaledStdDev;
}

double CovarEngine::variableTieCorrection(int32_t i) const {
  const bool known = i >= 0 && i < tieCorrections_.length;
  assert(known && "tie corrections are read for a sorted variable");
  return known ? tieCorrections_[i] : NA;
}

void CovarEngine::resetTieCorrections() {
  tieCorrections_.allocate(variableCount());
  tieCorrections_.fill(0.0);
}

// Values set before resetTieCorrections has sized the vector, or for an index outside it, are
// dropped silently.
void CovarEngine::setTieCorrection(int32_t i, double value) {
  if (i >= 0 && i < tieCorrections_.length) tieCorrections_[i] = value;
}

}  // namespace tamrix
