#pragma once
// The coefficients a model draws from in stochastic simulation: an
// equation's estimates with the Cholesky factor of their covariance.

#include <cstdint>
#include <memory>
#include <vector>

#include "data/matrix/vector.h"

namespace tamrix {

class SymmMatrix;

class SimulationCoef : public coefficient {
 public:
  // n coefficients, zeros, no factor.
  explicit SimulationCoef(int32_t n);
  ~SimulationCoef() override;

  // Replaces the covariance the draws use by the lower Cholesky factor of
  // the given one (of the vector's order), or by none. A covariance that is
  // not positive definite leaves no factor and answers false without an
  // error: the coefficients are then drawn as fixed. Other errors stay
  // pending.
  bool setCovariance(const SymmMatrix* covariance);
  // The factor L with covariance L L'; null when there is none.
  const SymmMatrix* covarianceFactor() const { return factor_.get(); }
  // New coefficients from the thread's generator: the estimates plus L z,
  // z standard normal. 0, or -1 with no factor or an error pending.
  int32_t drawCoefficients();
  // The estimates as they were when the covariance was set.
  void restoreCoefficients();

 private:
  std::unique_ptr<SymmMatrix> factor_;
  std::vector<double> estimatedCoefficients_;
};

}  // namespace tamrix
