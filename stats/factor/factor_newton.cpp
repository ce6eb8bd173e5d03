// ML, GLS and ULS: the discrepancy, its gradient and Hessian over the
// log-uniquenesses, and the Newton iteration that minimises it. For fixed
// uniquenesses the best loadings follow from one eigen decomposition, so
// only the p uniquenesses are iterated.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "matrix/factorisations/dense_inverses.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_closing.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_linear.h"
#include "stats/optimization/likelihood_iteration.h"

namespace tamrix {

using factorlinear::at;

namespace {

// ln(2^-52): no uniqueness is driven below e^this.
const double kLogFloor = std::log(2.220446049250313e-16);
// Twice the floor e^kLogFloor, so a uniqueness held at the floor falls below it despite the
// rounding of log and exp, and is reported as exactly 0.
constexpr double kZeroUniqueness = 4.440892098500626e-16;

std::string tenDigits(double x) {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, "%.10g", x);
  return buffer;
}

// The symmetric matrix factored with diagonal pivoting: each step takes the
// largest remaining diagonal; a step whose pivot is not positive ends the
// factorisation there. rcond is the smallest over the largest pivot, 0 when
// the factorisation ended early.
struct PivotedCholesky {
  std::vector<int32_t> order;   // position -> original index
  std::vector<double> pivots;   // the updated diagonal taken at each step
  FactorMatrix factor;          // lower factor by position
  // Completed steps; when fewer than p, just the first `factored` columns of factor are finished
  // and the remaining block still holds the partly updated matrix.
  int32_t factored = 0;
  double rcond = 0;
};

// For the matrix with diagonal 4, 9 and 2 off it, order becomes 1, 0, the pivots 9 and 4 - 4 / 9 =
// 3.56, and rcond about 0.395.
PivotedCholesky pivotedCholesky(const FactorMatrix& h, int32_t p) {
  PivotedCholesky c;
  c.order.resize(static_cast<size_t>(p));
  std::iota(c.order.begin(), c.order.end(), 0);
  c.pivots.assign(static_cast<size_t>(p), 0.0);
  FactorMatrix a(h);  // permuted in place
  for (int32_t t = 0; t < p; ++t) {
    int32_t best = t;
    // The comparison is strict, so among equal diagonals the lowest position wins and the order is
    // reproducible.
    for (int32_t i = t + 1; i < p; ++i)
      if (at(a, p, i, i) > at(a, p, best, best)) best = i;
    if (best != t) {
      // Whole rows and columns are swapped, so the factor rows already computed in columns before
      // t move along with their variable.
      for (int32_t j = 0; j < p; ++j) std::swap(at(a, p, t, j), at(a, p, best, j));
      for (int32_t i = 0; i < p; ++i) std::swap(at(a, p, i, t), at(a, p, i, best));
      std::swap(c.order[static_cast<size_t>(t)], c.order[static_cast<size_t>(best)]);
    }
    const double d = at(a, p, t, t);
    c.pivots[static_cast<size_t>(t)] = d;
    // The negated test also catches a NaN pivot. The pivot is stored before the break, so the
    // failing value stays visible in pivots while later ones keep their 0.
    if (!(d > 0.0)) break;
    const double root = std::sqrt(d);
    at(a, p, t, t) = root;
    for (int32_t i = t + 1; i < p; ++i) at(a, p, i, t) /= root;
    // The update is mirrored into the upper triangle because a later swap exchanges full rows and
    // columns and needs both halves current.
    for (int32_t j = t + 1; j < p; ++j)
      for (int32_t i = j; i < p; ++i) {
        at(a, p, i, j) -= at(a, p, i, t) * at(a, p, j, t);
        at(a, p, j, i) = at(a, p, i, j);
      }
    c.factored = t + 1;
  }
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < j; ++i) at(a, p, i, j) = 0.0;
  c.factor = std::move(a);
  if (c.factored == p && p > 0) {
    const auto [lo, hi] = std::minmax_element(c.pivots.begin(), c.pivots.end());
    c.rcond = *lo / *hi;
  }
  return c;
}

}  // namespace

// Evaluates the discrepancy at psi = e^theta. Here m is S for ULS and S^-1 for ML and GLS, and w
// and z are left filled because the caller builds the loadings from them. Without exact, h is an
// approximation that is positive semidefinite; with it, h holds the second derivatives. A failed
// decomposition returns NA with g and h zero.
double factorObjectiveDerivatives(int32_t method, const std::vector<double>& theta, const FactorMatrix& m, int32_t p,
                                  int32_t k, bool exact, std::vector<double>& g, FactorMatrix& h,
                                  std::vector<double>& w, FactorMatrix& z) {
  std::vector<double> psi(static_cast<size_t>(p)), root(static_cast<size_t>(p));
  for (int32_t i = 0; i < p; ++i) {
    psi[static_cast<size_t>(i)] = std::exp(theta[static_cast<size_t>(i)]);
    root[static_cast<size_t>(i)] = std::sqrt(psi[static_cast<size_t>(i)]);
  }
  const bool uls = method == factormethod::kULS;
  FactorMatrix a(m);
  // ULS decomposes S - Psi, the other methods Psi^1/2 S^-1 Psi^1/2. The factors belong to the
  // largest eigenvalues of the first but the smallest of the second, hence the descending flag: in
  // both cases columns 0 to k - 1 are the factors and k to p - 1 the residual part.
  if (uls) {
    for (int32_t i = 0; i < p; ++i) at(a, p, i, i) -= psi[static_cast<size_t>(i)];
  } else {
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = 0; i < p; ++i) at(a, p, i, j) *= root[static_cast<size_t>(i)] * root[static_cast<size_t>(j)];
  }
  g.assign(static_cast<size_t>(p), 0.0);
  h.assign(static_cast<size_t>(p) * p, 0.0);
  if (!factorlinear::symmetricEigen(a, p, uls, w, z)) return NA;
  double f = 0;
  // Residual eigenvalues of 1 cost nothing under ML and GLS, those of 0 nothing under ULS. For x =
  // 0.5, ML adds -0.693 + 2 - 1 = 0.307 and GLS 0.125.
  for (int32_t u = k; u < p; ++u) {
    const double x = w[static_cast<size_t>(u)];
    if (method == factormethod::kML) f += std::log(x) + 1.0 / x - 1.0;
    if (method == factormethod::kGLS) f += 0.5 * (x - 1.0) * (x - 1.0);
    if (uls) f += 0.5 * x * x;
  }
  // The derivative is with respect to theta, not psi. An eigenvalue moves by x z_iu^2 per unit of
  // theta_i under ML and GLS, and by -psi_i z_iu^2 under ULS, which is where the sign and the
  // factor psi_i come from.
  for (int32_t i = 0; i < p; ++i) {
    double sum = 0;
    for (int32_t u = k; u < p; ++u) {
      const double x = w[static_cast<size_t>(u)], zz = at(z, p, i, u) * at(z, p, i, u);
      if (method == factormethod::kML) sum += (1.0 - 1.0 / x) * zz;
      if (method == factormethod::kGLS) sum += x * (x - 1.0) * zz;
      if (uls) sum += x * zz;
    }
    g[static_cast<size_t>(i)] = uls ? -psi[static_cast<size_t>(i)] * sum : sum;
  }
  // q is an element of the projector on the residual eigenvectors. Squaring it element by element
  // keeps the matrix positive semidefinite, so the approximate Hessian is usable far from the
  // minimum.
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < p; ++i) {
      double q = 0;
      for (int32_t u = k; u < p; ++u) q += at(z, p, i, u) * at(z, p, j, u);
      double value = q * q;
      if (uls) value *= psi[static_cast<size_t>(i)] * psi[static_cast<size_t>(j)];
      at(h, p, i, j) = value;
    }
  if (!exact) return f;
  for (int32_t j = 0; j < p; ++j)
    for (int32_t i = 0; i < p; ++i) {
      double c = 0;
      // Each term couples a residual eigenvector u with a factor eigenvector n, which is how the
      // eigenvectors turn as theta moves. The weights divide by wm - wn, so they need a gap
      // between the two groups of eigenvalues; with k = 0 the sum is empty.
      for (int32_t u = k; u < p; ++u)
        for (int32_t n = 0; n < k; ++n) {
          const double wm = w[static_cast<size_t>(u)], wn = w[static_cast<size_t>(n)];
          double weight = 0;
          if (method == factormethod::kML) weight = (wm + wn - 2.0) / (wm - wn);
          if (method == factormethod::kGLS) weight = wm * wn * (wm + wn - 2.0) / (wm - wn);
          if (uls) weight = (wm + wn) / (wm - wn);
          c += at(z, p, i, u) * at(z, p, j, u) * at(z, p, i, n) * at(z, p, j, n) * weight;
        }
      double value = 0;
      if (method == factormethod::kML) {
        value = c;
        if (i == j)
          for (int32_t u = k; u < p; ++u) value += at(z, p, i, u) * at(z, p, i, u) / w[static_cast<size_t>(u)];
      } else if (method == factormethod::kGLS) {
        double s = 0;
        for (int32_t u = k; u < p; ++u) s += w[static_cast<size_t>(u)] * at(z, p, i, u) * at(z, p, j, u);
        value = c + root[static_cast<size_t>(i)] * root[static_cast<size_t>(j)] * at(m, p, i, j) * s;
        if (i == j) value += g[static_cast<size_t>(i)];
      } else {
        const double pi = psi[static_cast<size_t>(i)];
        value = pi * psi[static_cast<size_t>(j)] * c;
        if (i == j) {
          double s = 0;
          for (int32_t u = k; u < p; ++u) s += (pi - w[static_cast<size_t>(u)] / 2.0) * at(z, p, i, u) * at(z, p, i, u);
          value += pi * s + g[static_cast<size_t>(i)] / 2.0;
        }
      }
      at(h, p, i, j) = value;
    }
  return f;
}

