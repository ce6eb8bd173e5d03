// The numerics of factor estimation, checked against closed forms and second
// methods: matrices of exact factor form recovered by every method, the ML
// solution of a sample matrix against the EM algorithm, the objectives
// against their direct matrix formulas and the gradients against finite
// differences; the priors, the rules on matrices of known eigenvalues, the
// Heywood handling and parallel analysis against draws recomputed here.

#include "runtime/error_codes.h"
#include "stats/factor/factor_estimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/thread_error.h"
#include "stats/factor/factor_linear.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

using factorlinear::at;
using M = FactorMatrix;

// Clears the thread's error on entry and again on scope exit. Several tests raise errors on
// purpose, and a failed ASSERT returns early; the destructor runs in both cases, so no pending
// error reaches the next test.
struct ErrorGuard {
  ErrorGuard() { threadErrorClear(); }
  ~ErrorGuard() { threadErrorClear(); }
};

// Sigma = L L' + Psi for p x k loadings given by rows.
M factorForm(const std::vector<std::vector<double>>& l, const std::vector<double>& psi) {
  // The number of factors is read from the first row, so l must not be empty, its rows must be
  // equally long and psi needs an entry for each row.
  const auto p = static_cast<int32_t>(l.size());
  M s(static_cast<size_t>(p) * p);
  for (int32_t i = 0; i < p; ++i)
    for (int32_t j = 0; j < p; ++j) {
      double v = 0;
      for (size_t m = 0; m < l[0].size(); ++m) v += l[i][m] * l[j][m];
      // Psi enters on the diagonal only. With kLoadings, variables 0 and 1 get 0.8 x 0.7 + 0.1 x
      // 0.2 = 0.58, and variable 0 with itself 0.65 + 0.35 = 1.
      at(s, p, i, j) = v + (i == j ? psi[i] : 0.0);
    }
  return s;
}

// Two-factor correlation matrix of six variables; its uniquenesses.
const std::vector<std::vector<double>> kLoadings{{0.8, 0.1}, {0.7, 0.2}, {0.6, 0.3},
                                                 {0.2, 0.7}, {0.1, 0.8}, {0.3, 0.5}};
// Each uniqueness is what the two squared loadings leave of a variance of 1, which gives
// factorForm a unit diagonal. The first row gives 1 - 0.64 - 0.01 = 0.35; the whole vector is
// 0.35, 0.47, 0.55, 0.47, 0.35, 0.66.
std::vector<double> unitUniquenesses() {
  std::vector<double> psi;
  for (const auto& row : kLoadings) psi.push_back(1.0 - row[0] * row[0] - row[1] * row[1]);
  return psi;
}

// A fixed sample-like correlation matrix: the exact form disturbed.
M sampleMatrix() {
  M s = factorForm(kLoadings, unitUniquenesses());
  const double bumps[6][6] = {{0, .03, -.02, .01, 0, .02},   {0, 0, .04, -.03, .02, 0},
                              {0, 0, 0, .02, -.01, .03},     {0, 0, 0, 0, .03, -.02},
                              {0, 0, 0, 0, 0, .01},          {0, 0, 0, 0, 0, 0}};
  // The table holds the upper triangle only. Each bump is added on both sides of the diagonal to
  // keep the matrix symmetric, and the unit diagonal is left alone: entry (0, 1) goes from 0.58 to
  // 0.61.
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) {
      at(s, 6, i, j) += bumps[i][j];
      at(s, 6, j, i) += bumps[i][j];
    }
  return s;
}

// The same L L' + Psi as factorForm, but for loadings in the flat p x k layout that the estimation
// returns. The product does not change when the factors are rotated or change sign, so tests can
// compare it where the loadings themselves are not unique.
M fitted(const M& l, const std::vector<double>& psi, int32_t p, int32_t k) {
  M f(static_cast<size_t>(p) * p);
  for (int32_t i = 0; i < p; ++i)
    for (int32_t j = 0; j < p; ++j) {
      double v = 0;
      for (int32_t m = 0; m < k; ++m) v += at(l, p, i, m) * at(l, p, j, m);
      at(f, p, i, j) = v + (i == j ? psi[i] : 0.0);
    }
  return f;
}

// Determinant by Gaussian elimination with partial pivoting.
double determinant(M a, int32_t p) {
  // The matrix is taken by value because the elimination overwrites it. The determinant is the
  // product of the pivots, with one change of sign for each row swap.
  double det = 1;
  for (int32_t c = 0; c < p; ++c) {
    int32_t best = c;
    for (int32_t r = c + 1; r < p; ++r)
      if (std::abs(at(a, p, r, c)) > std::abs(at(a, p, best, c))) best = r;
    if (best != c) {
      for (int32_t j = 0; j < p; ++j) std::swap(at(a, p, c, j), at(a, p, best, j));
      det = -det;
    }
    det *= at(a, p, c, c);
    for (int32_t r = c + 1; r < p; ++r) {
      // The factor is stored before the row is changed, since the first step of the inner loop
      // already overwrites the entry in column c that it was computed from.
      const double f = at(a, p, r, c) / at(a, p, c, c);
      for (int32_t j = c; j < p; ++j) at(a, p, r, j) -= f * at(a, p, c, j);
    }
  }
  return det;
}

