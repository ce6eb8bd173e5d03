#include "stats/optimization/numeric_hessian.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

bool usable(double v) { return !isNA(v) && std::isfinite(v); }

// The first steps are this share of each parameter's scale, halved from
// level to level.
constexpr double kHessianStep = 2e-2;
constexpr size_t kHessianLevels = 4;
constexpr int32_t kHessianHalvings = 40;

// A step's scale spans at most this many moves that change the function by
// a unit.
constexpr double kLargestUnitMoves = 30.0;

// An entry is taken as exact once the extrapolation changes it by less
// than this share of its scale.
constexpr double kHessianEnough = 1e-12;

// The square root of the machine epsilon: the pilot difference that sizes a
// small parameter's step is taken at its square root.
const double kStepBase = std::sqrt(std::numeric_limits<double>::epsilon());

// The limit at step zero of central differences at the steps h, h/2, h/4,
// ... (their error even in the step, so a quarter of it is left a level
// down), by Richardson's extrapolation level by level: of the tableau's
// entries, the one whose estimated error (its distance from the two it was
// made of) is smallest (Ridders' rule). More levels are wanted until that
// error grows again as rounding takes over, or is within what is enough.
class RichardsonTableau {
 public:
  // Adds the difference at the next step; false once no more are wanted.
  bool add(double value, double enough) {
    if (previous_.empty()) {
      previous_.push_back(value);
      best_ = value;
      return true;
    }
    std::vector<double> row{value};
    double factor = 1.0;
    for (size_t i = 1; i <= previous_.size(); ++i) {
      factor *= 4.0;
      row.push_back((factor * row[i - 1] - previous_[i - 1]) / (factor - 1.0));
      const double e = std::max(std::fabs(row[i] - row[i - 1]), std::fabs(row[i] - previous_[i - 1]));
      if (e <= error_) {
        error_ = e;
        best_ = row[i];
      }
    }
    const bool grows = std::fabs(row.back() - previous_.back()) >= 2.0 * error_;
    previous_ = std::move(row);
    return !grows && !(error_ <= enough);
  }
  bool empty() const { return previous_.empty(); }
  size_t levels() const { return previous_.size(); }
  // NA before any level.
  double best() const { return best_; }

 private:
  std::vector<double> previous_;
  double best_ = NA;
  double error_ = std::numeric_limits<double>::infinity();
};

double valueAt(const DifferencedFunction& f, std::span<const double> at) {
  const double v = f(at);
  return usable(v) ? v : NA;
}

void symmetrise(std::vector<double>& out, size_t k) {
  for (size_t a = 0; a < k; ++a) {
    for (size_t b = 0; b < a; ++b) {
      const double v = 0.5 * (out[a * k + b] + out[b * k + a]);
      out[a * k + b] = v;
      out[b * k + a] = v;
    }
  }
}

}  // namespace

std::vector<double> hessianSteps(const DifferencedFunction& f, std::span<const double> theta) {
  // A parameter's scale is its size, or where that is small, the move that
  // changes f by a unit (1 / sqrt of the curvature, from one second
  // difference at the fourth root of eps), up to 1: a relative step alone
  // would be lost in rounding at a parameter near zero whose function is on
  // a unit's scale. Where the size spans more than kLargestUnitMoves such
  // moves, that many: a share of the size would reach where f is far from
  // quadratic (a coefficient of a regressor of large values, on which a
  // likelihood turns sharply), while steps much below it lose the entries'
  // digits to rounding.
  const size_t k = theta.size();
  const double f0 = valueAt(f, theta);
  std::vector<double> h(k);
  std::vector<double> at(theta.begin(), theta.end());
  for (size_t j = 0; j < k; ++j) {
    const double size = std::fabs(theta[j]);
    double scale = size > 0.0 ? size : 1.0;
    if (usable(f0)) {
      const double pilot = std::sqrt(kStepBase) * std::max(size, 1.0);
      at[j] = theta[j] + pilot;
      const double up = valueAt(f, at);
      at[j] = theta[j] - pilot;
      const double down = valueAt(f, at);
      at[j] = theta[j];
      const double curvature = std::fabs(up - 2.0 * f0 + down) / (pilot * pilot);
      if (usable(curvature) && curvature > 0.0) {
        const double unit = 1.0 / std::sqrt(curvature);
        scale = kLargestUnitMoves * unit < size ? kLargestUnitMoves * unit : std::max(size, std::min(unit, 1.0));
      }
    }
    h[j] = kHessianStep * scale;
  }
  return h;
}

