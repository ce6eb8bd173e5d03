// The numbers of the ARMA views against closed forms: companion roots,
// autocovariances and autocorrelations of AR(1), MA(1) and ARMA(1,1), the
// Durbin-Levinson recursion, impulse responses with their delta-method
// variances, the long-run response and the spectral density.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "estimation/arma/arma_numerics.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class ArmaNumerics : public testing::ThreadErrorFixture {};

TEST_F(ArmaNumerics, CompanionRootsAreTheInverseRoots) {
  struct Case {
    std::vector<double> polynomial;
    std::vector<double> re, im, modulus;
    int32_t stationary;
  };
  const Case cases[] = {
      // 1 - 0.5z: one inverse root 0.5.
      {{1, -0.5}, {0.5}, {0}, {0.5}, 1},
      // 1 + 0.25z^2 (AR(2) with coefficients 0 and -0.25): +-0.5i.
      {{1, 0, 0.25}, {0, 0}, {0.5, -0.5}, {0.5, 0.5}, 1},
      // MA(1) 1.5: -1.5, outside the circle.
      {{1, 1.5}, {-1.5}, {0}, {1.5}, 0},
      // (1 - 0.9z)(1 + 0.4z) = 1 - 0.5z - 0.36z^2, in decreasing modulus.
      {{1, -0.5, -0.36}, {0.9, -0.4}, {0, 0}, {0.9, 0.4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polynomial.size());
    ArmaRootMatrix roots;
    ASSERT_TRUE(companionRoots(c.polynomial, roots));
    ASSERT_EQ(roots.rows(), static_cast<int32_t>(c.re.size()));
    for (size_t i = 0; i < c.re.size(); ++i) {
      EXPECT_NEAR(roots.re[i], c.re[i], 1e-12);
      EXPECT_NEAR(std::fabs(roots.im[i]), std::fabs(c.im[i]), 1e-12);
      EXPECT_NEAR(roots.modulus[i], c.modulus[i], 1e-12);
    }
    EXPECT_EQ(isStationaryByCompanion(c.polynomial), c.stationary);
  }
  // An MA-only model has the AR polynomial 1: stationary.
  EXPECT_EQ(isStationaryByCompanion(std::vector<double>{1.0}), 1);
  // A polynomial holding NA fails as an eigenvalue error.
  ArmaRootMatrix roots;
  EXPECT_FALSE(companionRoots(std::vector<double>{1.0, NA, 0.2}, roots));
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kMatrixIterations);
}

TEST_F(ArmaNumerics, AutocorrelationsOfSmallModels) {
  const int32_t K = 6;
  std::vector<double> gamma(K + 1);
  // AR(1) 0.5, s2 = 1: gamma_0 = 1/(1 - 0.25), rho_k = 0.5^k.
  ASSERT_TRUE(armaAutocovariances(std::vector<double>{1, -0.5}, std::vector<double>{1}, 1.0, gamma));
  EXPECT_NEAR(gamma[0], 4.0 / 3.0, 1e-13);
  for (int32_t k = 1; k <= K; ++k) EXPECT_NEAR(gamma[k] / gamma[0], std::pow(0.5, k), 1e-13) << k;
  std::vector<double> pacf(K + 1);
  partialAutocorrelations(gamma, pacf);
  EXPECT_NEAR(pacf[1], 0.5, 1e-13);
  for (int32_t k = 2; k <= K; ++k) EXPECT_NEAR(pacf[k], 0.0, 1e-13) << k;
  // MA(1) 0.5: rho_1 = theta / (1 + theta^2) = 0.4, zero beyond.
  ASSERT_TRUE(armaAutocovariances(std::vector<double>{1}, std::vector<double>{1, 0.5}, 2.0, gamma));
  EXPECT_NEAR(gamma[0], 2.0 * 1.25, 1e-13);
  EXPECT_NEAR(gamma[1] / gamma[0], 0.4, 1e-13);
  for (int32_t k = 2; k <= K; ++k) EXPECT_EQ(gamma[k], 0.0);
  // MA(1) partial autocorrelations: -(-theta)^k (1 - theta^2) / (1 - theta^(2k+2)).
  std::vector<double> rho(K + 1);
  for (int32_t k = 0; k <= K; ++k) rho[k] = gamma[k] / gamma[0];
  partialAutocorrelations(rho, pacf);
  for (int32_t k = 1; k <= K; ++k) {
    const double theta = 0.5;
    EXPECT_NEAR(pacf[k], -std::pow(-theta, k) * (1 - theta * theta) / (1 - std::pow(theta, 2 * k + 2)), 1e-13) << k;
  }
  // ARMA(1,1), phi 0.7, theta 0.4: rho_1 = (1 + phi theta)(phi + theta) /
  // (1 + 2 phi theta + theta^2), rho_k = phi rho_(k-1).
  ASSERT_TRUE(armaAutocovariances(std::vector<double>{1, -0.7}, std::vector<double>{1, 0.4}, 1.0, gamma));
  const double rho1 = (1 + 0.28) * 1.1 / (1 + 0.56 + 0.16);
  EXPECT_NEAR(gamma[0], (1 + 0.56 + 0.16) / (1 - 0.49), 1e-12);
  EXPECT_NEAR(gamma[1] / gamma[0], rho1, 1e-12);
  for (int32_t k = 2; k <= K; ++k) EXPECT_NEAR(gamma[k] / gamma[0], rho1 * std::pow(0.7, k - 1), 1e-12) << k;
}