// For symmetric matrices only; the callers pass S, Sigma or the small k x k matrix of the EM step.
M inverseOf(const M& a, int32_t p) { return factorlinear::symmetricInverse(a, p); }

// Neither argument nor result has to be symmetric, which matters for S Sigma^-1. The result is
// summed in place and so has to start at zero.
M product(const M& a, const M& b, int32_t p) {
  M c(static_cast<size_t>(p) * p, 0.0);
  for (int32_t i = 0; i < p; ++i)
    for (int32_t j = 0; j < p; ++j)
      for (int32_t m = 0; m < p; ++m) at(c, p, i, j) += at(a, p, i, m) * at(b, p, m, j);
  return c;
}

// The discrepancies written directly in Sigma.
double directObjective(int32_t method, const M& s, const M& sigma, int32_t p) {
  // log|Sigma| + tr(S Sigma^-1) - log|S| - p. At Sigma = S the trace is p and the logarithms
  // cancel, so a perfect fit gives 0. Both determinants must be positive.
  if (method == factormethod::kML) {
    const M si = inverseOf(sigma, p);
    const M ss = product(s, si, p);
    double trace = 0;
    for (int32_t i = 0; i < p; ++i) trace += at(ss, p, i, i);
    return std::log(determinant(sigma, p)) + trace - std::log(determinant(s, p)) - p;
  }
  // Half the trace of (S^-1 Sigma - I) squared, again 0 when Sigma equals S.
  if (method == factormethod::kGLS) {
    M e = product(inverseOf(s, p), sigma, p);
    for (int32_t i = 0; i < p; ++i) at(e, p, i, i) -= 1.0;
    const M e2 = product(e, e, p);
    double trace = 0;
    for (int32_t i = 0; i < p; ++i) trace += at(e2, p, i, i);
    return 0.5 * trace;
  }
  // The remaining method is ULS, for which the library's own ulsDiscrepancy is the reference, not
  // a formula written out here.
  return ulsDiscrepancy(s, sigma, p);
}

// The EM algorithm for the ML factor model (a second method).
void emFactorAnalysis(const M& s, int32_t p, int32_t k, M& l, std::vector<double>& psi) {
  l.assign(static_cast<size_t>(p) * k, 0.5);
  psi.assign(static_cast<size_t>(p), 0.5);
  // The number of passes is fixed; there is no convergence test and no early exit.
  for (int32_t it = 0; it < 20000; ++it) {
    // beta = L' Sigma^-1 (k x p), then L = S beta' (beta S beta' + I - beta L)^-1.
    M sigma(static_cast<size_t>(p) * p);
    for (int32_t i = 0; i < p; ++i)
      for (int32_t j = 0; j < p; ++j) {
        double v = 0;
        for (int32_t m = 0; m < k; ++m) v += l[i + m * p] * l[j + m * p];
        at(sigma, p, i, j) = v + (i == j ? psi[i] : 0.0);
      }
    const M si = inverseOf(sigma, p);
    // Beta is stored with the factor index running fastest, while l, sb and next have the variable
    // index running fastest. Mixing up the two layouts would still stay inside the arrays and give
    // wrong numbers without a crash.
    std::vector<double> beta(static_cast<size_t>(k) * p, 0.0);  // beta[m + k i]
    for (int32_t m = 0; m < k; ++m)
      for (int32_t j = 0; j < p; ++j)
        for (int32_t i = 0; i < p; ++i) beta[m + k * j] += l[i + m * p] * at(si, p, i, j);
    std::vector<double> sb(static_cast<size_t>(p) * k, 0.0);  // S beta', p x k
    for (int32_t i = 0; i < p; ++i)
      for (int32_t m = 0; m < k; ++m)
        for (int32_t j = 0; j < p; ++j) sb[i + m * p] += at(s, p, i, j) * beta[m + k * j];
    // Beta L equals L' Sigma^-1 L, so this k x k matrix is symmetric and inverseOf may be used on
    // it.
    std::vector<double> c(static_cast<size_t>(k) * k, 0.0);  // beta S beta' + I - beta L
    for (int32_t a = 0; a < k; ++a)
      for (int32_t b = 0; b < k; ++b) {
        double v = a == b ? 1.0 : 0.0;
        for (int32_t i = 0; i < p; ++i) v += beta[a + k * i] * sb[i + b * p] - beta[a + k * i] * l[i + b * p];
        c[a + b * k] = v;
      }
    const M ci = inverseOf(c, k);
    std::vector<double> next(static_cast<size_t>(p) * k, 0.0);
    for (int32_t i = 0; i < p; ++i)
      for (int32_t b = 0; b < k; ++b)
        for (int32_t a = 0; a < k; ++a) next[i + b * p] += sb[i + a * p] * ci[a + b * k];
    // Psi is the diagonal of S - L beta S with the new loadings, so it can only be computed once
    // next is complete. Since S is symmetric, sb already holds the transpose of beta S.
    for (int32_t i = 0; i < p; ++i) {
      double v = at(s, p, i, i);
      for (int32_t m = 0; m < k; ++m) v -= next[i + m * p] * sb[i + m * p];
      psi[i] = v;
    }
    // The old loadings are replaced last, because beta and c of this pass are both built from
    // them.
    l = next;
  }
}

