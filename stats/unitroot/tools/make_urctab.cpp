// Writes urctab.bin, the response-surface coefficients of the Dickey-Fuller
// t and normalized-bias statistics, by simulation.
//
//   build:  g++ -O2 -std=c++20 -pthread make_urctab.cpp -o make_urctab
//   run:    ./make_urctab OUT.bin [replications] [threads]
//   seed:   20261219 (xoshiro256** per block, seeded by seed + block index)
//   replications: 50000 per sample size (the committed file); 3 threads,
//   2 minutes 33 seconds (7 minutes of processor time) on the build machine.
//
// For n = 1 the statistic is the Dickey-Fuller regression of the first
// difference of a Gaussian random walk on its lagged level and the
// deterministic terms (d = 1 none, 2 constant, 3 and trend, 4 and squared
// trend). For n > 1 it is the same regression without deterministic terms
// on the residuals of the levels regression of the first of n independent
// random walks on the others and the deterministic terms. T is the number
// of observations of the Dickey-Fuller regression; t = rho/se and the
// normalized bias is T rho.
//
// Each block holds, for the 221 probabilities p of the grid, the m
// coefficients of q_p(T) = b0 + b1/T + b2/T^2 (+ b3/T^3), fitted by least
// squares over the simulated quantiles at the ladder of sample sizes, and
// the residual standard deviation of that fit. The header pairs are
// (p, Phi^-1(p)). The block's header integers are the replications, the
// number of sample sizes, the model code (2: three coefficients, 1: four)
// and the smallest simulated sample size, below which the surface is
// extrapolated. m follows the file's fixed table of block widths.
//
// Accuracy: with 50000 replications the simulated 1%, 5% and 10% quantiles
// of the t-statistic have standard errors of about 0.012, 0.006 and 0.005;
// probabilities below 0.001 or above 0.999 rest on few draws and are
// extrapolated in effect.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "simulation_rng.h"

