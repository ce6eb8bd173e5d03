#include "stats/covariance/covariance_results.h"

#include <cassert>
#include <utility>

#include "runtime/missing_value.h"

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

void CovarEngine::setTieCorrection(int32_t i, double value) {
  if (i >= 0 && i < tieCorrections_.length) tieCorrections_[i] = value;
}

}  // namespace tamrix
