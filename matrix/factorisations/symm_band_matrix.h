#pragma once
// Symmetric band matrices of order n with kd sub-diagonals in LAPACK's lower
// band storage: column j holds rows j..j+kd, element (i, j) at row i - j of
// a column of kd + 1 doubles. The sharing rules of dbl_vector.h hold.

#include <cstddef>
#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

class SymmBandMatrix : public VecView {
 public:
  double* data = nullptr;
  int32_t order = 0;
  int32_t subdiagonals = 0;

  SymmBandMatrix() = default;
  // A view of band storage the engine does not own.
  static SymmBandMatrix overData(double* data, int32_t order, int32_t subdiagonals);

  int32_t leadingDimension() const { return subdiagonals + 1; }
  // Element (i, j), j <= i <= j + kd.
  double& at(int32_t i, int32_t j) const {
    return data[(i - j) + static_cast<ptrdiff_t>(j) * leadingDimension()];
  }

  // The library's band Cholesky in place; answers its info. rcond, when
  // given, receives the reciprocal condition estimate in the one-norm, 0
  // after a failure.
  [[nodiscard]] int32_t choleskyLapack(double* rcond = nullptr);
};

}  // namespace tamrix
