#pragma once
// Kernels that fill, scale, shift and reverse runs of doubles, find their
// extremes and turn comparisons with a scalar into bit masks. The conventions
// of int_kernels.h hold.
//
// In the indexed kernels element k is x[idx[(base + k)*incidx]*incx] through
// the list and x[(base + k)*incx] without one (idx null). Their searches
// return the 0-based step k; the strided searches return 1-based positions.
// Searches compare in order and strictly: the first of equal extremes wins,
// and a NaN never becomes the extreme (a NaN first element stays it).

#include <cstdint>

namespace tamrix {

// By address: x[k*incx] = value.
void fillStridedDoubles(const int32_t* n, const double* value, double* x, const int32_t* incx);
// Sets the n elements taken through the list (or directly) to value.
void fillStridedDoublesIndexed(int32_t n, double value, double* x, int32_t incx, const int32_t* idx,
                               int32_t incidx, int32_t base);
// Multiplies the same elements by a; a = 1 writes nothing, a = 0 stores
// zeros (NA elements become 0 too).
void scaleStridedDoublesIndexed(int32_t n, double a, double* x, int32_t incx, const int32_t* idx,
                                int32_t incidx, int32_t base);
// By address: x[k*incx] = a + x[k*incx]; nothing at all when a = 0.
void addScalarStridedDoubles(const int32_t* n, const double* a, double* x, const int32_t* incx);

// Reverses in place: blockSize 1 the n elements (a stride of 0 or less
// changes nothing); blockSize b > 1 the order of the n / b blocks of b
// consecutive elements, each keeping its inner order and the elements after
// the last whole block staying put; blockSize -c < -1 the inner order of each
// block of c elements, n being a whole multiple of c. 0 and -1 do nothing.
void reverseStridedDoubles(int32_t n, double* x, int32_t incx, int32_t blockSize);

// By address: 1-based position of the first largest (smallest) element.
[[nodiscard]] int32_t indexOfMaxStridedDoubles(const int32_t* n, const double* x, const int32_t* incx);
[[nodiscard]] int32_t indexOfMinStridedDoubles(const int32_t* n, const double* x, const int32_t* incx);
// 0-based step of the first largest, smallest, largest absolute element,
// through the list when idx is given; 0 when n <= 1.
[[nodiscard]] int32_t indexOfMaxDoublesIndexed(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                               int32_t incidx);
[[nodiscard]] int32_t indexOfMinDoublesIndexed(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                               int32_t incidx);
[[nodiscard]] int32_t indexOfMaxAbsDoublesIndexed(int32_t n, const double* x, int32_t incx,
                                                  const int32_t* idx, int32_t incidx);

// By address: bit k of the mask `words` (ceil(n / 32) words, all written,
// bits beyond n clear) is set when x[k*incx] < c, <= c, == c. A NaN element
// or a NaN c sets no bit.
void maskLessStrided(const int32_t* n, const double* c, const double* x, const int32_t* incx,
                     uint32_t* words);
void maskLessEqualStrided(const int32_t* n, const double* c, const double* x, const int32_t* incx,
                          uint32_t* words);
void maskEqualStrided(const int32_t* n, const double* c, const double* x, const int32_t* incx,
                      uint32_t* words);

}  // namespace tamrix
