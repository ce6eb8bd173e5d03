#pragma once
// What the sorts need of an object that keeps its values as fixed-width text
// cells (alpha series): the cells and their width. Numeric objects do not
// implement it and are read through their matrix interface.

#include <cstdint>

namespace tamrix {

class vmatrix;

class TextColumnSource {
 public:
  virtual ~TextColumnSource() = default;
  // Cell i is the `cellWidth()` bytes at cellBuffer() + i * cellWidth(),
  // ending at its first NUL or after the width.
  virtual const char* cellBuffer() const = 0;
  virtual int32_t cellWidth() const = 0;
};

// -1, 0 or 1 for observations a and b of a series: fixed-width texts compare
// in the user's collation, as the text keys of a sort do, with the empty
// text (missing) below every other; numbers compare with NaN below every
// value (two NaNs are equal). An observation the object does not have counts
// as missing.
int32_t compareSeriesObservations(const vmatrix& series, int32_t a, int32_t b);

}  // namespace tamrix