// What one estimation returned. The start values -9 for the code and -1 for the iterations are not
// results that an equality check below expects, and an objective left at NA cannot pass for a
// number.
struct FitRun {
  std::vector<double> psi;
  M loadings;
  double objective = NA;
  int32_t iterations = -1;
  int32_t code = -9;
};

// Runs one complete estimation: build the work object for 200 observations, set the priors,
// estimate, then copy out the results. The defaults are a tight tolerance, 500 iterations and
// Heywood rule 0.
FitRun estimateWith(const M& s, int32_t p, int32_t k, int32_t method, int32_t prior = 0, double tol = 1e-12,
                 int32_t maxit = 500, int32_t heywood = 0) {
  FactorEstimationWork work(s, p, 200, {});
  work.setFullCommunalityPriors(method);
  // PACE and principal components keep what the call above has set up. The other methods get the
  // chosen prior rule; the 0.5 is its parameter, which rule 0, the default, does not need, as the
  // prior tests pass NA there.
  if (method != factormethod::kPACE && method != factormethod::kPC) work.setPriors(prior, 0.5);
  FitRun r;
  double gradient = NA;
  std::vector<double> scale(static_cast<size_t>(p), NA);
  r.code = work.estimate(k, method, false, heywood, tol, maxit, r.objective, gradient, r.iterations, &scale);
  r.psi = work.uniquenesses();
  r.loadings = work.loadings();
  return r;
}

TEST(FactorMethods, ExactFactorFormIsRecoveredByEveryIterativeMethod) {
  ErrorGuard guard;
  const M s = factorForm(kLoadings, unitUniquenesses());
  const std::vector<double> psi = unitUniquenesses();
  // Sigma can equal S here, so the four discrepancies share the same minimum of 0 and must lead to
  // the same uniquenesses.
  for (const int32_t method : {factormethod::kML, factormethod::kGLS, factormethod::kULS, factormethod::kIPF}) {
    SCOPED_TRACE(method);
    const FitRun r = estimateWith(s, 6, 2, method, 0, 1e-12, 500);
    ASSERT_EQ(r.code, 0);
    ASSERT_FALSE(threadErrorPending());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.psi[i], psi[i], 1e-6);
    // The loadings are fixed only up to rotation, so the reproduced matrix is compared and not L
    // itself.
    const M f = fitted(r.loadings, r.psi, 6, 2);
    for (size_t e = 0; e < f.size(); ++e) EXPECT_NEAR(f[e], s[e], 1e-6);
    EXPECT_NEAR(r.objective, 0.0, 1e-10);
  }
}

TEST(FactorMethods, MaximumLikelihoodAgreesWithTheEmAlgorithm) {
  ErrorGuard guard;
  const M s = sampleMatrix();
  // Two factors on six variables leave ((6 - 2)^2 - (6 + 2)) / 2 = 4 degrees of freedom, so the
  // disturbed matrix is not simply reproduced and the two methods have to agree on a real
  // compromise.
  const FitRun r = estimateWith(s, 6, 2, factormethod::kML);
  ASSERT_EQ(r.code, 0);
  M emLoadings;
  std::vector<double> emPsi;
  emFactorAnalysis(s, 6, 2, emLoadings, emPsi);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.psi[i], emPsi[i], 1e-6) << i;
  // Loadings agree up to rotation: compare the common parts L L'.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double ours = 0, em = 0;
      for (int m = 0; m < 2; ++m) {
        ours += at(r.loadings, 6, i, m) * at(r.loadings, 6, j, m);
        em += emLoadings[i + m * 6] * emLoadings[j + m * 6];
      }
      EXPECT_NEAR(ours, em, 1e-6);
    }
  // ML fits the observed variances exactly.
  const M f = fitted(r.loadings, r.psi, 6, 2);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(at(f, 6, i, i), at(s, 6, i, i), 1e-8);
}

TEST(FactorMethods, ObjectivesEqualTheirDirectFormulasAndAreStationary) {
  ErrorGuard guard;
  const M s = sampleMatrix();
  for (const int32_t method : {factormethod::kML, factormethod::kGLS, factormethod::kULS}) {
    SCOPED_TRACE(method);
    const FitRun r = estimateWith(s, 6, 2, method);
    ASSERT_EQ(r.code, 0);
    const M sigma = fitted(r.loadings, r.psi, 6, 2);
    EXPECT_NEAR(r.objective, directObjective(method, s, sigma, 6), 1e-9);
    // The misfit must be clearly above 0, otherwise the comparison before it could pass by setting
    // one zero against another.
    EXPECT_GT(r.objective, 1e-6);
    // No uniqueness can be moved to lower the direct objective.
    for (int i = 0; i < 6; ++i) {
      std::vector<double> theta(6);
      // The objective is a function of the logarithms of the uniquenesses, so these must be
      // positive at the solution.
      for (int q = 0; q < 6; ++q) theta[q] = std::log(r.psi[q]);
      // ULS works on S itself, ML and GLS on its inverse. The conditional yields a temporary
      // matrix, which the const reference keeps alive to the end of the loop body.
      const M& m = method == factormethod::kULS ? s : inverseOf(s, 6);
      std::vector<double> g, w;
      M h, z;
      const double step = 1e-5;
      theta[i] += step;
      const double up = factorObjectiveDerivatives(method, theta, m, 6, 2, false, g, h, w, z);
      // Theta already stands one step above the solution, so taking off two steps puts it one step
      // below. The central difference of the two values estimates the slope, which must vanish at
      // a minimum.
      theta[i] -= 2 * step;
      const double down = factorObjectiveDerivatives(method, theta, m, 6, 2, false, g, h, w, z);
      EXPECT_NEAR((up - down) / (2 * step), 0.0, 1e-6) << i;
    }
  }
}

TEST(FactorMethods, GradientsAndExactHessiansMatchFiniteDifferences) {
  ErrorGuard guard;
  const M s = sampleMatrix();
  // A point away from the solution on purpose: at the minimum the gradient would be near 0 and an
  // error of scale in it could go unseen.
  const std::vector<double> theta0{std::log(0.30), std::log(0.45), std::log(0.50), std::log(0.40),
                                   std::log(0.35), std::log(0.60)};
  for (const int32_t method : {factormethod::kML, factormethod::kGLS, factormethod::kULS}) {
    SCOPED_TRACE(method);
    const M m = method == factormethod::kULS ? s : inverseOf(s, 6);
    std::vector<double> g, w, gUp, gDown;
    M h, z, scratch;
    (void)factorObjectiveDerivatives(method, theta0, m, 6, 2, true, g, h, w, z);
    const double step = 1e-6;
    for (int j = 0; j < 6; ++j) {
      std::vector<double> t = theta0;
      t[j] += step;
      // The shifted calls write their derivatives to gUp, gDown and scratch, so that g and h keep
      // the values from theta0 that are being checked.
      const double up = factorObjectiveDerivatives(method, t, m, 6, 2, true, gUp, scratch, w, z);
      t[j] -= 2 * step;
      const double down = factorObjectiveDerivatives(method, t, m, 6, 2, true, gDown, scratch, w, z);
      EXPECT_NEAR(g[j], (up - down) / (2 * step), 1e-6) << "gradient " << j;
      // Column j of the Hessian is the central difference of the gradient along theta j. The
      // tolerance is wider than for the gradient above.
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(at(h, 6, i, j), (gUp[i] - gDown[i]) / (2 * step), 1e-5) << i << "," << j;
    }
  }
}

TEST(FactorMethods, IteratedPrincipalFactorsConvergesToTheUlsSolution) {
  ErrorGuard guard;
  const M s = sampleMatrix();
  const FitRun uls = estimateWith(s, 6, 2, factormethod::kULS);
  // The tolerance of 1e-20 and the 20000 iterations push the principal factor iteration far beyond
  // the usual stop, close enough to its limit for a comparison to 1e-7. The return codes are not
  // looked at, only the numbers.
  const FitRun ipf = estimateWith(s, 6, 2, factormethod::kIPF, 0, 1e-20, 20000);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(uls.psi[i], ipf.psi[i], 1e-7);
  EXPECT_NEAR(uls.objective, ipf.objective, 1e-10);
}

