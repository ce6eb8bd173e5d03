#pragma once
// Comparison of two keyed entries given by index, through which merges and
// sorts across two lists (rows of two pages, for example) see their keys.

#include <cstdint>

namespace tamrix {

// The comparison of two keyed entries given by index.
class IIndexedComparator {
 public:
  virtual ~IIndexedComparator() = default;
  // Negative, 0 or positive as left entry i orders before, with or after
  // right entry j. The two out flags report conditions the comparator
  // defines (which side's key was missing, for example).
  [[nodiscard]] virtual int32_t compare(int32_t i, int32_t j, int32_t flags, bool& outLeft,
                                        bool& outRight) = 0;
};

}  // namespace tamrix
