#pragma once
// A number read where a whole count, index, lag or size is wanted. A C++
// conversion of a double the integer cannot hold is undefined, so numbers
// from program texts and outside files pass through here first.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/missing_value.h"

namespace tamrix {

// x truncated toward zero and held at the ends of the integer type's range;
// 0 for NA (every NaN and infinity).
template <typename Int>
Int truncatedWhole(double x) {
  static_assert(std::numeric_limits<Int>::is_integer && sizeof(Int) <= 4, "a type a double holds exactly");
  if (isNA(x)) return 0;
  return static_cast<Int>(std::clamp(std::trunc(x), static_cast<double>(std::numeric_limits<Int>::min()),
                                     static_cast<double>(std::numeric_limits<Int>::max())));
}

inline int32_t truncatedInt32(double x) { return truncatedWhole<int32_t>(x); }

}  // namespace tamrix
