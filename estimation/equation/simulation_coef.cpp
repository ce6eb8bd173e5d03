/*
 * Builds an equation's coefficients for stochastic simulation and redraws them from a normal
 * distribution around the estimates. Setting a covariance factors a copy of it and saves the
 * current elements as the centre of the draws, so the estimates must be in place first. Drawing
 * overwrites the elements, and restoring puts the saved centre back.
 */
#include "estimation/equation/simulation_coef.h"

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A pivot below this fraction of its starting diagonal counts as zero.
constexpr double kFactorTolerance = 1e-11;

}  // namespace

SimulationCoef::SimulationCoef(int32_t n) : coefficient(n) {}

SimulationCoef::~SimulationCoef() = default;

bool SimulationCoef::setCovariance(const SymmMatrix* covariance) {
  // The old factor goes first, so every failure below leaves none and drawCoefficients answers -1.
  factor_.reset();
  if (covariance == nullptr) return true;
  if (threadErrorPending()) return false;
  if (covariance->order != elementCount()) {
    // A factor of another order would draw past the coefficients.
    return false;
  }
  auto factor = std::make_unique<SymmMatrix>(covariance->clone());
  if (threadErrorPending()) return false;
  if (factor->choleskyFactor(0, false, kFactorTolerance) != 0) {
    // A near-singular covariance is an expected outcome, so only that error is cleared.
    if (currentThreadErrorCode() == errorcode::kNearSingular) threadErrorClear();
    return false;
  }
  factor_ = std::move(factor);
  estimatedCoefficients_.assign(elements(), elements() + elementCount());
  return true;
}

int32_t SimulationCoef::drawCoefficients() {
  if (factor_ == nullptr || threadErrorPending()) return -1;
  const int32_t n = elementCount();
  double* c = elements();
  RndGen& generator = currentRandomGenerator();
  for (int32_t i = 0; i < n; ++i) c[i] = generator.nextNormal();
  // From the last coefficient down, so that each reads the draws below it
  // before they are overwritten.
  for (int32_t i = n - 1; i >= 0; --i) {
    double value = estimatedCoefficients_[static_cast<size_t>(i)];
    // With estimates (1, 2), factor rows (2) and (1, 3) and draws (0.5, -1), the second
    // coefficient is 2 + 0.5 - 3 = -0.5, then the first is 1 + 1 = 2.
    for (int32_t k = 0; k <= i; ++k) value += *factor_->elementAddress(i, k) * c[k];
    c[i] = value;
  }
  return 0;
}

void SimulationCoef::restoreCoefficients() {
  // The sizes differ when no covariance was ever factored, and the elements then stay as they are.
  if (estimatedCoefficients_.size() != static_cast<size_t>(elementCount())) return;
  for (int32_t i = 0; i < elementCount(); ++i) elements()[i] = estimatedCoefficients_[static_cast<size_t>(i)];
}

std::unique_ptr<SimulationCoef> Equation::simulationCoefficients() const {
  const EqEstimates* results = estimates();
  if (!estimated() || results == nullptr || threadErrorPending()) return nullptr;
  const int32_t k = results->coefficientCount();
  auto made = std::make_unique<SimulationCoef>(k);
  if (threadErrorPending()) return nullptr;
  for (int32_t j = 0; j < k; ++j) made->elements()[j] = results->values()[static_cast<size_t>(j)];
  // The constructed terms of polynomial distributed lags have no drawn
  // covariance.
  if (specification().find(" PDL(") != std::string::npos) {
    (void)made->setCovariance(nullptr);
    return made;
  }
  SymmMatrix covariance;
  covariance.allocate(k);
  // From here on a failure still hands back the estimates, just without a factor.
  if (threadErrorPending()) return made;
  for (int32_t j = 0; j < k; ++j) {
    // Only the elements with row at or below the diagonal (i >= j) are filled.
    for (int32_t i = j; i < k; ++i) *covariance.elementAddress(i, j) = results->covariance(i, j);
  }
  (void)made->setCovariance(&covariance);
  return made;
}

}  // namespace tamrix
