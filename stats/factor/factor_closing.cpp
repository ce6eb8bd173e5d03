/*
 * Takes the point where an iterative factor method stopped on to the minimum of its discrepancy,
 * by maximising minus that discrepancy over the uniquenesses strictly inside their bounds. The two
 * closing functions build a problem object and give it to closeWith, which evaluates the start,
 * runs LikelihoodIteration and stores the end point in the problem. The engine works on the short
 * vector of free coordinates, and expand turns it back into the whole point before a discrepancy
 * is computed. The whole point is finally written over the caller's vector, so theta or psi
 * changes in place.
 */
#include "stats/factor/factor_closing.h"

#include <cmath>
#include <limits>
#include <span>

#include "runtime/missing_value.h"
#include "stats/factor/factor_linear.h"
#include "stats/optimization/likelihood_iteration.h"
#include "stats/optimization/numeric_hessian.h"

namespace tamrix {

using factorlinear::at;

namespace {

// Minus a discrepancy over the uniquenesses that are not held, for the
// maximisers' closing check.
class FactorDiscrepancyProblem : public OptimizationProblem {
 public:
  FactorDiscrepancyProblem(std::vector<double> point, std::vector<double> lower, std::vector<double> upper)
      : point_(std::move(point)), lower_(std::move(lower)), upper_(std::move(upper)) {
    // The strict comparisons hold a coordinate that starts on a bound, and free_ stays fixed from
    // here on. With lower bounds 0, no upper limit and the point (0.3, 0, 0.5), free_ is {0, 2}
    // and the engine sees (0.3, 0.5).
    for (size_t i = 0; i < point_.size(); ++i)
      if (point_[i] > lower_[i] && point_[i] < upper_[i]) free_.push_back(i);
  }

  std::vector<double> freePart() const {
    std::vector<double> x(free_.size());
    for (size_t j = 0; j < free_.size(); ++j) x[j] = point_[free_[j]];
    return x;
  }
  // The whole point with the free coordinates x; false outside the bounds.
  bool expand(std::span<const double> x, std::vector<double>& full) const {
    full = point_;
    for (size_t j = 0; j < free_.size(); ++j) {
      // The negated form also refuses a NaN coordinate. A free coordinate may land on its bound
      // during the steps, because this test includes the bounds where the constructor's excludes
      // them.
      if (!(x[j] >= lower_[free_[j]] && x[j] <= upper_[free_[j]])) return false;
      full[free_[j]] = x[j];
    }
    return true;
  }
  // expand first copies point_ onto itself, which changes nothing, so held coordinates keep their
  // values while the free ones take x.
  void setPoint(std::span<const double> x) { (void)expand(x, point_); }
  const std::vector<double>& point() const { return point_; }
  std::vector<std::string>& lines() { return lines_; }

  double objective(std::span<const double> x) override {
    std::vector<double> full, g;
    if (!expand(x, full)) return NA;
    const double f = discrepancy(full, g);
    return std::isfinite(f) ? -f : NA;
  }
  // There is no cheaper approximate matrix for these problems, so both requests get the same one.
  bool derivatives(std::span<const double> x, OptimizationDerivatives& d) override { return hessian(x, d); }
  bool hessian(std::span<const double> x, OptimizationDerivatives& d) override {
    std::vector<double> full, g, h;
    if (!expand(x, full) || !discrepancyHessian(full, g, h)) return false;
    const size_t n = free_.size(), p = full.size();
    d.gradient.assign(n, 0.0);
    d.matrix.assign(n * n, 0.0);
    d.curvature.clear();
    for (size_t a = 0; a < n; ++a) {
      // The gradient changes sign with the objective, but the matrix keeps the sign of h and so is
      // the negated Hessian of the maximised function. Indices go from free to whole coordinates:
      // with free_ = {0, 2} and p = 3, entry (0, 1) reads h[0 + 2 * 3].
      d.gradient[a] = -g[free_[a]];
      for (size_t b = 0; b < n; ++b) d.matrix[a * n + b] = h[free_[a] + free_[b] * p];
    }
    // The matrix covers free coordinates alone, so a non-finite entry that belongs to a held
    // uniqueness does not fail the call.
    for (const double v : d.matrix)
      if (!std::isfinite(v)) return false;
    return true;
  }
  void message(const std::string& text) override { lines_.push_back(text); }

