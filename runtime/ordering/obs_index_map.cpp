#include "runtime/ordering/obs_index_map.h"

#include <algorithm>
#include <limits>

#include "runtime/thread_error.h"

namespace tamrix {

ObsIndexMap::ObsIndexMap(int32_t n) : codes_(static_cast<size_t>(std::max(n, 0)), 0) {}

bool ObsIndexMap::addLevel(std::span<const int32_t> runOf, int32_t levels) {
  if (threadErrorPending()) return false;
  const bool fits = runOf.size() == codes_.size() && levels >= 1 &&
                    std::all_of(runOf.begin(), runOf.end(), [&](int32_t r) { return r >= 0 && r < levels; });
  if (!fits || radix_ * levels > std::numeric_limits<int32_t>::max()) {
    threadErrorSet(kTooManyCategoriesError);
    return false;
  }
  for (size_t i = 0; i < codes_.size(); ++i) codes_[i] += static_cast<int32_t>(runOf[i] * radix_);
  radix_ *= levels;
  levels_.push_back(levels);
  return true;
}

int64_t ObsIndexMap::cellsOfFirst(int32_t n) const {
  int64_t product = 1;
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(levels_.size()); ++i)
    product *= levels_[static_cast<size_t>(i)];
  return product;
}

}  // namespace tamrix
