#pragma once
// A sort index of a covariance analysis's preliminary sorting, held by its
// work record (stats/covariance/covariance_blocks.h), which frees it.

#include <utility>

#include "tabulation/multi_key_sort.h"
#include "stats/covariance/covariance_blocks.h"

namespace tamrix {

class HeldSortIndex : public CovarianceSortIndex {
 public:
  HeldSortIndex() = default;
  explicit HeldSortIndex(MultiKeySort s) : sort(std::move(s)) {}

  MultiKeySort sort;
};

}  // namespace tamrix
