// The impulse-response numerics against second methods: the derivatives of
// the moving-average coefficients and of the impulse factors against
// central differences of the functions themselves, the moving-average
// coefficients with a lag gap against the closed form, the covariance of
// vech(Sigma) against the Wishart moments, and the small cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/var_ma_numerics.h"
#include "estimation/var/var_object.h"

namespace tamrix {
namespace {

using varnum::Dense;

// Checks the analytic results of the varnum routines against central differences, closed forms and
// matrix identities, then the normality flag mapping and the name matching. Most matrices are
// built here from a flat list read column by column, so {0.5, 0.1, -0.2, 0.3} has first row 0.5,
// -0.2. The list must hold n * n values, as nothing checks its length. Derivative tests move one
// element, recompute the function on both sides and compare the slope with the matching matrix
// entry.
Dense filled(int32_t n, std::vector<double> v) {
  Dense d(n, n);
  d.v = std::move(v);
  return d;
}

// The coefficients are stacked as n x n blocks, one below the other, with Phi_h starting at row h
// * n; for h = 2 and n = 2 the block covers rows 4 and 5.
Dense phiBlock(const Dense& phi, int32_t h, int32_t n) {
  Dense b(n, n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) b(i, j) = phi(h * n + i, j);
  return b;
}

// Lags 1 and 4 only: the blocks of lags 2 and 3 are zero.
std::vector<Dense> gapBlocks() {
  return {filled(2, {0.5, 0.1, -0.2, 0.3}), Dense(2, 2), Dense(2, 2), filled(2, {0.15, -0.05, 0.1, 0.2})};
}

TEST(MaNumerics, DerivativesMatchCentralDifferences) {
  const int32_t n = 2;
  const int32_t H = 7;
  std::vector<Dense> blocks = gapBlocks();
  const Dense phi = varnum::maCoefficients(blocks, n, H);
  const Dense g = varnum::maDerivatives(blocks, phi, n, H);
  ASSERT_EQ(g.rows, n * n * H);
  ASSERT_EQ(g.cols, n * n * 4);
  // The truncation error is of order step squared, 1e-12, and rounding divided by the step is near
  // 1e-10, so both stay below the 1e-8 bound.
  const double step = 1e-6;
  // Every element of vec([A_1 .. A_4]), the zero blocks of the gap included.
  for (int32_t c = 0; c < g.cols; ++c) {
    // Column c numbers the elements of A_1 to A_4 in turn: c = 13 is lag index 3, element 1, which
    // is cell (1, 0) of A_4.
    const int32_t lag = c / (n * n);
    const int32_t within = c % (n * n);
    std::vector<Dense> up = blocks;
    std::vector<Dense> down = blocks;
    up[static_cast<size_t>(lag)].v[static_cast<size_t>(within)] += step;
    down[static_cast<size_t>(lag)].v[static_cast<size_t>(within)] -= step;
    const Dense pu = varnum::maCoefficients(up, n, H);
    const Dense pd = varnum::maCoefficients(down, n, H);
    for (int32_t h = 0; h < H; ++h)
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
          SCOPED_TRACE("h " + std::to_string(h) + " column " + std::to_string(c));
          const double numeric = (pu(h * n + i, j) - pd(h * n + i, j)) / (2 * step);
          // Rows run over vec(Phi_h) block by block: h = 2, j = 1, i = 0 is row 8 + 2 + 0 = 10.
          EXPECT_NEAR(g(h * n * n + j * n + i, c), numeric, 1e-8);
        }
  }
}

TEST(MaNumerics, LagGapGivesTheClosedForm) {
  const int32_t n = 2;
  const std::vector<Dense> blocks = gapBlocks();
  const Dense phi = varnum::maCoefficients(blocks, n, 5);
  // Phi_h = sum_l Phi_(h-l) A_l: Phi_1..3 are powers of A_1, Phi_4 = A_1^4 + A_4.
  const Dense& a1 = blocks[0];
  // On entry to step h this holds A_1 to the power h. A_4 first enters at h = 4, multiplied by
  // Phi_0 = I, so it is added once and unscaled.
  Dense power = a1;
  for (int32_t h = 1; h <= 4; ++h) {
    Dense want = power;
    if (h == 4)
      for (size_t x = 0; x < want.v.size(); ++x) want.v[x] += blocks[3].v[x];
    const Dense got = phiBlock(phi, h, n);
    for (size_t x = 0; x < want.v.size(); ++x) EXPECT_NEAR(got.v[x], want.v[x], 1e-14) << "h " << h;
    power = varnum::multiply(power, a1);
  }
}

TEST(MaNumerics, NoLagsLeaveIdentityThenZeros) {
  const Dense phi = varnum::maCoefficients({}, 3, 4);
  for (int32_t h = 0; h < 4; ++h)
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(phi(h * 3 + i, j), h == 0 && i == j ? 1.0 : 0.0);
  // Without lags there is nothing to differentiate by, so the result has no columns.
  const Dense g = varnum::maDerivatives({}, phi, 3, 4);
  EXPECT_EQ(g.cols, 0);
}

TEST(MaNumerics, FactorDerivativesMatchCentralDifferences) {
  const int32_t n = 3;
  const Dense sigma = filled(n, {2.0, 0.6, -0.3, 0.6, 1.5, 0.4, -0.3, 0.4, 1.2});
  // The factor of each kind as a function of Sigma.
  auto factorOf = [&](int32_t kind, const Dense& s) {
    Dense f(n, n);
    if (kind == varnum::kImpulseCholesky) {
      // A fatal assertion needs a function returning void, and this lambda returns a matrix, so
      // the check is the non-fatal one.
      EXPECT_TRUE(varnum::choleskyLower(s, f));
    } else {
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
          f(i, j) = kind == varnum::kImpulseOneSd ? (i == j ? std::sqrt(s(j, j)) : 0.0) : s(i, j) / std::sqrt(s(j, j));
    }
    return f;
  };
  for (const int32_t kind : {varnum::kImpulseCholesky, varnum::kImpulseOneSd, varnum::kImpulseGeneralized}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const Dense d = varnum::factorDerivative(kind, factorOf(kind, sigma), sigma);
    ASSERT_EQ(d.rows, n * n);
    ASSERT_EQ(d.cols, n * (n + 1) / 2);
    const double step = 1e-6;
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) {
        Dense up = sigma;
        Dense down = sigma;
        up(i, j) += step;
        down(i, j) -= step;
        // An off-diagonal element of vech(Sigma) is one parameter standing in two cells. Both must
        // move together, or Sigma would lose its symmetry and the slope would not be that of the
        // parameter.
        if (i != j) {
          up(j, i) = up(i, j);
          down(j, i) = down(i, j);
        }
        const Dense fu = factorOf(kind, up);
        const Dense fd = factorOf(kind, down);
        for (int32_t x = 0; x < n * n; ++x)
          EXPECT_NEAR(d(x, varnum::vechIndex(i, j, n)), (fu.v[x] - fd.v[x]) / (2 * step), 1e-8)
              << "element " << x << " of vech (" << i << ", " << j << ")";
      }
  }
}

TEST(MaNumerics, OneEquationCholeskyDerivativeIsHalfOverRoot) {
  // The factor is sqrt(2.25) = 1.5, and the derivative of a square root is 0.5 / 1.5, or 1/3.
  const Dense sigma = filled(1, {2.25});
  const Dense d = varnum::factorDerivative(varnum::kImpulseCholesky, filled(1, {1.5}), sigma);
  ASSERT_EQ(d.rows, 1);
  ASSERT_EQ(d.cols, 1);
  EXPECT_NEAR(d(0, 0), 0.5 / 1.5, 1e-15);
  // User and one-unit factors do not depend on Sigma, so their derivative is zero.
  for (const int32_t kind : {varnum::kImpulseUser, varnum::kImpulseOneUnit})
    EXPECT_EQ(varnum::factorDerivative(kind, filled(1, {1.0}), sigma)(0, 0), 0.0);
}

TEST(MaNumerics, VechCovarianceHasTheWishartMoments) {
  // Var(s_ij) = s_ii s_jj + s_ij^2 and Cov(s_ij, s_kl) = s_ik s_jl + s_il s_jk.
  const int32_t n = 3;
  const Dense s = filled(n, {2.0, 0.6, -0.3, 0.6, 1.5, 0.4, -0.3, 0.4, 1.2});
  // No division by a sample size is included. For s_10 the variance is 1.5 * 2.0 + 0.6 * 0.6 =
  // 3.36.
  const Dense v = varnum::vechCovariance(s);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i)
      for (int32_t l = 0; l < n; ++l)
        for (int32_t k = l; k < n; ++k)
          EXPECT_NEAR(v(varnum::vechIndex(i, j, n), varnum::vechIndex(k, l, n)), s(i, k) * s(j, l) + s(i, l) * s(j, k),
                      1e-12);
}

