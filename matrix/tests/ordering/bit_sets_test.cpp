#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "matrix/views/bit_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"

namespace tamrix {
namespace {

// A bit set of n bits over words of its own, every word starting as `fill`.
struct Bits {
  std::vector<uint32_t> words;
  BitVector set;
  explicit Bits(int32_t n, uint32_t fill = 0) : words(static_cast<size_t>(bitWordCount(n)) + 1, fill) {
    set.words = words.data();
    set.bitCount = n;
  }
  std::vector<int32_t> positions(int32_t flag) const {
    std::vector<int32_t> out(static_cast<size_t>(set.bitCount) + 1, -1);
    IntVector view = IntVector::overData(out.data(), static_cast<int32_t>(out.size()));
    out.resize(static_cast<size_t>(set.listPositions(view, flag)));
    return out;
  }
};

TEST(BitSets, WordCounts) {
  EXPECT_EQ(bitWordCount(0), 0);
  EXPECT_EQ(bitWordCount(32), 1);
  EXPECT_EQ(bitWordCount(33), 2);
}

TEST(BitSets, LowestSetBit) {
  EXPECT_EQ(lowestSetBit(0), 32);
  EXPECT_EQ(lowestSetBit(1), 0);
  EXPECT_EQ(lowestSetBit(0x80000000u), 31);
  EXPECT_EQ(lowestSetBit(0x00012300u), 8);
}

TEST(BitSets, WholeWordReadsIgnoreBitsBeyondTheCount) {
  // Bits 0 and 32 of 33, with the rest of the last word full of ones.
  Bits b(33);
  b.words[0] = 1u;
  b.words[1] = ~0u;
  EXPECT_EQ(b.set.countBits(0), 31);
  EXPECT_EQ(b.set.countBits(1), 2);
  EXPECT_EQ(b.positions(1), (std::vector<int32_t>{0, 32}));
  EXPECT_EQ(b.set.findNextSetBit(33), 33);

  Bits tailOnly(3, ~0u << 3);
  EXPECT_FALSE(tailOnly.set.anySet());
  EXPECT_EQ(tailOnly.set.findNextSetBit(0), 3);
  EXPECT_EQ(tailOnly.positions(0), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_FALSE(Bits(0).set.anySet());
}

TEST(BitSets, FindNextSetBitAcrossWords) {
  Bits b(40);
  EXPECT_EQ(b.set.findNextSetBit(5), 40);
  BitRef{b.words.data(), 37}.assign(true);
  EXPECT_EQ(b.set.findNextSetBit(5), 37);
  EXPECT_EQ(b.set.findNextSetBit(37), 37);
  EXPECT_EQ(b.set.findNextSetBit(38), 40);
  EXPECT_TRUE(b.set.anySet());
  BitRef{b.words.data(), 37}.assign(false);
  EXPECT_FALSE(b.set.anySet());
}

TEST(BitSets, ListPositionsOfClearBits) {
  Bits b(3);
  BitRef{b.words.data(), 1}.assign(true);
  EXPECT_EQ(b.positions(0), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(b.positions(1), (std::vector<int32_t>{1}));
}

TEST(BitSets, RangesAndIndexLists) {
  Bits b(70);
  b.set.setRange(IndexRange(30, 65), true);
  EXPECT_EQ(b.set.countBits(1), 36);
  b.set.setRange(IndexRange(31, 65, 2), false);
  EXPECT_EQ(b.set.countBits(1), 18);
  EXPECT_TRUE(b.set.isSet(64));
  EXPECT_FALSE(b.set.isSet(65));

  std::vector<int32_t> listed{0, 69, 33};
  b.set.setFromIndices(IntVector::overData(listed.data(), 3));
  EXPECT_TRUE(b.set.isSet(0));
  EXPECT_TRUE(b.set.isSet(69));
  b.set.clearFromIndices(IntVector::overData(listed.data(), 3));
  EXPECT_FALSE(b.set.isSet(0));
  EXPECT_FALSE(b.set.isSet(33));
  EXPECT_EQ(b.set.countBits(1), 18);
}

TEST(BitSets, NextSubsetCountsOverTheMaskBits) {
  Bits mask(3);
  BitRef{mask.words.data(), 1}.assign(true);
  Bits counter(3);
  const std::vector<std::vector<int32_t>> expected{{1}, {}, {1}};
  // Mask {1}: {} -> {1} -> {} -> {1}.
  for (const auto& e : expected) {
    counter.set.nextSubset(mask.set);
    EXPECT_EQ(counter.positions(1), e);
  }

  // Mask {1, 3, 40} over two words: all eight subsets in counting order,
  // while bit 0 (outside the mask) stays set.
  Bits wide(41);
  for (int32_t b : {1, 3, 40}) BitRef{wide.words.data(), b}.assign(true);
  Bits sub(41);
  BitRef{sub.words.data(), 0}.assign(true);
  const std::vector<std::vector<int32_t>> order{{0, 1},     {0, 3},     {0, 1, 3},     {0, 40},
                                                {0, 1, 40}, {0, 3, 40}, {0, 1, 3, 40}, {0}};
  for (const auto& e : order) {
    sub.set.nextSubset(wide.set);
    EXPECT_EQ(sub.positions(1), e);
  }
}

TEST(BitSets, NextSubsetIgnoresMaskBitsBeyondTheCount) {
  Bits mask(2, ~0u);  // a filled mask: its tail bits are set too
  Bits counter(2);
  for (int32_t step = 0; step < 3; ++step) counter.set.nextSubset(mask.set);
  EXPECT_EQ(counter.positions(1), (std::vector<int32_t>{0, 1}));
  counter.set.nextSubset(mask.set);
  EXPECT_FALSE(counter.set.anySet()) << "wraps after the four subsets of two bits";
}

TEST(BitSets, PartitionIndicesByBits) {
  Bits b(8);
  for (int32_t bit : {2, 5}) BitRef{b.words.data(), bit}.assign(true);
  std::vector<int32_t> idx{5, 0, 2, 7, 1};
  IntVector list = IntVector::overData(idx.data(), 5);
  list.partitionByBits(b.set, 0);
  std::vector<int32_t> front(idx.begin(), idx.begin() + 3);
  std::sort(front.begin(), front.end());
  EXPECT_EQ(front, (std::vector<int32_t>{0, 1, 7}));
  EXPECT_TRUE(b.set.isSet(idx[3]) && b.set.isSet(idx[4]));
  list.partitionByBits(b.set, 1);
  EXPECT_TRUE(b.set.isSet(idx[0]) && b.set.isSet(idx[1])) << "reversed: set bits first";
}

}  // namespace
}  // namespace tamrix
