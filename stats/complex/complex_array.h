#pragma once
// An array of complex numbers held as re, im pairs in a dblArray, so that
// it is stored, viewed and freed as any array of doubles.

#include <cstdint>

#include "runtime/dbl_array.h"
#include "stats/complex/complex.h"

namespace tamrix {

// An array of complex numbers held as pairs in a dblArray.
class complexArray : public dblArray {
 public:
  complexArray() = default;

  // Replaces the contents by n complex zeros (2n doubles). False with error
  // 4 pending when no block could be had.
  [[nodiscard]] bool constructComplex(int32_t n) { return constructSized(2 * n); }

  int32_t complexCount() const { return elementCount() / 2; }
  Complex element(int32_t k) const { return {values()[2 * k], values()[2 * k + 1]}; }
  void setElement(int32_t k, Complex z) {
    values()[2 * k] = z.re;
    values()[2 * k + 1] = z.im;
  }
};

}  // namespace tamrix
