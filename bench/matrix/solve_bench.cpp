// Solving dense systems of order 1000 through the engine (LU factors in a
// view, 0-based pivots, scratch from the thread's stack, the checks on every
// factor) against the bare library calls on the same data. Each benchmark
// times both, alternately, and reports the engine's time; the counter
// vs_library is engine time over library time, the number to keep near 1.

#include <benchmark/benchmark.h>
#include <lapack.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "matrix/factorisations/lu_factorisation.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix {
namespace {

// A diagonally dominant random matrix, so that every run solves the same
// well-conditioned system.
std::vector<double> systemMatrix(int32_t n) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (double& e : a) e = value(rng);
  for (int32_t i = 0; i < n; ++i) a[static_cast<size_t>(i) * n + i] += n;
  return a;
}

std::vector<double> rightHandSides(int32_t n, int32_t count) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> b(static_cast<size_t>(n) * count);
  for (double& e : b) e = value(rng);
  return b;
}

// One decomposition or solve per iteration.
template <typename Engine, typename Baseline>
void compare(benchmark::State& state, Engine engine, Baseline baseline) {
  bench::timeAgainstBaseline(state, "vs_library", 1, engine, baseline);
}

// Factor and solve with `count` right-hand sides; both sides copy the
// matrix and the right-hand sides into their working storage first.
void solveSystems(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int32_t count = static_cast<int32_t>(state.range(1));
  // Engine scratch comes from the thread's stack, as on the program's threads.
  installThreadStackAllocatorForTest(0);
  const std::vector<double> a = systemMatrix(n);
  const std::vector<double> b = rightHandSides(n, count);
  const size_t aBytes = a.size() * sizeof(double);
  const size_t bBytes = b.size() * sizeof(double);

  DblMatrix lu;
  lu.allocate(n, n);
  DblMatrix x;
  x.allocate(n, count);
  IntVector pivots;
  pivots.allocate(n);

  std::vector<double> bareA(a.size());
  std::vector<double> bareB(b.size());
  std::vector<lapack_int> barePivots(static_cast<size_t>(n));

  compare(
      state,
      [&] {
        std::memcpy(lu.data, a.data(), aBytes);
        std::memcpy(x.data, b.data(), bBytes);
        benchmark::DoNotOptimize(factorLuInPlace(lu, pivots, nullptr));
        if (count == 1) {
          DblVector column = x.column(0);
          DblMatrix::solveLUVector(column, lu, pivots);
        } else {
          DblMatrix::solveLUMatrix(x, lu, pivots);
        }
        benchmark::ClobberMemory();
      },
      [&] {
        std::memcpy(bareA.data(), a.data(), aBytes);
        std::memcpy(bareB.data(), b.data(), bBytes);
        lapack_int info = 0;
        LAPACK_dgetrf(&n, &n, bareA.data(), &n, barePivots.data(), &info);
        LAPACK_dgetrs("N", &n, &count, bareA.data(), &n, barePivots.data(), bareB.data(), &n, &info);
        benchmark::ClobberMemory();
      });
  removeThreadStackAllocator();
}

BENCHMARK(solveSystems)->Args({1000, 1})->Args({1000, 100})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamrix
