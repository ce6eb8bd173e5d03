#pragma once
// Helpers of the decomposition and transform tests: random orthogonal
// matrices, matrices with a chosen spectrum, differences, inverses, Stein
// residuals and the sign normalisation of singular and eigen vectors.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "matrix/factorisations/qr_factorisation.h"
#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"

namespace tamrix::testing {

inline double maxAbsDifference(const Dense& a, const Dense& b) {
  double worst = 0.0;
  for (int32_t j = 0; j < a.cols; ++j) {
    for (int32_t i = 0; i < a.rows; ++i) worst = std::max(worst, std::fabs(a.at(i, j) - b.at(i, j)));
  }
  return worst;
}

// A^-1 by the engine's LU inverse, which must succeed.
inline Dense inverseOf(const Dense& a) {
  Dense inv = a;
  DblMatrix view = inv.view();
  EXPECT_EQ(view.invertLU(), 0);
  return inv;
}

// The largest |Y - A Y A' - Q| element: how far Y is from solving the Stein
// equation.
inline double steinResidual(const Packed& y, const Dense& a, const Packed& q) {
  const Dense yf = y.full();
  const Dense aya = product(product(a, yf), transposeOf(a));
  double worst = 0.0;
  for (int32_t j = 0; j < y.order; ++j) {
    for (int32_t i = 0; i < y.order; ++i) {
      worst = std::max(worst, std::fabs(yf.at(i, j) - aya.at(i, j) - q.at(i, j)));
    }
  }
  return worst;
}

// The largest |Q'Q - I| element: how far the columns are from orthonormal.
inline double orthonormalityError(const Dense& q) {
  const Dense qtq = product(transposeOf(q), q);
  double worst = 0.0;
  for (int32_t j = 0; j < q.cols; ++j) {
    for (int32_t i = 0; i < q.cols; ++i) {
      worst = std::max(worst, std::fabs(qtq.at(i, j) - (i == j ? 1.0 : 0.0)));
    }
  }
  return worst;
}

// An m x n matrix (m >= n) with orthonormal columns, from the QR of random
// entries, fixed by the seed.
inline Dense randomOrthonormal(int32_t m, int32_t n, uint32_t seed) {
  Dense a = randomDense(m, n, seed);
  DblMatrix view = a.view();
  DblVector tau;
  tau.allocate(n);
  factorQrInPlace(view, tau, nullptr);
  formQFromQr(view, tau);
  return a;
}

// U diag(d) V' for the given columns.
inline Dense withSpectrum(const Dense& u, const std::vector<double>& d, const Dense& v) {
  Dense scaled = u;
  for (int32_t j = 0; j < u.cols; ++j) {
    for (int32_t i = 0; i < u.rows; ++i) scaled.at(i, j) *= d[static_cast<size_t>(j)];
  }
  return product(scaled, transposeOf(v));
}

// Each column turned so that its element of largest magnitude is positive:
// singular and eigen vectors are defined up to sign only.
inline void normaliseColumnSigns(Dense& a) {
  for (int32_t j = 0; j < a.cols; ++j) {
    int32_t at = 0;
    for (int32_t i = 1; i < a.rows; ++i) {
      if (std::fabs(a.at(i, j)) > std::fabs(a.at(at, j))) at = i;
    }
    if (a.at(at, j) < 0.0) {
      for (int32_t i = 0; i < a.rows; ++i) a.at(i, j) = -a.at(i, j);
    }
  }
}

// The first n columns of a.
inline Dense leadingColumns(const Dense& a, int32_t n) {
  Dense c(a.rows, n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < a.rows; ++i) c.at(i, j) = a.at(i, j);
  }
  return c;
}

}  // namespace tamrix::testing
