#pragma once
// A number read where a whole count, index, lag or size is wanted. A C++
// conversion of a double the integer cannot hold is undefined, so numbers
// from program texts and outside files pass through here first.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/missing_value.h"

namespace tamrix {

// x truncated toward zero and held at the 32-bit range's ends; 0 for NA
// (every NaN and infinity).
inline int32_t truncatedInt32(double x) {
  if (isNA(x)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

}  // namespace tamrix
