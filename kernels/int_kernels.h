#pragma once
// Strided kernels over 32-bit integers, bytes and bit arrays: index lists,
// pivot vectors and observation masks.
//
// Conventions shared by every strided kernel (here and in the other headers
// of this folder): a vector is a base address, a count n and a stride inc in
// elements; element k (0 <= k < n) is base[k*inc]. The walk starts at the base
// for every stride, so a negative stride walks towards lower addresses and a
// zero stride visits one element n times. n <= 0 reads and writes nothing.
// Kernels marked "by address" take every count, stride and scalar through a
// pointer, read once at entry; the others take them by value. No kernel
// allocates, keeps state, reports errors or checks its arguments beyond
// n <= 0 in optimised builds: the caller guarantees that every address covers
// the elements visited. Strided searches return 1-based positions.
//
// Integer arithmetic wraps around silently.

#include <cstdint>

namespace tamrix {

// By address: x[k*incx] = value.
void fillStridedInts(const int32_t* n, const int32_t* value, int32_t* x, const int32_t* incx);
// By address: x[k*incx] += a; nothing at all when a = 0.
void addScalarStridedInts(const int32_t* n, const int32_t* a, int32_t* x, const int32_t* incx);
// By address: x[k*incx] *= a; nothing at all when a = 1.
void scaleStridedInts(const int32_t* n, const int32_t* a, int32_t* x, const int32_t* incx);
// By address: y[k*incy] = x[k*incx].
void copyStridedInts(const int32_t* n, const int32_t* x, const int32_t* incx, int32_t* y,
                     const int32_t* incy);
// By address: y[k*incy] += x[k*incx].
void addStridedIntsTo(const int32_t* n, const int32_t* x, const int32_t* incx, int32_t* y,
                      const int32_t* incy);
// By address: reverses the order of the n elements in place; a stride of 0
// or less changes nothing.
void reverseStridedInts(const int32_t* n, int32_t* x, const int32_t* incx);
// By address: 1-based position of the first largest (smallest) element; 1
// when n <= 1.
[[nodiscard]] int32_t indexOfMaxStridedInts(const int32_t* n, const int32_t* x, const int32_t* incx);
[[nodiscard]] int32_t indexOfMinStridedInts(const int32_t* n, const int32_t* x, const int32_t* incx);

// By address: x[k*incx] = value.
void fillStridedBytes(const int32_t* n, const uint8_t* value, uint8_t* x, const int32_t* incx);
// By address: y[k*incy] = x[k*incx].
void copyStridedBytes(const int32_t* n, const uint8_t* x, const int32_t* incx, uint8_t* y,
                      const int32_t* incy);

// Bit arrays are arrays of 32-bit words; position e is bit e % 32 (bit 0 the
// least significant) of word e / 32.

// Sets (value nonzero) or clears the bits at positions start + k*stride.
void setBitsStrided(int32_t n, uint8_t value, uint32_t* words, uint32_t start, int32_t stride);
// Reorders the n entries of idx so that those whose bit in `words` is clear
// come first and the set ones last; returns the number of set entries. The
// order within each group is not kept.
[[nodiscard]] int32_t partitionIndicesByBits(int32_t n, int32_t* idx, const uint32_t* words);

}  // namespace tamrix
