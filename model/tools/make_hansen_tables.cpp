// Writes hansen_tables.inc, the response-surface coefficients behind the
// p-values of the Sup, Exp and Ave statistics of the unknown-breakpoint
// test, by simulation.
//
//   build:  g++ -O3 -march=native -ffast-math -std=c++20 -pthread make_hansen_tables.cpp -o make_hansen_tables
//   run:    ./make_hansen_tables OUT.inc [replications] [steps] [threads] [TAILS]
//           (TAILS: the simulated quantiles, written there, or read from
//           there instead of drawn when the file exists)
//   seed:   20261231 (xoshiro256** per block of 250 replications, seeded by
//           seed + block; the pilot that sets the bins by 1000000000 + block)
//   replications: 1500000, steps 4000 (the committed file); 3 threads, about
//   15 minutes on the build machine (shared, load 17 on 15 cores), of which
//   the fits take half a minute (a refit from a TAILS file alone).
//
// Each replication draws 40 independent Brownian motions on a grid of
// `steps` intervals (normals by the batched Box-Muller transform) and forms
// the bridges B(r) = W(r) - r W(1). For p restrictions the Wald sequence in
// its chi-square scale is F(r) = sum_{j<=p} B_j(r)^2 / (r (1 - r)); over the
// grid points of the trimmed range [t, 1 - t] the statistics are
// Sup = max F, Ave = mean F and Exp = log(mean(exp(F / 2))). The 25
// trimmings are t = 0.51 - 0.02 i, i = 1 to 25 (0.49 to 0.01). Each of the
// 3000 cells (statistic, p, trimming) is counted into a histogram of 16384
// bins whose range a pilot of 5000 replications sets (from below its 0.98
// quantile to well above its 0.002 one); the upper-tail quantiles are read
// from the histogram, linearly within a bin.
//
// Sup is the supremum over the grid, as Hansen's published surfaces take
// it (their sample rows agree with these within their accuracy). The
// continuous supremum is larger: its p-values are up to 0.02 higher at
// trimming 0.05 and 0.6 (quandt_andrews_limit.py states the grid's
// effect); a sample of n observations has a grid of about n dates, so the
// grid of 4000 lies between the samples users have and the continuous
// limit.
//
// For every statistic, p and trimming the p-value is modelled as the upper
// chi-square tail of c(x) with eta degrees of freedom, c a polynomial in x
// (cubic, quadratic or linear by the row forms below), fitted to the
// simulated upper-tail quantiles x_a at 30 tail probabilities a from 0.001
// to 0.95. For each eta the coefficients are first the weighted
// least-squares fit of the chi-square quantiles Q_eta(a), each weighted by
// the chi-square density at Q_eta(a), eta chosen by a golden section
// search; then Levenberg-Marquardt on the p-values themselves refines the
// coefficients and eta together. A quadratic or cubic row is held rising up
// to three times its largest quantile, so that no large statistic gets a
// p-value floor from a row that turns down (the largest such floor is below
// 1e-5; at four times the fits of p = 2 lose 0.0005, at twice a floor of
// 2e-4 would show).
//
// Accuracy: with 1500000 replications a simulated p-value has a standard
// error of at most 0.0004 (0.00018 at 0.05); the largest root mean square
// p-value error of a fit over its 30 points is 0.0038, the fixed row forms'
// own limit (the best row fitted to a cell's quantiles by the largest
// error, not the sum of squares, still misses by up to 0.0035 for Exp with
// p = 1). Against the limit simulated on its own by quandt_andrews_limit.py
// (2000000 replications, model/tests/data/quandt_andrews_limit.tsv: p = 1,
// 2, 3, 5, trimmings 0.05 to 0.25, tails 0.01 to 0.90) every p-value is
// within 0.0042 (Sup 0.0032, Exp 0.0042, Ave 0.0033; root mean squares
// 0.0012, 0.0019 and 0.0013); against the earlier 500000 replications of
// seed 20261229 within 0.0044. The two simulations themselves agree: at
// the 540 points of trimmings 0.05, 0.15 and 0.25, read on this program's
// histograms at 113 tails, within 0.0011 (root mean square 0.00036, their
// standard errors'). So the misses are the row forms': the best row of
// each form fitted to a cell's own quantiles by the largest error misses
// them by 0.0042 over the tails 0.001 to 0.95 (Exp, p = 3, trimming 0.05)
// and still by 0.0032 over 0.01 to 0.90 alone (0.0027 for Exp with p = 1
// at 0.25, 0.0020 for Sup with p = 1 at 0.15), where these fits miss
// their own quantiles by up to 0.0049 at trimmings 0.05 to 0.25 and 0.009
// at 0.27 to 0.49. Against the published surfaces
// (model/tests/data/hansen_reference.tsv, printed by hansen_reference.R)
// the differences reach 0.033 at 0.5, 0.025 at 0.25, 0.012 at 0.10, 0.007
// at 0.05, 0.006 at 0.025 and 0.0044 at 0.01, the largest at the narrow
// trimmings and many restrictions, where the published fits, made for the
// tail, stray from the limit.
//
// Layouts of the three tables (p-major, trimming row minor):
//   Sup: every p, (b0, b1, eta).
//   Exp: p = 1 (b0, b1, b2, b3, eta); p = 2 (eta, b0, b1, b2); p >= 3 (b0, b1, eta).
//   Ave: p = 1 (b0, b1, b2, b3, eta); p = 2, 3 (eta, b0, b1, b2); p >= 4 (b0, b1, eta).

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "../../stats/unitroot/tools/simulation_rng.h"

namespace {

constexpr int kMaxP = 40;
constexpr int kRows = 25;
constexpr int kStats = 3;  // 0 Sup, 1 Exp, 2 Ave
constexpr uint64_t kSeed = 20261231;
constexpr int kBlock = 250;
// The pilot that sets the bins draws from its own seeds.
constexpr uint64_t kPilotSeed = 1000000000;
constexpr int kPilotBlocks = 20;

// The regularised upper incomplete gamma Q(a, x).
double upperGamma(double a, double x) {
  if (x <= 0) return 1.0;
  if (x < a + 1) {
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < 10000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (term < sum * 1e-16) break;
    }
    return 1.0 - sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
  }
  // Lentz's continued fraction.
  double b = x + 1 - a;
  double c = 1e300;
  double d = 1 / b;
  double h = d;
  for (int i = 1; i < 10000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < 1e-300) d = 1e-300;
    c = b + an / c;
    if (std::fabs(c) < 1e-300) c = 1e-300;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < 1e-16) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

double chiUpper(double x, double k) { return x <= 0 ? 1.0 : upperGamma(k / 2, x / 2); }

double chiDensity(double x, double k) {
  if (x <= 0) return 0;
  return std::exp((k / 2 - 1) * std::log(x) - x / 2 - (k / 2) * std::log(2.0) - std::lgamma(k / 2));
}