// A correlation matrix Q diag(l) Q' with Q the normalised 4 x 4 Hadamard
// matrix: its diagonal is the mean eigenvalue.
M hadamardMatrix(const std::vector<double>& l) {
  // The columns have length 1 and are orthogonal, so the entries of l are exactly the eigenvalues.
  // Each squared entry is 0.25, so each diagonal element is the sum of l over 4; the lists used
  // below sum to 4 and give a unit diagonal.
  const double q[4][4] = {{.5, .5, .5, .5}, {.5, -.5, .5, -.5}, {.5, .5, -.5, -.5}, {.5, -.5, -.5, .5}};
  M s(16, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int m = 0; m < 4; ++m) at(s, 4, i, j) += q[i][m] * l[m] * q[j][m];
  return s;
}

TEST(FactorMethods, PrincipalComponentsAreScaledEigenvectors) {
  ErrorGuard guard;
  const M s = hadamardMatrix({2.5, 1.0, 0.3, 0.2});
  const FitRun r = estimateWith(s, 4, 2, factormethod::kPC);
  ASSERT_EQ(r.code, 0);
  // Column 1: sqrt(2.5) (.5, .5, .5, .5); column 2: sqrt(1) times a signed
  // Hadamard column (the sum-zero columns tie in sign; check magnitudes).
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(at(r.loadings, 4, i, 0), 0.5 * std::sqrt(2.5), 1e-12);
    EXPECT_NEAR(std::abs(at(r.loadings, 4, i, 1)), 0.5, 1e-12);
    // The two components explain 2.5 x 0.25 = 0.625 and 1 x 0.25 = 0.25 of each variance, which
    // leaves 0.125.
    EXPECT_NEAR(r.psi[i], 1.0 - 2.5 / 4 - 0.25, 1e-12);
  }
  EXPECT_NEAR(r.objective, ulsDiscrepancy(fitted(r.loadings, r.psi, 4, 2), s, 4), 1e-14);
}

TEST(FactorMethods, PaceRecoversAOneFactorMatrixByHand) {
  ErrorGuard guard;
  // psi_i = s_ii - s_ia s_ib / s_ab = 1 - l_i^2 exactly for one factor.
  const M s = factorForm({{0.9}, {0.8}, {0.7}, {0.6}}, {0.19, 0.36, 0.51, 0.64});
  std::vector<double> psi;
  // For the first variable with partners 1 and 2 the formula gives 1 - 0.72 x 0.63 / 0.56 = 1 -
  // 0.81 = 0.19.
  ASSERT_TRUE(paceUniquenesses(psi, s, 4, 1));
  const double expected[4] = {0.19, 0.36, 0.51, 0.64};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(psi[i], expected[i], 1e-12);
  const FitRun r = estimateWith(s, 4, 1, factormethod::kPACE);
  ASSERT_EQ(r.code, 0);
  const double l[4] = {0.9, 0.8, 0.7, 0.6};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(at(r.loadings, 4, i, 0), l[i], 1e-10);
  // A zero row leaves no usable pivot.
  M zero(16, 0.0);
  at(zero, 4, 0, 0) = 1;
  EXPECT_FALSE(paceUniquenesses(psi, zero, 4, 1));
}

TEST(FactorMethods, HeywoodCasesAreHandledByTheChosenRule) {
  ErrorGuard guard;
  // One exact factor needs l_1^2 = .8 x .8 / .5 = 1.28 > 1.
  M s{1, .8, .8, .8, 1, .5, .8, .5, 1};
  struct Case {
    int32_t heywood;
    int32_t code;
  };
  // Rule 0 lets the uniqueness go negative and reports code 2, rule 1 stops with code 3 while it
  // is still not negative, rule 2 holds it at 0 and reports success. For rule 3 only the success
  // code is checked.
  for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 0}, Case{3, 0}}) {
    SCOPED_TRACE(c.heywood);
    const FitRun r = estimateWith(s, 3, 1, factormethod::kIPF, 0, 1e-10, 200, c.heywood);
    EXPECT_EQ(r.code, c.code);
    if (c.heywood == 0) {
      EXPECT_LT(r.psi[0], 0.0);
    }
    if (c.heywood == 1) {
      EXPECT_GE(r.psi[0], 0.0);
    }
    if (c.heywood == 2) {
      EXPECT_NEAR(r.psi[0], 0.0, 1e-6);
    }
  }
  // ML drives the uniqueness to its floor: exactly 0, the variance fitted.
  const FitRun ml = estimateWith(s, 3, 1, factormethod::kML);
  ASSERT_EQ(ml.code, 0);
  // Exact equality is intended: a uniqueness at the floor is reported as 0 and not as a tiny
  // positive number. The squared loading then has to carry the whole variance of 1.
  EXPECT_EQ(ml.psi[0], 0.0);
  EXPECT_NEAR(at(ml.loadings, 3, 0, 0) * at(ml.loadings, 3, 0, 0), 1.0, 1e-8);
}

