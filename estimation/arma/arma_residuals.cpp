// The residuals of an equation with ARMA errors: the innovations at the
// estimates over the estimation sample, the backcast presample included as
// the estimator used it.

#include "estimation/arma/arma_views.h"

#include <algorithm>
#include <vector>

#include "estimation/handlers/eq_handler.h"
#include "lang/rpn/arma_terms.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Arrays are indexed by the observation number itself, not by position in the sample. Success
// means that byObservation has one entry for each page observation, with NA outside the included
// sample.
bool armaInnovationResiduals(EqHandler& handler, std::vector<double>& byObservation, int32_t kind) {
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  if (page == nullptr || !handler.prepareArmaView()) return false;
  const sample* smpl = handler.estimationSample();
  if (handler.armaStructure() == nullptr || smpl == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  const int32_t last = smpl->lastObservation();
  std::vector<double> e(static_cast<size_t>(std::max(last, 0)) + 1, NA);
  // An NA result is the failure signal here, so it must be tested before e is read.
  if (isNA(handler.armaInnovations(e.data(), nullptr, nullptr))) return false;
  byObservation.assign(static_cast<size_t>(page->obsCount()), NA);
  // The loop stops at the shorter of sample and page, which keeps both indices in range; excluded
  // observations keep their NA.
  for (int32_t t = smpl->firstObservation(); t <= last && t < page->obsCount(); ++t)
    if (smpl->isIncluded(t)) byObservation[static_cast<size_t>(t)] = e[static_cast<size_t>(t)];
  // Kind 3 rescales the finished series in place; other kinds return the innovations unscaled.
  if (kind == 3) handler.standardizeResiduals(byObservation);
  return !threadErrorPending();
}

}  // namespace

void registerArmaResiduals() { (void)installArmaResiduals(&armaInnovationResiduals); }

}  // namespace tamrix