 protected:
  // The discrepancy at the whole point and its gradient; not finite where
  // it cannot be had.
  virtual double discrepancy(const std::vector<double>& full, std::vector<double>& gradient) = 0;
  // Its gradient and Hessian (full column-major p x p).
  virtual bool discrepancyHessian(const std::vector<double>& full, std::vector<double>& gradient,
                                  std::vector<double>& hessian) = 0;

 private:
  std::vector<double> point_, lower_, upper_;
  std::vector<size_t> free_;
  std::vector<std::string> lines_;
};

// ML, GLS and ULS over the log-uniquenesses, with the exact Hessian.
class NewtonDiscrepancy : public FactorDiscrepancyProblem {
 public:
  NewtonDiscrepancy(std::vector<double> theta, std::vector<double> lower, std::vector<double> upper,
                    const FactorMatrix& m, int32_t p, int32_t k, int32_t method)
      : FactorDiscrepancyProblem(std::move(theta), std::move(lower), std::move(upper)),
        m_(m),
        p_(p),
        k_(k),
        method_(method) {}

 protected:
  double discrepancy(const std::vector<double>& full, std::vector<double>& gradient) override {
    // With exact false the Hessian goes to h_ and is ignored; w_ and z_ take the eigenvalues and
    // eigenvectors, which this class does not read.
    return factorObjectiveDerivatives(method_, full, m_, p_, k_, false, gradient, h_, w_, z_);
  }
  bool discrepancyHessian(const std::vector<double>& full, std::vector<double>& gradient,
                          std::vector<double>& hessian) override {
    return std::isfinite(
        factorObjectiveDerivatives(method_, full, m_, p_, k_, true, gradient, hessian, w_, z_));
  }

 private:
  // Held by reference, so the caller's matrix must outlive the problem.
  const FactorMatrix& m_;
  int32_t p_, k_, method_;
  FactorMatrix h_, z_;
  std::vector<double> w_;
};

// ULS over the uniquenesses themselves: F = 1/2 the sum of squares of the
// p - k trailing eigenvalues of S - Psi, whose gradient is minus the
// diagonal those eigenvalues leave, -diag(S - Psi - L L'). The k leading
// eigenvalues must not be negative (the loadings are their roots).
class PrincipalFactorDiscrepancy : public FactorDiscrepancyProblem {
 public:
  PrincipalFactorDiscrepancy(std::vector<double> psi, std::vector<double> lower, std::vector<double> upper,
                             const FactorMatrix& s, int32_t p, int32_t k)
      : FactorDiscrepancyProblem(std::move(psi), std::move(lower), std::move(upper)), s_(s), p_(p), k_(k) {}

