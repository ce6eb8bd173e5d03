#include "estimation/system/arch/log_densities.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "estimation/tests/arch/arch_test_support.h"
#include "runtime/missing_value.h"
#include "stats/distributions/digamma_rational.h"
#include "stats/distributions/log_gamma_rational.h"

namespace tamrix {
namespace {

using archtest::packedOf;
using archtest::readCsv;
using archtest::vectorOf;

constexpr double kTol = 1e-12;

// One point of the general routines: e and S packed, with every argument
// by value so that each call starts from the same inputs.
struct Point {
  std::vector<double> e;
  std::vector<double> s;
  int32_t n;
};

double normalAt(const Point& p, bool derivatives, std::vector<double>* de = nullptr,
                std::vector<double>* ds = nullptr) {
  DblVector e = vectorOf(p.e);
  SymmMatrix s = packedOf(p.s, p.n);
  const double value = normalLogDensity(e, s, derivatives, true, kTol);
  if (de != nullptr) *de = archtest::valuesOf(e);
  if (ds != nullptr) *ds = archtest::valuesOf(s.asVector());
  return value;
}

double studentAt(const Point& p, double nu, double r, bool derivatives, std::vector<double>* de = nullptr,
                 std::vector<double>* ds = nullptr, double* dnu = nullptr, double* dr = nullptr) {
  DblVector e = vectorOf(p.e);
  SymmMatrix s = packedOf(p.s, p.n);
  double dof = nu;
  double scale = r;
  const double value = studentLogDensity(e, s, dof, scale, derivatives, true, kTol);
  if (de != nullptr) *de = archtest::valuesOf(e);
  if (ds != nullptr) *ds = archtest::valuesOf(s.asVector());
  if (dnu != nullptr) *dnu = dof;
  if (dr != nullptr) *dr = scale;
  return value;
}

// scipy's multivariate normal and t log densities at random points for n =
// 1, 2 and 4 (make_arch_references.py); the t shape matrix is r S. The
// univariate and bivariate closed forms serve n = 1 and 2, the factored
// general form n = 4.
TEST(MultivariateLogDensities, AgreeWithScipyForOneTwoAndFourEquations) {
  const auto lines = readCsv(TAMRIX_TEST_DATA_DIR "/densities.csv");
  ASSERT_EQ(lines.size(), 18u);
  for (const auto& line : lines) {
    const auto& v = line.values;
    const auto n = static_cast<int32_t>(v[0]);
    Point p{std::vector<double>(v.begin() + 5, v.begin() + 5 + n),
            std::vector<double>(v.begin() + 5 + n, v.end()), n};
    SCOPED_TRACE(n);
    EXPECT_NEAR(normalAt(p, false), v[3], 1e-12 * (1 + std::fabs(v[3])));
    EXPECT_NEAR(studentAt(p, v[1], v[2], false), v[4], 1e-11 * (1 + std::fabs(v[4])));
    // With derivatives the value is the same.
    EXPECT_NEAR(normalAt(p, true), v[3], 1e-12 * (1 + std::fabs(v[3])));
    EXPECT_NEAR(studentAt(p, v[1], v[2], true), v[4], 1e-11 * (1 + std::fabs(v[4])));
  }
}

// Every derivative against a central difference of the value: residuals,
// variances, off-diagonal covariances (the symmetric pair moved together),
// degrees of freedom and scale, for the three forms.
TEST(MultivariateLogDensities, DerivativesMatchCentralDifferences) {
  const std::vector<Point> points = {
      {{0.7}, {1.3}, 1},
      {{0.7, -1.1}, {1.3, 0.4, 0.9}, 2},
      {{0.7, -1.1, 0.2, 1.5}, {1.3, 0.4, 0.1, -0.2, 0.9, 0.3, 0.0, 1.1, 0.25, 1.6}, 4},
  };
  const double nu = 6.5;
  const double r = 0.8;
  const double h = 1e-6;
  for (const Point& p : points) {
    SCOPED_TRACE(p.n);
    std::vector<double> de;
    std::vector<double> ds;
    std::vector<double> te;
    std::vector<double> ts;
    double tnu = 0.0;
    double tr = 0.0;
    (void)normalAt(p, true, &de, &ds);
    (void)studentAt(p, nu, r, true, &te, &ts, &tnu, &tr);
    for (size_t i = 0; i < p.e.size(); ++i) {
      Point up = p;
      Point down = p;
      up.e[i] += h;
      down.e[i] -= h;
      EXPECT_NEAR(de[i], (normalAt(up, false) - normalAt(down, false)) / (2 * h), 1e-6);
      EXPECT_NEAR(te[i], (studentAt(up, nu, r, false) - studentAt(down, nu, r, false)) / (2 * h), 1e-6);
    }
    for (size_t k = 0; k < p.s.size(); ++k) {
      Point up = p;
      Point down = p;
      up.s[k] += h;
      down.s[k] -= h;
      EXPECT_NEAR(ds[k], (normalAt(up, false) - normalAt(down, false)) / (2 * h), 1e-6) << k;
      EXPECT_NEAR(ts[k], (studentAt(up, nu, r, false) - studentAt(down, nu, r, false)) / (2 * h), 1e-6) << k;
    }
    EXPECT_NEAR(tnu, (studentAt(p, nu + h, r, false) - studentAt(p, nu - h, r, false)) / (2 * h), 1e-6);
    EXPECT_NEAR(tr, (studentAt(p, nu, r + h, false) - studentAt(p, nu, r - h, false)) / (2 * h), 1e-6);
  }
}

// S = I with n = 3: the closed form -0.5 (e'e + 3 log 2 pi), the residual
// derivative -e and the covariance derivative e e' - I below the diagonal,
// 0.5 (e_i^2 - 1) on it.
TEST(MultivariateLogDensities, IdentityCovarianceClosedForm) {
  const std::vector<double> ev = {0.5, -1.0, 2.0};
  DblVector e = vectorOf(ev);
  SymmMatrix s;
  s.initIdentity(3);
  const double value = normalLogDensity(e, s, true, true, kTol);
  EXPECT_NEAR(value, -0.5 * (5.25 + 3 * std::log(2 * std::numbers::pi)), 1e-14);
  for (int32_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(e[i], -ev[i]);
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t r = c; r < 3; ++r) {
      const double expected = r == c ? 0.5 * (ev[r] * ev[r] - 1) : ev[r] * ev[c];
      EXPECT_NEAR(*s.elementAddress(r, c), expected, 1e-14) << r << c;
    }
  }
}

TEST(MultivariateLogDensities, RefusedInputsGiveNAAndWriteNothing) {
  // h = 0 passes the test (the derivatives are written), h < 0 does not.
  double e = 0.0;
  double h = 0.0;
  (void)normalLogDensityUni(e, h, true, true);
  EXPECT_NE(std::bit_cast<uint64_t>(h), std::bit_cast<uint64_t>(0.0));
  e = 0.3;
  h = -1.0;
  EXPECT_TRUE(isNA(normalLogDensityUni(e, h, true, true)));
  EXPECT_EQ(e, 0.3);
  EXPECT_EQ(h, -1.0);
  // Singular: s21^2 = s11 s22, for any tolerance from 0 up.
  for (double tolerance : {0.0, 1e-12, 0.5}) {
    double e1 = 0.5, e2 = 1.0, s11 = 1.0, s21 = 2.0, s22 = 4.0;
    EXPECT_TRUE(isNA(normalLogDensityBi(e1, e2, s11, s21, s22, true, true, tolerance)));
    EXPECT_EQ(s21, 2.0);
    EXPECT_EQ(e1, 0.5);
  }
  // Not positive definite with n = 3, and t parameters out of range.
  Point p{{0.1, 0.2, 0.3}, {1.0, 2.0, 0.0, 1.0, 0.0, 1.0}, 3};
  EXPECT_TRUE(isNA(normalAt(p, false)));
  Point ok{{0.1, 0.2, 0.3}, {1.0, 0.0, 0.0, 1.0, 0.0, 1.0}, 3};
  EXPECT_TRUE(isNA(studentAt(ok, 0.0, 1.0, false)));
  EXPECT_TRUE(isNA(studentAt(ok, 5.0, -1.0, false)));
  double dof = -2.0, scale = 1.0;
  e = 0.3;
  h = 1.0;
  EXPECT_TRUE(isNA(studentLogDensityUni(e, h, dof, scale, true, true)));
  EXPECT_EQ(dof, -2.0);
  EXPECT_EQ(e, 0.3);
}

// The bivariate t's constant switches to its limit above 2e7 degrees of
// freedom; both sides agree to rounding, and a unit-variance t with a
// million degrees of freedom is within 1e-5 of the normal.
TEST(MultivariateLogDensities, LargeDegreesOfFreedomApproachTheNormal) {
  auto bi = [](double nu) {
    double e1 = 0.4, e2 = -0.9, s11 = 1.2, s21 = 0.3, s22 = 0.8, dof = nu, scale = 1.0;
    return studentLogDensityBi(e1, e2, s11, s21, s22, dof, scale, false, true, kTol);
  };
  EXPECT_NEAR(bi(2e7), bi(2.0000001e7), 1e-7);
  for (double ev = -3.0; ev <= 3.0; ev += 0.5) {
    double e = ev, h = 1.0, nu = 1e6, r = (1e6 - 2) / 1e6;
    double e2 = ev, h2 = 1.0;
    EXPECT_NEAR(studentLogDensityUni(e, h, nu, r, false, true), normalLogDensityUni(e2, h2, false, true),
                1e-5);
  }
}

// scipy.special.gammaln and digamma over (1e-8, 1e6), with the rule's own
// special values.
TEST(RationalSpecialFunctions, AgreeWithScipyAndKeepTheirSpecialValues) {
  for (const auto& line : readCsv(TAMRIX_TEST_DATA_DIR "/special.csv")) {
    const double x = line.values[0];
    SCOPED_TRACE(x);
    EXPECT_NEAR(logGammaRational(x), line.values[1], 4e-15 * (1 + std::fabs(line.values[1])));
    EXPECT_NEAR(digammaRational(x), line.values[2], 4e-15 * (1 + std::fabs(line.values[2])));
  }
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(digammaRational(-2.0), inf);
  EXPECT_EQ(digammaRational(0.0), inf);
  EXPECT_EQ(digammaRational(1e-309), -inf);
  EXPECT_EQ(digammaRational(-5e15), inf);
  EXPECT_DOUBLE_EQ(digammaRational(1.0), -0.5772156649015329);
  // Reflection: psi(1 - x) - psi(x) = pi cot(pi x).
  for (double x : {-0.5, -1.3, -2.7, -10.25, 0.2}) {
    EXPECT_NEAR(digammaRational(1 - x) - digammaRational(x),
                std::numbers::pi / std::tan(std::numbers::pi * x),
                1e-12 * (1 + std::fabs(digammaRational(x))))
        << x;
  }
  EXPECT_NEAR(logGammaRational(1.0), 0.0, 1e-15);
  EXPECT_NEAR(logGammaRational(2.0), 0.0, 1e-15);
  EXPECT_TRUE(isNA(logGammaRational(-0.5)));
  EXPECT_EQ(logGammaRational(0.0), inf);
}

}  // namespace
}  // namespace tamrix
