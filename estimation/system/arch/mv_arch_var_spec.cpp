/*
 * Keeps the residual and presample covariances shared by the conditional covariance models derived
 * from this base, and leaves them alone while the thread has an error pending.
 */
#include "estimation/system/arch/mv_arch_var_spec.h"

#include "estimation/system/arch/obs_evaluators.h"
#include "runtime/thread_error.h"

namespace tamrix {

MVArchVarSpec::MVArchVarSpec() {
  residualCov.initEmpty();
  presampleCov.initEmpty();
}

MVArchVarSpec::~MVArchVarSpec() = default;

void MVArchVarSpec::setCovariances(SymmMatrix residual, SymmMatrix presample) {
  if (threadErrorPending()) return;
  residualCov.allocate(equationCount);
  presampleCov.allocate(equationCount);
  // Tested again because the allocations come in between, and nothing may be copied into a store
  // that was not sized.
  if (threadErrorPending()) return;
  residualCov.assign(residual);
  presampleCov.assign(presample);
}

void MVArchVarSpec::resizeCovariance(int32_t order) {
  if (threadErrorPending()) return;
  residualCov.setOrder(order);
}

void MVArchVarSpec::setCovariancePair(const SymmMatrix& residual, const SymmMatrix& presample) {
  if (threadErrorPending()) return;
  // A store still on the shared empty block is resized even when the orders agree, so that the
  // assignment does not write into the shared block.
  if (residualCov.order != residual.order || residualCov.holdsSharedEmptyBlock())
    residualCov.setOrder(residual.order);
  if (presampleCov.order != presample.order || presampleCov.holdsSharedEmptyBlock()) {
    presampleCov.setOrder(presample.order);
  }
  if (threadErrorPending()) return;
  residualCov.assign(residual);
  presampleCov.assign(presample);
}

}  // namespace tamrix
