// Ranks of sorted indices with a tie rule, plain or weighted.

#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"

namespace tamrix {

void assignRanks(DblVector& out, const IntVector* map, IntVector& sorted, const ByteVector& bounds,
                 int32_t tieRule, const DblVector* weights, const IntVector* weightMap) {
  const int32_t n = sorted.length;
  // The weight of sorted index u: 1 without weights, 0 when missing.
  const auto weightOf = [&](int32_t u) {
    if (weights == nullptr) return 1.0;
    const double w = (*weights)[weightMap != nullptr ? (*weightMap)[u] : u];
    return isNA(w) ? 0.0 : w;
  };
  const auto rankAt = [&](int32_t u) -> double& { return out[map != nullptr ? (*map)[u] : u]; };
  double ranked = 0.0;  // the weight of every entry ranked so far
  int32_t first = 0;
  for (int32_t last = 0; last < n; ++last) {
    if (bounds[last] == 0 && last < n - 1) continue;
    const int32_t count = last - first + 1;
    if (tieRule == kTieRandom || tieRule == kTieIgnore) {
      if (tieRule == kTieRandom && count > 1) {
        shuffleStridedInts(count, &sorted[first], sorted.stride, currentRandomGenerator());
      }
      for (int32_t p = first; p <= last; ++p) {
        const int32_t u = sorted[p];
        rankAt(u) = ranked + 1.0;
        ranked += weightOf(u);
      }
    } else {
      double groupWeight = 0.0;
      for (int32_t p = first; p <= last; ++p) groupWeight += weightOf(sorted[p]);
      double rank = ranked + (groupWeight + 1.0) / 2.0;
      if (tieRule == kTieFirst) rank = ranked + 1.0;
      if (tieRule == kTieLast) rank = ranked + groupWeight;
      for (int32_t p = first; p <= last; ++p) rankAt(sorted[p]) = rank;
      ranked += groupWeight;
    }
    first = last + 1;
  }
}

}  // namespace tamrix