TEST(FactorMethods, NewtonEdgeCases) {
  ErrorGuard guard;
  const M s = sampleMatrix();
  // A limit of 0 iterations is accepted and must be reported as 0, which also shows that the count
  // was written.
  const FitRun none = estimateWith(s, 6, 2, factormethod::kML, 0, 1e-12, 0);
  EXPECT_EQ(none.iterations, 0);
  const FitRun exact = estimateWith(factorForm(kLoadings, unitUniquenesses()), 6, 2, factormethod::kULS, 0, 1e-12, 500);
  EXPECT_LT(exact.iterations, 50);
  // Under-identified: p = 5, k = 3 gives df = -2.
  const M s5 = hadamardMatrix({2, 1, .6, .4});
  // Borders the 4 x 4 correlation matrix with a fifth variable that is uncorrelated with the rest,
  // so the diagonal stays 1.
  M big(25, 0.0);
  for (int i = 0; i < 5; ++i) at(big, 5, i, i) = 1;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) at(big, 5, i, j) = at(s5, 4, i, j);
  for (const int32_t method : {factormethod::kML, factormethod::kIPF, factormethod::kPACE}) {
    threadErrorClear();
    (void)estimateWith(big, 5, 3, method);
    EXPECT_EQ(currentThreadErrorCode(), kFactorTooManyError) << method;
  }
  threadErrorClear();
  // Principal components are not bound by the degrees of freedom, so the same matrix and the same
  // three factors succeed.
  EXPECT_EQ(estimateWith(big, 5, 3, factormethod::kPC).code, 0);
}

TEST(FactorPriors, PriorsFollowTheirFormulas) {
  ErrorGuard guard;
  // SMC of a 2 x 2 correlation r is r^2: psi0 = 1 - r^2.
  FactorEstimationWork two({1, .6, .6, 1}, 2, 50, {});
  two.setPriors(0, NA);
  EXPECT_NEAR(two.priorUniquenesses()[0], 1 - .36, 1e-14);
  two.setPriors(1, NA);
  EXPECT_NEAR(two.priorCommunalities()[1], .6, 1e-14);
  const M cov{4, 1, -3, 1, 9, 2, -3, 2, 16};
  FactorEstimationWork work(cov, 3, 50, {});
  work.setPriors(1, NA);
  // Rule 1 takes the largest absolute covariance in the row as the communality. Row 2 holds -3 and
  // 2, so it is 3; a signed maximum would give 16 - 2 instead.
  EXPECT_DOUBLE_EQ(work.priorUniquenesses()[2], 16 - 3);
  // Under rule 3 the second argument is the share of the variance given to the communality: 0
  // leaves the uniqueness at the full 9, 1 brings it down to 0.
  work.setPriors(3, 0);
  EXPECT_DOUBLE_EQ(work.priorUniquenesses()[1], 9);
  work.setPriors(3, 1);
  EXPECT_DOUBLE_EQ(work.priorUniquenesses()[1], 0);
  // Both ends of the allowed range are used: 4 is the whole variance of the first variable and 0
  // the lower limit. The error cases below step just outside them.
  work.setUserUniquenesses({4, 0, 1});
  EXPECT_DOUBLE_EQ(work.priorCommunalities()[0], 0);

  struct Case {
    const char* what;
    int32_t code;
  };
  // Clears the error before the action, so the code found afterwards comes from this action and
  // not from an earlier case.
  auto expectError = [&](const Case& c, auto action) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    action();
    EXPECT_EQ(currentThreadErrorCode(), c.code);
  };
  expectError({"fraction above 1", kFactorFractionError}, [&] { work.setPriors(3, 1.5); });
  expectError({"fraction NA", kFactorFractionError}, [&] { work.setPriors(3, NA); });
  expectError({"vector too short", kFactorSizeMismatchError}, [&] { work.setUserUniquenesses({1, 1}); });
  expectError({"above the variance", kFactorOutOfRangeError}, [&] { work.setUserUniquenesses({4.0001, 1, 1}); });
  expectError({"negative", kFactorOutOfRangeError}, [&] { work.setUserUniquenesses({1, -1, 1}); });
  expectError({"PACE too many", kFactorTooManyError}, [&] { work.setPacePriors(2); });
  expectError({"missing value", kFactorMissingValueError}, [&] { FactorEstimationWork bad({1, NA, NA, 1}, 2, 9, {}); });
}

TEST(FactorPriors, PacePriorsAboveOneAreDividedByTheLargest) {
  ErrorGuard guard;
  const M cov = factorForm({{2}, {1.5}, {1}, {.5}}, {4, 2, 1, .5});
  FactorEstimationWork work(cov, 4, 50, {});
  work.setPacePriors(1);
  ASSERT_FALSE(threadErrorPending());
  // PACE finds 4, 2, 1 and 0.5 for this one-factor matrix. Divided by the largest they become 1,
  // 0.5, 0.25 and 0.125, and the first and last are checked.
  EXPECT_DOUBLE_EQ(work.priorUniquenesses()[0], 1.0);
  EXPECT_NEAR(work.priorUniquenesses()[3], 0.5 / 4, 1e-12);
}

