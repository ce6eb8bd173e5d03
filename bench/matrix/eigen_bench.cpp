// Symmetric eigen decompositions and singular value decompositions of order
// 500 through the engine (workspaces from the thread's stack, descending
// order, the NA rule on failure) against the bare library calls on the same
// data. Each benchmark times both, alternately, and reports the engine's
// time; the counter vs_library is engine time over library time.

#include <benchmark/benchmark.h>
#include <lapack.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "matrix/decompositions/singular_values.h"
#include "matrix/storage/temp_stack_allocator.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"

namespace tamrix {
namespace {

std::vector<double> randomValues(size_t count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> v(count);
  for (double& e : v) e = value(rng);
  return v;
}

// One decomposition or solve per iteration.
template <typename Engine, typename Baseline>
void compare(benchmark::State& state, Engine engine, Baseline baseline) {
  bench::timeAgainstBaseline(state, "vs_library", 1, engine, baseline);
}

// Values and vectors of a packed symmetric matrix; range(1) selects divide
// and conquer (1) or QR iteration (0).
void symmetricEigen(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const bool divideAndConquer = state.range(1) != 0;
  installThreadStackAllocatorForTest(0);
  const std::vector<double> packed = randomValues(static_cast<size_t>(n) * (n + 1) / 2, 11);
  const size_t bytes = packed.size() * sizeof(double);

  SymmMatrix s;
  s.allocate(n);
  DblVector values;
  values.allocate(n);
  DblMatrix vectors;
  vectors.allocate(n, n);

  std::vector<double> bareS(packed.size());
  std::vector<double> bareW(static_cast<size_t>(n));
  std::vector<double> bareZ(static_cast<size_t>(n) * n);
  lapack_int lwork = divideAndConquer ? n * (n + 6) + 1 : 3 * n;
  lapack_int liwork = 5 * n + 3;
  std::vector<double> work(static_cast<size_t>(lwork));
  std::vector<lapack_int> iwork(static_cast<size_t>(liwork));

  compare(
      state,
      [&] {
        std::memcpy(s.data, packed.data(), bytes);
        benchmark::DoNotOptimize(SymmMatrix::eigenDecompose(values, vectors, s, divideAndConquer));
        benchmark::ClobberMemory();
      },
      [&] {
        std::memcpy(bareS.data(), packed.data(), bytes);
        lapack_int info = 0;
        if (divideAndConquer) {
          LAPACK_dspevd("V", "L", &n, bareS.data(), bareW.data(), bareZ.data(), &n, work.data(), &lwork,
                        iwork.data(), &liwork, &info);
        } else {
          LAPACK_dspev("V", "L", &n, bareS.data(), bareW.data(), bareZ.data(), &n, work.data(), &info);
        }
        benchmark::DoNotOptimize(info);
        benchmark::ClobberMemory();
      });
  removeThreadStackAllocator();
}

// The thin decomposition (QR iteration, U over A) and the values alone
// (divide and conquer); range(1) selects the decomposition (1) or values (0).
void singularValueDecomposition(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const bool vectors = state.range(1) != 0;
  installThreadStackAllocatorForTest(0);
  const std::vector<double> a = randomValues(static_cast<size_t>(n) * n, 12);
  const size_t bytes = a.size() * sizeof(double);

  DblMatrix work;
  work.allocate(n, n);
  DblVector s;
  s.allocate(n);
  DblMatrix vt;
  vt.allocate(n, n);

  std::vector<double> bareA(a.size());
  std::vector<double> bareS(static_cast<size_t>(n));
  std::vector<double> bareVt(a.size());
  lapack_int lwork = vectors ? svdWorkspaceLength(n, n) : singularValueWorkspaceLength(n, n);
  std::vector<double> bareWork(static_cast<size_t>(lwork));
  std::vector<lapack_int> bareIwork(static_cast<size_t>(8) * n);

  compare(
      state,
      [&] {
        std::memcpy(work.data, a.data(), bytes);
        benchmark::DoNotOptimize(vectors ? singularValueDecompose(work, s, vt) : singularValues(work, s));
        benchmark::ClobberMemory();
      },
      [&] {
        std::memcpy(bareA.data(), a.data(), bytes);
        lapack_int info = 0;
        lapack_int one = 1;
        double unused = 0.0;
        if (vectors) {
          LAPACK_dgesvd("O", "S", &n, &n, bareA.data(), &n, bareS.data(), &unused, &one, bareVt.data(), &n,
                        bareWork.data(), &lwork, &info);
        } else {
          LAPACK_dgesdd("N", &n, &n, bareA.data(), &n, bareS.data(), &unused, &one, &unused, &one,
                        bareWork.data(), &lwork, bareIwork.data(), &info);
        }
        benchmark::DoNotOptimize(info);
        benchmark::ClobberMemory();
      });
  removeThreadStackAllocator();
}

BENCHMARK(symmetricEigen)->Args({500, 0})->Args({500, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(singularValueDecomposition)
    ->Args({500, 0})
    ->Args({500, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamrix
