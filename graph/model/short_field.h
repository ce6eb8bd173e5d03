#pragma once

#include <cmath>
#include <cstdint>

namespace tamrix {

// A number as one of the graph's 16-bit fields: truncated toward zero and
// held to the field's range, so a damaged record or a huge option value
// sets the nearest size the field can keep; not-a-number sets 0.
inline int16_t shortOf(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -32768.0) return INT16_MIN;
  if (v >= 32767.0) return INT16_MAX;
  return static_cast<int16_t>(v);
}

}  // namespace tamrix