 protected:
  double discrepancy(const std::vector<double>& psi, std::vector<double>& gradient) override {
    FactorMatrix r(s_);
    for (int32_t i = 0; i < p_; ++i) at(r, p_, i, i) -= psi[static_cast<size_t>(i)];
    std::vector<double> l;
    FactorMatrix z;
    if (!factorlinear::symmetricEigen(r, p_, true, l, z)) return NA;
    for (int32_t j = 0; j < k_; ++j)
      if (!(l[static_cast<size_t>(j)] >= 0.0)) return NA;
    double f = 0;
    gradient.assign(static_cast<size_t>(p_), 0.0);
    // Eigenvalue u falls by z_iu^2 per unit of psi_i, which gives each term -x z_iu^2. With p = 2,
    // k = 1, a trailing eigenvalue of -0.1 and squared vector elements of 0.5, f is 0.005 and both
    // gradient elements are 0.05. With k = p nothing trails and f is 0.
    for (int32_t u = k_; u < p_; ++u) {
      const double x = l[static_cast<size_t>(u)];
      f += 0.5 * x * x;
      for (int32_t i = 0; i < p_; ++i)
        gradient[static_cast<size_t>(i)] -= x * at(z, p_, i, u) * at(z, p_, i, u);
    }
    return f;
  }
  bool discrepancyHessian(const std::vector<double>& psi, std::vector<double>& gradient,
                          std::vector<double>& hessian) override {
    if (!std::isfinite(discrepancy(psi, gradient))) return false;
    // These functions go straight to discrepancy and not through expand, so the differencing
    // covers all p coordinates, held ones included, and is not stopped at the bounds. hessian()
    // picks out the free rows and columns afterwards.
    const DifferencedFunction f = [this](std::span<const double> x) {
      std::vector<double> g;
      return discrepancy(std::vector<double>(x.begin(), x.end()), g);
    };
    const DifferencedGradient g = [this](std::span<const double> x, std::vector<double>& out) {
      return std::isfinite(discrepancy(std::vector<double>(x.begin(), x.end()), out));
    };
    std::vector<double> rows;
    if (!hessianOfGradient(f, g, psi, rows)) return false;
    hessian = rows;  // symmetric: row-major and column-major agree
    return true;
  }

 private:
  const FactorMatrix& s_;
  int32_t p_, k_;
};

constexpr const char* kFailureLine = "Failure to improve Objective";

FactorClosing closeWith(FactorDiscrepancyProblem& problem, double tolerance, int32_t iterations) {
  OptimizationSettings settings;
  settings.tolerance = tolerance;
  settings.label = "Objective";
  LikelihoodIteration engine(problem, settings);
  std::vector<double> x = problem.freePart();
  double value = problem.objective(x);
  FactorClosing closing;
  // The starting coordinates lie strictly inside their bounds, so NA here means that the
  // discrepancy itself could not be computed. x is then untouched and setPoint leaves the point as
  // it was.
  if (isNA(value)) {
    closing.result = optresult::kFailureToImprove;
    problem.lines().push_back(closingLine(kFailureLine, iterations));
  } else {
    closing.result = engine.closeIterations(x, value, iterations);
  }
  problem.setPoint(x);
  closing.lines = std::move(problem.lines());
  return closing;
}

}  // namespace

// Gives the same code and line as closeWith does for a start it cannot evaluate, without needing a
// problem object.
FactorClosing factorClosingFailure(int32_t iterations) {
  return FactorClosing{optresult::kFailureToImprove, {closingLine(kFailureLine, iterations)}};
}

FactorClosing closeNewtonFactorEstimate(std::vector<double>& theta, const std::vector<double>& lower,
                                        const std::vector<double>& upper, const FactorMatrix& m, int32_t p,
                                        int32_t k, int32_t method, double tolerance, int32_t iterations) {
  NewtonDiscrepancy problem(theta, lower, upper, m, p, k, method);
  FactorClosing closing = closeWith(problem, tolerance, iterations);
  theta = problem.point();
  return closing;
}

FactorClosing closeIteratedPrincipalFactors(std::vector<double>& psi, const FactorMatrix& s, int32_t p,
                                            int32_t k, bool negativeAllowed, bool zerosHeld, double tolerance,
                                            int32_t iterations) {
  const double unbounded = std::numeric_limits<double>::infinity();
  // With a lower bound of 0 a zero uniqueness is already on its bound and held. With minus
  // infinity it would be free to move, and the zerosHeld loop below is what pins it.
  std::vector<double> lower(static_cast<size_t>(p), negativeAllowed ? -unbounded : 0.0);
  std::vector<double> upper(static_cast<size_t>(p), unbounded);
  // A zero the iteration set stays: the bound is the point itself.
  if (zerosHeld)
    for (size_t i = 0; i < psi.size(); ++i)
      if (psi[i] == 0.0) lower[i] = upper[i] = 0.0;
  PrincipalFactorDiscrepancy problem(psi, lower, upper, s, p, k);
  FactorClosing closing = closeWith(problem, tolerance, iterations);
  psi = problem.point();
  return closing;
}

}  // namespace tamrix
