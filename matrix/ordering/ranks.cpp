// Ranks of sorted indices with a tie rule, plain or weighted.

#include <algorithm>
#include <numeric>
#include <vector>

#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/ranking.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"

namespace tamrix {

// Turns sorted indices with group-end marks into ranks, carrying the weight ranked so far from one
// group to the next. averageRanksAt prepares that input from raw values, has assignRanks fill the
// ranks, then walks the same groups again for the tie correction. The stable sort stands apart and
// only reorders the caller's indices.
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
    // The last entry closes its group even when its mark is 0.
    if (bounds[last] == 0 && last < n - 1) continue;
    const int32_t count = last - first + 1;
    if (tieRule == kTieRandom || tieRule == kTieIgnore) {
      if (tieRule == kTieRandom && count > 1) {
        shuffleStridedInts(count, &sorted[first], sorted.stride, currentRandomGenerator());
      }
      for (int32_t p = first; p <= last; ++p) {
        const int32_t u = sorted[p];
        // The rank is taken before the entry's own weight is added: after weights 2 and 3 the next
        // entry ranks 6. An entry with a missing weight still gets a rank but does not advance the
        // next one.
        rankAt(u) = ranked + 1.0;
        ranked += weightOf(u);
      }
    } else {
      double groupWeight = 0.0;
      for (int32_t p = first; p <= last; ++p) groupWeight += weightOf(sorted[p]);
      // With weight 2 already ranked and a group of weight 3, the average is 2 + 4 / 2 = 4; the
      // first rule gives 3 and the last rule 5.
      double rank = ranked + (groupWeight + 1.0) / 2.0;
      if (tieRule == kTieFirst) rank = ranked + 1.0;
      if (tieRule == kTieLast) rank = ranked + groupWeight;
      for (int32_t p = first; p <= last; ++p) rankAt(sorted[p]) = rank;
      ranked += groupWeight;
    }
    first = last + 1;
  }
}

void sortIndicesStablyByValue(std::span<int32_t> idx, std::span<const double> values) {
  std::stable_sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) {
    // The entries are themselves positions in values, so each must lie inside it. A NaN would
    // break the strict ordering that the sort requires.
    return values[static_cast<size_t>(a)] < values[static_cast<size_t>(b)];
  });
}

double averageRanksAt(std::span<const int32_t> idx, std::span<const double> values,
                      std::span<const double> weights, std::span<double> ranks) {
  const auto n = static_cast<int32_t>(idx.size());
  std::vector<int32_t> rows(idx.begin(), idx.end());
  std::vector<double> keys(idx.size());
  for (size_t p = 0; p < idx.size(); ++p) keys[p] = values[static_cast<size_t>(idx[p])];
  std::vector<int32_t> sorted(idx.size());
  // The sort works on places 0..n-1 in idx rather than on the positions idx holds, so ranks come
  // out in the order of idx and repeated positions stay separate entries.
  std::iota(sorted.begin(), sorted.end(), 0);
  std::vector<uint8_t> bounds(idx.size(), 0);
  if (n > 0) (void)refineGroupsByValue(n, sorted.data(), bounds.data(), keys.data(), 0);

  // The weights are only read.
  const auto weightCount = static_cast<int32_t>(weights.size());
  const DblVector weightView = DblVector::overData(const_cast<double*>(weights.data()), weightCount);
  const IntVector weightMap = IntVector::overData(rows.data(), n);
  DblVector out = DblVector::overData(ranks.data(), n);
  IntVector order = IntVector::overData(sorted.data(), n);
  const ByteVector marks = ByteVector::overData(bounds.data(), n);
  // Without a rank map, place u writes ranks[u], while the weight map leads from u to the weight
  // at idx[u]. The average rule leaves the order untouched, so the loop below sees the same
  // groups.
  assignRanks(out, nullptr, order, marks, kTieAverage, weights.empty() ? nullptr : &weightView, &weightMap);

  const auto weightOf = [&](int32_t p) {
    if (weights.empty()) return 1.0;
    const double w = weights[static_cast<size_t>(rows[static_cast<size_t>(p)])];
    return isNA(w) ? 0.0 : w;
  };
  double tieSum = 0.0;
  double tied = 0.0;
  for (int32_t p = 0; p < n; ++p) {
    tied += weightOf(sorted[static_cast<size_t>(p)]);
    if (bounds[static_cast<size_t>(p)] == 0 && p < n - 1) continue;
    // A tied weight of 3 adds 27 - 3 = 24 and a single entry of weight 1 adds 0, but a single
    // entry of weight 2 adds 6.
    tieSum += tied * tied * tied - tied;
    tied = 0.0;
  }
  return tieSum;
}

}  // namespace tamrix
