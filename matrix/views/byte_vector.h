#pragma once
// Strided vectors of bytes: flags and small codes, one per observation. The
// sharing rules of dbl_vector.h hold.

#include <cstddef>
#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

struct IndexRange;

class ByteVector : public VecView {
 public:
  uint8_t* data = nullptr;
  int32_t stride = 1;
  int32_t length = 0;

  ByteVector() = default;
  static ByteVector overData(uint8_t* data, int32_t length, int32_t stride = 1);

  uint8_t& operator[](int32_t i) const { return data[static_cast<ptrdiff_t>(i) * stride]; }

  // n bytes of new storage, stride 1; the empty vector after error 1 or 2.
  void allocate(int32_t n, IAllocator& allocator = defaultAllocator());
  [[nodiscard]] ByteVector subrange(const IndexRange& range) const;

  void fill(uint8_t value);
  // Copies this vector's length of bytes from `other` (at least as long),
  // each with its own stride.
  void copyFrom(const ByteVector& other);
  // data[i] += c modulo 256, over contiguous storage.
  void addToEach(uint8_t c);
  // The length, 0 when it is not positive.
  [[nodiscard]] int32_t extent() const;
};

}  // namespace tamrix