// x with upper tail a.
double chiUpperQuantile(double a, double k) {
  double lo = 0;
  double hi = k + 10 * std::sqrt(2 * k) + 50;
  while (chiUpper(hi, k) > a) hi *= 2;
  for (int i = 0; i < 64; ++i) {
    const double mid = (lo + hi) / 2;
    (chiUpper(mid, k) > a ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// Solves the small normal equations by Gaussian elimination.
bool solve(std::vector<double>& a, std::vector<double>& b, int n) {
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    if (std::fabs(a[pivot * n + c]) < 1e-300) return false;
    for (int k = 0; k < n; ++k) std::swap(a[c * n + k], a[pivot * n + k]);
    std::swap(b[c], b[pivot]);
    for (int r = c + 1; r < n; ++r) {
      const double f = a[r * n + c] / a[c * n + c];
      for (int k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
      b[r] -= f * b[c];
    }
  }
  for (int c = n - 1; c >= 0; --c) {
    for (int k = c + 1; k < n; ++k) b[c] -= a[c * n + k] * b[k];
    b[c] /= a[c * n + c];
  }
  return true;
}

struct Fit {
  double b[4] = {0, 0, 0, 0};
  double eta = 1;
  double error = 1e300;
};

// The fit for one eta: coefficients and the weighted p-value error.
Fit fitFor(double eta, const std::vector<double>& x, const std::vector<double>& a, int degree) {
  const int n = degree + 1;
  std::vector<double> xtx(static_cast<size_t>(n * n), 0.0);
  std::vector<double> xty(static_cast<size_t>(n), 0.0);
  std::vector<double> q(a.size());
  std::vector<double> w(a.size());
  for (size_t m = 0; m < a.size(); ++m) {
    q[m] = chiUpperQuantile(a[m], eta);
    const double f = chiDensity(q[m], eta);
    w[m] = f * f;
    double pw[4] = {1, x[m], x[m] * x[m], x[m] * x[m] * x[m]};
    for (int i = 0; i < n; ++i) {
      xty[static_cast<size_t>(i)] += w[m] * pw[i] * q[m];
      for (int j = 0; j < n; ++j) xtx[static_cast<size_t>(i * n + j)] += w[m] * pw[i] * pw[j];
    }
  }
  Fit fit;
  fit.eta = eta;
  if (!solve(xtx, xty, n)) return fit;
  for (int i = 0; i < n; ++i) fit.b[i] = xty[static_cast<size_t>(i)];
  double error = 0;
  for (size_t m = 0; m < a.size(); ++m) {
    double c = 0;
    for (int i = n - 1; i >= 0; --i) c = c * x[m] + fit.b[i];
    const double d = chiUpper(std::max(c, 0.0), eta) - a[m];
    error += d * d;
  }
  fit.error = error;
  return fit;
}

Fit bestFit(const std::vector<double>& x, const std::vector<double>& a, int degree, int p) {
  // A coarse scan over eta, then a golden section around the best.
  double lo = 0.2;
  double hi = 4.0 * p + 40;
  Fit best;
  double bestEta = lo;
  for (double eta = lo; eta <= hi; eta *= 1.15) {
    const Fit f = fitFor(eta, x, a, degree);
    if (f.error < best.error) {
      best = f;
      bestEta = eta;
    }
  }
  double l = bestEta / 1.15;
  double h = bestEta * 1.15;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 30; ++i) {
    const double m1 = h - g * (h - l);
    const double m2 = l + g * (h - l);
    if (fitFor(m1, x, a, degree).error < fitFor(m2, x, a, degree).error)
      h = m2;
    else
      l = m1;
  }
  const Fit f = fitFor((l + h) / 2, x, a, degree);
  return f.error < best.error ? f : best;
}

// Quadratic and cubic rows must rise up to this multiple of the largest
// simulated quantile, so that a larger statistic beyond the fitted range
// keeps getting a smaller p-value; a falling slope there is penalised.
constexpr double kRisingReach = 3.0;
constexpr int kSlopePoints = 21;
constexpr double kSlopeWeight = 3.0;

// The p-value error of coefficients b (degree + 1) and eta at the points,
// with the penalty of a falling slope.
double pError(const double* b, double eta, int degree, const std::vector<double>& x, const std::vector<double>& a,
              std::vector<double>* residuals) {
  double error = 0;
  const size_t slopes = degree >= 2 ? kSlopePoints : 0;
  if (residuals != nullptr) residuals->assign(a.size() + slopes, 0.0);
  for (size_t m = 0; m < a.size(); ++m) {
    double c = 0;
    for (int i = degree; i >= 0; --i) c = c * x[m] + b[i];
    const double d = chiUpper(std::max(c, 0.0), eta) - a[m];
    if (residuals != nullptr) (*residuals)[m] = d;
    error += d * d;
  }
  const double reach = kRisingReach * *std::max_element(x.begin(), x.end());
  for (size_t j = 0; j < slopes; ++j) {
    const double u = reach * static_cast<double>(j) / (kSlopePoints - 1);
    const double slope = b[1] + u * (2 * b[2] + (degree >= 3 ? 3 * b[3] * u : 0.0));
    const double penalty = slope < 0 ? std::sqrt(kSlopeWeight) * slope : 0.0;
    if (residuals != nullptr) (*residuals)[a.size() + j] = penalty;
    error += penalty * penalty;
  }
  return error;
}

// Levenberg-Marquardt on the p-values themselves, from the linearised fit:
// the coefficients and eta together, by forward differences.
Fit refine(Fit start, const std::vector<double>& x, const std::vector<double>& a, int degree) {
  const int n = degree + 2;
  std::vector<double> theta(static_cast<size_t>(n));
  for (int i = 0; i <= degree; ++i) theta[static_cast<size_t>(i)] = start.b[i];
  theta[static_cast<size_t>(n - 1)] = start.eta;
  auto errorAt = [&](const std::vector<double>& t, std::vector<double>* r) {
    if (t[static_cast<size_t>(n - 1)] <= 0.05) return 1e300;
    return pError(t.data(), t[static_cast<size_t>(n - 1)], degree, x, a, r);
  };
  std::vector<double> r;
  double current = errorAt(theta, &r);
  const double startError = current;
  double lambda = 1e-3;
  for (int iteration = 0; iteration < 200; ++iteration) {
    const size_t rows = r.size();
    std::vector<double> jac(rows * static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
      std::vector<double> t = theta;
      const double h = 1e-7 * std::max(1.0, std::fabs(t[static_cast<size_t>(j)]));
      t[static_cast<size_t>(j)] += h;
      std::vector<double> rj;
      errorAt(t, &rj);
      if (rj.size() != rows) return start;
      for (size_t m = 0; m < rows; ++m) jac[m * n + j] = (rj[m] - r[m]) / h;
    }
    bool improved = false;
    for (int attempt = 0; attempt < 12 && !improved; ++attempt) {
      std::vector<double> jtj(static_cast<size_t>(n * n), 0.0);
      std::vector<double> jtr(static_cast<size_t>(n), 0.0);
      for (size_t m = 0; m < rows; ++m)
        for (int i = 0; i < n; ++i) {
          jtr[static_cast<size_t>(i)] -= jac[m * n + i] * r[m];
          for (int j = 0; j < n; ++j) jtj[static_cast<size_t>(i * n + j)] += jac[m * n + i] * jac[m * n + j];
        }
      for (int i = 0; i < n; ++i) jtj[static_cast<size_t>(i * n + i)] *= 1.0 + lambda;
      if (!solve(jtj, jtr, n)) {
        lambda *= 10;
        continue;
      }
      std::vector<double> t = theta;
      for (int i = 0; i < n; ++i) t[static_cast<size_t>(i)] += jtr[static_cast<size_t>(i)];
      std::vector<double> rt;
      const double e = errorAt(t, &rt);
      if (e < current) {
        theta = t;
        r = rt;
        improved = current - e > 1e-14 * current;
        current = e;
        lambda = std::max(lambda / 10, 1e-12);
        if (!improved) break;
      } else {
        lambda *= 10;
      }
    }
    if (!improved) break;
  }
  if (!(current < startError)) return start;
  Fit out;
  for (int i = 0; i <= degree; ++i) out.b[i] = theta[static_cast<size_t>(i)];
  out.eta = theta[static_cast<size_t>(n - 1)];
  out.error = current;
  return out;
}

int degreeOf(int stat, int p) {
  if (stat == 0) return 1;
  if (p == 1) return 3;
  if (p == 2 || (stat == 2 && p == 3)) return 2;
  return 1;
}

// The bins of a cell's histogram: kBins of one width from lo, with one
// slot below and one above.
constexpr size_t kBins = 16384;
struct Bins {
  double lo = 0;
  double width = 1;
};

// One replication: every cell's statistic, cell = (stat * kMaxP + p - 1) *
// kRows + row - 1.
class Replication {
 public:
  explicit Replication(int steps)
      : steps_(steps), w_(static_cast<size_t>(steps + 1)), sum_(w_.size()), f_(w_.size()), e_(w_.size()),
        inverse_(w_.size()), z_(w_.size()), u_(w_.size()), values_(static_cast<size_t>(kStats) * kMaxP * kRows) {
    for (int s = 1; s < steps; ++s) {
      const double r = static_cast<double>(s) / steps;
      inverse_[static_cast<size_t>(s)] = 1 / (r * (1 - r));
    }
  }

  const std::vector<float>& draw(simulation::Rng& rng) {
    const int steps = steps_;
    const double scale = 1.0 / std::sqrt(static_cast<double>(steps));
    std::fill(sum_.begin(), sum_.end(), 0.0);
    // The widest window, row kRows.
    const int widestFrom = static_cast<int>(std::lround((0.51 - 0.02 * kRows) * steps));
    for (int p = 1; p <= kMaxP; ++p) {
      rng.normals(z_.data(), u_.data(), steps);
      w_[0] = 0;
      for (int s = 1; s <= steps; ++s)
        w_[static_cast<size_t>(s)] = w_[static_cast<size_t>(s - 1)] + scale * z_[static_cast<size_t>(s - 1)];
      const double end = w_[static_cast<size_t>(steps)];
      double top = 0;
      for (int s = 1; s < steps; ++s) {
        const double b = w_[static_cast<size_t>(s)] - s * end / steps;
        sum_[static_cast<size_t>(s)] += b * b;
        f_[static_cast<size_t>(s)] = sum_[static_cast<size_t>(s)] * inverse_[static_cast<size_t>(s)];
        if (s >= widestFrom && s <= steps - widestFrom) top = std::max(top, f_[static_cast<size_t>(s)]);
      }
      // exp(F / 2) relative to the widest window's largest value.
      for (int s = widestFrom; s <= steps - widestFrom; ++s)
        e_[static_cast<size_t>(s)] = std::exp((f_[static_cast<size_t>(s)] - top) / 2);
      // The windows grow outwards from the middle, row by row.
      double sup = 0;
      double ave = 0;
      double expSum = 0;
      int count = 0;
      const auto take = [&](int s) {
        sup = std::max(sup, f_[static_cast<size_t>(s)]);
        ave += f_[static_cast<size_t>(s)];
        expSum += e_[static_cast<size_t>(s)];
        ++count;
      };
      int low = steps / 2 + 1;
      int high = steps / 2;
      for (int row = 1; row <= kRows; ++row) {
        const int from = static_cast<int>(std::lround((0.51 - 0.02 * row) * steps));
        const int to = steps - from;
        while (low > from) take(--low);
        while (high < to) take(++high);
        values_[cell(0, p, row)] = static_cast<float>(sup);
        values_[cell(1, p, row)] = static_cast<float>(top / 2 + std::log(expSum / count));
        values_[cell(2, p, row)] = static_cast<float>(ave / count);
      }
    }
    return values_;
  }

  static size_t cell(int stat, int p, int row) {
    return (static_cast<size_t>(stat) * kMaxP + static_cast<size_t>(p - 1)) * kRows + static_cast<size_t>(row - 1);
  }

 private:
  int steps_;
  std::vector<double> w_, sum_, f_, e_, inverse_, z_, u_;
  std::vector<float> values_;
};

// Runs blocks 0 to blocks - 1 (block b seeded by seed + b) on the threads;
// sink(thread, replication, values) takes each replication's cells.
template <class Sink>
void runBlocks(uint64_t seed, int blocks, int steps, int threads, Sink sink) {
  std::atomic<int> nextBlock{0};
  std::atomic<int> done{0};
  auto worker = [&](int thread) {
    Replication replication(steps);
    for (int block = nextBlock++; block < blocks; block = nextBlock++) {
      simulation::Rng rng(seed + static_cast<uint64_t>(block));
      for (int k = 0; k < kBlock; ++k)
        sink(thread, static_cast<size_t>(block) * kBlock + k, replication.draw(rng));
      const int finished = ++done;
      if (finished % 400 == 0) std::fprintf(stderr, "%d of %d blocks\n", finished, blocks);
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back(worker, i);
  for (auto& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_hansen_tables OUT.inc [replications] [steps] [threads]\n");
    return 2;
  }
  const int replications = argc > 2 ? std::atoi(argv[2]) : 200000;
  const int steps = argc > 3 ? std::atoi(argv[3]) : 4000;
  const int threads = argc > 4 ? std::atoi(argv[4]) : 3;
  if (replications < kBlock || steps % 100 != 0) {
    std::fprintf(stderr, "replications of at least %d and steps a multiple of 100\n", kBlock);
    return 2;
  }
  const int blocks = replications / kBlock;
  const size_t cells = static_cast<size_t>(kStats) * kMaxP * kRows;
  const size_t total = static_cast<size_t>(blocks) * kBlock;
  // The upper-tail quantiles of every cell at the tail probabilities of
  // the fit, [cell][m].
  const std::vector<double> a{0.001, 0.0025, 0.005, 0.01, 0.015, 0.02, 0.03, 0.04, 0.05, 0.06, 0.075, 0.1,
                              0.125, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7,
                              0.75, 0.8, 0.85, 0.9, 0.95};
  std::vector<std::vector<double>> tails(cells, std::vector<double>(a.size()));
  // With a tails file the simulated quantiles are kept in it, and read
  // back instead of drawn again when it exists (to refit alone).
  const char* tailsFile = argc > 5 ? argv[5] : nullptr;
  bool haveTails = false;
  if (tailsFile != nullptr) {
    if (FILE* in = std::fopen(tailsFile, "r")) {
      haveTails = true;
      for (auto& cell : tails)
        for (double& v : cell) haveTails = haveTails && std::fscanf(in, "%lf", &v) == 1;
      std::fclose(in);
    }
  }
  if (!haveTails) {
    // A pilot of kPilotBlocks blocks, kept whole, sets each cell's bins.
    const int pilotDraws = kPilotBlocks * kBlock;
    std::vector<float> pilot(cells * static_cast<size_t>(pilotDraws));
    runBlocks(kPilotSeed, kPilotBlocks, steps, threads, [&](int, size_t rep, const std::vector<float>& v) {
      for (size_t c = 0; c < cells; ++c) pilot[c * pilotDraws + rep] = v[c];
    });
    std::vector<Bins> bins(cells);
    for (size_t c = 0; c < cells; ++c) {
      float* v = pilot.data() + c * pilotDraws;
      std::sort(v, v + pilotDraws);
      const auto at = [&](double tail) {
        return static_cast<double>(v[static_cast<size_t>((1 - tail) * (pilotDraws - 1))]);
      };
      const double middle = at(0.5);
      const double lo = at(0.98) - (middle - at(0.98));
      const double hi = at(0.002) + 3 * (at(0.002) - middle);
      bins[c].lo = lo;
      bins[c].width = (hi - lo) / kBins;
    }
    pilot = std::vector<float>();
    // The draws, binned: one histogram per thread, added up after.
    std::vector<std::vector<uint32_t>> counts(static_cast<size_t>(threads),
                                              std::vector<uint32_t>(cells * (kBins + 2), 0));
    runBlocks(kSeed, blocks, steps, threads, [&](int thread, size_t, const std::vector<float>& v) {
      uint32_t* h = counts[static_cast<size_t>(thread)].data();
      for (size_t c = 0; c < cells; ++c) {
        const double k = (v[c] - bins[c].lo) / bins[c].width;
        const size_t slot = k < 0 ? 0 : k >= kBins ? kBins + 1 : static_cast<size_t>(k) + 1;
        ++h[c * (kBins + 2) + slot];
      }
    });
    for (size_t c = 0; c < cells; ++c) {
      std::vector<double> h(kBins + 2, 0.0);
      for (const auto& t : counts)
        for (size_t j = 0; j < kBins + 2; ++j) h[j] += t[c * (kBins + 2) + j];
      // The upper-tail quantile of a: from the top, the bin where the
      // count above first reaches a * total, linear within the bin.
      for (size_t m = 0; m < a.size(); ++m) {
        const double target = a[m] * static_cast<double>(total);
        double above = h[kBins + 1];
        if (above >= target || h[0] >= static_cast<double>(total) - target) {
          std::fprintf(stderr, "cell %zu: tail %g outside its bins\n", c, a[m]);
          return 1;
        }
        size_t j = kBins;
        while (above + h[j] < target) above += h[j--];
        tails[c][m] = bins[c].lo + bins[c].width * (static_cast<double>(j) - (target - above) / h[j]);
      }
    }
    for (size_t c = 0; c < cells; ++c)
      for (size_t m = 1; m < a.size(); ++m)
        if (tails[c][m] >= tails[c][m - 1]) std::fprintf(stderr, "cell %zu: quantiles not falling at %g\n", c, a[m]);
  }

  if (tailsFile != nullptr && !haveTails) {
    if (FILE* out = std::fopen(tailsFile, "w")) {
      for (const auto& cell : tails) {
        for (const double v : cell) std::fprintf(out, "%.17g ", v);
        std::fprintf(out, "\n");
      }
      std::fclose(out);
    }
  }

  std::vector<Fit> fits(cells);
  std::atomic<size_t> nextCell{0};
  auto fitter = [&] {
    for (size_t cell = nextCell++; cell < cells; cell = nextCell++) {
      const int stat = static_cast<int>(cell / (kMaxP * kRows));
      const int p = static_cast<int>(cell / kRows % kMaxP) + 1;
      const std::vector<double>& x = tails[cell];
      const int degree = degreeOf(stat, p);
      fits[cell] = refine(bestFit(x, a, degree, p), x, a, degree);
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back(fitter);
  for (auto& t : pool) t.join();

  static const char* const kNames[kStats] = {"kHansenSup", "kHansenExp", "kHansenAve"};
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::fprintf(out,
               "// Generated by model/tools/make_hansen_tables.cpp (%d replications, %d steps, seed %llu);\n"
               "// see its header for the layout. Do not edit.\n",
               static_cast<int>(total), steps, static_cast<unsigned long long>(kSeed));
  double worst = 0;
  for (int stat = 0; stat < kStats; ++stat) {
    std::fprintf(out, "inline constexpr float %s[] = {\n", kNames[stat]);
    for (int p = 1; p <= kMaxP; ++p) {
      const int degree = degreeOf(stat, p);
      for (int row = 1; row <= kRows; ++row) {
        const Fit& f = fits[(static_cast<size_t>(stat) * kMaxP + (p - 1)) * kRows + (row - 1)];
        worst = std::max(worst, std::sqrt(f.error / static_cast<double>(a.size())));
        std::fprintf(out, "    ");
        if (degree == 3)
          std::fprintf(out, "%.7gf, %.7gf, %.7gf, %.7gf, %.7gf,", f.b[0], f.b[1], f.b[2], f.b[3], f.eta);
        else if (degree == 2)
          std::fprintf(out, "%.7gf, %.7gf, %.7gf, %.7gf,", f.eta, f.b[0], f.b[1], f.b[2]);
        else
          std::fprintf(out, "%.7gf, %.7gf, %.7gf,", f.b[0], f.b[1], f.eta);
        std::fprintf(out, "  // p %d, trimming %.2f\n", p, 0.51 - 0.02 * row);
      }
    }
    std::fprintf(out, "};\n");
  }
  std::fclose(out);
  std::fprintf(stderr, "largest root mean square p-value error of a fit: %.5f\n", worst);
  return 0;
}
