#include "estimation/equation/simulation_coef.h"

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A pivot below this fraction of its starting diagonal counts as zero.
constexpr double kFactorTolerance = 1e-11;
constexpr int32_t kSingularMatrixError = 15;

}  // namespace

SimulationCoef::SimulationCoef(int32_t n) : coefficient(n) {}

SimulationCoef::~SimulationCoef() = default;

bool SimulationCoef::setCovariance(const SymmMatrix* covariance) {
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
    if (currentThreadErrorCode() == kSingularMatrixError) threadErrorClear();
    return false;
  }
  factor_ = std::move(factor);
  return true;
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
  if (threadErrorPending()) return made;
  for (int32_t j = 0; j < k; ++j) {
    for (int32_t i = j; i < k; ++i) *covariance.elementAddress(i, j) = results->covariance(i, j);
  }
  (void)made->setCovariance(&covariance);
  return made;
}

}  // namespace tamrix