TEST_F(ArmaNumerics, ImpulseResponsesAndTheirVariances) {
  struct Case {
    std::vector<double> ar, ma;
    std::vector<double> psi, accumulated;
    double longRun;
  };
  const Case cases[] = {
      {{1, -0.5}, {1}, {1, 0.5, 0.25, 0.125}, {1, 1.5, 1.75, 1.875}, 2.0},
      {{1}, {1, 0.4}, {1, 0.4, 0, 0}, {1, 1.4, 1.4, 1.4}, 1.4},
      // ARMA(1,1): psi_j = (phi + theta) phi^(j-1).
      {{1, -0.7}, {1, 0.4}, {1, 1.1, 0.77, 0.539}, {1, 2.1, 2.87, 3.409}, 1.4 / 0.3},
  };
  for (const Case& c : cases) {
    std::vector<double> psi(4);
    armaImpulseWeights(c.ar, c.ma, psi);
    const size_t pq = c.ar.size() + c.ma.size() - 2;
    std::vector<double> v(pq * pq, 0.0);
    for (size_t i = 0; i < pq; ++i) v[i * pq + i] = 0.01;
    std::vector<double> cov;
    impulseResponseCovariance(c.ar, c.ma, psi, v, cov);
    std::vector<double> acc;
    std::vector<double> accCov;
    double lr = 0.0;
    double lrVar = 0.0;
    accumulatedResponses(c.ar, c.ma, psi, v, cov, acc, accCov, lr, lrVar);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(psi[i], c.psi[i], 1e-14) << i;
      EXPECT_NEAR(acc[i], c.accumulated[i], 1e-14) << i;
    }
    EXPECT_NEAR(lr, c.longRun, 1e-13);
    // The delta method against central differences of the weights by the
    // polynomial entries (a second route to the Jacobian).
    std::vector<std::vector<double>> jac;
    for (size_t e = 0; e < pq; ++e) {
      std::vector<double> up_ar = c.ar, dn_ar = c.ar, up_ma = c.ma, dn_ma = c.ma;
      const double h = 1e-6;
      const size_t p = c.ar.size() - 1;
      if (e < p) {
        up_ar[e + 1] += h;
        dn_ar[e + 1] -= h;
      } else {
        up_ma[e - p + 1] += h;
        dn_ma[e - p + 1] -= h;
      }
      std::vector<double> up(4), dn(4);
      armaImpulseWeights(up_ar, up_ma, up);
      armaImpulseWeights(dn_ar, dn_ma, dn);
      std::vector<double> d(4);
      for (size_t i = 0; i < 4; ++i) d[i] = (up[i] - dn[i]) / (2 * h);
      jac.push_back(d);
    }
    for (size_t i = 0; i < 4; ++i) {
      double var = 0.0;
      double accVar = 0.0;
      for (size_t e = 0; e < pq; ++e) {
        var += jac[e][i] * jac[e][i] * 0.01;
        double s = 0.0;
        for (size_t j = 0; j <= i; ++j) s += jac[e][j];
        accVar += s * s * 0.01;
      }
      EXPECT_NEAR(cov[i * 4 + i], var, 1e-9) << i;
      EXPECT_NEAR(accCov[i * 4 + i], accVar, 1e-9) << i;
    }
  }
}

TEST_F(ArmaNumerics, SpectraInClosedForm) {
  const double s2 = 2.0;
  const double unit = s2 / (2.0 * std::numbers::pi);
  std::vector<double> f(300);
  std::vector<double> w(300);
  // AR(1) 0.5: f(w) = s2/(2 pi) / (1 - cos w + 0.25).
  armaSpectrum(f, std::vector<double>{1}, std::vector<double>{1, -0.5}, s2, 0, w.data());
  EXPECT_NEAR(f[0], unit * 4.0, 1e-13);
  EXPECT_NEAR(f[299], unit * 4.0 / 9.0, 1e-13);
  EXPECT_NEAR(w[150], std::numbers::pi / 2.0 * 300.0 / 299.0, 1e-12);
  for (size_t i = 0; i < 300; ++i) EXPECT_NEAR(f[i], unit / (1.25 - std::cos(w[i])), 1e-12) << i;
  // MA(1) -1: f(0) = 0; MA(1) 1: f(pi) = 0 and f(0) = 4 s2/(2 pi).
  armaSpectrum(f, std::vector<double>{1, -1}, std::vector<double>{1}, s2, 0, nullptr);
  EXPECT_NEAR(f[0], 0.0, 1e-15);
  armaSpectrum(f, std::vector<double>{1, 1}, std::vector<double>{1}, s2, 0, nullptr);
  EXPECT_NEAR(f[299], 0.0, 1e-13);
  EXPECT_NEAR(f[0], 4.0 * unit, 1e-13);
  // AR(1) 1: a root on the circle at frequency 0.
  armaSpectrum(f, std::vector<double>{1}, std::vector<double>{1, -1}, s2, 0, nullptr);
  EXPECT_FALSE(std::isfinite(f[0]));
  EXPECT_TRUE(std::isfinite(f[1]));
}

}  // namespace
}  // namespace tamrix
