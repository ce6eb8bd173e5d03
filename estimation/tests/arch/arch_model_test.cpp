#include "estimation/arch/arch_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "estimation/tests/arch/arch_reference_cases.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/gamma_family.h"
#include "stats/optimization/numeric_hessian.h"

namespace tamrix {
namespace {

using archtest::ArchReferenceCase;
using archtest::kArchReferenceCases;
using archtest::kArchW;
using archtest::kArchX;
using archtest::kArchY;

ArchModel modelOf(const ArchReferenceCase& c) {
  ArchModel m;
  m.options.variant = c.variant;
  m.options.archOrder = c.q;
  m.options.garchOrder = c.p;
  m.options.thresholdOrder = c.threshold;
  m.options.asymmetricOrder = c.asymmetric;
  m.options.integrated = c.integrated;
  m.options.varianceTargeting = c.vt;
  m.options.backcast = c.backcast;
  m.options.fixedParameter = c.fixedParameter != 0.0;
  m.options.parameterValue = c.fixedParameter;
  m.options.fixedPower = c.fixedPower != 0.0;
  m.options.powerValue = c.fixedPower;
  m.distribution = c.distribution;
  m.meanCount = 2;
  m.varianceRegressors = c.regressors;
  return m;
}

ArchData dataOf(const ArchModel& m, const std::vector<double>& b) {
  ArchData d;
  for (size_t t = 0; t < kArchY.size(); ++t) d.residuals.push_back(kArchY[t] - b[0] - b[1] * kArchX[t]);
  if (m.varianceRegressors > 0) d.regressors.push_back(kArchW);
  return d;
}

// Every variant's recursion with the three densities against the
// reference script's own implementation of the likelihood.
TEST(ArchModel, LogLikelihoodAtGivenCoefficients) {
  for (const ArchReferenceCase& c : kArchReferenceCases) {
    SCOPED_TRACE(c.name);
    const ArchModel m = modelOf(c);
    const ArchLayout layout = archLayout(m);
    ASSERT_EQ(layout.count, static_cast<int32_t>(c.b.size()));
    ArchData data = dataOf(m, c.b);
    ArchPass pass;
    ASSERT_TRUE(archEvaluate(m, layout, c.b, data, false, false, pass));
    EXPECT_FALSE(pass.invalid);
    EXPECT_NEAR(pass.logLikelihood, c.logLikelihood, 1e-10 * std::fabs(c.logLikelihood));
  }
}

// The PARCH optimizer holds tan(gamma pi/2): the same point gives the same
// likelihood.
TEST(ArchModel, TangentAsymmetryIsTheSamePoint) {
  for (const ArchReferenceCase& c : kArchReferenceCases) {
    if (std::string(c.name) != "parch normal") continue;
    const ArchModel m = modelOf(c);
    const ArchLayout layout = archLayout(m);
    std::vector<double> b = c.b;
    b[static_cast<size_t>(layout.gamma[0])] = std::tan(b[static_cast<size_t>(layout.gamma[0])] * std::numbers::pi / 2);
    ArchData data = dataOf(m, c.b);
    ArchPass pass;
    ASSERT_TRUE(archEvaluate(m, layout, b, data, true, false, pass));
    EXPECT_NEAR(pass.logLikelihood, c.logLikelihood, 1e-10 * std::fabs(c.logLikelihood));
  }
}

TEST(ArchModel, InvalidDistributionParameterIsNotAnError) {
  ArchModel m;
  m.distribution = kArchStudentT;
  m.meanCount = 2;
  const ArchLayout layout = archLayout(m);
  std::vector<double> b = {1.0, 0.5, 0.1, 0.15, 0.75, 2.0};
  ArchData data = dataOf(m, b);
  ArchPass pass;
  ASSERT_TRUE(archEvaluate(m, layout, b, data, false, false, pass));
  EXPECT_TRUE(pass.invalid);
  EXPECT_LE(pass.logLikelihood, kArchInvalidContribution);
  EXPECT_FALSE(threadErrorPending());
}

TEST(ArchModel, BackcastWeights) {
  const std::vector<double> e = {1.0, -2.0, 3.0};
  // lambda = 1: the residual variance and the plain mean.
  double mean = 0.0;
  EXPECT_EQ(archBackcast(e, 1.0, 5.0, &mean), 5.0);
  EXPECT_NEAR(mean, 2.0 / 3.0, 1e-15);
  // lambda = 0.7 from the last residual back: 0.3 e1^2 + 0.7 (0.3 e2^2 +
  // 0.7 (0.3 e3^2 + 0.7 s2)).
  const double s2 = 14.0 / 3.0;
  const double expected = 0.3 * 1 + 0.7 * (0.3 * 4 + 0.7 * (0.3 * 9 + 0.7 * s2));
  EXPECT_NEAR(archBackcast(e, 0.7, s2, nullptr), expected, 1e-14);
  // The mean output is half the rate at which the backcast changes as
  // every residual moves by u (sigma2 the mean square moving with them);
  // the backcast is quadratic in u, so a central difference is exact but
  // for rounding.
  const auto shifted = [&](double u) {
    std::vector<double> moved = e;
    double square = 0.0;
    for (double& v : moved) {
      v += u;
      square += v * v;
    }
    return archBackcast(moved, 0.7, square / 3.0, nullptr);
  };
  EXPECT_NEAR(archBackcast(e, 0.7, s2, &mean), expected, 1e-14);
  EXPECT_NEAR(mean, 0.5 * (shifted(0.5) - shifted(-0.5)), 1e-13);
  // The run ends at the first missing residual.
  const std::vector<double> gap = {2.0, NA, 7.0};
  EXPECT_NEAR(archBackcast(gap, 0.5, 1.0, nullptr), 0.5 * 4 + 0.5 * 1.0, 1e-15);
  EXPECT_TRUE(isNA(archBackcast({NA}, 0.7, 1.0, nullptr)));
}

// The moments against closed forms: E|z| of the normal is sqrt(2/pi); GED
// with r = 1 (Laplace of unit variance) gives 1/sqrt(2); t's E|z| tends to
// the normal one; E|z|^2 is 1 for every distribution.
TEST(ArchModel, DistributionMoments) {
  double v = 0.0;
  ASSERT_TRUE(archAbsoluteMoment(kArchNormal, NA, v));
  EXPECT_NEAR(v, std::sqrt(2.0 / std::numbers::pi), 1e-15);
  ASSERT_TRUE(archAbsoluteMoment(kArchGed, 1.0, v));
  EXPECT_NEAR(v, 1.0 / std::sqrt(2.0), 1e-13);
  ASSERT_TRUE(archAbsoluteMoment(kArchStudentT, 1e6, v));
  EXPECT_NEAR(v, std::sqrt(2.0 / std::numbers::pi), 1e-5);
  EXPECT_FALSE(archAbsoluteMoment(kArchStudentT, 2.0, v));
  EXPECT_FALSE(archAbsoluteMoment(kArchGed, 0.0, v));
  for (const auto& [dist, d] : {std::pair{kArchNormal, NA}, {kArchStudentT, 7.0}, {kArchGed, 1.5}}) {
    ASSERT_TRUE(archHalfPowerMoment(dist, 2.0, d, v));
    EXPECT_NEAR(2.0 * v, 1.0, 1e-13);
  }
  // Normal E|z| = sqrt(2/pi) once more through the power form.
  ASSERT_TRUE(archHalfPowerMoment(kArchNormal, 1.0, NA, v));
  EXPECT_NEAR(2.0 * v, std::sqrt(2.0 / std::numbers::pi), 1e-14);
  EXPECT_FALSE(archHalfPowerMoment(kArchNormal, 0.0, NA, v));
}

// The coefficient layout of each variant.
TEST(ArchModel, Layout) {
  ArchModel m;
  m.meanCount = 2;
  m.options.thresholdOrder = 2;
  m.options.garchOrder = 2;
  m.varianceRegressors = 1;
  ArchLayout l = archLayout(m);
  // omega, alpha1, gamma1, gamma2, beta1, beta2, regressor.
  EXPECT_EQ(l.omega, 2);
  EXPECT_EQ(l.alpha, (std::vector<int32_t>{3, -1}));
  EXPECT_EQ(l.gamma, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(l.beta, (std::vector<int32_t>{6, 7}));
  EXPECT_EQ(l.regressors, (std::vector<int32_t>{8}));
  EXPECT_EQ(l.count, 9);

  ArchModel p;
  p.meanCount = 1;
  p.options.variant = 4;
  p.options.archOrder = 2;
  p.distribution = kArchGed;
  l = archLayout(p);
  // omega, alpha1, gamma1, alpha2, beta1, delta, GED parameter.
  EXPECT_EQ(l.alpha, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(l.gamma, (std::vector<int32_t>{3, -1}));
  EXPECT_EQ(l.power, 6);
  EXPECT_EQ(l.parameter, 7);

  ArchModel c;
  c.options.variant = 2;
  c.options.thresholdOrder = 1;
  c.permanentRegressors = 1;
  c.varianceRegressors = 1;
  l = archLayout(c);
  // omega, rho, phi, permanent regressor, alpha, gamma, beta, regressor.
  EXPECT_EQ(l.rho, (std::vector<int32_t>{1}));
  EXPECT_EQ(l.phi, (std::vector<int32_t>{2}));
  EXPECT_EQ(l.permanent, (std::vector<int32_t>{3}));
  EXPECT_EQ(l.alpha, (std::vector<int32_t>{4}));
  EXPECT_EQ(l.gamma, (std::vector<int32_t>{5}));
  EXPECT_EQ(l.beta, (std::vector<int32_t>{6}));
  EXPECT_EQ(l.regressors, (std::vector<int32_t>{7}));

  ArchModel ig;
  ig.options.integrated = true;
  l = archLayout(ig);
  EXPECT_EQ(l.omega, -1);
  EXPECT_EQ(l.beta, (std::vector<int32_t>{-1}));
  EXPECT_EQ(l.count, 1);
}

// The variance blocks the handler's positions count agree with the layout
// for every variant the positions know.
TEST(ArchModel, LayoutAgreesWithTheHandlersPositions) {
  for (const ArchReferenceCase& c : kArchReferenceCases) {
    SCOPED_TRACE(c.name);
    const ArchModel m = modelOf(c);
    const ArchLayout l = archLayout(m);
    const ArchPositions p = archCoefficientPositions(archSpecificationOf(m, l, 1));
    if (c.variant != 2) {
      EXPECT_EQ(p.first, l.lastArchBlock);
    }
    EXPECT_EQ(p.second, l.lastGarch);
    EXPECT_EQ(p.regressorCount, c.regressors);
  }
}

// GARCH(1,1) forecasts: one step from the last residual and variance, then
// h = omega + (alpha + beta) h.
TEST(ArchModel, VarianceForecastRecursion) {
  ArchModel m;
  m.meanCount = 0;
  const ArchLayout l = archLayout(m);
  const std::vector<double> b = {0.2, 0.1, 0.8};
  ArchPass pass;
  pass.e = {1.0, -2.0};
  pass.h = {1.5, 2.5};
  pass.presample = 1.2;
  pass.sigma2 = 2.5;
  std::vector<double> out;
  ASSERT_TRUE(archForecast(m, l, b, pass, 2, 3, {}, {}, out));
  double h = 0.2 + 0.1 * 4.0 + 0.8 * 2.5;
  for (const double v : out) {
    EXPECT_NEAR(v, h, 1e-14);
    h = 0.2 + 0.9 * h;
  }
  // From inside the sample the lags before the start are the data.
  ASSERT_TRUE(archForecast(m, l, b, pass, 1, 1, {}, {}, out));
  EXPECT_NEAR(out[0], 0.2 + 0.1 * 1.0 + 0.8 * 1.5, 1e-14);
  // At the first observation the presample stands in.
  ASSERT_TRUE(archForecast(m, l, b, pass, 0, 1, {}, {}, out));
  EXPECT_NEAR(out[0], 0.2 + 0.9 * 1.2, 1e-14);
}

// The analytic scores of plain GARCH against central differences of the
// contributions (with a Richardson pass) at the reference coefficients;
// the mean's columns stay to the numeric scores, and the variants with
// no analytic form give none.
TEST(ArchModel, AnalyticScoresAgreeWithDifferences) {
  for (const ArchReferenceCase& c : kArchReferenceCases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const ArchModel m = modelOf(c);
    const ArchLayout layout = archLayout(m);
    ArchData data = dataOf(m, c.b);
    ArchPass base;
    ASSERT_TRUE(archEvaluate(m, layout, c.b, data, false, false, base));
    const size_t n = base.e.size();
    const auto k = static_cast<size_t>(layout.count);
    std::vector<double> scores(n * k, -7.0);
    std::vector<int32_t> columns;
    const bool wanted = name == "garch11 normal" || name == "garch11 normal backcast 1" || name == "garch11 t" ||
                        name == "garch21 fixed t";
    ASSERT_EQ(archAnalyticScores(m, layout, c.b, base, scores, columns), wanted);
    if (!wanted) continue;
    // omega, the ARCH and GARCH lags, and t's parameter when estimated.
    const size_t expected = 1 + static_cast<size_t>(c.q + c.p) + (layout.parameter >= 0 ? 1 : 0);
    ASSERT_EQ(columns.size(), expected);
    for (int32_t j = 0; j < m.meanCount; ++j) EXPECT_EQ(scores[static_cast<size_t>(j) * n], -7.0);
    const auto contributionsAt = [&](int32_t i, double v) {
      std::vector<double> b = c.b;
      b[static_cast<size_t>(i)] += v;
      ArchData moved = dataOf(m, c.b);
      ArchPass pass;
      EXPECT_TRUE(archEvaluate(m, layout, b, moved, false, false, pass));
      return pass.contributions;
    };
    for (const int32_t i : columns) {
      const double v = 1e-4 * std::max(std::fabs(c.b[static_cast<size_t>(i)]), 0.01);
      const std::vector<double> p1 = contributionsAt(i, v), m1 = contributionsAt(i, -v);
      const std::vector<double> p2 = contributionsAt(i, v / 2), m2 = contributionsAt(i, -v / 2);
      double worst = 0.0;
      for (size_t t = 0; t < n; ++t) {
        const double d1 = (p1[t] - m1[t]) / (2 * v);
        const double d2 = (p2[t] - m2[t]) / v;
        const double numeric = (4 * d2 - d1) / 3;
        worst = std::max(worst, std::fabs(scores[static_cast<size_t>(i) * n + t] - numeric) /
                                    std::max(1.0, std::fabs(numeric)));
      }
      EXPECT_LT(worst, 1e-6) << "coefficient " << i;
    }
  }
}

// A mean that is only a constant: its score through the residuals, the
// variance recursion and the backcast presample variance, against central
// differences (with a Richardson pass) of the contributions when the
// constant moves every residual, at coefficients off the optimum. Without
// the constant flag its column stays to the numeric scores.
TEST(ArchModel, ConstantMeanScoreAgreesWithDifferences) {
  for (const ArchReferenceCase& c : kArchReferenceCases) {
    const std::string name = c.name;
    if (name != "garch11 normal" && name != "garch11 normal backcast 1" && name != "garch11 t" &&
        name != "garch21 fixed t")
      continue;
    SCOPED_TRACE(c.name);
    ArchModel m = modelOf(c);
    m.meanCount = 1;
    // The mean's constant in front of the reference's variance block.
    std::vector<double> b(c.b.begin() + 1, c.b.end());
    b[0] = 1.2;
    const ArchLayout layout = archLayout(m);
    ASSERT_EQ(layout.count, static_cast<int32_t>(b.size()));
    const auto passAt = [&](const std::vector<double>& at) {
      ArchData data;
      for (const double y : kArchY) data.residuals.push_back(y - at[0]);
      ArchPass pass;
      EXPECT_TRUE(archEvaluate(m, layout, at, data, false, false, pass));
      return pass;
    };
    const ArchPass base = passAt(b);
    const size_t n = base.e.size();
    std::vector<double> scores(n * b.size(), -7.0);
    std::vector<int32_t> columns;
    ASSERT_TRUE(archAnalyticScores(m, layout, b, base, scores, columns));
    EXPECT_EQ(std::count(columns.begin(), columns.end(), 0), 0);
    EXPECT_EQ(scores[0], -7.0);
    m.meanIsConstant = true;
    ASSERT_TRUE(archAnalyticScores(m, layout, b, base, scores, columns));
    ASSERT_EQ(std::count(columns.begin(), columns.end(), 0), 1);
    const auto contributionsAt = [&](double v) {
      std::vector<double> moved = b;
      moved[0] += v;
      return passAt(moved).contributions;
    };
    const double v = 1e-4;
    const std::vector<double> p1 = contributionsAt(v), m1 = contributionsAt(-v);
    const std::vector<double> p2 = contributionsAt(v / 2), m2 = contributionsAt(-v / 2);
    double worst = 0.0;
    for (size_t t = 0; t < n; ++t) {
      const double numeric = (4 * (p2[t] - m2[t]) / v - (p1[t] - m1[t]) / (2 * v)) / 3;
      worst = std::max(worst, std::fabs(scores[t] - numeric) / std::max(1.0, std::fabs(numeric)));
    }
    EXPECT_LT(worst, 1e-7);
  }
}

// The analytic Hessian of GARCH(1,1) and GARCH(2,1) with normal errors,
// with a mean that is only a constant and without one, against the second
// differences of the log likelihood (extrapolated), and its gradient
// against the sum of the analytic scores, at coefficients off the optimum;
// t errors have none.
TEST(ArchModel, AnalyticHessianAgreesWithSecondDifferences) {
  struct Case {
    const char* reference;
    bool constant;
    int32_t distribution;
  };
  const Case cases[] = {{"garch11 normal", true, kArchNormal},          {"garch11 normal", false, kArchNormal},
                        {"garch11 normal backcast 1", true, kArchNormal}, {"garch21 fixed t", true, kArchNormal},
                        {"garch21 fixed t", false, kArchNormal},          {"garch11 t", true, kArchStudentT}};
  for (const Case& c : cases) {
    const auto reference = std::find_if(kArchReferenceCases.begin(), kArchReferenceCases.end(),
                                        [&](const ArchReferenceCase& r) { return std::string(r.name) == c.reference; });
    ASSERT_NE(reference, kArchReferenceCases.end());
    SCOPED_TRACE(std::string(c.reference) + (c.constant ? ", constant mean" : ", no mean") +
                 (c.distribution == kArchNormal ? ", normal" : ""));
    ArchModel m = modelOf(*reference);
    m.distribution = c.distribution;
    m.meanCount = c.constant ? 1 : 0;
    m.meanIsConstant = c.constant;
    // The variance block of the reference, behind a constant of 1.2.
    std::vector<double> b(reference->b.begin() + (c.constant ? 1 : 2), reference->b.end());
    if (c.constant) b[0] = 1.2;
    const ArchLayout layout = archLayout(m);
    ASSERT_EQ(layout.count, static_cast<int32_t>(b.size()));
    const auto passAt = [&](std::span<const double> at, ArchPass& pass) {
      ArchData data;
      for (const double y : kArchY) data.residuals.push_back(y - (c.constant ? at[0] : 1.2));
      const std::vector<double> coefficients(at.begin(), at.end());
      return archEvaluate(m, layout, coefficients, data, false, false, pass);
    };
    ArchPass base;
    ASSERT_TRUE(passAt(b, base));
    std::vector<double> gradient;
    std::vector<double> hessian;
    const bool analytic = archAnalyticHessian(m, layout, b, base, gradient, hessian);
    ASSERT_EQ(analytic, c.distribution == kArchNormal);
    if (!analytic) continue;
    const size_t k = b.size();
    const size_t n = base.e.size();
    std::vector<double> scores(n * k, 0.0);
    std::vector<int32_t> columns;
    ASSERT_TRUE(archAnalyticScores(m, layout, b, base, scores, columns));
    ASSERT_EQ(columns.size(), k);
    for (size_t j = 0; j < k; ++j) {
      double sum = 0.0;
      for (size_t t = 0; t < n; ++t) sum += scores[j * n + t];
      EXPECT_NEAR(gradient[j], sum, 1e-10 * std::max(1.0, std::fabs(sum))) << "gradient " << j;
    }
    const DifferencedFunction logLikelihood = [&](std::span<const double> at) {
      ArchPass pass;
      return passAt(at, pass) && !pass.invalid ? pass.logLikelihood : NA;
    };
    std::vector<double> numeric;
    ASSERT_TRUE(hessianOfFunction(logLikelihood, b, numeric));
    for (size_t i = 0; i < k; ++i)
      for (size_t j = 0; j < k; ++j)
        EXPECT_NEAR(hessian[i * k + j], numeric[i * k + j], 1e-6 * std::max(1.0, std::fabs(numeric[i * k + j])))
            << i << " " << j;
  }
}

}  // namespace
}  // namespace tamrix
