/*
 * Checks reordering in place: permutations applied to strided arrays, pivot swaps, and transposing
 * a matrix inside its own storage. The gather and scatter forms read one permutation in opposite
 * directions and so undo each other, as do the forward and backward pivots. The transposition
 * needs a scratch bit vector from its caller, which expectTransposed sizes from the number of
 * elements.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "matrix/ordering/permutations.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/dbl_matrix.h"

namespace tamrix {
namespace {

TEST(Permutations, GatherAndScatterFormsLeaveThePermutationAsItWas) {
  std::vector<int32_t> perm{1, 2, 0};
  std::vector<double> gathered{10, 20, 30};  // A, B, C
  // Gather: slot j receives the old element perm[j]. With {1, 2, 0}, slot 0 takes the 20, slot 1
  // the 30 and slot 2 the 10.
  permuteRowsByCycle(3, gathered.data(), 1, perm.data());
  EXPECT_EQ(gathered, (std::vector<double>{20, 30, 10}));
  EXPECT_EQ(perm, (std::vector<int32_t>{1, 2, 0}));
  std::vector<double> scattered{10, 20, 30};
  // Scatter: element i moves to slot perm[i], so the 10 goes to slot 1, the 20 to slot 2 and the
  // 30 to slot 0.
  permuteStridedDoubles(3, scattered.data(), 1, perm.data());
  EXPECT_EQ(scattered, (std::vector<double>{30, 10, 20}));
  EXPECT_EQ(perm, (std::vector<int32_t>{1, 2, 0}));

  // Every other element under a random permutation; the gaps stay untouched.
  std::mt19937 rng(4);
  std::vector<int32_t> p(50);
  std::iota(p.begin(), p.end(), 0);
  std::shuffle(p.begin(), p.end(), rng);
  std::vector<double> data(100, -1.0);
  for (int32_t i = 0; i < 50; ++i) data[static_cast<size_t>(2 * i)] = i;
  permuteRowsByCycle(50, data.data(), 2, p.data());
  // Element i held the value i, so after the gather slot j shows p[j] itself.
  for (int32_t j = 0; j < 50; ++j) EXPECT_EQ(data[static_cast<size_t>(2 * j)], p[static_cast<size_t>(j)]);
  permuteStridedDoubles(50, data.data(), 2, p.data());
  for (int32_t j = 0; j < 50; ++j) EXPECT_EQ(data[static_cast<size_t>(2 * j)], j) << "scatter undoes gather";
  EXPECT_EQ(data[1], -1.0);
}

TEST(Permutations, BackwardPivotsUndoForwardPivots) {
  const std::vector<double> original{1, 2, 3, 4, 5};
  std::vector<double> x = original;
  // Pivots are zero-based, and step i swaps entries i and pivots[i] of the array as it stands by
  // then: 0 with 3, 2 with 4, then 3 with 4 turn 1 2 3 4 5 into 4 2 5 3 1. Undoing this takes the
  // same swaps in reverse order.
  const std::vector<int32_t> pivots{3, 1, 4, 4, 4};
  applyPivotsForward(5, x.data(), pivots.data());
  EXPECT_EQ(x, (std::vector<double>{4, 2, 5, 3, 1}));
  applyPivotsBackward(5, x.data(), pivots.data());
  EXPECT_EQ(x, original);
}

// Transposes an r x c matrix of distinct values in place and checks every
// element against its source.
void expectTransposed(int32_t r, int32_t c) {
  SCOPED_TRACE(::testing::Message() << r << " x " << c);
  std::vector<double> store(static_cast<size_t>(r * c));
  std::iota(store.begin(), store.end(), 0.0);
  const std::vector<double> before = store;
  DblMatrix m = DblMatrix::overData(store.data(), r, c, r);
  // One bit for every two elements, rounded up: 2 x 3 needs 3 bits, 37 x 101 needs 1869.
  const int32_t bits = (r * c + 1) / 2;
  std::vector<uint32_t> words(static_cast<size_t>(bitWordCount(bits)), 0);
  BitVector visited;
  visited.words = words.data();
  visited.bitCount = bits;
  transposeStorageInPlace(m, visited);
  ASSERT_EQ(m.rows, c);
  ASSERT_EQ(m.cols, r);
  ASSERT_EQ(m.ld, c);
  for (int32_t i = 0; i < c; ++i) {
    for (int32_t j = 0; j < r; ++j) {
      // Storage is by column, so the source element (j, i) of the r x c matrix stood at j + i * r.
      ASSERT_EQ(m.at(i, j), before[static_cast<size_t>(j + i * r)]) << "(" << i << ", " << j << ")";
    }
  }
}

TEST(TransposeStorageInPlace, EveryShapeUpToTwelve) {
  for (int32_t r = 1; r <= 12; ++r) {
    for (int32_t c = 1; c <= 12; ++c) expectTransposed(r, c);
  }
  expectTransposed(37, 101);
  expectTransposed(64, 3);
}

TEST(TransposeStorageInPlace, TwoByThreeAndSquareWithPadding) {
  // By columns this is the matrix with rows 1 2 3 and 4 5 6; transposed, its columns are 1 2 3 and
  // 4 5 6, so the store reads in sequence.
  std::vector<double> store{1, 4, 2, 5, 3, 6};
  DblMatrix m = DblMatrix::overData(store.data(), 2, 3, 2);
  uint32_t word = 0;
  BitVector visited;
  visited.words = &word;
  visited.bitCount = 3;
  transposeStorageInPlace(m, visited);
  EXPECT_EQ(store, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(m.rows, 3);

  // A 2 x 2 block inside a leading dimension of 3 keeps its layout.
  std::vector<double> padded{1, 2, -9, 3, 4, -9};
  DblMatrix s = DblMatrix::overData(padded.data(), 2, 2, 3);
  transposeStorageInPlace(s, visited);
  EXPECT_EQ(padded, (std::vector<double>{1, 3, -9, 2, 4, -9}));
  EXPECT_EQ(s.ld, 3);
}

}  // namespace
}  // namespace tamrix
