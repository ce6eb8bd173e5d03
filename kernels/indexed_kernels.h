#pragma once
// Kernels that move and combine doubles through lists of observation
// positions (0-based), between single vectors and between the columns of a
// column list (one address per column, each column contiguous: row r of
// column c is cols[c][r]) and dense blocks. The conventions of int_kernels.h
// and dense_matrix_kernels.h hold. Kernels marked "by value" take their
// counts, strides and scalars by value, the others by address.

#include <cstdint>

namespace tamrix {

// By value, with k' = base + k: y[Y(k)] = x[X(k)], where
// X(k) = incx*ix[k'*ixStep] with a list, else k'*incx, and Y(k) likewise
// through iy. When ix and iy are one list (same address and step), both
// sides use incx: x[incx*ix[..]] goes to y[incx*ix[..]].
void copyIndexedDoubles(int32_t n, const double* x, int32_t incx, const int32_t* ix, int32_t ixStep,
                        double* y, int32_t incy, const int32_t* iy, int32_t iyStep, int32_t base);
// By value: y[Y(k)] += alpha*x[X(k)] in the same way; alpha = 0 still visits
// every element, so NA in x makes NA in y.
void axpyIndexedDoubles(int32_t n, double alpha, const double* x, int32_t incx, const int32_t* ix,
                        int32_t ixStep, double* y, int32_t incy, const int32_t* iy, int32_t iyStep,
                        int32_t base);
// y[k] += alpha*x[idx[k]]; alpha = 0 does nothing.
void axpyGathered(const int32_t* n, const double* alpha, const double* x, const int32_t* idx, double* y);

// cols[c][P(k)] = alpha for every column c < ncols and row k < m, with
// P(k) = idx[base + k] when idx is given, else base + k; base by value.
void fillColumnRows(const int32_t* m, const int32_t* ncols, const double* alpha, double* const* cols,
                    const int32_t* idx, int32_t base);
// dst[c][Q(k)] = src[c][R(k)] with R(k) = ix[k] or k and Q(k) = iy[k] or k.
void copyColumnListIndexed(const int32_t* m, const int32_t* ncols, const double* const* src,
                           const int32_t* ix, double* const* dst, const int32_t* iy);
// dst[c][Q(k)] += alpha*src[c][R(k)]; alpha = 0 still visits every element.
void axpyColumnListIndexed(const int32_t* m, const int32_t* ncols, const double* alpha,
                           const double* const* src, const int32_t* ix, double* const* dst,
                           const int32_t* iy);
// B[k, c] = cols[c][idx[base + k]] when idx is given, else
// cols[c][base + k*inc]; inc by value.
void gatherColumnListRows(const int32_t* m, const int32_t* ncols, const double* const* cols,
                          const int32_t* idx, double* b, const int32_t* ldb, const int32_t* base,
                          int32_t inc);
// With P(k) as in fillColumnRows: beta = 0 stores cols[c][P(k)] = B[k, c]
// (NA in the destination is overwritten); otherwise
// cols[c][P(k)] = beta*cols[c][P(k)] + B[k, c].
void scatterBlockToColumnList(const int32_t* m, const int32_t* ncols, const double* b, const int32_t* ldb,
                              const double* beta, double* const* cols, const int32_t* idx,
                              const int32_t* base);

}  // namespace tamrix
