#pragma once
// Dense column-major matrices of 32-bit integers: element (i, j) is
// data[i + j*ld], ld >= rows. The sharing rules of dbl_vector.h hold.

#include <cstddef>
#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

class IntMatrix : public VecView {
 public:
  int32_t* data = nullptr;
  int32_t rows = 0;
  int32_t ld = 0;
  int32_t cols = 0;

  IntMatrix() = default;
  static IntMatrix overData(int32_t* data, int32_t rows, int32_t cols, int32_t ld);

  int32_t& at(int32_t i, int32_t j) const { return data[i + static_cast<ptrdiff_t>(j) * ld]; }

  // New storage with ld = rows; 0 x 0 on the shared empty block after error 1 or 2.
  void allocate(int32_t rows, int32_t cols, IAllocator& allocator = defaultAllocator());
  // Keeps element (i, j) for i and j below both sizes, in new storage with
  // ld = rows; new elements are not initialised.
  void resize(int32_t newRows, int32_t newCols, IAllocator& allocator = defaultAllocator());

  void fill(int32_t value);
};

}  // namespace tamrix
