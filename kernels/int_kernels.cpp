/*
 * Fills, copies, adds, scales, reverses and searches strided integer vectors, and works on byte
 * masks and bit arrays. The by-address entry points load their counts and strides first, then loop
 * directly or pass them to a shared template: copyStrided serves integers and bytes,
 * indexOfExtreme serves both searches. The bit kernels stand apart: setBitsStrided writes runs or
 * strided sets of bits, and partitionIndicesByBits reads such words to reorder an index list in
 * place.
 */
#include "kernels/int_kernels.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "kernels/double_loops.h"
#include "kernels/kernel_checks.h"

namespace tamrix {
namespace {

using kernel_loops::at;

// Two's complement wrap-around, which signed overflow does not give in C++.
int32_t wrappingAdd(int32_t a, int32_t b) {
  // Unsigned arithmetic is modulo 2^32, so 2147483647 + 1 becomes -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrappingMultiply(int32_t a, int32_t b) {
  // Keeps the low 32 bits of the product: 65536 * 65536 gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// First extreme in walk order; `better` compares strictly so ties keep the earlier one.
template <typename Better>
int32_t indexOfExtreme(int32_t n, const int32_t* x, int32_t incx, Better better) {
  // Answers without reading x, so an empty vector also reports position 1.
  if (n <= 1) return 1;
  int32_t best = x[0];
  int32_t pos = 0;
  for (int32_t k = 1; k < n; ++k) {
    const int32_t v = x[at(k, incx)];
    // For 3, 7, 7 with a greater-than test, the second 7 does not replace the first, and the
    // result is position 2.
    if (better(v, best)) {
      best = v;
      pos = k;
    }
  }
  return pos + 1;
}

// y = x over n elements, with one move when both are contiguous.
template <typename T>
void copyStrided(int32_t n, const T* x, int32_t incx, T* y, int32_t incy) {
  if (n <= 0) return;
  if (incx == 1 && incy == 1) {
    // memmove allows x and y to overlap; the loop below gives no such guarantee, as it may read
    // elements it has already written. A negative n must have returned by now, since the cast
    // would turn it into a huge size.
    std::memmove(y, x, static_cast<size_t>(n) * sizeof(T));
    return;
  }
  for (ptrdiff_t k = 0; k < n; ++k) y[at(k, incy)] = x[at(k, incx)];
}

bool isBitSet(const uint32_t* words, uint32_t e) { return (words[e / 32] >> (e % 32)) & 1u; }

}  // namespace

void fillStridedInts(const int32_t* n, const int32_t* value, int32_t* x, const int32_t* incx) {
  const int32_t count = *n;
  const int32_t v = *value;
  const int32_t inc = *incx;
  for (ptrdiff_t k = 0; k < count; ++k) x[at(k, inc)] = v;
}

void addScalarStridedInts(const int32_t* n, const int32_t* a, int32_t* x, const int32_t* incx) {
  const int32_t count = *n;
  const int32_t add = *a;
  const int32_t inc = *incx;
  if (add == 0) return;
  for (ptrdiff_t k = 0; k < count; ++k) x[at(k, inc)] = wrappingAdd(x[at(k, inc)], add);
}

void scaleStridedInts(const int32_t* n, const int32_t* a, int32_t* x, const int32_t* incx) {
  const int32_t count = *n;
  const int32_t factor = *a;
  const int32_t inc = *incx;
  if (factor == 1) return;
  for (ptrdiff_t k = 0; k < count; ++k) x[at(k, inc)] = wrappingMultiply(x[at(k, inc)], factor);
}

void copyStridedInts(const int32_t* n, const int32_t* x, const int32_t* incx, int32_t* y,
                     const int32_t* incy) {
  copyStrided(*n, x, *incx, y, *incy);
}

void addStridedIntsTo(const int32_t* n, const int32_t* x, const int32_t* incx, int32_t* y,
                      const int32_t* incy) {
  const int32_t count = *n;
  const int32_t ix = *incx;
  const int32_t iy = *incy;
  // With incy = 0 every term lands in y[0], which then gains the wrapped sum of the x elements.
  for (ptrdiff_t k = 0; k < count; ++k) y[at(k, iy)] = wrappingAdd(y[at(k, iy)], x[at(k, ix)]);
}

void reverseStridedInts(const int32_t* n, int32_t* x, const int32_t* incx) {
  const int32_t count = *n;
  const int32_t inc = *incx;
  if (count <= 0 || inc <= 0) return;
  // i and j are element offsets, not counts. Four elements at stride 2 swap offsets 0 and 6, then
  // 2 and 4, and stop once i = 4 passes j = 2; a middle element stays put.
  for (ptrdiff_t i = 0, j = at(count - 1, inc); i < j; i += inc, j -= inc) std::swap(x[i], x[j]);
}

int32_t indexOfMaxStridedInts(const int32_t* n, const int32_t* x, const int32_t* incx) {
  return indexOfExtreme(*n, x, *incx, [](int32_t v, int32_t best) { return v > best; });
}

int32_t indexOfMinStridedInts(const int32_t* n, const int32_t* x, const int32_t* incx) {
  return indexOfExtreme(*n, x, *incx, [](int32_t v, int32_t best) { return v < best; });
}

void fillStridedBytes(const int32_t* n, const uint8_t* value, uint8_t* x, const int32_t* incx) {
  const int32_t count = *n;
  const uint8_t v = *value;
  const int32_t inc = *incx;
  // Has to come before the memset, where a negative count would convert to a huge size.
  if (count <= 0) return;
  if (inc == 1) {
    std::memset(x, v, static_cast<size_t>(count));
    return;
  }
  for (ptrdiff_t k = 0; k < count; ++k) x[at(k, inc)] = v;
}

void copyStridedBytes(const int32_t* n, const uint8_t* x, const int32_t* incx, uint8_t* y,
                      const int32_t* incy) {
  copyStrided(*n, x, *incx, y, *incy);
}

void setBitsStrided(int32_t n, uint8_t value, uint32_t* words, uint32_t start, int32_t stride) {
  if (n <= 0) return;
  // Computed in 64 bits so that it cannot wrap. Positions move in one direction from start, so
  // testing the last one covers those between.
  [[maybe_unused]] const int64_t lastPosition =
      static_cast<int64_t>(start) + static_cast<int64_t>(n - 1) * stride;
  TAMRIX_KERNEL_CHECK(lastPosition >= 0 && lastPosition <= UINT32_MAX, "bit positions outside the bit array");
  if (stride != 1) {
    for (int32_t k = 0; k < n; ++k) {
      // The modulo 2^32 product makes negative strides work: start = 10, stride = -3 and k = 2
      // give 4.
      const uint32_t e = start + static_cast<uint32_t>(k) * static_cast<uint32_t>(stride);
      const uint32_t bit = 1u << (e % 32);
      if (value) {
        words[e / 32] |= bit;
      } else {
        words[e / 32] &= ~bit;
      }
    }
    return;
  }
  // A run of adjacent bits is written word by word: a masked first word, whole words between, a
  // masked last word. The masks keep neighbouring bits as they were.
  const uint32_t last = start + static_cast<uint32_t>(n - 1);
  const uint32_t w0 = start / 32;
  const uint32_t w1 = last / 32;
  // Bits of word w0 below the run, and bits of word w1 above it.
  const uint32_t low = (1u << (start % 32)) - 1u;
  const uint32_t high = last % 32 == 31 ? 0u : ~((2u << (last % 32)) - 1u);
  if (value) {
    // A run inside one word needs both masks in a single step. For start = 5 and n = 4, low covers
    // bits 0 to 4 and high bits 9 to 31, leaving 5 to 8 to change; two separate steps would also
    // change bits outside the run.
    if (w0 == w1) {
      words[w0] |= ~(low | high);
      return;
    }
    words[w0] |= ~low;
    for (uint32_t w = w0 + 1; w < w1; ++w) words[w] = ~0u;
    words[w1] |= ~high;
  } else {
    if (w0 == w1) {
      words[w0] &= low | high;
      return;
    }
    words[w0] &= low;
    for (uint32_t w = w0 + 1; w < w1; ++w) words[w] = 0u;
    words[w1] &= high;
  }
}

int32_t partitionIndicesByBits(int32_t n, int32_t* idx, const uint32_t* words) {
  if (n <= 0) return 0;
  auto bitOf = [words](int32_t e) {
    TAMRIX_KERNEL_CHECK(e >= 0, "negative position in an index list");
    return isBitSet(words, static_cast<uint32_t>(e));
  };
  // Two cursors close in from both ends, swapping a set entry from the front
  // with a clear one from the back; callers see exactly this order.
  int32_t i = 0;
  int32_t j = n - 1;
  // Entering with i == j makes the loop consume a lone middle entry, and leaves i at least 1
  // afterwards so that idx[i - 1] exists.
  while (i <= j) {
    while (i < j && !bitOf(idx[i])) ++i;
    if (bitOf(idx[i])) {
      while (j > i && bitOf(idx[j])) --j;
    }
    // When the cursors have met, this swaps an entry with itself, and the entry may be set or
    // clear.
    std::swap(idx[i], idx[j]);
    ++i;
    --j;
  }
  // Entries from i on are set and those before i - 1 are clear, so only idx[i - 1] is open. Set,
  // clear, set becomes clear, set, set with i = 1, giving 2; for two set entries i is also 1, and
  // the test below raises 1 to 2.
  int32_t setCount = n - i;
  if (bitOf(idx[i - 1])) ++setCount;
  return setCount;
}

}  // namespace tamrix
