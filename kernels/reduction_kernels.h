#pragma once
// Kernels that reduce runs of doubles to a few numbers: sums, sums of squares,
// the norm of a product, a product as mantissa and exponent, variance,
// covariance, and a fold of a long vector into a short one. The conventions
// of int_kernels.h hold. Through an index list, element k of x is
// x[idx[k*incidx]*incx]; a null list walks x by its stride. NA is any double
// whose exponent bits are all set (every NaN and infinity); skipNA nonzero
// leaves those values out and counts them.
//
// Where a kernel keeps two partial sums (elements at even steps in one, odd
// steps in the other, added at the end) that is part of its result, because
// it decides the rounding.

#include <cstdint>

namespace tamrix {

// By address: the sum of the n elements, in two partial sums.
[[nodiscard]] double sumStridedDoubles(const int32_t* n, const double* x, const int32_t* incx);

// The sum of the elements taken directly or through the list. usedCount (may
// be null) receives n less the skipped values. With skipping, one running sum
// in order; without, the two partial sums, except through a list with
// incx != 1, which sums in order.
[[nodiscard]] double sumDoublesIndexedSkipNA(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                             int32_t incidx, uint8_t skipNA, int32_t* usedCount);
// The same for the sum of squares.
[[nodiscard]] double sumSquaresDoublesIndexedSkipNA(int32_t n, const double* x, int32_t incx,
                                                    const int32_t* idx, int32_t incidx, uint8_t skipNA,
                                                    int32_t* usedCount);

// By address: the Euclidean norm of t_k = x_k*y_k^p by the scaled sum of
// squares, without overflow. A NaN or infinite term ends the scan with NaN
// or +infinity.
[[nodiscard]] double normOfProductStrided(const int32_t* n, const double* x, const int32_t* incx,
                                          const double* y, const int32_t* incy, const double* p);

// By address: the product of the elements as mantissa*2^exponent, without
// overflow or underflow; 1 <= |mantissa| <= 2 for a finite nonzero product.
// stepIncrement 0 walks by the stride; otherwise the positions are 0, then
// each previous one plus a step that starts at incx and grows by
// stepIncrement (0, incx, 2*incx + a, ...), the walk of a packed diagonal.
// Both outputs are always written (1 and 0 for n <= 0).
void productWithExponentStrided(const int32_t* n, const double* x, const int32_t* incx,
                                const int32_t* stepIncrement, double* mantissa, int32_t* exponent);

// Sample variance (divisor m - 1) of the m usable elements by the corrected
// two-pass method; with countOut given, countOut = m and the result is the
// sum of squared deviations instead. usedCount, countOut and mean may be null.
[[nodiscard]] double varianceStridedDoubles(int32_t n, const double* x, int32_t incx, const int32_t* idx,
                                            int32_t incidx, uint8_t skipNA, int32_t* usedCount,
                                            double* countOut, double* mean);

// By address, through the required index list: the sample covariance of x
// and y over the listed elements, or with countOut given (countOut = n) the
// sum of cross-products of deviations. Nothing is skipped: NA gives NaN.
// countOut, meanX and meanY may be null.
[[nodiscard]] double covarianceDoublesIndexed(const int32_t* n, const double* x, const int32_t* incx,
                                              const double* y, const int32_t* incy, const int32_t* idx,
                                              const int32_t* incidx, double* countOut, double* meanX,
                                              double* meanY);

// y = beta*y + alpha*(sum of the consecutive length-n pieces of the first
// `total` elements of x); total is a whole multiple of n. beta = 0 stores
// zeros, beta = 1 leaves y; alpha = 1 and -1 add and subtract exactly.
void foldAddStrided(int32_t total, int32_t n, double* y, int32_t incy, const double* x, int32_t incx,
                    double alpha, double beta);

}  // namespace tamrix