TEST(FactorPriors, SingularMatrixUsesTheGeneralizedInverse) {
  ErrorGuard guard;
  // Variables 0 and 1 are identical, so the matrix has no inverse. The priors can still be formed
  // from the generalized inverse, but ML estimation must refuse with -1 and the near-singular
  // error.
  FactorEstimationWork work({1, 1, .5, 1, 1, .5, .5, .5, 1}, 3, 50, {});
  work.setPriors(0, NA);
  EXPECT_TRUE(work.generalizedInverse());
  double objective = 0, g = 0;
  int32_t it = 0;
  EXPECT_EQ(work.estimate(1, factormethod::kML, false, 0, 1e-8, 100, objective, g, it, nullptr), -1);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNearSingular);
}

TEST(FactorRules, CountsOnKnownEigenvalues) {
  ErrorGuard guard;
  FactorEstimationWork work(hadamardMatrix({2.5, 1.0, 0.3, 0.2}), 4, 100, {});
  ASSERT_TRUE(work.ready());
  struct Case {
    int32_t rule;
    double x;
    int32_t k;
  };
  // The eigenvalues 2.5, 1, 0.3 and 0.2 sum to 4. The first explains 0.625 of the variance and the
  // first two exactly 0.875, which already meets that fraction. The broken sticks for p = 4 are
  // about 0.521, 0.271, 0.146 and 0.063, and only 0.625 lies above its stick. A user's count is
  // cut to a whole number, limited to p, and NA gives 0.
  const Case cases[] = {
      {factorrule::kKaiser, NA, 2},        // mean 1.0, an equal eigenvalue counts
      {factorrule::kMinEigen, 0.29, 3},     {factorrule::kMinEigen, 0.31, 2},
      {factorrule::kVarFrac, 0.5, 1},      {factorrule::kVarFrac, 0.875, 2},
      {factorrule::kVarFrac, 1.0, 4},      {factorrule::kBrokenStick, NA, 1},
      {factorrule::kUser, 3.7, 3},         {factorrule::kUser, 100, 4},
      {factorrule::kUser, NA, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rule << " " << c.x);
    EXPECT_EQ(work.numberOfFactors(c.rule, c.x, false, 0, 0, 0, false), c.k);
  }
  // Fraction 1 reaches p even when rounding keeps the sum a hair below.
  EXPECT_EQ(countForVarianceFraction({0.1, 0.2, 0.3 + 1e-17}, 1.0), 3);
  EXPECT_EQ(countForVarianceFraction({1, 1, 1, 1, 1, 1, 1, 1}, 1.0), 8);
  // Broken stick counts every index above its stick, not only a leading run.
  EXPECT_EQ(brokenStick({0.3, 0.1, 0.35, 0.25}), 2);
}

TEST(FactorRules, MinimumAveragePartialOfTwoVariablesByHand) {
  ErrorGuard guard;
  // MAP_0 = r^2; removing the first component leaves a correlation of -1.
  FactorEstimationWork work({1, .4, .4, 1}, 2, 100, {});
  std::vector<double> map;
  EXPECT_EQ(minimumAveragePartial(work.observed(), 2, work.eigenvalues(), work.eigenvectors(), &map), 0);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_NEAR(map[0], 0.16, 1e-14);
  // Taking out the first component, with eigenvalue 1.4, leaves 1 - 0.7 = 0.3 on the diagonal and
  // 0.4 - 0.7 = -0.3 beside it. The partial correlation is -1 and its square 1, so the minimum
  // stays at 0 components.
  EXPECT_NEAR(map[1], 1.0, 1e-12);
  // One strong factor: MAP falls at m = 1.
  const M one = factorForm({{.8}, {.7}, {.75}, {.8}, {.7}}, {.36, .51, .4375, .36, .51});
  FactorEstimationWork strong(one, 5, 100, {});
  EXPECT_EQ(strong.numberOfFactors(factorrule::kMap, NA, false, 0, 0, 0, false), 1);
  EXPECT_TRUE(strong.inverseComputed());
}

TEST(FactorRules, StandardErrorScree) {
  // A straight tail from position 2 on: its standard error is 0.
  EXPECT_EQ(standardErrorScree({5, 2, 1.5, 1.0, 0.5}), 1);
  // No line fits within 1/p: p - 2.
  EXPECT_EQ(standardErrorScree({5, 1, 4, 0.1, 3}), 3);
  // Two values are too few for a tail with a standard error, and the count is 0; a single value
  // gives 0 as well, not the -1 of p - 2.
  EXPECT_EQ(standardErrorScree({2, 1}), 0);
  EXPECT_EQ(standardErrorScree({1}), 0);
}

