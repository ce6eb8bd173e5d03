/*
 * Sorts each variable's usable observations in turn and hands the tie correction of that order to
 * the engine, stopping once a thread error is pending.
 */
#include "tabulation/covariance_sorting.h"

#include <cmath>

#include "tabulation/multi_key_sort.h"
#include "runtime/thread_error.h"
#include "stats/covariance/covariance_results.h"

namespace tamrix {

void sortCovarianceVariables(CovarEngine& engine) {
  engine.resetTieCorrections();
  const IntVector& observations = engine.observations();
  for (int32_t i = 0; i < engine.variableCount() && !threadErrorPending(); ++i) {
    const DblVector& values = engine.variable(i);
    IntVector present;
    present.allocate(observations.length);
    if (present.length != observations.length) return;
    int32_t n = 0;
    for (int32_t k = 0; k < observations.length; ++k) {
      const int32_t obs = observations[k];
      // Observation numbers index the values, so the range is tested before the read.
      if (obs >= 0 && obs < values.length && !std::isnan(values[obs])) present[n++] = obs;
    }
    if (n == 0) continue;
    // Cut to the filled part, so the unwritten tail is not sorted as observations.
    present.length = n;
    MultiKeySort sort = MultiKeySort::fromIntVector(present);
    sort.addKey(values, false, kTiesAsSorted);
    if (threadErrorPending()) return;
    engine.setTieCorrection(i, sort.tieCorrection(engine.weights()));
  }
}

}  // namespace tamrix
