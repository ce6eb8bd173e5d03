#pragma once
// The close-pair counts behind the BDS test: for one series and one epsilon,
// the pairs of observations and of m-histories (m = 1 .. M) whose every
// coordinate lies within epsilon. Neighbours are found in value order and
// kept as bit rows by time lag, so an m-history count is an AND of m rows
// and a population count instead of n^2 M comparisons.

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

class IAllocator;

// The memory the BDS test lets the in-memory rows take, in bytes.
inline constexpr int64_t kBdsRowBudget = int64_t{1} << 26;

struct BdsPairCounts {
  // Sum over observations of the number close to each (itself included),
  // and the sum of the squares of those numbers.
  double s1 = 0.0;
  double s2 = 0.0;
  // 2M values: element m-1 is C(m, n), the close pairs of m-histories
  // (m = 1 .. M); element M + r is C(1, n-r), the close pairs among the
  // first n - r observations (r = 0 .. M-1).
  std::vector<double> counts;
};

// Whether the counts keep every bit row in memory: (n + M)^2 / 16 bytes
// within the budget.
bool bdsUsesBitRows(int32_t n, int32_t maxDimension, int64_t budget);

// Fills the counts of x (time order) with sortedIndex ordering x ascending;
// M >= 2, epsilon >= 0. The rows come from `rowAllocator` (the block heap
// when null); when that allocation fails its error is cleared and the ring
// of M rows counts instead, with the same result. False after a user break,
// which stays pending.
[[nodiscard]] bool bdsCountPairs(std::span<const double> x, std::span<const int32_t> sortedIndex,
                                 int32_t maxDimension, double epsilon, int64_t budget, BdsPairCounts& out,
                                 IAllocator* rowAllocator = nullptr);

// Copies bitCount bits of `source` from bit firstBit on into `destination`
// from bit 0, clearing the unused high bits of the last word written; the
// number of words written.
int32_t copyBitRange(uint32_t* destination, const uint32_t* source, int32_t firstBit, int32_t bitCount);

}  // namespace tamrix
