#pragma once
// Bit sets over unsigned 32-bit words: bit b is bit b mod 32 (from the least
// significant) of word b/32.

#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

struct IndexRange;
class IntVector;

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
  // New storage of other's bit count, every word the complement of other's.
  void initComplement(const BitVector& other);

  // Selection masks, group boundaries and subset counters. Operations that
  // read whole words ignore the bits of the last word beyond the bit count;
  // operations that write whole words may change them.
  [[nodiscard]] bool isSet(int32_t b) const { return (words[b / 32] >> (b % 32)) & 1u; }
  // Sets (value true) or clears the bits first, first + step, ... of the range.
  void setRange(const IndexRange& range, bool value);
  // Sets (clears) the bit of every position listed; the list is read as a
  // contiguous array.
  void setFromIndices(const IntVector& positions);
  void clearFromIndices(const IntVector& positions);
  // Whether some bit is set; false for an empty set.
  [[nodiscard]] bool anySet() const;
  // The number of set bits (flag nonzero) or of clear bits (flag 0).
  [[nodiscard]] int32_t countBits(int32_t flag) const;
  // The first set bit at or after a; the bit count when there is none.
  [[nodiscard]] int32_t findNextSetBit(int32_t a) const;
  // Writes the positions of the set (flag nonzero) or clear (flag 0) bits in
  // ascending order with out's stride; returns how many.
  int32_t listPositions(IntVector& out, int32_t flag) const;
  // Reads this set as a base-2 counter over the mask's bits (lowest fastest)
  // and advances it to the next subset of the mask, wrapping from the full
  // mask to the empty set. Bits outside the mask never change.
  void nextSubset(const BitVector& mask);
};

// One bit of a bit set.
struct BitRef {
  uint32_t* words = nullptr;
  int32_t bit = 0;

  void assign(bool value) const;
};

// Position 0 to 31 of the lowest set bit of w; 32 when w is 0.
[[nodiscard]] int32_t lowestSetBit(uint32_t w);

}  // namespace tamrix
