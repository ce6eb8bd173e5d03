// The matrix objects' own symmetric eigen decomposition (Householder
// tridiagonalisation and QL with implicit shifts, sorted ascending) and the
// Cholesky solve of an augmented cross product of order 200 (factor, back
// substitution and the inverse from the factor), against the library's
// packed eigen decomposition and packed Cholesky factor, solve and inverse
// on the same data in the same run. The counter vs_library is the object
// operation's time over the library's.

#include <benchmark/benchmark.h>
#include <lapack.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kOrder = 200;

// A packed positive definite matrix of order n: X'X of 2n random rows.
std::vector<double> packedCrossProduct(int32_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> value;
  const int32_t rows = 2 * n;
  std::vector<double> x(static_cast<size_t>(rows) * n);
  for (double& e : x) e = value(rng);
  std::vector<double> packed;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      double sum = 0;
      for (int32_t t = 0; t < rows; ++t)
        sum += x[t + static_cast<size_t>(i) * rows] * x[t + static_cast<size_t>(j) * rows];
      packed.push_back(sum);
    }
  }
  return packed;
}

void ownEigenAgainstLibrary(benchmark::State& state) {
  const int32_t n = kOrder;
  const std::vector<double> packed = packedCrossProduct(n, 21);
  TriangularMatrix s(n);
  std::memcpy(s.elements(), packed.data(), packed.size() * sizeof(double));
  std::vector<double> ap(packed.size());
  std::vector<double> w(static_cast<size_t>(n));
  std::vector<double> z(static_cast<size_t>(n) * n);
  std::vector<double> work(static_cast<size_t>(3) * n);
  bench::timeAgainstBaseline(
      state, "vs_library", 1,
      [&] {
        std::unique_ptr<Matrix> vectors = s.symmetricEigenvectors();
        benchmark::DoNotOptimize(vectors.get());
        threadErrorClear();
      },
      [&] {
        std::memcpy(ap.data(), packed.data(), packed.size() * sizeof(double));
        lapack_int info = 0;
        const lapack_int order = n;
        LAPACK_dspev("V", "L", &order, ap.data(), w.data(), z.data(), &order, work.data(), &info);
        benchmark::DoNotOptimize(info);
      });
}

void augmentedCholeskySolveAgainstLibrary(benchmark::State& state) {
  const int32_t n = kOrder;  // y and 199 regressors
  const int32_t k = n - 1;
  const std::vector<double> packed = packedCrossProduct(n, 22);
  TriangularMatrix s(n);
  Matrix coefficients(1, k, true);
  TriangularMatrix covariance(k);
  // The library's form: X'X packed of order k and X'y.
  std::vector<double> xx;
  std::vector<double> xy(static_cast<size_t>(k));
  for (int32_t i = 1; i < n; ++i) xy[static_cast<size_t>(i - 1)] = packed[static_cast<size_t>(i)];
  for (int32_t j = 1; j < n; ++j) {
    for (int32_t i = j; i < n; ++i) {
      xx.push_back(packed[static_cast<size_t>(j) * n - static_cast<size_t>(j) * (j + 1) / 2 + i]);
    }
  }
  std::vector<double> ap(xx.size());
  std::vector<double> b(static_cast<size_t>(k));
  bench::timeAgainstBaseline(
      state, "vs_library", 1,
      [&] {
        std::memcpy(s.elements(), packed.data(), packed.size() * sizeof(double));
        benchmark::DoNotOptimize(s.solveAugmented(coefficients, covariance, false, nullptr));
        threadErrorClear();
      },
      [&] {
        std::memcpy(ap.data(), xx.data(), xx.size() * sizeof(double));
        std::memcpy(b.data(), xy.data(), xy.size() * sizeof(double));
        lapack_int info = 0;
        const lapack_int order = k;
        const lapack_int one = 1;
        LAPACK_dpptrf("L", &order, ap.data(), &info);
        LAPACK_dpptrs("L", &order, &one, ap.data(), b.data(), &order, &info);
        LAPACK_dpptri("L", &order, ap.data(), &info);
        benchmark::DoNotOptimize(info);
      });
}

BENCHMARK(ownEigenAgainstLibrary)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(augmentedCholeskySolveAgainstLibrary)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamrix
