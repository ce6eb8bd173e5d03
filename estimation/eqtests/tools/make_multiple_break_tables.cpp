// Writes multiple_break_tables.inc, the critical values of the tests of
// multiple structural breaks in a linear regression (the sup F(l|0),
// sup F(l+1|l), UDmax and WDmax statistics), by simulation of their limits.
//
//   build:  g++ -O3 -march=native -ffast-math -std=c++20 -pthread make_multiple_break_tables.cpp -o make_multiple_break_tables
//   run:    ./make_multiple_break_tables OUT.inc [replications] [threads] [seed] [grid] [single-break replications]
//   seed:   20261229 (xoshiro256** of ../../../stats/unitroot/tools/simulation_rng.h,
//           one stream per replication; the single-break draws use seed + 1)
//   committed file: 200000 replications, 2000000 of sup F(1|0), grid 1000,
//   4 threads, about half an hour on the build machine (its header records
//   the run); not run by the build or CI.
//
// The limits. With q breaking regressors, W is a q-vector of independent
// standard Brownian motions on [0, 1]; a partition 0 = l0 < l1 < ... <
// l(m+1) = 1 whose segments are each at least eps long has the limiting
// scaled reduction in the sum of squared residuals
//   D(l) = sum_j |W(l_j) - W(l_(j-1))|^2 / (l_j - l_(j-1)) - |W(1)|^2,
// and the F statistic of m breaks against none tends to
//   sup F(m|0) = max over the partitions with m breaks of D / (m q).
// UDmax(M) = max_(m <= M) sup F(m|0); WDmax(M) = max_(m <= M)
// c(1) / c(m) sup F(m|0), c(m) the tabulated critical value of sup F(m|0)
// at the same size. The test of l + 1 breaks against l takes the largest of
// l + 1 independent single-break statistics, each trimmed by eps within its
// segment, so its distribution is G^(l+1) with G that of sup F(1|0): its
// critical value at size a is the (1 - a)^(1/(l+1)) quantile of sup F(1|0).
//
// The simulation. W is the partial sum of `grid` independent standard
// normals per coordinate, scaled by 1/sqrt(grid); a break falls on a grid
// point and a segment holds at least round(eps grid) points. For every q
// from 1 to 10 (the first q coordinates of one 10-vector of motions),
// trimming 0.05, 0.10, 0.15, 0.20 and 0.25 and every m up to the largest
// number of breaks whose segments fit with room to move (9, 8, 5, 3 and
// 2), the maximum over partitions is found exactly on the grid by dynamic
// programming: best(s, b), the largest sum over s segments covering the
// first b points, for every s and b, so that sup F(m|0) is best(m + 1,
// grid) over the partitions with exactly m breaks. sup F(1|0) needs no
// dynamic programming, and its far quantiles (those of sup F(l+1|l) lie at
// (1 - a)^(1/(l+1))) come from a larger set of its own draws, which also
// give the m = 1 entries and the weights c(1) of WDmax.
//
// Accuracy. A quantile from R replications has a standard error of about
// sqrt(a (1 - a) / R) / f, f the density there. The committed run's
// replications put every entry within 1 per cent (two standard errors):
// a second run with seed 20261230 differs from it by 0.9 per cent at most;
// estimation/tests/eqtests/multiple_breaks_test.cpp checks every entry
// against a second run with another seed (multiple_break_tables_rerun.inc,
// written by this tool with seed 20261230) and against the published
// tables. The grid misses the supremum between its points, which lowers
// the values slightly, as in the published tables (also on a grid of 1000).

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../../../stats/unitroot/tools/simulation_rng.h"

