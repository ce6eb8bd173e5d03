/*
 * Overwrites, scales, shifts and reverses vectors of doubles in place, and scans them for extremes
 * or for elements that satisfy a comparison. Three helpers carry most of the work: IndexedPosition
 * maps a step to an array position, stepOfExtreme runs the searches with a value reader and an
 * ordering, and maskStrided packs a predicate into bits. The public functions supply the lambda
 * and the position rule, and the strided searches add 1 to the step they get back. No state
 * survives a call.
 */
#include "kernels/fill_search_kernels.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "kernels/double_loops.h"
#include "kernels/kernel_checks.h"

namespace tamrix {

namespace kernel_loops {

void fillDoubles(ptrdiff_t n, double value, double* x, int32_t incx) {
  for (ptrdiff_t k = 0; k < n; ++k) x[at(k, incx)] = value;
}

void addScalarDoubles(ptrdiff_t n, double a, double* x, int32_t incx) {
  if (a == 0.0) return;
  for (ptrdiff_t k = 0; k < n; ++k) x[at(k, incx)] = a + x[at(k, incx)];
}

}  // namespace kernel_loops

namespace {

using kernel_loops::at;

// Position of element k of an indexed kernel's vector, base offset included.
struct IndexedPosition {
  // The kernels fill these fields by position, so their order matters: exchanging the two strides
  // would still compile.
  int32_t incx;
  const int32_t* idx;
  int32_t incidx;
  int32_t base;