// Returns 0 when the user broke off, 1 when the closing result is converged or not unique, and 2
// otherwise. The outputs are filled in each case. On entry psi holds the starting uniquenesses; s
// is needed for the variances even when the iteration works on the inverse.
int32_t newtonFactorEstimate(std::vector<double>& psi, FactorMatrix& loadings, const FactorMatrix& s,
                             const FactorMatrix& inverse, int32_t p, int32_t k, int32_t method, bool rescale,
                             double tolerance, int32_t maxIterations, double& objective, double& gradientNorm,
                             int32_t& iterations, std::vector<double>* scale,
                             std::vector<std::string>* closingLines) {
  const char* name = method == factormethod::kML ? "ML" : method == factormethod::kGLS ? "GLS" : "ULS";
  ui::setStatusText(std::string("Performing ") + name + " estimation...", false);
  const bool uls = method == factormethod::kULS;
  const FactorMatrix& m = uls ? s : inverse;
  std::vector<double> variances(static_cast<size_t>(p)), theta(static_cast<size_t>(p));
  for (int32_t i = 0; i < p; ++i) {
    variances[static_cast<size_t>(i)] = at(s, p, i, i);
    // The start is raised to at least 0.001, so a zero or negative starting uniqueness still has a
    // finite logarithm.
    theta[static_cast<size_t>(i)] = std::log(std::max(psi[static_cast<size_t>(i)], 0.001));
  }
  double f = 1.7976931348623157e308;
  int32_t updates = 0;
  bool exact = false;
  int32_t result = 1;
  std::vector<double> lower(static_cast<size_t>(p), kLogFloor), upper(static_cast<size_t>(p));
  // A uniqueness may not exceed its observed variance. The outer max keeps upper from falling
  // below lower for a tiny or zero variance, as std::clamp requires.
  for (int32_t i = 0; i < p; ++i) upper[static_cast<size_t>(i)] = std::max(kLogFloor, std::log(variances[static_cast<size_t>(i)]));
  FactorClosing closing;
  int32_t restarts = 0;
  std::vector<double> g, w, step(static_cast<size_t>(p));
  FactorMatrix h, z;
  double gNorm = NA;
  for (;;) {
    f = factorObjectiveDerivatives(method, theta, m, p, k, exact, g, h, w, z);
    ui::setStatusText("Iteration " + std::to_string(updates + 1) + "   Objective =" + tenDigits(f), false);
    gNorm = 0;
    for (const double x : g) gNorm += x * x;
    gNorm = std::sqrt(gNorm);
    const PivotedCholesky c = pivotedCholesky(h, p);
    // An exact Hessian that is not positive definite could point uphill, so the same theta is
    // evaluated again with the approximate one. No update is counted, and since exact is now false
    // this cannot repeat within the pass.
    if (!(c.rcond > 0.0) && exact) {
      exact = false;
      continue;
    }
    int32_t rank = 0;
    const double first = p > 0 ? c.pivots[0] : 0.0;
    // Keeps the leading pivots that are at least a millionth of the first: pivots 1, 1e-3 and 1e-8
    // give rank 2. Directions beyond the rank are too weakly determined to solve for.
    if (first > 0)
      while (rank < c.factored && c.pivots[static_cast<size_t>(rank)] >= 1e-6 * std::abs(first)) ++rank;
    std::vector<double> x(static_cast<size_t>(p));
    for (int32_t t = 0; t < p; ++t) x[static_cast<size_t>(t)] = g[static_cast<size_t>(c.order[static_cast<size_t>(t)])];
    // Forward and back substitution over the leading rank x rank block.
    std::vector<double> leading(static_cast<size_t>(rank) * rank);
    // The block is copied out because the factor has column stride p, while the solver is handed a
    // matrix of order rank.
    for (int32_t j = 0; j < rank; ++j)
      for (int32_t i = 0; i < rank; ++i) leading[static_cast<size_t>(j) * rank + i] = at(c.factor, p, i, j);
    solveWithLowerFactor(leading.data(), rank, x.data(), 1, false);
    solveWithLowerFactor(leading.data(), rank, x.data(), 1, true);
    double stepNorm = 0;
    for (int32_t t = 0; t < rank; ++t) stepNorm += x[static_cast<size_t>(t)] * x[static_cast<size_t>(t)];
    stepNorm = std::sqrt(stepNorm);
    // The coordinates beyond the rank take a gradient step scaled by their own diagonal of h, or
    // the plain gradient when that is 0. They come after stepNorm, so they do not enter it unless
    // it is recomputed below.
    for (int32_t t = rank; t < p; ++t) {
      const int32_t original = c.order[static_cast<size_t>(t)];
      const double d = std::abs(at(h, p, original, original));
      if (d != 0.0) x[static_cast<size_t>(t)] /= d;
    }
    // The minus sign makes this a descent step, and order carries each entry from its pivot
    // position back to its variable.
    for (int32_t t = 0; t < p; ++t) step[static_cast<size_t>(c.order[static_cast<size_t>(t)])] = -x[static_cast<size_t>(t)];
    // A uniqueness that its step would take past its bound (a Heywood case)
    // stays there, and neither its step nor its gradient is left to count:
    // the rule measures the others.
    double stopGradient = gNorm;
    {
      bool held = false;
      double freeStep = 0, freeGradient = 0;
      for (size_t i = 0; i < static_cast<size_t>(p); ++i) {
        if ((theta[i] <= lower[i] && step[i] < 0) || (theta[i] >= upper[i] && step[i] > 0)) {
          held = true;
        } else {
          freeStep += step[i] * step[i];
          freeGradient += g[i] * g[i];
        }
      }
      // With a variable held, both norms are rebuilt from the free ones, now including those
      // beyond the rank. If all are held both are 0, which any positive tolerance accepts.
      if (held) {
        stepNorm = std::sqrt(freeStep);
        stopGradient = std::sqrt(freeGradient);
      }
    }
    const bool stops = f == 0.0 || tolerance > stepNorm || tolerance > stopGradient;
    // A limit of 0 asks for the start itself: no update, no closing steps;
    // only an exact fit there is the minimum.
    if (updates >= maxIterations && (!stops || maxIterations <= 0)) {
      const bool exactFit = f == 0.0;
      closing.result = exactFit ? optresult::kConverged : optresult::kNotConverged;
      closing.lines = {closingLine(exactFit ? "Convergence achieved" : "Convergence not achieved", updates)};
      break;
    }
    if (stops) {
      // The rule above stops within the tolerance of the minimum, or at a
      // point that is none (an indefinite Hessian's step can be short): the
      // closing check finishes it or says so.
      closing = closeNewtonFactorEstimate(theta, lower, upper, m, p, k, method, tolerance, updates);
      if (threadErrorPending()) break;
      // A negative result sends the iteration on with the approximate Hessian, and updates keeps
      // counting. The restarts are limited so that the loop ends; after the last one the result is
      // replaced by a closing failure.
      if (closing.result < 0 && ++restarts <= kMostClosingRestarts) {
        exact = false;
        continue;
      }
      if (closing.result < 0) closing = factorClosingFailure(updates);
      // f, g, w and z must belong to the theta that is kept, since the loadings below are read
      // from w and z. The Hessian is no longer used, so the cheaper form will do.
      f = factorObjectiveDerivatives(method, theta, m, p, k, false, g, h, w, z);
      gNorm = 0;
      for (const double x : g) gNorm += x * x;
      gNorm = std::sqrt(gNorm);
      break;
    }
    // The check comes before theta changes, so after a break the uniquenesses still match the f, w
    // and z just computed.
    if (pumpMessagesAndCheckBreak() != 0) {
      result = 0;
      break;
    }
    // Theta is a logarithm, so a step norm of 0.1 means relative changes of roughly ten per cent
    // or less. From there the exact Hessian serves the next evaluation, until it proves not
    // positive definite.
    if (stepNorm < 0.1) exact = true;
    for (int32_t i = 0; i < p; ++i) {
      theta[static_cast<size_t>(i)] =
          std::clamp(theta[static_cast<size_t>(i)] + step[static_cast<size_t>(i)], lower[static_cast<size_t>(i)],
                     upper[static_cast<size_t>(i)]);
    }
    ++updates;
  }
  // An exact 0 matters below: it selects the way of computing the ML and GLS loadings.
  bool heywood = false;
  for (int32_t i = 0; i < p; ++i) {
    double v = std::exp(theta[static_cast<size_t>(i)]);
    if (v < kZeroUniqueness) {
      v = 0.0;
      heywood = true;
    }
    psi[static_cast<size_t>(i)] = v;
  }
  // Writes direction times sqrt(factor) into column j, with the sign that makes the direction's
  // sum non-negative, because an eigenvector's sign is arbitrary. A negative or NaN factor makes
  // the scale NA instead of taking its root, and a zero factor writes plain zeros.
  auto setColumn = [&](int32_t j, const std::vector<double>& direction, double factor) {
    double sum = 0;
    for (const double d : direction) sum += d;
    const double sign = sum < 0 ? -1.0 : 1.0;
    const double scaled = factor < 0 || std::isnan(factor) ? NA : std::sqrt(factor);
    for (int32_t i = 0; i < p; ++i)
      at(loadings, p, i, j) = scaled == 0.0 ? 0.0 : sign * scaled * direction[static_cast<size_t>(i)];
  };
  std::vector<double> direction(static_cast<size_t>(p));
  if (uls) {
    for (int32_t j = 0; j < k; ++j) {
      for (int32_t i = 0; i < p; ++i) direction[static_cast<size_t>(i)] = at(z, p, i, j);
      setColumn(j, direction, w[static_cast<size_t>(j)]);
    }
  } else if (!heywood) {
    // Here w_j is an eigenvalue of Psi^1/2 S^-1 Psi^1/2, so the smallest gives the strongest
    // factor: w_j = 0.2 yields 1 / 0.2 - 1 = 4 and a scale of 2. An eigenvalue above 1 leaves no
    // real loading and its column becomes NA.
    for (int32_t j = 0; j < k; ++j) {
      for (int32_t i = 0; i < p; ++i) direction[static_cast<size_t>(i)] = std::sqrt(psi[static_cast<size_t>(i)]) * at(z, p, i, j);
      setColumn(j, direction, 1.0 / w[static_cast<size_t>(j)] - 1.0);
    }
  } else {
    // S^-1 = R R'; B = I - R' Psi R; L_j = (R')^-1 e_j sqrt(t_j).
    FactorMatrix r;
    (void)factorlinear::choleskyLower(inverse, p, r);
    // With a zero uniqueness the matrix above is singular and 1 / w_j has no finite value. This
    // form never divides by an eigenvalue or by psi; a zero uniqueness just drops out of the sum.
    FactorMatrix b(static_cast<size_t>(p) * p);
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = 0; i < p; ++i) {
        double sum = 0;
        for (int32_t q = 0; q < p; ++q) sum += at(r, p, q, i) * psi[static_cast<size_t>(q)] * at(r, p, q, j);
        at(b, p, i, j) = (i == j ? 1.0 : 0.0) - sum;
      }
    // The eigenvalues of B are 1 less those of R' Psi R, so descending order again puts the
    // strongest factors first.
    std::vector<double> t;
    FactorMatrix e;
    (void)factorlinear::symmetricEigen(b, p, true, t, e);
    for (int32_t j = 0; j < k; ++j) {
      // R' x = e_j.
      for (int32_t i = 0; i < p; ++i) direction[static_cast<size_t>(i)] = at(e, p, i, j);
      solveWithLowerFactor(r.data(), p, direction.data(), 1, true);
      setColumn(j, direction, t[static_cast<size_t>(j)]);
    }
  }
  // The scales start at 1, so a caller that asked for no rescaling still reads neutral factors.
  if (scale != nullptr) std::fill(scale->begin(), scale->end(), 1.0);
  // Rescaling precedes the ordering and reflection, which therefore act on the loadings as they
  // are returned.
  if (rescale) rescaleToVariances(loadings, psi, variances, p, k, scale);
  orderAndReflectFactors(loadings, p, k);
  iterations = updates;
  objective = f;
  gradientNorm = gNorm;
  if (closingLines != nullptr) *closingLines = std::move(closing.lines);
  // A result of 0 from a break is left alone, whatever closing holds. Moving the lines out above
  // does not disturb closing.result.
  if (result == 1 && closing.result != optresult::kConverged && closing.result != optresult::kNotUnique) result = 2;
  return result;
}

}  // namespace tamrix
