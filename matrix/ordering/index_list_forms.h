#pragma once
// The two output forms of index-list thinning (private to the matrix
// engine): compacting (mode 0) and marking (mode nonzero), as index_lists.h
// describes them.

#include <cstdint>

#include "matrix/views/int_vector.h"

namespace tamrix::listforms {

// Writes the kept indices of `in` to `out`; `drops` (t) says whether
// observation t goes. Marking copies negative entries through untested.
template <class Drops>
int32_t applyDrops(IntVector& out, const IntVector& in, int32_t mode, Drops drops) {
  const int32_t n = in.length;
  if (mode == 0) {
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t t = in[i];
      if (!drops(t)) out[kept++] = t;
    }
    out.length = kept;
    return n - kept;
  }
  int32_t marked = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = in[i];
    if (t >= 0 && drops(t)) {
      out[i] = kNAIndex;
      ++marked;
    } else {
      out[i] = t;
    }
  }
  out.length = n;
  return marked;
}

// Keeps every index: copies `in` to `out` when they are different lists.
inline void copyThrough(IntVector& out, const IntVector& in) {
  if (out.data != in.data || out.stride != in.stride) {
    for (int32_t i = 0; i < in.length; ++i) out[i] = in[i];
  }
  out.length = in.length;
}

}  // namespace tamrix::listforms
