// Least squares for a million rows and 20 regressors (plus y), the engine's
// solver on the thread pool, coefficients and covariance to full accuracy,
// against baselines timed in the same iterations on the same data:
//   read:       one streaming sum over X on one thread, the time it takes to
//               read X from memory once (the goal is at most 3 times this);
//   read_pool:  the same sum split over the pool's threads;
//   lapack_qr:  a bare QR solve of the library: copy X (the library
//               overwrites it), dgeqrf, dormqr for Q'y, dtrtrs;
//   dsyrk_dposv: X'X by dsyrk, X'y by dgemv, then dposv;
//   numpy:      numpy.linalg.lstsq on data of the same size, timed once in
//               a separate process, when python3 with numpy is installed.
// The counters vs_* are our time over each baseline's; ours_cpu_ms is the
// processor time of all the solve's threads, which shows what it costs where
// other work shares the machine. The arguments say
// whether the residuals are wanted too (one more pass over X) and whether
// the solver may use the thread pool. The library itself runs on one thread,
// as the program sets it.

#include <benchmark/benchmark.h>
#include <cblas.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/peer_timing.h"
#include "bench/pool_start.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/views/column_list.h"
#include "runtime/thread_pool.h"

extern "C" {
void dgeqrf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work,
             const int* lwork, int* info);
void dormqr_(const char* side, const char* trans, const int* m, const int* n, const int* k, const double* a,
             const int* lda, const double* tau, double* c, const int* ldc, double* work, const int* lwork,
             int* info);
void dtrtrs_(const char* uplo, const char* trans, const char* diag, const int* n, const int* nrhs,
             const double* a, const int* lda, double* b, const int* ldb, int* info);
void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, double* b,
            const int* ldb, int* info);
}

namespace tamrix {
namespace {

constexpr int32_t kRows = 1'000'000;
constexpr int32_t kColumns = 20;

struct Problem {
  std::vector<double> x;  // column-major, kRows x kColumns, an intercept first
  std::vector<double> y;
};

const Problem& problem() {
  static const Problem p = [] {
    std::mt19937_64 rng(17);
    std::normal_distribution<double> draw(0.0, 1.0);
    Problem out{std::vector<double>(static_cast<size_t>(kRows) * kColumns), std::vector<double>(kRows)};
    for (int32_t j = 0; j < kColumns; ++j) {
      for (int32_t i = 0; i < kRows; ++i) {
        out.x[static_cast<size_t>(j) * kRows + i] = j == 0 ? 1.0 : draw(rng);
      }
    }
    for (int32_t i = 0; i < kRows; ++i) {
      double fit = 0.0;
      for (int32_t j = 0; j < kColumns; ++j) fit += (j + 1) * out.x[static_cast<size_t>(j) * kRows + i];
      out.y[static_cast<size_t>(i)] = fit + draw(rng);
    }
    return out;
  }();
  return p;
}

// A streaming sum with eight independent partial sums, so that the adds keep
// up with memory.
double streamingSum(const double* x, int64_t n) {
  double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    for (int q = 0; q < 8; ++q) s[q] += x[i + q];
  }
  for (; i < n; ++i) s[0] += x[i];
  return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

class PooledSum final : public ThreadedTask {
 public:
  PooledSum(const double* x, int64_t n) : ThreadedTask(threadPool()), x_(x), n_(n) {}
  double run() {
    total_ = 0.0;
    beginParts();
    for (int32_t i = 0; i < parts(); ++i) postPart(i, 0);
    (void)waitParts(kWaitForever);
    return total_;
  }
  bool runPart(int32_t part, uintptr_t) override {
    const int64_t chunk = n_ / parts();
    const int64_t start = chunk * part;
    const int64_t count = part == parts() - 1 ? n_ - start : chunk;
    const double s = streamingSum(x_ + start, count);
    std::lock_guard guard(lock_);
    total_ += s;
    return true;
  }