TEST(MaNumerics, InverseSquareRootWhitens) {
  const int32_t n = 3;
  const Dense s = filled(n, {2.0, 0.6, -0.3, 0.6, 1.5, 0.4, -0.3, 0.4, 1.2});
  Dense r;
  ASSERT_TRUE(varnum::inverseSquareRoot(s, r));
  const Dense w = varnum::multiply(varnum::multiply(r, s), r);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(w(i, j), i == j ? 1.0 : 0.0, 1e-12);
      // Symmetry tells this root from a triangular one, which could whiten S as well.
      EXPECT_NEAR(r(i, j), r(j, i), 1e-14);
    }
  // This matrix has eigenvalues 3 and -1, so it has no real inverse square root.
  EXPECT_FALSE(varnum::inverseSquareRoot(filled(2, {1.0, 2.0, 2.0, 1.0}), r));
}

TEST(MaNumerics, NormalityDialogFlagsMapBothWays) {
  // Flags: Cholesky, correlation, covariance, structural; factor codes:
  // 0 Cholesky, 1 covariance, 2 correlation, 3 structural.
  const int32_t want[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
  // Flags and factor codes order covariance and correlation differently: factor 1 sets flag 2 and
  // factor 2 sets flag 1. Converting back must return the starting code.
  for (int32_t factor = 0; factor < 4; ++factor) {
    int32_t flags[4];
    VAR::normalityFactorToDialog(factor, flags);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(flags[i], want[factor][i]) << "factor " << factor;
    EXPECT_EQ(VAR::normalityFactorFromDialog(flags), factor);
  }
  // Correlation comes first among several set flags; none set is Cholesky.
  const int32_t several[4] = {1, 1, 1, 1};
  EXPECT_EQ(VAR::normalityFactorFromDialog(several), 2);
  const int32_t none[4] = {0, 0, 0, 0};
  EXPECT_EQ(VAR::normalityFactorFromDialog(none), 0);
}

// The recursive two-variable model: A = [1 0; t0 1], B = diag(t1, t2).
struct RecursiveModel {
  Dense sigma = filled(2, {2.0, 0.5, 0.5, 1.0});
  // Rows 0 to 3 are vec A and rows 4 to 7 are vec B; each column marks the cell its parameter
  // fills. The positions must agree with those used in ab, or score and objective would describe
  // different models.
  Dense jacobian = Dense(8, 3);
  RecursiveModel() {
    jacobian(1, 0) = 1.0;  // vec A position of cell (1, 0)
    jacobian(4, 1) = 1.0;  // vec B position of cell (0, 0)
    jacobian(7, 2) = 1.0;  // vec B position of cell (1, 1)
  }
  void ab(const std::vector<double>& t, Dense& a, Dense& b) const {
    a = filled(2, {1.0, t[0], 0.0, 1.0});
    b = filled(2, {t[1], 0.0, 0.0, t[2]});
  }
  double objective(const std::vector<double>& t) const {
    Dense a, b;
    ab(t, a, b);
    double v = 0.0;
    EXPECT_TRUE(varnum::svarObjective(a, b, sigma, v));
    return v;
  }
};

TEST(MaNumerics, SvarScoreMatchesCentralDifferencesAndInformationTheHessian) {
  const RecursiveModel model;
  const double h = 1e-5;
  // The score anywhere; the information is minus the Hessian at the
  // maximum, where A^-1 B is the Cholesky factor of Sigma.
  const std::vector<double> away = {0.3, 1.7, 0.8};
  // A^-1 B has first column t1, -t0 * t1 and last diagonal element t2. The Cholesky factor of
  // Sigma has sqrt(2), 0.5 / sqrt(2) and sqrt(1 - 0.125), hence t0 = -0.25.
  const std::vector<double> optimum = {-0.25, std::sqrt(2.0), std::sqrt(1.0 - 0.125)};
  for (const std::vector<double>* t : {&away, &optimum}) {
    Dense a, b, info;
    model.ab(*t, a, b);
    std::vector<double> score;
    ASSERT_TRUE(varnum::svarScoreInformation(a, b, model.sigma, model.jacobian, score, info));
    for (int32_t p = 0; p < 3; ++p) {
      std::vector<double> up = *t, down = *t;
      up[static_cast<size_t>(p)] += h;
      down[static_cast<size_t>(p)] -= h;
      EXPECT_NEAR(score[static_cast<size_t>(p)], (model.objective(up) - model.objective(down)) / (2 * h), 1e-6);
      if (t != &optimum) continue;
      for (int32_t q = 0; q < 3; ++q) {
        // For p equal to q both shifts land on the same parameter, so the four points become x +
        // 2h, x twice and x - 2h, and the formula below still gives the second derivative.
        auto at = [&](double dp, double dq) {
          std::vector<double> x = *t;
          x[static_cast<size_t>(p)] += dp;
          x[static_cast<size_t>(q)] += dq;
          return model.objective(x);
        };
        const double hessian = (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
        // The bound is wider than for the score because dividing by 4 * h * h = 4e-10 magnifies
        // the rounding of the objective far more than dividing by 2 * h.
        EXPECT_NEAR(info(p, q), -hessian, 1e-4) << p << ", " << q;
      }
    }
    if (t == &optimum) {
      for (const double g : score) EXPECT_NEAR(g, 0.0, 1e-12);
    }
  }
  Dense a, b, info;
  // A zero t1 makes B singular, so its log determinant does not exist and both routines must
  // return false.
  model.ab({0.1, 0.0, 1.0}, a, b);
  std::vector<double> score;
  double value = 0.0;
  EXPECT_FALSE(varnum::svarObjective(a, b, model.sigma, value));
  EXPECT_FALSE(varnum::svarScoreInformation(a, b, model.sigma, model.jacobian, score, info));
}

TEST(MaNumerics, QualifiedNamesMatchPlainOnes) {
  // Matching is one-sided: the first name may carry extra qualifiers in front of the second, as
  // A::B::C does before B::C, but a plain first name does not match a qualified second.
  struct Case {
    const char* name;
    const char* other;
    bool match;
  } cases[] = {
      {"GDP", "GDP", true},       {"PAGE2::GDP", "GDP", true}, {"GDP", "PAGE2::GDP", false},
      {"PAGE2::GDP", "CONS", false}, {"A::B::C", "B::C", true},  {"GDP", "GDP2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(namesMatch(c.name, c.other), c.match) << c.name << " / " << c.other;
}

}  // namespace
}  // namespace tamrix
