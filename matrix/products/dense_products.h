#pragma once
// Products of the small dense matrices that estimators keep in buffers of
// their own, column-major with the leading dimension their row count unless
// one is given: products and transposes in double precision through BLAS,
// and cross products a'b summed in double-double for the moments that
// results of published accuracy rest on.

#include <cstdint>
#include <vector>

namespace tamrix {

// c (p x q) = op(a)*op(b), op(a) p x m and op(b) m x q; with a transpose
// flag the buffer holds the matrix before transposing (a m x p, b q x m).
void multiplyDense(double* c, const double* a, bool transposeA, const double* b, bool transposeB, int32_t p,
                   int32_t m, int32_t q);
// t (q x p) = a' for a (p x q).
void transposeDense(double* t, const double* a, int32_t p, int32_t q);

// c (n x n) = V diag(w) V', the sum over k of w_k v_k v_k' for the columns
// v_k of v (n x n): a matrix function or pseudo-inverse rebuilt from an
// eigen decomposition, w_k the function of the k-th eigenvalue (0 for one
// left out, whose column then adds nothing). Each element adds
// (v_ik v_jk) w_k in the order of k, so c is exactly symmetric.
void spectralProduct(double* c, const double* v, const double* w, int32_t n);

// c (p x q, leading dimension ldc) = a'Wb for the n rows of a (p columns,
// leading dimension lda) and b (q columns, ldb), W the diagonal of w (one
// weight per row; none without w). Every element is summed in double-double
// by the compensated kernels of the least-squares solver
// (kernels/compensated_kernels.h) and rounded once, so it is correct to
// within a few units of 2^-100 of the sum of the absolute products. When a
// and b are the same block only the lower triangle is summed and mirrored.
void crossProductExact(double* c, int32_t ldc, const double* a, int32_t lda, int32_t p, const double* b,
                       int32_t ldb, int32_t q, int32_t n, const double* w = nullptr);

// u'v for two columns of n rows, summed as crossProductExact sums.
[[nodiscard]] double dotExact(const double* u, const double* v, int32_t n);

// The same on whole std::vector buffers: a*b (p x m times m x q), a' (a p x
// q), and a'b for a (n x p) and b (n x q).
[[nodiscard]] std::vector<double> denseProduct(const std::vector<double>& a, int32_t p, int32_t m,
                                               const std::vector<double>& b, int32_t q);
[[nodiscard]] std::vector<double> denseTranspose(const std::vector<double>& a, int32_t p, int32_t q);
[[nodiscard]] std::vector<double> denseCrossProduct(const std::vector<double>& a, int32_t p,
                                                    const std::vector<double>& b, int32_t q, int32_t n);

}  // namespace tamrix