namespace {

constexpr int kRows = 221;
constexpr int kBlocks = 96;
constexpr int kColumnOffsets[kBlocks + 1] = {
    0,   4,   8,   13,  18,  22,  26,  31,  36,  40,  44,  49,  54,  59,  64,  69,  74,  78,  82,  86,
    91,  96,  101, 106, 111, 116, 120, 125, 129, 134, 139, 144, 149, 153, 158, 163, 168, 173, 178, 183,
    188, 192, 196, 200, 205, 210, 215, 220, 225, 230, 235, 240, 245, 250, 255, 260, 265, 269, 273, 277,
    281, 286, 291, 296, 301, 305, 309, 313, 318, 323, 328, 333, 338, 342, 346, 350, 355, 360, 365, 370,
    375, 379, 383, 387, 391, 396, 401, 406, 411, 415, 419, 423, 427, 432, 437, 442, 447};
constexpr uint64_t kSeed = 20261219;
constexpr int kLadder[] = {20, 30, 50, 80, 150, 300, 600};
constexpr int kLadderSize = 7;

using Rng = simulation::Rng;

// Acklam's rational approximation refined by one Halley step.
double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double normalQuantile(double p) {
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01,  -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  double x;
  if (p < 0.02425) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p <= 1 - 0.02425) {
    const double q = p - 0.5;
    const double r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  } else {
    const double q = std::sqrt(-2 * std::log(1 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  const double e = normalCdf(x) - p;
  const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
  return x - u / (1 + x * u / 2);
}

std::vector<double> probabilities() {
  std::vector<double> p = {0.0001, 0.0002, 0.0005};
  for (int i = 1; i <= 9; ++i) p.push_back(0.001 * i);
  for (int i = 0; i <= 196; ++i) p.push_back(0.01 + 0.005 * i);
  for (int i = 1; i <= 9; ++i) p.push_back(0.99 + 0.001 * i);
  p.push_back(0.9995);
  p.push_back(0.9998);
  p.push_back(0.9999);
  return p;
}

// Solves the k x k system A b = r in place by Cholesky; false when not positive definite.
bool choleskySolve(std::vector<double>& a, std::vector<double>& r, int k, double* inv00) {
  for (int j = 0; j < k; ++j) {
    double s = a[j * k + j];
    for (int i = 0; i < j; ++i) s -= a[j * k + i] * a[j * k + i];
    if (s <= 0) return false;
    const double l = std::sqrt(s);
    a[j * k + j] = l;
    for (int i = j + 1; i < k; ++i) {
      double t = a[i * k + j];
      for (int m = 0; m < j; ++m) t -= a[i * k + m] * a[j * k + m];
      a[i * k + j] = t / l;
    }
  }
  for (int i = 0; i < k; ++i) {
    double s = r[i];
    for (int m = 0; m < i; ++m) s -= a[i * k + m] * r[m];
    r[i] = s / a[i * k + i];
  }
  for (int i = k - 1; i >= 0; --i) {
    double s = r[i];
    for (int m = i + 1; m < k; ++m) s -= a[m * k + i] * r[m];
    r[i] = s / a[i * k + i];
  }
  if (inv00 != nullptr) {
    // (A^-1)_00 = |L^-1 e0|^2.
    std::vector<double> v(k, 0.0);
    double sum = 0.0;
    for (int i = 0; i < k; ++i) {
      double s = i == 0 ? 1.0 : 0.0;
      for (int m = 0; m < i; ++m) s -= a[i * k + m] * v[m];
      v[i] = s / a[i * k + i];
      sum += v[i] * v[i];
    }
    *inv00 = sum;
  }
  return true;
}

// Least squares of y on the columns of x (row-major T x k): coefficients,
// and either residuals or (A^-1)_00 with the SSR.
bool ols(const std::vector<double>& x, const std::vector<double>& y, int t, int k, std::vector<double>& b,
         std::vector<double>* resid, double* inv00, double* ssr) {
  std::vector<double> a(k * k, 0.0);
  b.assign(k, 0.0);
  for (int r = 0; r < t; ++r) {
    const double* row = &x[r * k];
    for (int i = 0; i < k; ++i) {
      b[i] += row[i] * y[r];
      for (int j = 0; j <= i; ++j) a[i * k + j] += row[i] * row[j];
    }
  }
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < i; ++j) a[j * k + i] = a[i * k + j];
  }
  if (!choleskySolve(a, b, k, inv00)) return false;
  double s = 0.0;
  if (resid != nullptr) resid->resize(t);
  for (int r = 0; r < t; ++r) {
    double f = y[r];
    for (int i = 0; i < k; ++i) f -= x[r * k + i] * b[i];
    if (resid != nullptr) (*resid)[r] = f;
    s += f * f;
  }
  if (ssr != nullptr) *ssr = s;
  return true;
}

void deterministic(double* row, int d, int t, int tt) {
  const double h = static_cast<double>(t) / tt;
  if (d >= 2) row[0] = 1.0;
  if (d >= 3) row[1] = h;
  if (d >= 4) row[2] = h * h;
}

// One replication of (t, normalized bias) for n series, code d, T observations.
bool replicate(Rng& g, int n, int d, int tt, std::vector<double>& walks, double& tStat, double& zStat) {
  const int levels = tt + 1;
  walks.assign(static_cast<size_t>(levels) * n, 0.0);
  for (int i = 0; i < n; ++i) {
    double w = 0.0;
    for (int t = 0; t < levels; ++t) {
      w += g.normal();
      walks[t * n + i] = w;
    }
  }
  const int nd = d - 1;
  std::vector<double> u(levels);
  std::vector<double> b;
  if (n == 1) {
    for (int t = 0; t < levels; ++t) u[t] = walks[t];
  } else {
    const int k = n - 1 + nd;
    std::vector<double> x(static_cast<size_t>(levels) * k), y(levels);
    for (int t = 0; t < levels; ++t) {
      y[t] = walks[t * n];
      for (int i = 1; i < n; ++i) x[t * k + i - 1] = walks[t * n + i];
      deterministic(&x[t * k + n - 1], d, t + 1, levels);
    }
    if (!ols(x, y, levels, k, b, &u, nullptr, nullptr)) return false;
  }
  // Dickey-Fuller regression: deterministic terms only for one series.
  const int k = 1 + (n == 1 ? nd : 0);
  std::vector<double> x(static_cast<size_t>(tt) * k), dy(tt);
  for (int t = 1; t < levels; ++t) {
    dy[t - 1] = u[t] - u[t - 1];
    x[(t - 1) * k] = u[t - 1];
    if (n == 1) deterministic(&x[(t - 1) * k + 1], d, t, tt);
  }
  double inv00 = 0.0;
  double ssr = 0.0;
  if (!ols(x, dy, tt, k, b, nullptr, &inv00, &ssr)) return false;
  const double s2 = ssr / (tt - k);
  tStat = b[0] / std::sqrt(s2 * inv00);
  zStat = tt * b[0];
  return true;
}

double quantile(std::vector<double>& sorted, double p) {
  const double h = p * (sorted.size() - 1);
  const size_t i = static_cast<size_t>(h);
  if (i + 1 >= sorted.size()) return sorted.back();
  return sorted[i] + (h - i) * (sorted[i + 1] - sorted[i]);
}

struct BlockOut {
  std::vector<double> coefficients;  // rows of m
  std::vector<double> extra;
  int m = 0;
  int minSize = 0;
  int sizes = 0;
};

// Simulates the pair of blocks (t and normalized bias) of n and d.
void simulatePair(int n, int d, int replications, BlockOut& tOut, BlockOut& zOut) {
  const std::vector<double> p = probabilities();
  const int bT = 8 * (n - 1) + (d - 1);
  const int bZ = bT + 4;
  tOut.m = kColumnOffsets[bT + 1] - kColumnOffsets[bT] - 1;
  zOut.m = kColumnOffsets[bZ + 1] - kColumnOffsets[bZ] - 1;
  std::vector<int> sizes;
  for (int s : kLadder) {
    if (s >= 3 * (n + d)) sizes.push_back(s);
  }
  tOut.minSize = zOut.minSize = sizes.front();
  tOut.sizes = zOut.sizes = static_cast<int>(sizes.size());
  std::vector<std::vector<double>> qT(sizes.size()), qZ(sizes.size());
  Rng g(kSeed + static_cast<uint64_t>(bT));
  std::vector<double> walks, ts, zs;
  for (size_t j = 0; j < sizes.size(); ++j) {
    ts.clear();
    zs.clear();
    while (static_cast<int>(ts.size()) < replications) {
      double t = 0.0, z = 0.0;
      if (replicate(g, n, d, sizes[j], walks, t, z)) {
        ts.push_back(t);
        zs.push_back(z);
      }
    }
    std::sort(ts.begin(), ts.end());
    std::sort(zs.begin(), zs.end());
    for (double pi : p) {
      qT[j].push_back(quantile(ts, pi));
      qZ[j].push_back(quantile(zs, pi));
    }
  }
  auto fit = [&](const std::vector<std::vector<double>>& q, BlockOut& out) {
    const int m = out.m;
    const int rows = static_cast<int>(sizes.size());
    std::vector<double> x(rows * m);
    for (int j = 0; j < rows; ++j) {
      for (int c = 0; c < m; ++c) x[j * m + c] = std::pow(1.0 / sizes[j], c);
    }
    for (int i = 0; i < kRows; ++i) {
      std::vector<double> y(rows), b, r;
      for (int j = 0; j < rows; ++j) y[j] = q[j][i];
      double ssr = 0.0;
      if (!ols(x, y, rows, m, b, &r, nullptr, &ssr)) b.assign(m, NAN);
      out.coefficients.insert(out.coefficients.end(), b.begin(), b.end());
      out.extra.push_back(rows > m ? std::sqrt(ssr / (rows - m)) : 0.0);
    }
  };
  fit(qT, tOut);
  fit(qZ, zOut);
}

void putDouble(std::vector<unsigned char>& f, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) f[at + i] = static_cast<unsigned char>(u >> (8 * i));
}
void putInt(std::vector<unsigned char>& f, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_urctab OUT.bin [replications] [threads]\n");
    return 2;
  }
  const int replications = argc > 2 ? std::atoi(argv[2]) : 20000;
  const int threads = argc > 3 ? std::atoi(argv[3]) : 3;
  std::vector<BlockOut> blocks(kBlocks);
  std::vector<std::pair<int, int>> jobs;
  for (int n = 12; n >= 1; --n) {
    for (int d = 1; d <= 4; ++d) jobs.emplace_back(n, d);
  }
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) {
    pool.emplace_back([&] {
      for (size_t j; (j = next++) < jobs.size();) {
        const auto [n, d] = jobs[j];
        const int b = 8 * (n - 1) + (d - 1);
        simulatePair(n, d, replications, blocks[b], blocks[b + 4]);
        std::fprintf(stderr, "n=%d d=%d done\n", n, d);
      }
    });
  }
  for (auto& t : pool) t.join();

  const size_t size = 3536 + 16 * kBlocks + size_t{1768} * kColumnOffsets[kBlocks];
  std::vector<unsigned char> f(size, 0);
  const std::vector<double> p = probabilities();
  for (int i = 0; i < kRows; ++i) {
    putDouble(f, 16 * i, p[i]);
    putDouble(f, 16 * i + 8, normalQuantile(p[i]));
  }
  for (int b = 0; b < kBlocks; ++b) {
    const BlockOut& o = blocks[b];
    size_t at = 3536 + 16 * b + size_t{1768} * kColumnOffsets[b];
    putInt(f, at, replications);
    putInt(f, at + 4, o.sizes);
    putInt(f, at + 8, o.m == 3 ? 2 : 1);
    putInt(f, at + 12, o.minSize);
    at += 16;
    for (int r = 0; r < kRows; ++r) {
      for (int j = 0; j < o.m; ++j) putDouble(f, at + 8 * j, o.coefficients[r * o.m + j]);
      putDouble(f, at + 8 * o.m, o.extra[r]);
      at += 8 * (o.m + 1);
    }
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(f.data(), 1, f.size(), out) != f.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
