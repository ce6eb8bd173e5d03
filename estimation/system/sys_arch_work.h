#pragma once
// The work state of a multivariate ARCH evaluation, kept by the System's
// estimation handler for its whole life (sys_arch.cpp fills it).

#include <cstdint>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {

struct ArchWork {
  int32_t parameterCount = 0;
  int32_t fullCount = 0;
  DblVector fullCoefficients;
  DblVector parameters;
  DblMatrix varianceLags;
  DblMatrix residualLags;
  DblMatrix tarchLags;
  DblVector residual;
  // The sample covariance of the residuals and the backcast presample
  // covariance of the latest preparation.
  SymmMatrix sampleCov;
  SymmMatrix presampleCov;
  double densityConstant = 0.0;
  double degreesOfFreedom = 0.0;
  // Set while only variance coefficients move (the numeric score columns
  // of the variance parameters): the residuals and both covariances of the
  // latest preparation still stand, since the mean equations never read
  // those coefficients.
  bool residualsHeld = false;
};

// What one pass of the ARCH likelihood writes besides its sum. With
// weights only their quadratic forms w' H_t w go to the contributions;
// covariance elements are appended observation after observation (the
// diagonal with `variance`, the packed lower triangle otherwise, scaled to
// correlations with `correlation`); with a covariance output the pass stops
// at observation `key` and copies H_t there (-1: the presample covariance).
struct ArchLikelihoodOutputs {
  std::vector<double>* contributions = nullptr;
  const std::vector<double>* weights = nullptr;
  std::vector<double>* covarianceElements = nullptr;
  bool variance = false;
  bool correlation = false;
  std::vector<double>* standardized = nullptr;
  int32_t key = -2;
  std::vector<double>* covarianceOut = nullptr;
};

}  // namespace tamrix