TEST(FactorRules, QuantileOfVector) {
  std::vector<double> ten{3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  // The positions d noted here follow n x fraction + 0.5: 10 x 0.95 + 0.5 = 10, 5 x 0.95 + 0.5 =
  // 5.25 and 4 x 0.5 + 0.5 = 2.5. A position past the last value gives NaN; 2.5 falls midway
  // between the sorted 20 and 30.
  EXPECT_EQ(quantileOfVector(ten, 0.95), 9);  // d = 10: the largest
  std::vector<double> five{3, 1, 4, 1, 5};
  EXPECT_TRUE(std::isnan(quantileOfVector(five, 0.95)));  // d = 5.25 > 5
  std::vector<double> four{10, 40, 20, 30};
  EXPECT_DOUBLE_EQ(quantileOfVector(four, 0.5), 25);  // d = 2.5
}

TEST(FactorRules, ParallelAnalysisReplaysItsDraws) {
  ErrorGuard guard;
  M s = factorForm(kLoadings, unitUniquenesses());
  // Exactly unit diagonal: a correlation matrix simulates correlations.
  for (int i = 0; i < 6; ++i) at(s, 6, i, i) = 1.0;
  const int32_t n = 40, p = 6, reps = 7, seed = 5, kind = 1;
  FactorEstimationWork work(s, p, n, {});
  work.setPriors(0, NA);
  std::vector<double> reference;
  const int32_t k = work.numberOfFactors(factorrule::kParallelMean, NA, false, reps, kind, seed, true, &reference);
  ASSERT_FALSE(threadErrorPending());
  // Starts again from the same seed, so the count must repeat. The output for the reference
  // eigenvalues is optional and left out here.
  EXPECT_EQ(work.numberOfFactors(factorrule::kParallelMean, NA, false, reps, kind, seed, true), k);
  // The same draws, their correlation matrices formed here.
  std::unique_ptr<RndGen> g = createRndGen(kind);
  // Seeded once, before the replications: each one continues the stream where the last stopped.
  g->seed(seed);
  std::vector<double> mean(p, 0.0);
  for (int r = 0; r < reps; ++r) {
    std::vector<std::vector<double>> x(p, std::vector<double>(n));
    // The draws fill one variable after the other. Swapping the two loops would give the same
    // numbers to other cells and so other eigenvalues.
    for (int j = 0; j < p; ++j)
      for (int i = 0; i < n; ++i) x[j][i] = g->nextNormal();
    M c(static_cast<size_t>(p) * p);
    for (int a = 0; a < p; ++a)
      for (int b = 0; b < p; ++b) {
        double ma = 0, mb = 0;
        for (int i = 0; i < n; ++i) ma += x[a][i] / n, mb += x[b][i] / n;
        double sab = 0, saa = 0, sbb = 0;
        for (int i = 0; i < n; ++i) {
          sab += (x[a][i] - ma) * (x[b][i] - mb);
          saa += (x[a][i] - ma) * (x[a][i] - ma);
          sbb += (x[b][i] - mb) * (x[b][i] - mb);
        }
        at(c, p, a, b) = sab / std::sqrt(saa * sbb);
      }
    std::vector<double> values;
    M vectors;
    ASSERT_TRUE(factorlinear::symmetricEigen(c, p, true, values, vectors));
    // Averages the eigenvalues position by position over the replications, as the reference does.
    for (int j = 0; j < p; ++j) mean[j] += values[j] / reps;
  }
  ASSERT_EQ(reference.size(), static_cast<size_t>(p));
  for (int j = 0; j < p; ++j) EXPECT_NEAR(reference[j], mean[j], 1e-12) << j;
  // Quantile .95: R = 10 takes the largest draw, R = 5 gives NA and k = p.
  EXPECT_EQ(work.numberOfFactors(factorrule::kParallelQuantile, .95, false, 5, kind, seed, true, &reference), p);
  for (const double v : reference) EXPECT_TRUE(std::isnan(v));
  std::vector<double> q10;
  (void)work.numberOfFactors(factorrule::kParallelQuantile, .95, false, 10, kind, seed, true, &q10);
  std::vector<double> m10;
  (void)work.numberOfFactors(factorrule::kParallelMean, NA, false, 10, kind, seed, true, &m10);
  // Both runs use the same ten draws, and the largest of ten values cannot be below their mean.
  EXPECT_GE(q10[0], m10[0]);
  // Without observations the rule cannot simulate.
  FactorEstimationWork noObs(s, p, NA, {});
  EXPECT_EQ(noObs.numberOfFactors(factorrule::kParallelMean, NA, false, 10, kind, seed, true), -1);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kInvalidSpecification);
}

}  // namespace
}  // namespace tamrix
