#pragma once
// Matrices of the factorisation tests in storage the test owns: dense and
// packed symmetric test matrices, well-conditioned random ones, the Hilbert
// matrix with its exact inverse, and residual measures.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix::testing {

struct Dense {
  std::vector<double> data;
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t ld = 0;

  Dense(int32_t r, int32_t c, int32_t extraRows = 0)
      : data(static_cast<size_t>((r + extraRows) * c), 0.0), rows(r), cols(c), ld(r + extraRows) {}
  double& at(int32_t i, int32_t j) { return data[static_cast<size_t>(i + j * ld)]; }
  double at(int32_t i, int32_t j) const { return data[static_cast<size_t>(i + j * ld)]; }
  DblMatrix view() const { return DblMatrix::overData(const_cast<double*>(data.data()), rows, cols, ld); }
};

// Lower packed storage of a symmetric matrix of order n.
struct Packed {
  std::vector<double> data;
  int32_t order = 0;

  explicit Packed(int32_t n) : data(static_cast<size_t>(n) * (n + 1) / 2, 0.0), order(n) {}
  double& at(int32_t i, int32_t j) {
    if (i < j) std::swap(i, j);
    return data[static_cast<size_t>(j * order + i - j * (j + 1) / 2)];
  }
  double at(int32_t i, int32_t j) const { return const_cast<Packed*>(this)->at(i, j); }
  // Views write through to the test's storage even from a const object: the
  // engine's views carry no const.
  SymmMatrix view() const { return SymmMatrix::overData(const_cast<double*>(data.data()), order); }
  Dense full() const {
    Dense d(order, order);
    for (int32_t j = 0; j < order; ++j) {
      for (int32_t i = 0; i < order; ++i) d.at(i, j) = at(i, j);
    }
    return d;
  }
};

inline Dense randomDense(int32_t rows, int32_t cols, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  Dense d(rows, cols);
  for (double& v : d.data) v = value(rng);
  return d;
}

// Random entries in [-1, 1] with n added to the diagonal: condition number
// of order one.
inline Dense wellConditioned(int32_t n, uint32_t seed) {
  Dense d = randomDense(n, n, seed);
  for (int32_t i = 0; i < n; ++i) d.at(i, i) += n;
  return d;
}

// B'B + shift*I for a random square B: positive definite for shift > 0.
inline Packed randomSpd(int32_t n, uint32_t seed, double shift = 1.0) {
  const Dense b = randomDense(n, n, seed);
  Packed s(n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      double sum = i == j ? shift : 0.0;
      for (int32_t k = 0; k < n; ++k) sum += b.at(k, i) * b.at(k, j);
      s.at(i, j) = sum;
    }
  }
  return s;
}

// Column by column through the storage itself: the tests' own code is built
// unoptimised, where a call per element costs more than the arithmetic.
inline Dense product(const Dense& a, const Dense& b) {
  Dense c(a.rows, b.cols);
  for (int32_t j = 0; j < b.cols; ++j) {
    double* const cj = c.data.data() + static_cast<size_t>(j) * c.ld;
    for (int32_t k = 0; k < a.cols; ++k) {
      const double* const ak = a.data.data() + static_cast<size_t>(k) * a.ld;
      const double bkj = b.at(k, j);
      for (int32_t i = 0; i < a.rows; ++i) cj[i] += ak[i] * bkj;
    }
  }
  return c;
}

inline Dense transposeOf(const Dense& a) {
  Dense t(a.cols, a.rows);
  for (int32_t j = 0; j < a.cols; ++j) {
    for (int32_t i = 0; i < a.rows; ++i) t.at(j, i) = a.at(i, j);
  }
  return t;
}

// The lower triangle of a square matrix, packed.
inline Packed packedOf(const Dense& d) {
  Packed p(d.rows);
  for (int32_t j = 0; j < d.rows; ++j) {
    for (int32_t i = j; i < d.rows; ++i) p.at(i, j) = d.at(i, j);
  }
  return p;
}

// A random symmetric matrix with entries in [-1, 1]: indefinite.
inline Packed randomSymmetric(int32_t n, uint32_t seed) { return packedOf(randomDense(n, n, seed)); }

