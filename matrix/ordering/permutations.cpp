// In-place permutations, pivot interchanges and transposition.

#include <cassert>
#include <cstddef>
#include <utility>

#include "matrix/ordering/permutations.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix {

// Rearranges caller-owned storage by pivot swaps, by permutations and by transposition. The pivot
// loops work on raw arrays, the two permutation functions wrap theirs in strided views and
// delegate, and the transposition follows position cycles unless the matrix is square.
void applyPivotsForward(int32_t n, double* x, const int32_t* pivot) {
  for (int32_t i = 0; i < n; ++i) std::swap(x[i], x[pivot[i]]);
}

void applyPivotsBackward(int32_t n, double* x, const int32_t* pivot) {
  // A swap is its own inverse, so repeating the swaps in reverse order restores x; ascending order
  // would not when pivots overlap.
  for (int32_t i = n - 1; i >= 0; --i) std::swap(x[i], x[pivot[i]]);
}

void permuteRowsByCycle(int32_t n, double* data, int32_t spacing, int32_t* perm) {
  IntVector p = IntVector::overData(perm, n);
  DblVector::overData(data, n, spacing).gatherPermutation(p);
}

void permuteStridedDoubles(int32_t n, double* data, int32_t stride, int32_t* perm) {
  IntVector p = IntVector::overData(perm, n);
  DblVector::overData(data, n, stride).applyPermutation(p);
}

void transposeStorageInPlace(DblMatrix& m, BitVector& visited) {
  const int32_t r = m.rows;
  const int32_t c = m.cols;
  if (r == c) {
    for (int32_t j = 1; j < c; ++j) {
      for (int32_t i = 0; i < j; ++i) std::swap(m.at(i, j), m.at(j, i));
    }
    return;
  }
  assert((m.ld == r || c <= 1) && "in-place transposition needs contiguous storage");
  // A single row or column has the same storage order after transposition, so only its dimensions
  // change.
  if (r >= 2 && c >= 2) {
    assert(visited.bitCount >= static_cast<int32_t>((static_cast<int64_t>(r) * c + 1) / 2) &&
           "visited set too small");
    double* a = m.data;
    // Positions 0 and k never move. The product is formed in 64 bits so that it cannot overflow
    // 32.
    const int64_t k = static_cast<int64_t>(r) * c - 1;
    // Result position p takes the element at source(p); source(k - p) = k -
    // source(p), so the cycles of p and k - p pair up and bit min(p, k - p)
    // stands for both.
    const auto source = [r, c](int64_t p) { return p / c + static_cast<int64_t>(r) * (p % c); };
    // Moves one cycle; true when it passes through `partner`.
    const auto moveCycle = [&](int64_t start, int64_t partner) {
      bool metPartner = false;
      // The first assignment of the cycle overwrites this element, so it is kept to fill the last
      // position.
      const double first = a[start];
      int64_t at = start;
      for (;;) {
        const int64_t from = source(at);
        const int64_t mark = at <= k - at ? at : k - at;
        BitRef{visited.words, static_cast<int32_t>(mark)}.assign(true);
        if (at == partner) metPartner = true;
        if (from == start) {
          a[at] = first;
          return metPartner;
        }
        a[at] = a[from];
        at = from;
      }
    };
    visited.fill(false);
    for (int64_t p = 1; p <= k - p; ++p) {
      if (visited.isSet(static_cast<int32_t>(p))) continue;
      if (source(p) == p) continue;
      const bool selfPaired = moveCycle(p, k - p);
      // In a 2 by 4 matrix k is 7 and the cycle 1, 2, 4 misses partner 6, so 6, 5, 3 is moved
      // separately. In a 2 by 3 matrix the cycle from 1 meets partner 4, and a second pass would
      // move it again.
      if (!selfPaired && k - p != p) moveCycle(k - p, p);
    }
  }
  m.rows = c;
  m.cols = r;
  m.ld = c;
}

}  // namespace tamrix
