#pragma once
// A range of 0-based indices first, first + step, ... up to last, which
// selects the elements of sub-views and fills index lists.

#include <cstdint>

namespace tamrix {

struct IndexRange {
  int32_t first = 0;
  int32_t last = -1;
  int32_t step = 1;

  constexpr IndexRange() = default;
  constexpr IndexRange(int32_t first, int32_t last, int32_t step = 1)
      : first(first), last(last), step(step) {}

  // last - first + 1 for step 1, else (last + step - first)/step truncated
  // toward zero; 0 or less selects nothing, and so does a step of 0.
  constexpr int32_t count() const {
    if (step == 1) return last - first + 1;
    return step == 0 ? 0 : (last + step - first) / step;
  }
};

}  // namespace tamrix
