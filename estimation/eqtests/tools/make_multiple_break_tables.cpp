// Writes multiple_break_tables.inc, the critical values of the tests of
// multiple structural breaks in a linear regression (the sup F(l|0),
// sup F(l+1|l), UDmax and WDmax statistics), by simulation of their limits.
//
//   build:  g++ -O3 -march=native -std=c++20 -pthread make_multiple_break_tables.cpp -o make_multiple_break_tables
//   run:    ./make_multiple_break_tables OUT.inc [replications] [threads] [seed] [grid]
//   seed:   20261229 (xoshiro256** of ../../../stats/unitroot/tools/simulation_rng.h,
//           one stream per replication)
//   committed file: 30000 replications on a grid of 1000, 4 threads, about
//   200 seconds (its header records the run); not run by the build or CI.
//
// The limits. With q breaking regressors, W is a q-vector of independent
// standard Brownian motions on [0, 1]; a partition 0 = l0 < l1 < ... <
// l(m+1) = 1 whose segments are each at least eps long has the limiting
// scaled reduction in the sum of squared residuals
//   D(l) = sum_j |W(l_j) - W(l_(j-1))|^2 / (l_j - l_(j-1)) - |W(1)|^2,
// and the F statistic of m breaks against none tends to
//   sup F(m|0) = max over the partitions with m breaks of D / (m q).
// UDmax(M) = max_(m <= M) sup F(m|0); WDmax(M) = max_(m <= M)
// c(1) / c(m) sup F(m|0), c(m) the critical value of sup F(m|0) at the same
// size. The test of l + 1 breaks against l takes the largest of l + 1
// independent single-break statistics, each trimmed by eps within its
// segment, so its distribution is G^(l+1) with G that of sup F(1|0): its
// critical value at size a is the (1 - a)^(1/(l+1)) quantile of sup F(1|0).
//
// The simulation. W is the partial sum of `grid` independent standard
// normals per coordinate, scaled by 1/sqrt(grid); a break falls on a grid
// point and a segment holds at least round(eps grid) points. The maximum
// over partitions is found exactly on the grid by dynamic programming, for
// every q from 1 to 10 (the first q coordinates of one 10-vector of
// motions), trimming 0.05, 0.10, 0.15, 0.20 and 0.25, and m up to the
// largest number of breaks whose segments fit with room to move:
// 9, 8, 5, 3 and 2.
//
// Accuracy. A quantile from R replications has a standard error of about
// sqrt(a (1 - a) / R) / f, f the density there: with R = 30000 under 1 per
// cent of the value at the 5 per cent size, about 1.5 per cent at 1 per
// cent, and more for sup F(l+1|l) with many breaks, whose quantile lies
// further out. The grid misses the supremum between its points, which
// lowers the values slightly. The published tables (a grid of 1000, 10000
// replications) agree within 4 per cent where compared
// (estimation/tests/eqtests/multiple_breaks_test.cpp), and sup F(1|0) with
// Hansen's (1997) approximation within 3 per cent.

#include <algorithm>
#include <array>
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
  double supF[kMaxQ][kTrims][kMostBreaks];
};

void simulate(uint64_t seed, int grid, Draw& out) {
  simulation::Rng rng(seed);
  const int T = grid;
  std::vector<double> S(static_cast<size_t>(T + 1) * kMaxQ, 0.0);
  for (int t = 1; t <= T; ++t)
    for (int j = 0; j < kMaxQ; ++j) S[t * kMaxQ + j] = S[(t - 1) * kMaxQ + j] + rng.normal();
  // V[a][b] = |S_b - S_a|^2 / (b - a) over the first q coordinates, grown
  // one coordinate at a time; the scale 1/grid cancels.
  std::vector<double> V(static_cast<size_t>(T + 1) * (T + 1), 0.0);
  std::vector<double> best(static_cast<size_t>(kMostBreaks + 2) * (T + 1));
  for (int q = 1; q <= kMaxQ; ++q) {
    const int j = q - 1;
    for (int a = 0; a < T; ++a)
      for (int b = a + 1; b <= T; ++b) {
        const double d = S[b * kMaxQ + j] - S[a * kMaxQ + j];
        V[a * (T + 1) + b] += d * d;
      }
    double total = 0.0;
    for (int i = 0; i < q; ++i) total += S[T * kMaxQ + i] * S[T * kMaxQ + i];
    total /= T;
    for (int k = 0; k < kTrims; ++k) {
      const int h = static_cast<int>(std::lround(kTrim[k] * T));
      const int M = kMaxBreaks[k];
      auto at = [&](int segments, int b) -> double& { return best[static_cast<size_t>(segments) * (T + 1) + b]; };
      // best(s, b): the largest sum over s segments covering [0, b].
      for (int b = h; b <= T; ++b) at(1, b) = V[b] / b;
      for (int s = 2; s <= M + 1; ++s) {
        // The ends that leave room for the later segments, and the last.
        for (int b = s * h; b <= T; ++b) {
          if (b > T - (M + 1 - s) * h && b < T) continue;
          double top = -1e300;
          for (int a = (s - 1) * h; a <= b - h; ++a) {
            const double v = at(s - 1, a) + V[a * (T + 1) + b] / (b - a);
            if (v > top) top = v;
          }
          at(s, b) = top;
        }
        out.supF[j][k][s - 2] = (at(s, T) - total) / ((s - 1) * q);
      }
    }
  }
}

