// The reduction and axpy kernels against the bare library call that does the
// same work on the same data. Each benchmark times both, alternately, and
// reports the kernel's time; the counter vs_library is kernel time over
// library time, the number to keep near 1.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "kernels/dense_matrix_kernels.h"
#include "kernels/indexed_kernels.h"
#include "kernels/reduction_kernels.h"

// The library's own entry points, declared here so that the baseline skips
// our wrapper.
extern "C" {
double dasum_(const int* n, const double* x, const int* incx);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
double dnrm2_(const int* n, const double* x, const int* incx);
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y, const int* incy);
}

namespace tamrix {
namespace {

// Positive values, so that the absolute sum of the library is the plain sum.
std::vector<double> positiveData(int32_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> value(0.5, 1.5);
  std::vector<double> v(static_cast<size_t>(n));
  for (double& e : v) e = value(rng);
  return v;
}

template <typename Kernel, typename Baseline>
void compare(benchmark::State& state, Kernel kernel, Baseline baseline) {
  bench::timeAgainstBaseline(state, "vs_library", state.range(0), kernel, baseline);
}

void sumStrided(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> x = positiveData(n, 1);
  const int32_t one = 1;
  compare(
      state, [&] { benchmark::DoNotOptimize(sumStridedDoubles(&n, x.data(), &one)); },
      [&] { benchmark::DoNotOptimize(dasum_(&n, x.data(), &one)); });
}

void sumSkippingNA(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> x = positiveData(n, 2);
  const int32_t one = 1;
  int32_t used = 0;
  compare(
      state, [&] { benchmark::DoNotOptimize(sumDoublesIndexedSkipNA(n, x.data(), 1, nullptr, 1, 1, &used)); },
      [&] { benchmark::DoNotOptimize(dasum_(&n, x.data(), &one)); });
}

void sumOfSquares(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> x = positiveData(n, 3);
  const int32_t one = 1;
  compare(
      state,
      [&] {
        benchmark::DoNotOptimize(sumSquaresDoublesIndexedSkipNA(n, x.data(), 1, nullptr, 1, 0, nullptr));
      },
      [&] { benchmark::DoNotOptimize(ddot_(&n, x.data(), &one, x.data(), &one)); });
}

// The variance reads the data twice; so does its baseline.
void variance(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> x = positiveData(n, 4);
  const int32_t one = 1;
  compare(
      state,
      [&] {
        benchmark::DoNotOptimize(
            varianceStridedDoubles(n, x.data(), 1, nullptr, 1, 0, nullptr, nullptr, nullptr));
      },
      [&] {
        benchmark::DoNotOptimize(dasum_(&n, x.data(), &one));
        benchmark::DoNotOptimize(ddot_(&n, x.data(), &one, x.data(), &one));
      });
}

// The norm of x times a constant 1 (stride 0) is the norm of x.
void normOfProduct(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> x = positiveData(n, 5);
  const double unit = 1.0;
  const int32_t one = 1;
  const int32_t zero = 0;
  const double p = 1.0;
  compare(
      state, [&] { benchmark::DoNotOptimize(normOfProductStrided(&n, x.data(), &one, &unit, &zero, &p)); },
      [&] { benchmark::DoNotOptimize(dnrm2_(&n, x.data(), &one)); });
}

void axpyContiguousMatrix(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> x = positiveData(n, 6);
  std::vector<double> y = positiveData(n, 7);
  const int32_t one = 1;
  const double alpha = 1e-9;
  compare(
      state, [&] { axpyDoubleMatrix("N", &n, &one, &alpha, x.data(), &n, y.data(), &n); },
      [&] { daxpy_(&n, &alpha, x.data(), &one, y.data(), &one); });
  benchmark::DoNotOptimize(y.data());
}

// A block with spare rows goes column by column, 1000 rows a column.
void axpyMatrixByColumns(benchmark::State& state) {
  const int32_t rows = 1000;
  const int32_t ld = rows + 8;
  const int32_t cols = static_cast<int32_t>(state.range(0)) / rows;
  const int32_t total = ld * cols;
  const std::vector<double> x = positiveData(total, 8);
  std::vector<double> y = positiveData(total, 9);
  const int32_t one = 1;
  const double alpha = 1e-9;
  compare(
      state, [&] { axpyDoubleMatrix("N", &rows, &cols, &alpha, x.data(), &ld, y.data(), &ld); },
      [&] { daxpy_(&total, &alpha, x.data(), &one, y.data(), &one); });
  benchmark::DoNotOptimize(y.data());
}

void axpyIndexedWithoutLists(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const std::vector<double> x = positiveData(n, 10);
  std::vector<double> y = positiveData(n, 11);
  const int32_t one = 1;
  const double alpha = 1e-9;
  compare(
      state, [&] { axpyIndexedDoubles(n, alpha, x.data(), 1, nullptr, 1, y.data(), 1, nullptr, 1, 0); },
      [&] { daxpy_(&n, &alpha, x.data(), &one, y.data(), &one); });
  benchmark::DoNotOptimize(y.data());
}

void sizes(benchmark::internal::Benchmark* b) { b->Arg(1000)->Arg(100000)->Arg(10000000)->UseManualTime(); }

BENCHMARK(sumStrided)->Apply(sizes);
BENCHMARK(sumSkippingNA)->Apply(sizes);
BENCHMARK(sumOfSquares)->Apply(sizes);
BENCHMARK(variance)->Apply(sizes);
BENCHMARK(normOfProduct)->Apply(sizes);
BENCHMARK(axpyContiguousMatrix)->Apply(sizes);
BENCHMARK(axpyMatrixByColumns)->Apply(sizes);
BENCHMARK(axpyIndexedWithoutLists)->Apply(sizes);

}  // namespace
}  // namespace tamrix
