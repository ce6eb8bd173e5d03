// Writes weak_iv_tables.inc, the critical values of the Cragg-Donald
// statistic for the weak-instrument tests of two-stage least squares, by
// simulation of the weak-instrument limit.
//
//   build:  g++ -O2 -std=c++20 -pthread make_weak_iv_tables.cpp -o make_weak_iv_tables
//   run:    ./make_weak_iv_tables OUT.inc [replications] [threads] [seed] [n] [max K2]
//   seed:   20261220 (xoshiro256**, one stream per block of draws)
//   replications: 100000 per (n, K2) for the committed file, on 2 threads;
//   its header records the run time.
//
// The limit. With n endogenous regressors and K2 excluded instruments
// (the included exogenous regressors partialled out), the standardised
// first stage is xi = lambda + Zv, where Zv is K2 x n standard normal and
// lambda'lambda = K2 * Lambda, Lambda the concentration matrix per
// instrument. The structural error's part is zu = Zv rho + sqrt(1 - rho'rho) w
// with w standard normal. The TSLS estimator's standardised error is
// tau = (xi'xi)^-1 xi'zu, and its Wald statistic of the true value is
// W = tau' xi'xi tau / (1 - 2 rho'tau + tau'tau).
//
// Relative bias. E[tau] = M rho with M = E[(xi'xi)^-1 xi'Zv] =
// (K2 - n - 1) E[(xi'xi)^-1] (Stein's identity), so the bias relative to
// least squares' (rho) is at most the largest eigenvalue of M. For
// Lambda = mu I it is (K2 - n - 1) E[(xi'xi)^-1_11], exact from the
// Poisson series of the inverse noncentral chi-square when n = 1, and for
// n > 1 the average over simulated other columns of that series'
// conditional value (see solveDraw). It exists for K2 >= n + 2.
//
// Size. The largest rejection rate of W > chi2_n(0.95) over |rho| in
// [0, 1), with Lambda = mu I (the rate then depends on |rho| only);
// common random numbers over mu and rho, a grid over rho refined by a
// golden-section search around its best point.
//
// Critical values. For each bias (0.05, 0.10, 0.20, 0.30) and size
// (0.10, 0.15, 0.20, 0.25) the boundary mu is found by bisection; the
// critical value is the 95% point of a noncentral chi-square with K2
// degrees of freedom and noncentrality K2 * mu, divided by K2: the
// smallest eigenvalue of xi'xi / K2 never exceeds e'xi'xi e / K2 for the
// weakest direction e, which has that distribution, so the test that
// rejects above it keeps its level at the boundary.
//
// Accuracy: the size boundaries rest on rejection rates; with 100000
// draws a rate of 0.10 has a standard error of about 0.001, and a rerun
// under another seed moves the size critical values by up to 4 per cent
// (most by under 2), the most with one instrument, where the largest rate
// changes slowly with mu. The bias boundaries move by about 0.1 per cent.
// The published tables agree within about 5 per cent; for n > 1 their
// size values run higher, as they search over more concentration
// matrices than the equal-eigenvalue one taken here.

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

constexpr int kMaxEndogenous = 3;
constexpr int kMaxInstruments = 30;
constexpr double kBiasLevels[4] = {0.05, 0.10, 0.20, 0.30};
constexpr double kSizeLevels[4] = {0.10, 0.15, 0.20, 0.25};
constexpr double kChi2Critical[4] = {0.0, 3.841458820694124, 5.991464547107979, 7.814727903251178};

using Rng = simulation::Rng;

// Regularised lower incomplete gamma P(a, x): series below a + 1, the
// continued fraction of Q above.
double gammaP(double a, double x) {
  if (x <= 0.0) return 0.0;
  const double logPrefix = -x + a * std::log(x) - std::lgamma(a);
  if (x < a + 1.0) {
    double ap = a, term = 1.0 / a, sum = term;
    for (int i = 0; i < 100000; ++i) {
      ap += 1.0;
      term *= x / ap;
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * 1e-16) break;
    }
    return sum * std::exp(logPrefix);
  }
  double b = x + 1.0 - a, c = 1e300, d = 1.0 / b, h = d;
  for (int i = 1; i < 100000; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < 1e-300) d = 1e-300;
    c = b + an / c;
    if (std::fabs(c) < 1e-300) c = 1e-300;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < 1e-16) break;
  }
  return 1.0 - std::exp(logPrefix) * h;
}

double poissonWeight(int j, double mean) {
  if (mean <= 0.0) return j == 0 ? 1.0 : 0.0;
  return std::exp(-mean + j * std::log(mean) - std::lgamma(j + 1.0));
}