  ptrdiff_t operator()(ptrdiff_t k) const {
    // The base shifts the step before any stride applies. With base = 1, incidx = 2 and incx = 3,
    // step 2 reads idx[6], and an entry of 5 there gives position 15.
    const ptrdiff_t step = base + k;
    if (idx == nullptr) return at(step, incx);
    const int32_t e = idx[at(step, incidx)];
    TAMRIX_KERNEL_CHECK(e >= 0, "negative position in an index list");
    return at(e, incx);
  }
};

// Step of the first element whose value beats all before it; the comparison
// is ordered, so a NaN neither wins nor is replaced.
template <typename ValueAt, typename Better>
int32_t stepOfExtreme(int32_t n, ValueAt valueAt, Better better) {
  // Returns before reading anything, so x may be empty; the strided searches then report position
  // 1 even for n = 0.
  if (n <= 1) return 0;
  double best = valueAt(0);
  int32_t pos = 0;
  for (int32_t k = 1; k < n; ++k) {
    const double v = valueAt(k);
    if (better(v, best)) {
      best = v;
      pos = k;
    }
  }
  return pos;
}

bool isGreater(double v, double best) { return v > best; }
bool isLess(double v, double best) { return v < best; }

// Each word is built in a local and stored whole, so old contents of the mask do not matter. For n
// = 40, word 0 takes elements 0 to 31 and word 1 takes elements 32 to 39 in its low 8 bits.
template <typename Holds>
void maskStrided(int32_t n, const double* x, int32_t incx, uint32_t* words, Holds holds) {
  ptrdiff_t k = 0;
  for (ptrdiff_t w = 0; k < n; ++w) {
    uint32_t word = 0;
    uint32_t bit = 1;
    for (int32_t b = 0; b < 32 && k < n; ++b, ++k, bit <<= 1) {
      if (holds(x[at(k, incx)])) word |= bit;
    }
    words[w] = word;
  }
}

void swapElements(double* x, ptrdiff_t i, ptrdiff_t j) { std::swap(x[i], x[j]); }

}  // namespace

void fillStridedDoubles(const int32_t* n, const double* value, double* x, const int32_t* incx) {
  kernel_loops::fillDoubles(*n, *value, x, *incx);
}

void fillStridedDoublesIndexed(int32_t n, double value, double* x, int32_t incx, const int32_t* idx,
                               int32_t incidx, int32_t base) {
  const IndexedPosition position{incx, idx, incidx, base};
  for (ptrdiff_t k = 0; k < n; ++k) x[position(k)] = value;
}

void scaleStridedDoublesIndexed(int32_t n, double a, double* x, int32_t incx, const int32_t* idx,
                                int32_t incidx, int32_t base) {
  if (a == 1.0) return;
  // Storing zeros directly matters because 0 times NaN or infinity is NaN.
  if (a == 0.0) {
    fillStridedDoublesIndexed(n, 0.0, x, incx, idx, incidx, base);
    return;
  }
  const IndexedPosition position{incx, idx, incidx, base};
  // A position listed twice is scaled twice, unlike in the fill above, where repeats make no
  // difference.
  for (ptrdiff_t k = 0; k < n; ++k) x[position(k)] *= a;
}

void addScalarStridedDoubles(const int32_t* n, const double* a, double* x, const int32_t* incx) {
  kernel_loops::addScalarDoubles(*n, *a, x, *incx);
}

void reverseStridedDoubles(int32_t n, double* x, int32_t incx, int32_t blockSize) {
  if (n <= 0) return;
  if (blockSize == 1) {
    if (incx <= 0) return;
    for (ptrdiff_t i = 0, j = at(n - 1, incx); i < j; i += incx, j -= incx) swapElements(x, i, j);
    return;
  }
  if (blockSize > 1) {
    const ptrdiff_t blocks = n / blockSize;
    // Blocks are paired from both ends and a middle one stays. With n = 7 and blockSize = 2 there
    // are 3 blocks: elements 0, 1 trade places with 4, 5, while 2, 3 and the leftover 6 do not
    // move.
    for (ptrdiff_t p = 0; p < blocks / 2; ++p) {
      const ptrdiff_t first = p * blockSize;
      const ptrdiff_t second = (blocks - 1 - p) * blockSize;
      for (ptrdiff_t e = 0; e < blockSize; ++e) {
        swapElements(x, at(first + e, incx), at(second + e, incx));
      }
    }
    return;
  }
  if (blockSize < -1) {
    // Widened before negating, since the smallest 32-bit value has no positive 32-bit counterpart.
    // With blockSize = -3, elements 0 1 2 3 4 5 become 2 1 0 5 4 3.
    const ptrdiff_t c = -static_cast<ptrdiff_t>(blockSize);
    TAMRIX_KERNEL_CHECK(n % c == 0, "vector length is not a whole multiple of the block size");
    // Only whole blocks: a trailing part block would reach past the vector.
    for (ptrdiff_t s = 0; s + c <= n; s += c) {
      for (ptrdiff_t i = s, j = s + c - 1; i < j; ++i, --j) {
        swapElements(x, at(i, incx), at(j, incx));
      }
    }
  }
}

int32_t indexOfMaxStridedDoubles(const int32_t* n, const double* x, const int32_t* incx) {
  const int32_t inc = *incx;
  // For values 3, 7, 7, 5 the search stops updating at step 1, because the second 7 is not
  // strictly greater, and the result is 2.
  return 1 + stepOfExtreme(
                 *n, [x, inc](ptrdiff_t k) { return x[at(k, inc)]; }, isGreater);
}

int32_t indexOfMinStridedDoubles(const int32_t* n, const double* x, const int32_t* incx) {
  const int32_t inc = *incx;
  return 1 + stepOfExtreme(
                 *n, [x, inc](ptrdiff_t k) { return x[at(k, inc)]; }, isLess);
}

int32_t indexOfMaxDoublesIndexed(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                 int32_t incidx) {
  const IndexedPosition position{incx, idx, incidx, 0};
  return stepOfExtreme(
      n, [&](ptrdiff_t k) { return x[position(k)]; }, isGreater);
}

int32_t indexOfMinDoublesIndexed(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                 int32_t incidx) {
  const IndexedPosition position{incx, idx, incidx, 0};
  return stepOfExtreme(
      n, [&](ptrdiff_t k) { return x[position(k)]; }, isLess);
}

int32_t indexOfMaxAbsDoublesIndexed(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                    int32_t incidx) {
  const IndexedPosition position{incx, idx, incidx, 0};
  // Only magnitudes are compared, so -9 beats 4; the caller gets the step and must read the
  // element itself for its sign.
  return stepOfExtreme(
      n, [&](ptrdiff_t k) { return std::fabs(x[position(k)]); }, isGreater);
}

void maskLessStrided(const int32_t* n, const double* c, const double* x, const int32_t* incx,
                     uint32_t* words) {
  const double bound = *c;
  maskStrided(*n, x, *incx, words, [bound](double v) { return v < bound; });
}

void maskLessEqualStrided(const int32_t* n, const double* c, const double* x, const int32_t* incx,
                          uint32_t* words) {
  const double bound = *c;
  maskStrided(*n, x, *incx, words, [bound](double v) { return v <= bound; });
}

void maskEqualStrided(const int32_t* n, const double* c, const double* x, const int32_t* incx,
                      uint32_t* words) {
  const double value = *c;
  maskStrided(*n, x, *incx, words, [value](double v) { return v == value; });
}

}  // namespace tamrix
