#pragma once
// Bit sets over unsigned 32-bit words: bit b is bit b mod 32 (from the least
// significant) of word b/32.

#include <cstdint>

#include "matrix/storage_block.h"

namespace tamrix {

// Words that hold n bits: n/32 rounded up.
constexpr int32_t bitWordCount(int32_t n) { return static_cast<int32_t>((int64_t{n} + 31) / 32); }

class BitVector : public VecView {
 public:
  uint32_t* words = nullptr;
  int32_t bitCount = 0;

  BitVector() = default;

  // bitWordCount(n) words of new storage, not cleared; empty after error 1 or 2.
  void allocate(int32_t n, IAllocator& allocator = defaultAllocator());
  // Every word all ones (flag set) or all zeros; with ones the bits of the
  // last word beyond the bit count are set too.
  void fill(bool flag);
};

// One bit of a bit set.
struct BitRef {
  uint32_t* words = nullptr;
  int32_t bit = 0;
};

}  // namespace tamrix