 private:
  int32_t parts() const { return threadPool()->threadCount(); }
  const double* x_;
  int64_t n_;
  double total_ = 0.0;
  std::mutex lock_;
};

void lapackQrSolve(const Problem& p, std::vector<double>& a, std::vector<double>& b, std::vector<double>& tau,
                   std::vector<double>& work) {
  std::copy(p.x.begin(), p.x.end(), a.begin());
  std::copy(p.y.begin(), p.y.end(), b.begin());
  const int m = kRows;
  const int n = kColumns;
  const int one = 1;
  const int lwork = static_cast<int>(work.size());
  int info = 0;
  dgeqrf_(&m, &n, a.data(), &m, tau.data(), work.data(), &lwork, &info);
  dormqr_("L", "T", &m, &one, &n, a.data(), &m, tau.data(), b.data(), &m, work.data(), &lwork, &info);
  dtrtrs_("U", "N", "N", &n, &one, a.data(), &m, b.data(), &m, &info);
}

void normalEquationsSolve(const Problem& p, std::vector<double>& xtx, std::vector<double>& xty) {
  cblas_dsyrk(CblasColMajor, CblasUpper, CblasTrans, kColumns, kRows, 1.0, p.x.data(), kRows, 0.0, xtx.data(),
              kColumns);
  cblas_dgemv(CblasColMajor, CblasTrans, kRows, kColumns, 1.0, p.x.data(), kRows, p.y.data(), 1, 0.0,
              xty.data(), 1);
  const int n = kColumns;
  const int one = 1;
  int info = 0;
  dposv_("U", &n, &one, xtx.data(), &n, xty.data(), &n, &info);
}

// Seconds per numpy.linalg.lstsq of a problem of our size, from a separate
// process (numpy's own library setting, without this machine's overrides of
// the library's processor kind); 0 when no python3 with numpy is found.
double numpySeconds() {
  static const double seconds = [] {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
      const std::string command = std::string("env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE ") + python +
                                  " " + TAMRIX_BENCH_DIR "/matrix/least_squares_numpy.py " +
                                  std::to_string(kRows) + " " + std::to_string(kColumns) + " 2>/dev/null";
      if (const double value = bench::printedSeconds(command); value > 0.0) return value;
    }
    return 0.0;
  }();
  return seconds;
}

// The processor time of every thread of the process: what the solve costs in
// work, whatever share of the machine it got.
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_LeastSquaresMillionByTwenty(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  bench::startPoolOnce();
  const Problem& p = problem();
  ColumnList xl(kRows, kColumns);
  ColumnList yl(kRows, 1);
  for (int32_t j = 0; j < kColumns; ++j)
    xl.columns[j] = const_cast<double*>(p.x.data()) + static_cast<size_t>(j) * kRows;
  yl.columns[0] = const_cast<double*>(p.y.data());
  const LeastSquaresOptions options{.useThreadPool = state.range(1) != 0,
                                    .wantResiduals = state.range(0) != 0};

  std::vector<double> a(p.x.size());
  std::vector<double> b(p.y.size());
  std::vector<double> tau(kColumns);
  std::vector<double> work(static_cast<size_t>(kColumns) * 64);
  std::vector<double> xtx(static_cast<size_t>(kColumns) * kColumns);
  std::vector<double> xty(kColumns);
  PooledSum pooledSum(p.x.data(), static_cast<int64_t>(p.x.size()));

  double ours = 0.0;
  double read = 0.0;
  double readPool = 0.0;
  double qr = 0.0;
  double normal = 0.0;
  LeastSquaresFit fit;
  double oursCpu = 0.0;
  for (auto _ : state) {
    const double c0 = processCpuSeconds();
    const auto t0 = Clock::now();
    if (!solveLeastSquares(fit, xl, nullptr, nullptr, yl, options)) state.SkipWithError("the solve failed");
    const auto t1 = Clock::now();
    oursCpu += processCpuSeconds() - c0;
    benchmark::DoNotOptimize(streamingSum(p.x.data(), static_cast<int64_t>(p.x.size())));
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(pooledSum.run());
    const auto t3 = Clock::now();
    lapackQrSolve(p, a, b, tau, work);
    const auto t4 = Clock::now();
    normalEquationsSolve(p, xtx, xty);
    const auto t5 = Clock::now();
    benchmark::DoNotOptimize(b.data());
    benchmark::DoNotOptimize(xty.data());
    ours += seconds(t0, t1);
    read += seconds(t1, t2);
    readPool += seconds(t2, t3);
    qr += seconds(t3, t4);
    normal += seconds(t4, t5);
    state.SetIterationTime(seconds(t0, t1));
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["threads"] = threadPool()->threadCount();
  state.counters["route"] = static_cast<double>(fit.route);
  state.counters["steps"] = fit.coefficientSteps;
  state.counters["ours_ms"] = 1e3 * ours / iterations;
  state.counters["ours_cpu_ms"] = 1e3 * oursCpu / iterations;
  state.counters["read_ms"] = 1e3 * read / iterations;
  state.counters["vs_read"] = ours / read;
  state.counters["vs_read_pool"] = ours / readPool;
  state.counters["vs_lapack_qr"] = ours / qr;
  state.counters["vs_dsyrk_dposv"] = ours / normal;
  const double numpy = numpySeconds();
  if (numpy > 0.0) state.counters["vs_numpy"] = (ours / iterations) / numpy;
}
BENCHMARK(BM_LeastSquaresMillionByTwenty)
    ->ArgNames({"residuals", "pool"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3);

// The solve alone, without the baselines between its runs: for profiling.
void BM_LeastSquaresSolveAlone(benchmark::State& state) {
  bench::startPoolOnce();
  const Problem& p = problem();
  ColumnList xl(kRows, kColumns);
  ColumnList yl(kRows, 1);
  for (int32_t j = 0; j < kColumns; ++j)
    xl.columns[j] = const_cast<double*>(p.x.data()) + static_cast<size_t>(j) * kRows;
  yl.columns[0] = const_cast<double*>(p.y.data());
  const LeastSquaresOptions options{.useThreadPool = state.range(1) != 0,
                                    .wantResiduals = state.range(0) != 0};
  LeastSquaresFit fit;
  for (auto _ : state) {
    if (!solveLeastSquares(fit, xl, nullptr, nullptr, yl, options)) state.SkipWithError("the solve failed");
    benchmark::DoNotOptimize(fit.coefficients.data);
  }
  state.counters["route"] = static_cast<double>(fit.route);
}
BENCHMARK(BM_LeastSquaresSolveAlone)
    ->ArgNames({"residuals", "pool"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tamrix
