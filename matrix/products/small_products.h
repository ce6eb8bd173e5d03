#pragma once
// Products of the small row-major matrices that recursions such as the
// state-space filter keep per period (a few states and signals), where a
// call into BLAS costs more than the product.

#include <cstdint>

#include "matrix/products/dense_products.h"

namespace tamrix {

// Products of small row-major matrices into the caller's buffers
// (never the operands'). Up to this many multiplications they are plain
// loops, which the compiler unrolls where the dimensions are known; larger
// ones go to the dense products, whose column-major buffers are the
// row-major transposes, so they take their factors swapped.
inline constexpr int64_t kLoopProductSize = 512;

inline bool isLoopedProduct(int32_t r, int32_t k, int32_t s) { return int64_t{r} * k * s <= kLoopProductSize; }

// c = a b (a: r x k, b: k x s).
inline void smallProduct(double* c, const double* a, const double* b, int32_t r, int32_t k, int32_t s) {
  if (!isLoopedProduct(r, k, s)) {
    multiplyDense(c, b, false, a, false, s, k, r);
    return;
  }
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < s; ++j) {
      double x = 0.0;
      for (int32_t l = 0; l < k; ++l) x += a[i * k + l] * b[l * s + j];
      c[i * s + j] = x;
    }
}

// c = a b' (a: r x k, b: s x k).
inline void smallProductTransposedRight(double* c, const double* a, const double* b, int32_t r, int32_t k, int32_t s) {
  if (!isLoopedProduct(r, k, s)) {
    multiplyDense(c, b, true, a, false, s, k, r);
    return;
  }
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < s; ++j) {
      double x = 0.0;
      for (int32_t l = 0; l < k; ++l) x += a[i * k + l] * b[j * k + l];
      c[i * s + j] = x;
    }
}

// c = a' b (a: k x r, b: k x s).
inline void smallProductTransposedLeft(double* c, const double* a, const double* b, int32_t r, int32_t k, int32_t s) {
  if (!isLoopedProduct(r, k, s)) {
    multiplyDense(c, b, false, a, true, s, k, r);
    return;
  }
  for (int32_t i = 0; i < r; ++i)
    for (int32_t j = 0; j < s; ++j) {
      double x = 0.0;
      for (int32_t l = 0; l < k; ++l) x += a[l * r + i] * b[l * s + j];
      c[i * s + j] = x;
    }
}

}  // namespace tamrix
