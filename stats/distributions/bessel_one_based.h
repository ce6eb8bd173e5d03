#pragma once
// Elements 1 ... nb of a Bessel sequence's output, numbered as Cody's
// routines number them, so that their recurrences read as he wrote them.

#include <cstdint>

#include "matrix/views/dbl_vector.h"

namespace tamrix::bessel {

class OneBased {
 public:
  explicit OneBased(DblVector& v) : v_(v) {}
  double& operator()(int32_t k) { return v_[k - 1]; }

 private:
  DblVector& v_;
};

}  // namespace tamrix::bessel
