// Bit sets as selection masks, group boundaries, visited sets and subset
// counters.

#include <bit>
#include <cassert>

#include "kernels/int_kernels.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"

namespace tamrix {
namespace {

// The bits of word w that lie inside a set of n bits.
uint32_t insideMask(int32_t w, int32_t n) {
  // For a 70-bit set, word 2 has tail = 70 - 64 = 6 and the mask 0x3F, while words 0 and 1 get all
  // ones. Full words need their own case because shifting a 32-bit value by 32 is undefined.
  const int32_t tail = n - w * 32;
  return tail >= 32 ? ~0u : (1u << tail) - 1u;
}

}  // namespace

int32_t lowestSetBit(uint32_t w) { return std::countr_zero(w); }

void BitRef::assign(bool value) const {
  const uint32_t mask = 1u << (bit % 32);
  if (value) {
    words[bit / 32] |= mask;
  } else {
    words[bit / 32] &= ~mask;
  }
}

void BitVector::setRange(const IndexRange& range, bool value) {
  const int32_t n = range.count();
  if (n <= 0) return;
  assert(range.first >= 0 && "bit range starts before the set");
  setBitsStrided(n, value ? 1 : 0, words, static_cast<uint32_t>(range.first), range.step);
}

// Positions are not checked, so each must lie in 0 to bitCount - 1. A repeated position does no
// harm, since OR sets the same bit again.
void BitVector::setFromIndices(const IntVector& positions) {
  for (int32_t i = 0; i < positions.length; ++i) {
    const int32_t b = positions.data[i];
    words[b / 32] |= 1u << (b % 32);
  }
}

void BitVector::clearFromIndices(const IntVector& positions) {
  for (int32_t i = 0; i < positions.length; ++i) {
    const int32_t b = positions.data[i];
    words[b / 32] &= ~(1u << (b % 32));
  }
}

bool BitVector::anySet() const {
  const int32_t nw = bitWordCount(bitCount);
  for (int32_t w = 0; w < nw; ++w) {
    if ((words[w] & insideMask(w, bitCount)) != 0) return true;
  }
  return false;
}

int32_t BitVector::countBits(int32_t flag) const {
  const int32_t nw = bitWordCount(bitCount);
  int32_t set = 0;
  for (int32_t w = 0; w < nw; ++w) set += std::popcount(words[w] & insideMask(w, bitCount));
  // Clear bits are counted by subtraction, so the unused bits of the last word never enter either
  // result.
  return flag != 0 ? set : bitCount - set;
}

int32_t BitVector::findNextSetBit(int32_t a) const {
  if (a < 0) a = 0;
  if (a >= bitCount) return bitCount;
  const int32_t nw = bitWordCount(bitCount);
  int32_t w = a / 32;
  // The shift drops the bits below a, so positions in rest count from a. With a = 37 the shift is
  // 5, and a set bit 40 shows up at position 3, giving 37 + 3.
  uint32_t rest = words[w] >> (a % 32);
  int32_t base = a;
  while (rest == 0) {
    if (++w >= nw) return bitCount;
    rest = words[w];
    base = w * 32;
  }
  const int32_t found = base + lowestSetBit(rest);
  // The words are not masked here. A stray bit beyond the bit count lies above every valid bit of
  // its word, so it can't hide one, and this comparison turns it into "none".
  return found < bitCount ? found : bitCount;
}

int32_t BitVector::listPositions(IntVector& out, int32_t flag) const {
  const int32_t nw = bitWordCount(bitCount);
  int32_t written = 0;
  for (int32_t w = 0; w < nw; ++w) {
    // The mask comes after the complement; otherwise unused zero bits of the last word would be
    // listed as clear positions.
    uint32_t word = (flag != 0 ? words[w] : ~words[w]) & insideMask(w, bitCount);
    while (word != 0) {
      const int32_t b = lowestSetBit(word);
      out[written++] = w * 32 + b;
      word &= word - 1u;
    }
  }
  return written;
}

void BitVector::nextSubset(const BitVector& mask) {
  const int32_t nw = bitWordCount(bitCount);
  for (int32_t w = 0; w < nw; ++w) {
    const uint32_t m = mask.words[w] & insideMask(w, bitCount);
    const uint32_t clear = m & ~words[w];
    // With mask bits 1011 and current subset 0011, the only clear mask bit is 1000: the two lower
    // bits are dropped and the next subset is 1000.
    if (clear != 0) {
      // Add one at the lowest clear mask bit: the mask bits below it roll over to 0.
      const uint32_t l = clear & (~clear + 1u);
      words[w] = (words[w] & ~(m & (l - 1u))) | l;
      return;
    }
    // All mask bits of this word are set, so they roll over to 0 and the carry moves on to the
    // next word. A carry out of the last word leaves the empty subset.
    words[w] &= ~m;
  }
}

void IntVector::partitionByBits(const BitVector& bits, int32_t flags) {
  if (length <= 0) return;
  assert(stride == 1 && "bit partitions work on contiguous lists");
  (void)partitionIndicesByBits(length, data, bits.words);
  if ((flags & 1) != 0) reverseStridedInts(&length, data, &stride);
}

}  // namespace tamrix