// A packed factor's lower triangle as a dense matrix.
inline Dense lowerOf(const Packed& l) {
  Dense d(l.order, l.order);
  for (int32_t j = 0; j < l.order; ++j) {
    for (int32_t i = j; i < l.order; ++i) d.at(i, j) = l.at(i, j);
  }
  return d;
}

// Solves the small dense system a*x = b by Gauss-Jordan with partial
// pivoting: a reference apart from the engine's LU.
inline Dense solveDense(Dense a, Dense b) {
  const int32_t n = a.rows;
  for (int32_t k = 0; k < n; ++k) {
    int32_t pivot = k;
    for (int32_t i = k + 1; i < n; ++i) {
      if (std::fabs(a.at(i, k)) > std::fabs(a.at(pivot, k))) pivot = i;
    }
    for (int32_t j = 0; j < n; ++j) std::swap(a.at(k, j), a.at(pivot, j));
    for (int32_t j = 0; j < b.cols; ++j) std::swap(b.at(k, j), b.at(pivot, j));
    for (int32_t i = 0; i < n; ++i) {
      if (i == k) continue;
      const double f = a.at(i, k) / a.at(k, k);
      for (int32_t j = 0; j < n; ++j) a.at(i, j) -= f * a.at(k, j);
      for (int32_t j = 0; j < b.cols; ++j) b.at(i, j) -= f * b.at(k, j);
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < b.cols; ++j) b.at(i, j) /= a.at(i, i);
  }
  return b;
}

inline double infinityNorm(const Dense& a) {
  double norm = 0.0;
  for (int32_t i = 0; i < a.rows; ++i) {
    double sum = 0.0;
    for (int32_t j = 0; j < a.cols; ++j) sum += std::fabs(a.at(i, j));
    norm = std::max(norm, sum);
  }
  return norm;
}

inline double oneNorm(const Dense& a) {
  double norm = 0.0;
  for (int32_t j = 0; j < a.cols; ++j) {
    double sum = 0.0;
    for (int32_t i = 0; i < a.rows; ++i) sum += std::fabs(a.at(i, j));
    norm = std::max(norm, sum);
  }
  return norm;
}

// ||A x - b|| / (||A|| ||x||) in the infinity norm, for every column of x.
inline double relativeResidual(const Dense& a, const Dense& x, const Dense& b) {
  const Dense ax = product(a, x);
  double worst = 0.0;
  for (int32_t j = 0; j < x.cols; ++j) {
    double r = 0.0;
    double xn = 0.0;
    for (int32_t i = 0; i < a.rows; ++i) r = std::max(r, std::fabs(ax.at(i, j) - b.at(i, j)));
    for (int32_t i = 0; i < x.rows; ++i) xn = std::max(xn, std::fabs(x.at(i, j)));
    worst = std::max(worst, r / (infinityNorm(a) * xn));
  }
  return worst;
}

inline Dense hilbert(int32_t n) {
  Dense h(n, n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) h.at(i, j) = 1.0 / (i + j + 1);
  }
  return h;
}

// The exact inverse of the Hilbert matrix of order n (1-based i, j):
// (-1)^(i+j) (i+j-1) C(n+i-1, n-j) C(n+j-1, n-i) C(i+j-2, i-1)^2.
inline Dense hilbertInverse(int32_t n) {
  const auto choose = [](int32_t m, int32_t k) {
    long double c = 1.0L;
    for (int32_t t = 1; t <= k; ++t) c = c * (m - k + t) / t;
    return c;
  };
  Dense inv(n, n);
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = 1; i <= n; ++i) {
      const long double c = choose(i + j - 2, i - 1);
      const long double v = (i + j - 1) * choose(n + i - 1, n - j) * choose(n + j - 1, n - i) * c * c;
      inv.at(i - 1, j - 1) = static_cast<double>((i + j) % 2 == 0 ? v : -v);
    }
  }
  return inv;
}

// max |a - b| / max |b|.
inline double relativeDifference(const Dense& a, const Dense& b) {
  double diff = 0.0;
  double scale = 0.0;
  for (int32_t j = 0; j < b.cols; ++j) {
    for (int32_t i = 0; i < b.rows; ++i) {
      diff = std::max(diff, std::fabs(a.at(i, j) - b.at(i, j)));
      scale = std::max(scale, std::fabs(b.at(i, j)));
    }
  }
  return diff / scale;
}

}  // namespace tamrix::testing