// Noncentral chi-square distribution as a Poisson mixture, summed from the
// mode outwards until the weights are negligible.
double noncentralChi2Cdf(double x, double df, double delta) {
  const double mean = delta / 2.0;
  const int mode = static_cast<int>(mean);
  double sum = 0.0;
  for (int j = mode; j < mode + 100000; ++j) {
    const double w = poissonWeight(j, mean);
    sum += w * gammaP(df / 2.0 + j, x / 2.0);
    if (j > mode + 10 && w < 1e-18) break;
  }
  for (int j = mode - 1; j >= 0; --j) {
    const double w = poissonWeight(j, mean);
    sum += w * gammaP(df / 2.0 + j, x / 2.0);
    if (w < 1e-18) break;
  }
  return sum;
}

double noncentralChi2Quantile(double p, double df, double delta) {
  double lo = 0.0, hi = 10.0 * (df + delta) + 100.0;
  for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (noncentralChi2Cdf(mid, df, delta) < p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// E[1/X] for X noncentral chi-square with df > 2 degrees of freedom.
double inverseNoncentralChi2Mean(double df, double delta) {
  const double mean = delta / 2.0;
  const int mode = static_cast<int>(mean);
  double sum = 0.0;
  for (int j = mode; j < mode + 100000; ++j) {
    const double w = poissonWeight(j, mean);
    sum += w / (df - 2.0 + 2.0 * j);
    if (j > mode + 10 && w < 1e-18) break;
  }
  for (int j = mode - 1; j >= 0; --j) {
    const double w = poissonWeight(j, mean);
    sum += w / (df - 2.0 + 2.0 * j);
    if (w < 1e-18) break;
  }
  return sum;
}

// What a draw contributes, independent of mu: the top n x n block of Zv,
// Zv'Zv, the top n entries of w and Zv'w.
struct Draw {
  double top[kMaxEndogenous][kMaxEndogenous];
  double zz[kMaxEndogenous][kMaxEndogenous];
  double wTop[kMaxEndogenous];
  double zw[kMaxEndogenous];
};

std::vector<Draw> makeDraws(int n, int k, int count, uint64_t seed, int threads) {
  std::vector<Draw> draws(static_cast<size_t>(count));
  constexpr int kBlock = 4096;
  const int blocks = (count + kBlock - 1) / kBlock;
  auto work = [&](int first) {
    for (int b = first; b < blocks; b += threads) {
      Rng rng(seed * 1000003ull + static_cast<uint64_t>(n * 100 + k) * 7919ull + static_cast<uint64_t>(b));
      for (int r = b * kBlock; r < std::min(count, (b + 1) * kBlock); ++r) {
        Draw& d = draws[static_cast<size_t>(r)];
        d = Draw{};
        for (int i = 0; i < k; ++i) {
          double z[kMaxEndogenous];
          for (int a = 0; a < n; ++a) z[a] = rng.normal();
          const double w = rng.normal();
          for (int a = 0; a < n; ++a) {
            for (int c = 0; c < n; ++c) d.zz[a][c] += z[a] * z[c];
            d.zw[a] += z[a] * w;
            if (i < n) d.top[i][a] = z[a];
          }
          if (i < n) d.wTop[i] = w;
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
  for (auto& t : pool) t.join();
  return draws;
}

// Solves A x = b for a symmetric positive definite A of order n <= 3 by
// Cholesky; A is overwritten by its factor on the first call per draw.
struct Factor {
  int n;
  double l[kMaxEndogenous][kMaxEndogenous];
  bool make(const double a[kMaxEndogenous][kMaxEndogenous], int order) {
    n = order;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) {
        double s = a[i][j];
        for (int p = 0; p < j; ++p) s -= l[i][p] * l[j][p];
        if (i == j) {
          if (s <= 0.0) return false;
          l[i][i] = std::sqrt(s);
        } else {
          l[i][j] = s / l[j][j];
        }
      }
    return true;
  }
  void solve(const double* b, double* x) const {
    double y[kMaxEndogenous];
    for (int i = 0; i < n; ++i) {
      double s = b[i];
      for (int p = 0; p < i; ++p) s -= l[i][p] * y[p];
      y[i] = s / l[i][i];
    }
    for (int i = n - 1; i >= 0; --i) {
      double s = y[i];
      for (int p = i + 1; p < n; ++p) s -= l[p][i] * x[p];
      x[i] = s / l[i][i];
    }
  }
};

// Per draw at a given mu: A = xi'xi, and the two solutions A^-1 (xi'Zv e1)
// and A^-1 xi'w from which tau follows for any rho along e1.
struct Solved {
  double a[kMaxEndogenous][kMaxEndogenous];
  double p[kMaxEndogenous];
  double q[kMaxEndogenous];
  // E[(A^-1)_11 | the other columns of xi], for the bias.
  double inverseTerm;
};

void solveDraw(const Draw& d, int n, int k, double mu, bool withBias, Solved& out) {
  const double s = std::sqrt(k * mu);
  double bv[kMaxEndogenous], bw[kMaxEndogenous];
  for (int a = 0; a < n; ++a) {
    for (int c = 0; c < n; ++c) out.a[a][c] = (a == c ? s * s : 0.0) + s * (d.top[a][c] + d.top[c][a]) + d.zz[a][c];
    bv[a] = s * d.top[a][0] + d.zz[a][0];
    bw[a] = s * d.wTop[a] + d.zw[a];
  }
  Factor f;
  if (!f.make(out.a, n)) {
    out.inverseTerm = NAN;
    return;
  }
  f.solve(bv, out.p);
  f.solve(bw, out.q);
  out.inverseTerm = 0.0;
  if (!withBias) return;
  // Given the other columns X of xi, 1/(A^-1)_11 is the squared residual
  // of the first column on X, a noncentral chi-square with K2 - n + 1
  // degrees of freedom and noncentrality K2 mu (1 - P11), P11 = r'(X'X)^-1 r
  // with r the first row of X; its inverse mean is exact, so only X is
  // simulated (the plain average of (A^-1)_11 has infinite variance for
  // K2 < n + 4).
  double p11 = 0.0;
  if (n > 1) {
    double sub[kMaxEndogenous][kMaxEndogenous];
    for (int a = 1; a < n; ++a)
      for (int c = 1; c < n; ++c) sub[a - 1][c - 1] = out.a[a][c];
    Factor g;
    if (!g.make(sub, n - 1)) {
      out.inverseTerm = NAN;
      return;
    }
    double r[kMaxEndogenous], x[kMaxEndogenous];
    for (int b = 1; b < n; ++b) r[b - 1] = d.top[0][b];
    g.solve(r, x);
    for (int b = 0; b < n - 1; ++b) p11 += r[b] * x[b];
  }
  out.inverseTerm = inverseNoncentralChi2Mean(k - n + 1.0, k * mu * std::max(0.0, 1.0 - p11));
}

struct Evaluation {
  std::vector<Solved> solved;
  double meanInverse = 0.0;
};

void evaluate(const std::vector<Draw>& draws, int n, int k, double mu, int threads, bool withBias, Evaluation& ev) {
  ev.solved.resize(draws.size());
  std::vector<double> partial(static_cast<size_t>(threads), 0.0);
  auto work = [&](int t) {
    for (size_t r = static_cast<size_t>(t); r < draws.size(); r += static_cast<size_t>(threads)) {
      solveDraw(draws[r], n, k, mu, withBias, ev.solved[r]);
      partial[static_cast<size_t>(t)] += ev.solved[r].inverseTerm;
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
  for (auto& t : pool) t.join();
  double sum = 0.0;
  for (const double v : partial) sum += v;
  ev.meanInverse = sum / static_cast<double>(draws.size());
}

double rejectionsIn(const Evaluation& ev, int n, double rho, size_t first, size_t step) {
  const double c = kChi2Critical[n];
  const double r = std::sqrt(std::max(0.0, 1.0 - rho * rho));
  double rejected = 0;
  for (size_t i = first; i < ev.solved.size(); i += step) {
    const Solved& s = ev.solved[i];
    double tau[kMaxEndogenous];
    double tt = 0.0;
    for (int a = 0; a < n; ++a) {
      tau[a] = rho * s.p[a] + r * s.q[a];
      tt += tau[a] * tau[a];
    }
    double quad = 0.0;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) quad += tau[a] * s.a[a][b] * tau[b];
    const double scale = 1.0 - 2.0 * rho * tau[0] + tt;
    if (quad > c * scale) rejected += 1.0;
  }
  return rejected;
}

int gThreads = 1;

double rejectionRate(const Evaluation& ev, int n, double rho) {
  std::vector<double> counts(static_cast<size_t>(gThreads), 0.0);
  std::vector<std::thread> pool;
  for (int t = 0; t < gThreads; ++t)
    pool.emplace_back([&, t] { counts[static_cast<size_t>(t)] = rejectionsIn(ev, n, rho, static_cast<size_t>(t), static_cast<size_t>(gThreads)); });
  for (auto& t : pool) t.join();
  double rejected = 0.0;
  for (const double c : counts) rejected += c;
  return rejected / static_cast<double>(ev.solved.size());
}

double largestRejectionRate(const Evaluation& ev, int n) {
  double bestRho = 0.0, best = -1.0;
  for (int i = 0; i <= 24; ++i) {
    const double rho = 1.0 - std::pow(1.0 - i / 24.0, 2.0) * 0.999999;
    const double rate = rejectionRate(ev, n, std::min(rho, 0.999999));
    if (rate > best) {
      best = rate;
      bestRho = rho;
    }
  }
  double lo = std::max(0.0, bestRho - 0.09), hi = std::min(0.999999, bestRho + 0.09);
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int i = 0; i < 16; ++i) {
    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    const double f1 = rejectionRate(ev, n, x1), f2 = rejectionRate(ev, n, x2);
    best = std::max({best, f1, f2});
    if (f1 > f2) hi = x2;
    else lo = x1;
  }
  return best;
}

// Bisection in log mu for the boundary where f(mu) falls to the level.
template <class F>
double boundary(F f, double level) {
  double lo = 1e-3, hi = 1e3;
  for (int i = 0; i < 24; ++i) {
    const double mid = std::sqrt(lo * hi);
    (f(mid) > level ? lo : hi) = mid;
  }
  return std::sqrt(lo * hi);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.inc [replications] [threads] [seed] [n] [max K2]\n", argv[0]);
    return 2;
  }
  const int replications = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int threads = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 20261220ull;
  // A partial run for checking: only n = onlyN (every n when 0) and K2 up
  // to maxK; the file then holds -1 elsewhere.
  const int onlyN = argc > 5 ? std::atoi(argv[5]) : 0;
  const int maxK = argc > 6 ? std::atoi(argv[6]) : kMaxInstruments;
  gThreads = threads;
  const auto start = std::chrono::steady_clock::now();
  // [n - 1][K2 - 1][0..3 bias, 4..7 size]; -1 where a table has no value.
  std::vector<std::array<double, 8>> values(static_cast<size_t>(kMaxEndogenous * kMaxInstruments));
  for (int n = 1; n <= kMaxEndogenous; ++n) {
    for (int k = n; k <= kMaxInstruments; ++k) {
      if ((onlyN != 0 && n != onlyN) || k > maxK) {
        values[static_cast<size_t>((n - 1) * kMaxInstruments + (k - 1))].fill(-1.0);
        continue;
      }
      std::array<double, 8>& row = values[static_cast<size_t>((n - 1) * kMaxInstruments + (k - 1))];
      row.fill(-1.0);
      const std::vector<Draw> draws = makeDraws(n, k, replications, seed, threads);
      Evaluation ev;
      if (k >= n + 2) {
        for (int b = 0; b < 4; ++b) {
          const double mu = boundary(
              [&](double m) {
                if (n == 1) return (k - 2.0) * inverseNoncentralChi2Mean(k, k * m);
                evaluate(draws, n, k, m, threads, true, ev);
                return (k - n - 1.0) * ev.meanInverse;
              },
              kBiasLevels[b]);
          row[static_cast<size_t>(b)] = noncentralChi2Quantile(0.95, k, k * mu) / k;
        }
      }
      for (int s = 0; s < 4; ++s) {
        const double mu = boundary(
            [&](double m) {
              evaluate(draws, n, k, m, threads, false, ev);
              return largestRejectionRate(ev, n);
            },
            kSizeLevels[s]);
        row[static_cast<size_t>(4 + s)] = noncentralChi2Quantile(0.95, k, k * mu) / k;
      }
      std::fprintf(stderr, "n=%d K2=%d:", n, k);
      for (const double v : row) std::fprintf(stderr, " %.2f", v);
      std::fprintf(stderr, "\n");
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Written by estimation/eqtests/tools/make_weak_iv_tables.cpp; do not edit.\n");
  std::fprintf(out, "// seed %llu, %d replications per (n, K2), %d threads, %.0f seconds.\n",
               static_cast<unsigned long long>(seed), replications, threads, seconds);
  std::fprintf(out, "// [n - 1][K2 - 1]: relative bias 5%%, 10%%, 20%%, 30%%; size 10%%, 15%%, 20%%, 25%%;\n");
  std::fprintf(out, "// -1 where the table has no value.\n");
  std::fprintf(out, "const double kWeakInstrumentCritical[%d][%d][8] = {\n", kMaxEndogenous, kMaxInstruments);
  for (int n = 1; n <= kMaxEndogenous; ++n) {
    std::fprintf(out, "  {\n");
    for (int k = 1; k <= kMaxInstruments; ++k) {
      std::array<double, 8> row{};
      row.fill(-1.0);
      if (k >= n) row = values[static_cast<size_t>((n - 1) * kMaxInstruments + (k - 1))];
      std::fprintf(out, "    {");
      for (int j = 0; j < 8; ++j) std::fprintf(out, "%s%.2f", j == 0 ? "" : ", ", row[static_cast<size_t>(j)]);
      std::fprintf(out, "},\n");
    }
    std::fprintf(out, "  },\n");
  }
  std::fprintf(out, "};\n");
  std::fclose(out);
  return 0;
}