namespace {

constexpr int kMaxQ = 10;
constexpr int kTrims = 5;
constexpr double kTrim[kTrims] = {0.05, 0.10, 0.15, 0.20, 0.25};
constexpr int kMaxBreaks[kTrims] = {9, 8, 5, 3, 2};
constexpr int kMostBreaks = 9;
constexpr int kSizes = 4;
constexpr double kSize[kSizes] = {0.10, 0.05, 0.025, 0.01};

// One replication's sup F(m|0), m = 1..kMaxBreaks[trim], per q and trim.
struct Draw {
  float supF[kMaxQ][kTrims][kMostBreaks];
};
// One replication of sup F(1|0) alone.
struct Single {
  float supF[kMaxQ][kTrims];
};

// The partial sums of `grid` standard normals, per coordinate.
void partialSums(simulation::Rng& rng, int T, std::vector<double>& S) {
  S.assign(static_cast<size_t>(T + 1) * kMaxQ, 0.0);
  for (int t = 1; t <= T; ++t)
    for (int j = 0; j < kMaxQ; ++j) S[t * kMaxQ + j] = S[(t - 1) * kMaxQ + j] + rng.normal();
}

// The scratch of one thread: V[b][a] = |S_b - S_a|^2 over the first q
// coordinates, grown one coordinate at a time (the scale 1/grid cancels),
// 1 / length by reversed position, and the dynamic programming rows.
struct Work {
  int T = 0;
  std::vector<float> V;
  std::vector<float> inverse;
  std::vector<float> best;
  std::vector<double> S;
  explicit Work(int grid)
      : T(grid),
        V(static_cast<size_t>(grid + 1) * (grid + 1), 0.0f),
        inverse(static_cast<size_t>(grid + 1), 0.0f),
        best(static_cast<size_t>(kMostBreaks + 2) * (grid + 1), 0.0f) {
    // inverse[T - b + a] = 1 / (b - a), so that a row b reads it forward.
    for (int k = 0; k < T; ++k) inverse[k] = 1.0f / static_cast<float>(T - k);
  }
};

// max over a in [lo, hi] of prev[a] + row[a] * inv[a]; contiguous, so the
// compiler vectorises it.
float bestOver(const float* __restrict prev, const float* __restrict row, const float* __restrict inv, int lo,
               int hi) {
  float top = -1e30f;
  for (int a = lo; a <= hi; ++a) top = std::max(top, prev[a] + row[a] * inv[a]);
  return top;
}

void simulate(uint64_t seed, Work& w, Draw& out) {
  simulation::Rng rng(seed);
  const int T = w.T;
  partialSums(rng, T, w.S);
  const auto* S = w.S.data();
  std::fill(w.V.begin(), w.V.end(), 0.0f);
  for (int q = 1; q <= kMaxQ; ++q) {
    const int j = q - 1;
    for (int b = 1; b <= T; ++b) {
      float* row = &w.V[static_cast<size_t>(b) * (T + 1)];
      const double sb = S[b * kMaxQ + j];
      for (int a = 0; a < b; ++a) {
        const auto d = static_cast<float>(sb - S[a * kMaxQ + j]);
        row[a] += d * d;
      }
    }
    double total = 0.0;
    for (int i = 0; i < q; ++i) total += S[T * kMaxQ + i] * S[T * kMaxQ + i];
    total /= T;
    for (int k = 0; k < kTrims; ++k) {
      const int h = static_cast<int>(std::lround(kTrim[k] * T));
      const int M = kMaxBreaks[k];
      auto at = [&](int segments) { return &w.best[static_cast<size_t>(segments) * (T + 1)]; };
      // best(s, b): the largest sum over s segments of at least h points
      // covering [0, b], for every b that s such segments can cover.
      float* one = at(1);
      for (int b = h; b <= T; ++b) one[b] = w.V[static_cast<size_t>(b) * (T + 1)] / static_cast<float>(b);
      for (int s = 2; s <= M + 1; ++s) {
        const float* prev = at(s - 1);
        float* cur = at(s);
        for (int b = s * h; b <= T; ++b)
          cur[b] = bestOver(prev, &w.V[static_cast<size_t>(b) * (T + 1)], &w.inverse[T - b], (s - 1) * h, b - h);
        out.supF[j][k][s - 2] = static_cast<float>((cur[T] - total) / ((s - 1) * q));
      }
    }
  }
}

// sup F(1|0) alone, from the running sums: O(grid) per q and trimming.
void simulateSingle(uint64_t seed, Work& w, Single& out) {
  simulation::Rng rng(seed);
  const int T = w.T;
  partialSums(rng, T, w.S);
  const auto* S = w.S.data();
  std::vector<double> F(static_cast<size_t>(T + 1), 0.0);
  for (int q = 1; q <= kMaxQ; ++q) {
    double total = 0.0;
    for (int i = 0; i < q; ++i) total += S[T * kMaxQ + i] * S[T * kMaxQ + i];
    // F[b] = |S_b|^2 / b + |S_T - S_b|^2 / (T - b), over the first q.
    for (int b = 1; b < T; ++b) {
      double left = 0.0;
      double right = 0.0;
      for (int i = 0; i < q; ++i) {
        const double l = S[b * kMaxQ + i];
        const double r = S[T * kMaxQ + i] - l;
        left += l * l;
        right += r * r;
      }
      F[b] = left / b + right / (T - b);
    }
    for (int k = 0; k < kTrims; ++k) {
      const int h = static_cast<int>(std::lround(kTrim[k] * T));
      double top = -1e300;
      for (int b = h; b <= T - h; ++b) top = std::max(top, F[b]);
      out.supF[q - 1][k] = static_cast<float>((top - total / T) / q);
    }
  }
}

// The p quantile of sorted values.
double quantile(const std::vector<double>& values, double p) {
  const double position = p * (static_cast<double>(values.size()) - 1.0);
  const auto below = static_cast<size_t>(std::floor(position));
  const size_t above = std::min(below + 1, values.size() - 1);
  const double w = position - static_cast<double>(below);
  return (1.0 - w) * values[below] + w * values[above];
}

double rounded(double v) { return std::round(v * 100.0) / 100.0; }

template <class Item, class Fill>
void runThreads(std::vector<Item>& items, int threads, int grid, Fill fill) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      Work w(grid);
      for (size_t r; (r = next.fetch_add(1)) < items.size();) fill(r, w, items[r]);
    });
  for (auto& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s OUT.inc [replications] [threads] [seed] [grid] [single-break replications]\n",
                 argv[0]);
    return 2;
  }
  const int replications = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int threads = argc > 3 ? std::atoi(argv[3]) : 4;
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 20261229ull;
  const int grid = argc > 5 ? std::atoi(argv[5]) : 1000;
  const int singles = argc > 6 ? std::atoi(argv[6]) : 1000000;
  const auto start = std::chrono::steady_clock::now();

  std::vector<Draw> draws(static_cast<size_t>(replications));
  runThreads(draws, threads, grid, [&](size_t r, Work& w, Draw& d) {
    simulate(seed * 1000003ull + static_cast<uint64_t>(r), w, d);
  });
  std::vector<Single> single(static_cast<size_t>(singles));
  runThreads(single, threads, grid, [&](size_t r, Work& w, Single& d) {
    simulateSingle((seed + 1) * 1000003ull + static_cast<uint64_t>(r), w, d);
  });

  // [trim][q][m - 1][size]; the entries as printed, two decimals, since
  // WDmax weighs by the printed values.
  static double supF[kTrims][kMaxQ][kMostBreaks][kSizes];
  static double sequential[kTrims][kMaxQ][kMostBreaks][kSizes];
  static double udmax[kTrims][kMaxQ][kMostBreaks][kSizes];
  static double wdmax[kTrims][kMaxQ][kMostBreaks][kSizes];
  std::vector<double> values(static_cast<size_t>(replications));
  std::vector<double> singleValues(static_cast<size_t>(singles));
  std::vector<double> ud(static_cast<size_t>(replications));
  std::vector<double> wd(static_cast<size_t>(replications));
  for (int k = 0; k < kTrims; ++k)
    for (int q = 0; q < kMaxQ; ++q) {
      const int M = kMaxBreaks[k];
      for (int m = 0; m < kMostBreaks; ++m)
        for (int s = 0; s < kSizes; ++s) supF[k][q][m][s] = udmax[k][q][m][s] = wdmax[k][q][m][s] = -1.0;
      for (size_t r = 0; r < single.size(); ++r) singleValues[r] = single[r].supF[q][k];
      std::sort(singleValues.begin(), singleValues.end());
      for (int s = 0; s < kSizes; ++s) supF[k][q][0][s] = rounded(quantile(singleValues, 1.0 - kSize[s]));
      for (int l = 0; l < kMostBreaks; ++l)
        for (int s = 0; s < kSizes; ++s)
          sequential[k][q][l][s] = rounded(quantile(singleValues, std::pow(1.0 - kSize[s], 1.0 / (l + 1))));
      for (int m = 1; m < M; ++m) {
        for (int r = 0; r < replications; ++r) values[r] = draws[r].supF[q][k][m];
        std::sort(values.begin(), values.end());
        for (int s = 0; s < kSizes; ++s) supF[k][q][m][s] = rounded(quantile(values, 1.0 - kSize[s]));
      }
      for (int top = 1; top <= M; ++top)
        for (int s = 0; s < kSizes; ++s) {
          for (int r = 0; r < replications; ++r) {
            double u = -1e300;
            double v = -1e300;
            for (int m = 0; m < top; ++m) {
              const double f = draws[r].supF[q][k][m];
              u = std::max(u, f);
              v = std::max(v, supF[k][q][0][s] / supF[k][q][m][s] * f);
            }
            ud[r] = u;
            wd[r] = v;
          }
          std::sort(ud.begin(), ud.end());
          std::sort(wd.begin(), wd.end());
          udmax[k][q][top - 1][s] = rounded(quantile(ud, 1.0 - kSize[s]));
          wdmax[k][q][top - 1][s] = rounded(quantile(wd, 1.0 - kSize[s]));
        }
    }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  FILE* f = std::fopen(argv[1], "w");
  if (f == nullptr) return 1;
  std::fprintf(f,
               "// Written by estimation/eqtests/tools/make_multiple_break_tables.cpp; do not edit.\n"
               "// seed %llu, %d replications (%d of sup F(1|0) alone), grid %d, %d threads, %.0f seconds.\n"
               "// [trimming 5, 10, 15, 20, 25 per cent][q - 1][index][size 10%%, 5%%, 2.5%%, 1%%];\n"
               "// -1 where the table has no value. Index: m - 1 for sup F(m|0); l for\n"
               "// sup F(l+1|l); M - 1 for UDmax and WDmax over 1..M breaks.\n",
               static_cast<unsigned long long>(seed), replications, singles, grid, threads, seconds);
  auto write = [&](const char* name, double (&table)[kTrims][kMaxQ][kMostBreaks][kSizes]) {
    std::fprintf(f, "const double %s[%d][%d][%d][%d] = {\n", name, kTrims, kMaxQ, kMostBreaks, kSizes);
    for (int k = 0; k < kTrims; ++k) {
      std::fprintf(f, "  {\n");
      for (int q = 0; q < kMaxQ; ++q) {
        std::fprintf(f, "    {");
        for (int m = 0; m < kMostBreaks; ++m) {
          std::fprintf(f, "{");
          for (int s = 0; s < kSizes; ++s)
            std::fprintf(f, "%.2f%s", table[k][q][m][s], s + 1 < kSizes ? ", " : "");
          std::fprintf(f, "}%s", m + 1 < kMostBreaks ? ", " : "");
        }
        std::fprintf(f, "}%s\n", q + 1 < kMaxQ ? "," : "");
      }
      std::fprintf(f, "  }%s\n", k + 1 < kTrims ? "," : "");
    }
    std::fprintf(f, "};\n");
  };
  write("kMultipleBreakSupF", supF);
  write("kMultipleBreakSequential", sequential);
  write("kMultipleBreakUDmax", udmax);
  write("kMultipleBreakWDmax", wdmax);
  std::fclose(f);
  std::fprintf(stderr, "%.0f seconds\n", seconds);
  return 0;
}
