#pragma once
// Value-form loops shared by the kernel families of this folder: the public
// by-address kernels read their arguments and call these, and the matrix and
// index kernels call them per column or row without going through addresses.
// Counts are ptrdiff_t so that whole contiguous blocks fit in one call.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tamrix::kernel_loops {

inline ptrdiff_t at(ptrdiff_t k, int32_t inc) { return k * inc; }

// x_k = value.
void fillDoubles(ptrdiff_t n, double value, double* x, int32_t incx);
// x_k = a + x_k; nothing at all when a = 0.
void addScalarDoubles(ptrdiff_t n, double a, double* x, int32_t incx);
// y_k = a*x_k.
void scaleCopyDoubles(ptrdiff_t n, double a, const double* x, int32_t incx, double* y, int32_t incy);
// z_k = x_k + y_k, x_k - y_k, x_k*y_k.
void addDoubles(ptrdiff_t n, const double* x, int32_t incx, const double* y, int32_t incy, double* z,
                int32_t incz);
void subtractDoubles(ptrdiff_t n, const double* x, int32_t incx, const double* y, int32_t incy, double* z,
                     int32_t incz);
void multiplyDoubles(ptrdiff_t n, const double* x, int32_t incx, const double* y, int32_t incy, double* z,
                     int32_t incz);

// x_k = x_k^p in place, with the direct formulas for the special exponents.
template <typename XRef>
void raiseToPowerAt(ptrdiff_t n, double p, XRef xAt) {
  if (p == 1.0) return;
  if (p == 0.0) {
    for (ptrdiff_t k = 0; k < n; ++k) xAt(k) = 1.0;
  } else if (p == -1.0) {
    for (ptrdiff_t k = 0; k < n; ++k) xAt(k) = 1.0 / xAt(k);
  } else if (p == 0.5) {
    for (ptrdiff_t k = 0; k < n; ++k) xAt(k) = std::sqrt(xAt(k));
  } else if (p == -0.5) {
    for (ptrdiff_t k = 0; k < n; ++k) xAt(k) = 1.0 / std::sqrt(xAt(k));
  } else if (p == 2.0) {
    for (ptrdiff_t k = 0; k < n; ++k) {
      const double v = xAt(k);
      xAt(k) = v * v;
    }
  } else if (p == -2.0) {
    for (ptrdiff_t k = 0; k < n; ++k) {
      const double v = xAt(k);
      xAt(k) = 1.0 / (v * v);
    }
  } else {
    for (ptrdiff_t k = 0; k < n; ++k) xAt(k) = std::pow(xAt(k), p);
  }
}

// y_k = y_k * x_k^p, with the direct formulas for the special exponents.
// xAt(k) and yAt(k) give element k of each vector; y may be x itself.
template <typename XRef, typename YRef>
void multiplyByPowerAt(ptrdiff_t n, double p, XRef xAt, YRef yAt) {
  if (p == 0.0) return;
  if (p == 1.0) {
    for (ptrdiff_t k = 0; k < n; ++k) yAt(k) = xAt(k) * yAt(k);
  } else if (p == -1.0) {
    for (ptrdiff_t k = 0; k < n; ++k) yAt(k) = yAt(k) / xAt(k);
  } else if (p == 0.5) {
    for (ptrdiff_t k = 0; k < n; ++k) yAt(k) = std::sqrt(xAt(k)) * yAt(k);
  } else if (p == -0.5) {
    for (ptrdiff_t k = 0; k < n; ++k) yAt(k) = yAt(k) / std::sqrt(xAt(k));
  } else if (p == 2.0) {
    for (ptrdiff_t k = 0; k < n; ++k) {
      const double v = xAt(k);
      yAt(k) = (v * v) * yAt(k);
    }
  } else if (p == -2.0) {
    for (ptrdiff_t k = 0; k < n; ++k) {
      const double v = xAt(k);
      yAt(k) = yAt(k) / (v * v);
    }
  } else {
    for (ptrdiff_t k = 0; k < n; ++k) yAt(k) = std::pow(xAt(k), p) * yAt(k);
  }
}

// The strided forms of the two above.
void raiseToPower(ptrdiff_t n, double p, double* x, int32_t incx);
void multiplyByPower(ptrdiff_t n, double p, const double* x, int32_t incx, double* y, int32_t incy);

// x^p with the direct formulas of the row and column power kernels.
double powerOf(double x, double p);

// A transposition or side flag of the matrix kernels.
inline bool isTransposeFlag(char c) { return c == 'T' || c == 't'; }

// x = alpha*x over a contiguous run of any length, through the BLAS in pieces
// its 32-bit counts can hold.
void scaleRun(ptrdiff_t n, double alpha, double* x);

}  // namespace tamrix::kernel_loops
