/*
 * Ranks values through the multi-key sort and installs that ranking as the function the variance
 * ratio tests call.
 */
#include "analysis/independence/vratio_ranks.h"

#include <span>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "tabulation/multi_key_sort.h"
#include "runtime/thread_error.h"
#include "stats/independence/vratio_bootstrap.h"

namespace tamrix {
namespace {

bool rankValues(std::span<const double> values, int32_t tieRule, std::vector<double>& ranks,
                double& tieCorrection) {
  const int32_t n = static_cast<int32_t>(values.size());
  MultiKeySort sort = MultiKeySort::fromCount(n, false);
  sort.addKeyArray(values.data(), false, kTiesAsSorted);
  // Sized before the view below is laid over its memory, because the ranks are written through
  // that view; resizing afterwards could leave the view dangling.
  ranks.assign(values.size(), 0.0);
  DblVector out = DblVector::overData(ranks.data(), n);
  sort.assignRanks(out, tieRule, nullptr);
  tieCorrection = sort.tieCorrection(nullptr);
  return !threadErrorPending();
}

}  // namespace

void registerVratioRanks() { (void)installVrRankFunction(rankValues); }

}  // namespace tamrix
