#pragma once
// Dense references for the kernel tests: random matrices held both as the
// engine's views and as plain column-major arrays that the tests compute on
// with ordinary loops.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix::testing {

// A rows x cols matrix with leading dimension rows + pad; the padding rows
// hold a guard value that no kernel may touch.
struct DenseFixture {
  static constexpr double kGuard = -777.25;
  int32_t rows;
  int32_t cols;
  int32_t ld;
  std::vector<double> storage;

  DenseFixture(int32_t r, int32_t c, std::mt19937& rng, int32_t pad = 1)
      : rows(r), cols(c), ld(r + pad), storage(static_cast<size_t>((r + pad) * c), kGuard) {
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (int32_t j = 0; j < cols; ++j) {
      for (int32_t i = 0; i < rows; ++i) at(i, j) = value(rng);
    }
  }
  double& at(int32_t i, int32_t j) { return storage[static_cast<size_t>(i + j * ld)]; }
  double get(int32_t i, int32_t j) const { return storage[static_cast<size_t>(i + j * ld)]; }
  DblMatrix view() { return DblMatrix::overData(storage.data(), rows, cols, ld); }
  bool guardsIntact() const {
    for (int32_t j = 0; j < cols; ++j) {
      for (int32_t i = rows; i < ld; ++i) {
        if (storage[static_cast<size_t>(i + j * ld)] != kGuard) return false;
      }
    }
    return true;
  }
};

// A symmetric matrix of order n in packed lower storage.
struct PackedFixture {
  int32_t n;
  std::vector<double> packed;

  explicit PackedFixture(int32_t order)
      : n(order), packed(static_cast<size_t>(order * (order + 1) / 2), 0.0) {}
  PackedFixture(int32_t order, std::mt19937& rng) : PackedFixture(order) {
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (double& x : packed) x = value(rng);
  }
  double& at(int32_t i, int32_t j) {
    if (i < j) std::swap(i, j);
    return packed[static_cast<size_t>(j * n + i - j * (j + 1) / 2)];
  }
  double get(int32_t i, int32_t j) const {
    if (i < j) std::swap(i, j);
    return packed[static_cast<size_t>(j * n + i - j * (j + 1) / 2)];
  }
  SymmMatrix view() { return SymmMatrix::overData(packed.data(), n); }
  // Both triangles, column-major n x n.
  std::vector<double> full() const {
    std::vector<double> f(static_cast<size_t>(n * n));
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i < n; ++i) f[static_cast<size_t>(i + j * n)] = get(i, j);
    }
    return f;
  }
};

// A matrix whose elements name their variables: S(i, j) = 100*max + min + 1,
// so that any reordering can be read back.
inline PackedFixture labelled(int32_t n) {
  PackedFixture s(n);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) s.at(i, j) = 100.0 * i + j + 1.0;
  }
  return s;
}

// Whether s holds the labelled matrix with its variables in the given order:
// position i holds variable order[i].
inline void expectOrder(const PackedFixture& s, const std::vector<int32_t>& order) {
  const PackedFixture reference = labelled(s.n);
  for (int32_t i = 0; i < s.n; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      EXPECT_EQ(s.get(i, j), reference.get(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]))
          << i << "," << j;
    }
  }
}

// The orders and sizes the kernels are run on: empty, single, small and odd.
inline const std::vector<int32_t>& smallSizes() {
  static const std::vector<int32_t> sizes = {0, 1, 2, 3, 5, 7};
  return sizes;
}

}  // namespace tamrix::testing
