#pragma once
// Element-wise kernels over doubles: a scalar with a vector, two vectors into
// a third, a vector through a function, and multiplication by a power. The
// conventions of int_kernels.h hold; x_k is element k of x. The output may
// be an input vector with the same stride, since each element is read
// before it is written. Domain errors give the IEEE results silently.
//
// The power kernels use direct formulas for the exponents 1, -1, 0.5, -0.5,
// 2, -2 and 0 (p compared exactly): raising to 1 writes nothing and to 0
// writes 1 (also over NA); multiplying by x^0 writes nothing.
//
// Lists of the gathering kernels hold 0-based positions; `base` offsets the
// start (callers pass 0).

#include <cstdint>

namespace tamrix {

// By address: x_k = x_k^p in place.
void raiseToPowerStrided(const int32_t* n, const double* p, double* x, const int32_t* incx);
// By address: y_k = y_k*x_k^p.
void multiplyByPowerStrided(const int32_t* n, const double* p, const double* x, const int32_t* incx,
                            double* y, const int32_t* incy);
// n, p and incy by address, base by value: y[k*incy] *= x_k^p with
// x_k = x[idx[base + k]] (list read contiguously), or x[base + k] when idx is null.
void multiplyByPowerIndexed(const int32_t* n, const double* p, const double* x, const int32_t* idx, double* y,
                            const int32_t* incy, int32_t base);
// y_k *= x_k^p with x_k = x[ix[(base + k)*incix]*incx] or x[(base + k)*incx],
// and y_k = y[iy[(base + k)*inciy]*incy] or y[(base + k)*incy]. Two lists
// that start at the same address after the base offset are one list, read
// with incix for both vectors.
void multiplyByPowerGatherScatter(int32_t n, double p, const double* x, int32_t incx, const int32_t* ix,
                                  int32_t incix, double* y, int32_t incy, const int32_t* iy, int32_t inciy,
                                  int32_t base);
// y_k = x_k^p with x_k = x[idx[base + k]], or x[base + k] when idx is null.
// Through a list y is written at stride 1, so incy must be 1.
void gatherPowerStrided(int32_t n, double p, const double* x, const int32_t* idx, double* y, int32_t incy,
                        int32_t base);

// By address: y_k = a + x_k, a - x_k, a*x_k.
void addScalarCopyStridedDoubles(const int32_t* n, const double* a, const double* x, const int32_t* incx,
                                 double* y, const int32_t* incy);
void scalarMinusCopyStridedDoubles(const int32_t* n, const double* a, const double* x, const int32_t* incx,
                                   double* y, const int32_t* incy);
void scaleCopyStridedDoubles(const int32_t* n, const double* a, const double* x, const int32_t* incx,
                             double* y, const int32_t* incy);
// By address: y_k = -x_k, |x_k|, 1/x_k, sqrt(x_k), ln(x_k), e^x_k.
void negateCopyStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                              const int32_t* incy);
void absCopyStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                           const int32_t* incy);
void reciprocalStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                              const int32_t* incy);
void sqrtStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                        const int32_t* incy);
void logStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                       const int32_t* incy);
void expStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, double* y,
                       const int32_t* incy);
// By address: y_k = pow(x_k, p) for every p, special ones included.
void powStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* p, double* y,
                       const int32_t* incy);

// By address: z_k = x_k + y_k, x_k - y_k, x_k*y_k, x_k/y_k.
void addStridedDoublesTo(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                         const int32_t* incy, double* z, const int32_t* incz);
void subtractStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                            const int32_t* incy, double* z, const int32_t* incz);
void multiplyStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                            const int32_t* incy, double* z, const int32_t* incz);
void divideStridedDoubles(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                          const int32_t* incy, double* z, const int32_t* incz);

// z[k*incz] = x_k*y_k with x_k = x[ix[base + k]] or x[base + k], y_k alike
// through iy; with y null z[k*incz] = x_k (a gather or a copy).
void multiplyGatheredDoubles(int32_t n, const double* x, const int32_t* ix, const double* y,
                             const int32_t* iy, double* z, int32_t incz, int32_t base);

}  // namespace tamrix