double quantile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const double position = p * (static_cast<double>(values.size()) - 1.0);
  const auto below = static_cast<size_t>(std::floor(position));
  const size_t above = std::min(below + 1, values.size() - 1);
  const double w = position - static_cast<double>(below);
  return (1.0 - w) * values[below] + w * values[above];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.inc [replications] [threads] [seed] [grid]\n", argv[0]);
    return 2;
  }
  const int replications = argc > 2 ? std::atoi(argv[2]) : 30000;
  const int threads = argc > 3 ? std::atoi(argv[3]) : 4;
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 20261229ull;
  const int grid = argc > 5 ? std::atoi(argv[5]) : 1000;
  const auto start = std::chrono::steady_clock::now();

  std::vector<Draw> draws(static_cast<size_t>(replications));
  std::vector<std::thread> pool;
  for (int w = 0; w < threads; ++w)
    pool.emplace_back([&, w] {
      for (int r = w; r < replications; r += threads) simulate(seed * 1000003ull + static_cast<uint64_t>(r), grid, draws[r]);
    });
  for (auto& t : pool) t.join();

  // [trim][q][m - 1][size]
  static double supF[kTrims][kMaxQ][kMostBreaks][kSizes];
  static double sequential[kTrims][kMaxQ][kMostBreaks][kSizes];
  static double udmax[kTrims][kMaxQ][kMostBreaks][kSizes];
  static double wdmax[kTrims][kMaxQ][kMostBreaks][kSizes];
  std::vector<double> values(static_cast<size_t>(replications));
  for (int k = 0; k < kTrims; ++k)
    for (int q = 0; q < kMaxQ; ++q) {
      const int M = kMaxBreaks[k];
      for (int m = 0; m < kMostBreaks; ++m)
        for (int s = 0; s < kSizes; ++s) supF[k][q][m][s] = udmax[k][q][m][s] = wdmax[k][q][m][s] = -1.0;
      for (int m = 0; m < M; ++m) {
        for (int r = 0; r < replications; ++r) values[r] = draws[r].supF[q][k][m];
        for (int s = 0; s < kSizes; ++s) supF[k][q][m][s] = quantile(values, 1.0 - kSize[s]);
      }
      for (int r = 0; r < replications; ++r) values[r] = draws[r].supF[q][k][0];
      for (int l = 0; l < kMostBreaks; ++l)
        for (int s = 0; s < kSizes; ++s)
          sequential[k][q][l][s] = quantile(values, std::pow(1.0 - kSize[s], 1.0 / (l + 1)));
      for (int top = 1; top <= M; ++top)
        for (int s = 0; s < kSizes; ++s) {
          std::vector<double> ud(static_cast<size_t>(replications));
          std::vector<double> wd(static_cast<size_t>(replications));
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
          udmax[k][q][top - 1][s] = quantile(ud, 1.0 - kSize[s]);
          wdmax[k][q][top - 1][s] = quantile(wd, 1.0 - kSize[s]);
        }
    }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  FILE* f = std::fopen(argv[1], "w");
  if (f == nullptr) return 1;
  std::fprintf(f,
               "// Written by estimation/eqtests/tools/make_multiple_break_tables.cpp; do not edit.\n"
               "// seed %llu, %d replications, grid %d, %d threads, %.0f seconds.\n"
               "// [trimming 5, 10, 15, 20, 25 per cent][q - 1][index][size 10%%, 5%%, 2.5%%, 1%%];\n"
               "// -1 where the table has no value. Index: m - 1 for sup F(m|0); l for\n"
               "// sup F(l+1|l); M - 1 for UDmax and WDmax over 1..M breaks.\n",
               static_cast<unsigned long long>(seed), replications, grid, threads, seconds);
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