bool hessianOfFunction(const DifferencedFunction& f, std::span<const double> theta, std::vector<double>& out) {
  const size_t k = theta.size();
  out.assign(k * k, NA);
  const std::vector<double> h = hessianSteps(f, theta);
  const double f0 = valueAt(f, theta);
  if (!usable(f0)) return false;
  std::vector<double> at(theta.begin(), theta.end());
  auto moved = [&](size_t a, double da, size_t b, double db) {
    at[a] += da;
    at[b] += db;
    const double v = valueAt(f, at);
    at[a] = theta[a];
    at[b] = theta[b];
    return v;
  };
  // Each entry is a difference at the steps h, h/2, h/4, ..., extrapolated
  // to the step zero; a level whose points leave the domain is skipped,
  // and the steps go on halving. The diagonal first: it sets the scale of
  // the entries off it.
  auto entry = [&](size_t a, size_t b) {
    RichardsonTableau tableau;
    double ha = h[a];
    double hb = h[b];
    for (int32_t m = 0; m < kHessianHalvings && tableau.levels() < kHessianLevels; ++m, ha /= 2.0, hb /= 2.0) {
      const double v = a == b ? (moved(a, ha, a, 0.0) - 2.0 * f0 + moved(a, -ha, a, 0.0)) / (ha * ha)
                              : (moved(a, ha, b, hb) - moved(a, ha, b, -hb) - moved(a, -ha, b, hb) +
                                 moved(a, -ha, b, -hb)) /
                                    (4.0 * ha * hb);
      if (!usable(v)) {
        if (!tableau.empty()) break;
        continue;
      }
      const double scale = a == b ? std::fabs(v) : std::sqrt(std::fabs(out[a * k + a] * out[b * k + b]));
      if (!tableau.add(v, kHessianEnough * scale)) break;
    }
    out[a * k + b] = tableau.best();
    out[b * k + a] = out[a * k + b];
  };
  for (size_t a = 0; a < k; ++a) entry(a, a);
  for (size_t a = 0; a < k; ++a)
    for (size_t b = 0; b < a; ++b) entry(a, b);
  return std::all_of(out.begin(), out.end(), usable);
}

bool hessianOfGradient(const DifferencedFunction& f, const DifferencedGradient& g, std::span<const double> theta,
                       std::vector<double>& out) {
  const size_t k = theta.size();
  out.assign(k * k, NA);
  const std::vector<double> h = hessianSteps(f, theta);
  std::vector<double> at(theta.begin(), theta.end());
  std::vector<double> up;
  std::vector<double> down;
  for (size_t j = 0; j < k; ++j) {
    std::vector<RichardsonTableau> tableaux(k);
    std::vector<bool> wanted(k, true);
    double step = h[j];
    for (int32_t m = 0; m < kHessianHalvings && tableaux[0].levels() < kHessianLevels; ++m, step /= 2.0) {
      at[j] = theta[j] + step;
      bool ok = g(at, up) && up.size() == k;
      at[j] = theta[j] - step;
      ok = ok && g(at, down) && down.size() == k;
      at[j] = theta[j];
      if (!ok) {
        if (!tableaux[0].empty()) break;
        continue;
      }
      double scale = 0.0;
      for (size_t c = 0; c < k; ++c) scale = std::max(scale, std::fabs(up[c] - down[c]) / (2.0 * step));
      bool more = false;
      for (size_t c = 0; c < k; ++c) {
        if (wanted[c]) wanted[c] = tableaux[c].add((up[c] - down[c]) / (2.0 * step), kHessianEnough * scale);
        more = more || wanted[c];
      }
      if (!more) break;
    }
    for (size_t c = 0; c < k; ++c) out[j * k + c] = tableaux[c].best();
  }
  symmetrise(out, k);
  return std::all_of(out.begin(), out.end(), usable);
}

}  // namespace tamrix
