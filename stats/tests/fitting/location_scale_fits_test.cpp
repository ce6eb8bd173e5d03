// The distribution classes of the fitting family: their worked examples,
// their distribution functions against closed forms and each other, their
// names and texts, the fit driver's checks and errors.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/fitting/edf_result.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/fitting/shape_families.h"
#include "stats/fitting/uniform_dist.h"
#include "stats/tests/fitting/fitting_test_support.h"

namespace tamrix {
namespace {

using testing::Observations;

class LocationScaleFits : public testing::ThreadErrorFixture {};

// The covariance is read from its lower triangle, so the larger index goes first and either order
// of arguments gives the same entry: (0, 1) reads element (1, 0).
double locationCovarianceAt(const basic_dist& d, int32_t i, int32_t j) {
  return i >= j ? *d.parameterCovariance.elementAddress(i, j) : *d.parameterCovariance.elementAddress(j, i);
}

// The mean of the standard largest extreme value distribution. Expected means and moment fits add
// it times the scale for the maximum class and subtract it for the minimum class.
constexpr double kEulerMascheroni = 0.57721566490153286;

// A distribution fitted to the data: through fitData, or through fit itself
// where fitData refuses as many estimated parameters as observations.
template <class D>
std::unique_ptr<D> fitted(double a, double b, std::vector<double> data) {
  auto d = std::make_unique<D>(a, b);
  Observations obs(std::move(data));
  // Three observations with two estimated parameters go through fitData. The uniform on {0, 1} has
  // two of each, so it takes the direct call, where mode 0 asks for the likelihood fit and not the
  // moment estimates.
  if (obs.index.length > d->estimatedCount()) {
    d->fitData(obs.data, obs.index);
  } else {
    d->fit(obs.data, obs.index, 0);
  }
  // The observations end with this scope, so callers read only results stored in the distribution,
  // such as its parameters and covariance.
  return d;
}

// The fully specified EDF test of the uniform on [0, 1] at 0.25 and 0.75.
double uniformEdfCell(int32_t row, int32_t column) {
  // Both ends are given, so no fit comes before the test. With u = 0.25, 0.75 each point sits at
  // the middle of its half: D = 0.25 and W2 = 1/(12 * 2) = 1/24, with no squared distances to add.
  uniform_dist u(0.0, 1.0);
  Observations obs({0.25, 0.75});
  EdfResult result;
  u.runEdfTest(result, obs.data, obs.index);
  return result.cell(row, column);
}

// The family's worked examples, each value against its closed form.
TEST_F(LocationScaleFits, WorkedExamples) {
  struct Example {
    const char* what;
    // A deferred call: the fit runs inside the loop, after the error code is cleared, so an error
    // is charged to the example that raised it.
    std::function<double()> got;
    double expected;
    double tolerance;
  };
  // Each call of these lambdas builds and fits a new object, so no example sees state left by
  // another.
  const auto normal123 = [] { return fitted<normal_dist>(NA, NA, {1, 2, 3}); };
  const auto normalMu0 = [] { return fitted<normal_dist>(0.0, NA, {1, -1}); };
  const auto exponential123 = [] { return fitted<exponential_dist>(NA, NA, {1, 2, 3}); };
  const auto uniform01 = [] { return fitted<uniform_dist>(NA, NA, {0, 1}); };
  // On 1, 2, 3 the normal has var(mu) = s^2/n = 1/3 and var(sigma) = s^2/(2(n - 1)) = 1/4. With mu
  // given the divisor is n: sigma^2 = 2/2 and its variance term is 1/(2 * 2). The uniform has
  // range 1 and n = 2, so var = n/((n + 1)^2 (n + 2)) = 2/36 and cov = 1/36. The modified W2 is
  // (1/24 - 0.4/2 + 0.6/4)(1 + 1/2) = -0.0125, so a negative value is expected there. The modified
  // D is 0.25 (sqrt(2) + 0.12 + 0.11/sqrt(2)) = 0.403.
  const Example examples[] = {
      {"normal on 1, 2, 3: mu", [&] { return normal123()->location; }, 2.0, 1e-15},
      {"normal on 1, 2, 3: sigma", [&] { return normal123()->scale; }, 1.0, 1e-15},
      {"normal on 1, 2, 3: var(mu)", [&] { return locationCovarianceAt(*normal123(), 0, 0); }, 1.0 / 3.0,
       1e-15},
      {"normal on 1, 2, 3: var(sigma)", [&] { return locationCovarianceAt(*normal123(), 1, 1); }, 0.25,
       1e-15},
      {"normal on 1, 2, 3: cov", [&] { return locationCovarianceAt(*normal123(), 0, 1); }, 0.0, 0.0},
      {"normal, mu = 0, on 1, -1: sigma", [&] { return normalMu0()->scale; }, 1.0, 1e-15},
      {"normal, mu = 0, on 1, -1: var(sigma)", [&] { return locationCovarianceAt(*normalMu0(), 1, 1); }, 0.25,
       1e-15},
      {"exponential on 1, 2, 3: a", [&] { return exponential123()->location; }, 1.0, 1e-15},
      {"exponential on 1, 2, 3: mu", [&] { return exponential123()->scale; }, 1.0, 1e-15},
      {"exponential on 1, 2, 3: var(a)", [&] { return locationCovarianceAt(*exponential123(), 0, 0); },
       1.0 / 9.0, 1e-15},
      {"exponential on 1, 2, 3: var(mu)", [&] { return locationCovarianceAt(*exponential123(), 1, 1); },
       1.0 / 3.0 + 1.0 / 9.0 + 1.0 / 27.0, 1e-15},
      {"uniform on 0, 1: a", [&] { return uniform01()->lower; }, 0.0, 0.0},
      {"uniform on 0, 1: b", [&] { return uniform01()->upper; }, 1.0, 0.0},
      {"uniform on 0, 1: var(a)", [&] { return locationCovarianceAt(*uniform01(), 0, 0); }, 1.0 / 18.0,
       1e-15},
      {"uniform on 0, 1: var(b)", [&] { return locationCovarianceAt(*uniform01(), 1, 1); }, 1.0 / 18.0,
       1e-15},
      {"uniform on 0, 1: cov(a, b)", [&] { return locationCovarianceAt(*uniform01(), 0, 1); }, 1.0 / 36.0,
       1e-15},
      {"uniform EDF, n = 2: A2", [] { return uniformEdfCell(edfrow::kAndersonDarling, edfcol::kStatistic); },
       0.24934, 5e-6},
      {"uniform EDF, n = 2: modified D",
       [] { return uniformEdfCell(edfrow::kKolmogorov, edfcol::kAdjusted); }, 0.40300, 5e-6},
      {"uniform EDF, n = 2: modified W2",
       [] { return uniformEdfCell(edfrow::kCramerVonMises, edfcol::kAdjusted); }, -0.0125, 1e-15},
      {"extreme value max (0, 1): median", [] { return extreme_max_dist(0.0, 1.0).median(); },
       -std::log(std::log(2.0)), 1e-15},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.what);
    threadErrorClear();
    // A tolerance of 0 in the table demands the exact value.
    EXPECT_NEAR(e.got(), e.expected, e.tolerance);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

// The method lines and covariances of the exact fits, with given parameters.
TEST_F(LocationScaleFits, ExactFitsWithGivenParameters) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<basic_dist>()> make;
    std::vector<double> data;
    double first, second;      // fitted parameters
    // Entries (0, 0), (0, 1) and (1, 1). A given parameter has 0 in its row and column.
    double var0, cov01, var1;  // parameterCovariance
    const char* method;
  };
  const char* exact = "Method: Maximum Likelihood (Exact Solution)";
  // Only the normal with both parameters estimated reports the d.f. correction. With sigma = 2
  // given, the mean of 1, 2, 6 is 3 and its variance 2^2/3. The exponential above 0.5 has scale 2
  // - 0.5 = 1.5 and variance 1.5^2/3. For the uniform the data range is 3 - 1 = 2, not 4 - 1, so
  // var(a) = 3 * 2^2/(4^2 * 5) = 12/80.
  const Case cases[] = {
      {"normal, both estimated",
       [] { return std::make_unique<normal_dist>(NA, NA); },
       {1, 2, 3},
       2,
       1,
       1.0 / 3.0,
       0,
       0.25,
       "Method: Maximum Likelihood - d.f. corrected (Exact Solution)"},
      {"normal, sigma fixed",
       [] { return std::make_unique<normal_dist>(NA, 2.0); },
       {1, 2, 6},
       3,
       2,
       4.0 / 3.0,
       0,
       0,
       exact},
      {"exponential, threshold fixed",
       [] { return std::make_unique<exponential_dist>(0.5, NA); },
       {1, 2, 3},
       0.5,
       1.5,
       0,
       0,
       2.25 / 3.0,
       exact},
      // The range of the data sets the covariance also when one end is given.
      {"uniform, b fixed",
       [] { return std::make_unique<uniform_dist>(NA, 4.0); },
       {1, 3, 2},
       1,
       4,
       3.0 * 4.0 / 80.0,
       0,
       0,
       exact},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    std::unique_ptr<basic_dist> d = c.make();
    Observations obs(c.data);
    d->fitData(obs.data, obs.index);
    EXPECT_EQ(d->fitted, 1);
    EXPECT_EQ(d->parametersValidFlag, 1);
    EXPECT_EQ(d->observationCount, static_cast<int32_t>(c.data.size()));
    // Stops the test here, since the values below mean nothing after a failed fit.
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_NEAR(d->parameterValue(0), c.first, 1e-15);
    EXPECT_NEAR(d->parameterValue(1), c.second, 1e-15);
    EXPECT_NEAR(locationCovarianceAt(*d, 0, 0), c.var0, 1e-15);
    EXPECT_NEAR(locationCovarianceAt(*d, 0, 1), c.cov01, 1e-15);
    EXPECT_NEAR(locationCovarianceAt(*d, 1, 1), c.var1, 1e-15);
    // An assertion and not an expectation, because the next line reads outputLines[0].
    ASSERT_EQ(d->lineCount, 1);
    EXPECT_STREQ(d->outputLines[0].text(), c.method);
    EXPECT_EQ(d->fitStatus, 0);
    EXPECT_NEAR(d->standardError(1), std::sqrt(c.var1), 1e-15);
  }
}

TEST_F(LocationScaleFits, MomentsMediansAndQuantilesOfEachClass) {
  // About -0.3665. The median of the minimum class lies this many scales from its location, 1 + 2
  // * (-0.3665) = 0.267, and the maximum class mirrors the sign.
  const double lnLn2 = std::log(std::log(2.0));
  struct Case {
    const char* what;
    std::function<std::unique_ptr<basic_dist>()> make;
    double mean, variance, median;
  };
  const double pi2 = M_PI * M_PI;
  // Variances scale with the square of the second parameter: the logistic has s^2 pi^2/3, the
  // extreme value classes s^2 pi^2/6, and the uniform (b - a)^2/12 = 16/12.
  const Case cases[] = {
      {"normal(1, 2)", [] { return std::make_unique<normal_dist>(1.0, 2.0); }, 1, 4, 1},
      {"logistic(1, 2)", [] { return std::make_unique<logistic_dist>(1.0, 2.0); }, 1, 4 * pi2 / 3, 1},
      {"exponential(1, 2)", [] { return std::make_unique<exponential_dist>(1.0, 2.0); }, 3, 4,
       1 + 2 * std::log(2.0)},
      {"extreme min(1, 2)", [] { return std::make_unique<extreme_min_dist>(1.0, 2.0); },
       1 - 2 * kEulerMascheroni, 4 * pi2 / 6, 1 + 2 * lnLn2},
      {"extreme max(0, 1)", [] { return std::make_unique<extreme_max_dist>(0.0, 1.0); }, kEulerMascheroni,
       pi2 / 6, -std::log(std::log(2.0))},
      {"uniform(-1, 3)", [] { return std::make_unique<uniform_dist>(-1.0, 3.0); }, 1, 16.0 / 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<basic_dist> d = c.make();
    EXPECT_NEAR(d->mean(), c.mean, 1e-14);
    EXPECT_NEAR(d->variance(), c.variance, 1e-14);
    EXPECT_NEAR(d->median(), c.median, 1e-14);
    EXPECT_NEAR(d->median(), d->quantile(0.5), 1e-14);
    // These points stay more than the step h inside the support, where the distribution function
    // has no kink. The closest is the exponential at 0.01, x = 1.0201 against a lower end of 1.
    for (const double p : {0.01, 0.3, 0.9}) {
      const double x = d->quantile(p);
      EXPECT_NEAR(d->cdf(x), p, 1e-14) << p;
      // The density is the slope of the distribution function.
      const double h = 1e-5;
      EXPECT_NEAR(d->density(x), (d->cdf(x + h) - d->cdf(x - h)) / (2 * h), 1e-8) << p;
    }
    EXPECT_EQ(d->parametersValidFlag, 1);
    EXPECT_EQ(d->hasEstimatedParameters(), 0);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(LocationScaleFits, DrawsFollowTheDistribution) {
  // The mean of many draws of each class lies within five standard errors.
  const std::unique_ptr<basic_dist> classes[] = {
      std::make_unique<normal_dist>(1.0, 2.0),      std::make_unique<logistic_dist>(-1.0, 0.5),
      std::make_unique<exponential_dist>(2.0, 3.0), std::make_unique<extreme_min_dist>(0.0, 1.0),
      std::make_unique<extreme_max_dist>(0.0, 1.0), std::make_unique<uniform_dist>(2.0, 5.0)};
  constexpr int32_t kDraws = 20000;
  for (const auto& d : classes) {
    SCOPED_TRACE(d->displayName().text());
    double sum = 0.0;
    for (int32_t i = 0; i < kDraws; ++i) sum += d->randomDraw();
    // The standard error of the mean is sqrt(variance/n). For the normal(1, 2) the bound is 5 *
    // sqrt(4/20000), about 0.071, wide enough that a correct generator practically never fails.
    EXPECT_NEAR(sum / kDraws, d->mean(), 5.0 * std::sqrt(d->variance() / kDraws));
  }
}

TEST_F(LocationScaleFits, NamesSummariesAndInvalidTexts) {
  normal_dist normal(NA, 2.0);
  // With a second argument of 1 the name of a given parameter gets an asterisk; with 0 it stays
  // bare.
  EXPECT_STREQ(normal.parameterName(0, 1).text(), "mu");
  EXPECT_STREQ(normal.parameterName(1, 1).text(), "sigma*");
  EXPECT_STREQ(normal.parameterName(1, 0).text(), "sigma");
  EXPECT_STREQ(normal.parameterName(5, 1).text(), "<bad param>");
  EXPECT_TRUE(isNA(normal.parameterValue(5)));
  EXPECT_STREQ(normal.invalidParameterText().text(), "(mu = NA)");
  // Writing the field directly gives the parameter a value but leaves it marked as estimated. The
  // summary therefore stars 1.25, the estimated value, whereas parameterName stars the given ones.
  normal.location = 1.25;
  // Nine characters of significant digits each (the number formatter's
  // digits code -9), leading blank dropped.
  EXPECT_STREQ(normal.parameterSummary().text(), "(1.250000*, 2.000000)");
  EXPECT_STREQ(normal.invalidParameterText().text(), "()");

  struct Names {
    std::unique_ptr<basic_dist> d;
    const char* display;
    const char* first;
    const char* second;
    const char* invalid;
  };
  // The invalid text has its own names: these classes say alpha and beta for location and scale
  // even where parameterName says mu, m or s. Only the uniform uses a and b in both.
  const Names names[] = {
      {std::make_unique<logistic_dist>(1.0, -0.5), "Logistic", "mu*", "s*", "(beta = -0.5)"},
      {std::make_unique<exponential_dist>(NA, 1.0), "Exponential", "a", "mu*", "(alpha = NA)"},
      {std::make_unique<extreme_min_dist>(0.0, NA), "Extreme Value Min", "m*", "s", "(beta = NA)"},
      {std::make_unique<extreme_max_dist>(0.0, -3.0), "Extreme Value Max", "m*", "s*", "(beta = -3)"},
      // a = b: the text names a.
      {std::make_unique<uniform_dist>(1.0, 1.0), "Uniform", "a*", "b*", "(a = 1)"},
      {std::make_unique<uniform_dist>(2.0, NA), "Uniform", "a*", "b", "(b = NA)"},
  };
  for (const Names& n : names) {
    SCOPED_TRACE(n.display);
    EXPECT_STREQ(n.d->displayName().text(), n.display);
    EXPECT_STREQ(n.d->parameterName(0, 1).text(), n.first);
    EXPECT_STREQ(n.d->parameterName(1, 1).text(), n.second);
    EXPECT_STREQ(n.d->invalidParameterText().text(), n.invalid);
    // An estimated parameter that is still NA counts as invalid just as an unusable given one
    // does, so the flag is 0 before any fit.
    EXPECT_EQ(n.d->parametersValidFlag, 0);
  }
  // A scale of exactly 0 is usable.
  EXPECT_EQ(logistic_dist(0.0, 0.0).parametersValidFlag, 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(LocationScaleFits, EstimatedNumbering) {
  struct Case {
    double location, scale;
    // Bit 1 marks an estimated location and bit 2 an estimated scale. The indices count estimated
    // parameters only, so with the location given the scale moves from 1 to 0, and -1 stands for a
    // given parameter.
    int32_t mask, count, locationIndex, scaleIndex;
  };
  const Case cases[] = {
      {NA, NA, 3, 2, 0, 1}, {1.0, NA, 2, 1, -1, 0}, {NA, 1.0, 1, 1, 0, -1}, {1.0, 1.0, 0, 0, -1, -1}};
  for (const Case& c : cases) {
    logistic_dist d(c.location, c.scale);
    EXPECT_EQ(d.estimatedMask(), c.mask);
    EXPECT_EQ(d.estimatedCount(), c.count);
    EXPECT_EQ(d.locationIndex(), c.locationIndex);
    EXPECT_EQ(d.scaleIndex(), c.scaleIndex);
    uniform_dist u(c.location, c.scale);
    EXPECT_EQ(u.locationIndex(), c.locationIndex);
    EXPECT_EQ(u.scaleIndex(), c.scaleIndex);
  }
  // Estimated parameter 0 is the scale when only the scale is estimated.
  logistic_dist d(1.0, NA);
  const double start[] = {4.0};
  // The vector holds estimated parameters only, so its single element goes to the scale and the
  // given location is untouched.
  d.setEstimates(start);
  EXPECT_EQ(d.scale, 4.0);
  EXPECT_EQ(d.location, 1.0);
  double widened[] = {4.0};
  // Widening multiplies the scale's start by ten and answers 1. With only the location estimated
  // there is no scale in the vector, and the answer is 0.
  EXPECT_EQ(d.widenStart(widened), 1);
  EXPECT_EQ(widened[0], 40.0);
  double locationOnly[] = {4.0};
  EXPECT_EQ(logistic_dist(NA, 1.0).widenStart(locationOnly), 0);
}

// The gradients and information terms of the iterative classes against
// central differences of ln f; the information terms are the negative second
// derivatives.
TEST_F(LocationScaleFits, GradientsAndInformationAreDerivativesOfTheLogDensity) {
  const std::function<std::unique_ptr<location_scale_dist>(double, double)> makers[] = {
      [](double m, double s) { return std::make_unique<logistic_dist>(m, s); },
      [](double m, double s) { return std::make_unique<extreme_min_dist>(m, s); },
      [](double m, double s) { return std::make_unique<extreme_max_dist>(m, s); },
  };
  const double m0 = 0.7;
  const double s0 = 1.3;
  // A compromise for the second differences: their rounding error grows as 1/h^2, about 4e-8 here.
  // A step ten times smaller would bring it near the 1e-5 tolerance used below.
  const double h = 1e-4;
  for (const auto& make : makers) {
    // Both parameters are passed as NA so that index 0 is the location and 1 the scale; given
    // values would leave nothing to number. The values under test are then written into the
    // fields.
    std::unique_ptr<location_scale_dist> d = make(NA, NA);
    SCOPED_TRACE(d->displayName().text());
    // Each shifted point gets a fresh object with given parameters, so the reference uses nothing
    // but the density, and the object under test keeps its values.
    const auto logF = [&make](double m, double s, double x) { return std::log(make(m, s)->density(x)); };
    for (const double x : {-1.5, 0.2, 2.4}) {
      d->location = m0;
      d->scale = s0;
      const double dm = (logF(m0 + h, s0, x) - logF(m0 - h, s0, x)) / (2 * h);
      const double ds = (logF(m0, s0 + h, x) - logF(m0, s0 - h, x)) / (2 * h);
      EXPECT_NEAR(d->logDensityGradient(0, x), dm, 1e-6);
      EXPECT_NEAR(d->logDensityGradient(1, x), ds, 1e-6);
      const double f0 = logF(m0, s0, x);
      const double dmm = (logF(m0 + h, s0, x) - 2 * f0 + logF(m0 - h, s0, x)) / (h * h);
      const double dss = (logF(m0, s0 + h, x) - 2 * f0 + logF(m0, s0 - h, x)) / (h * h);
      // The mixed derivative comes from the four corners of a square around (m0, s0). Both (0, 1)
      // and (1, 0) are held against it, which also checks symmetry.
      const double dms = (logF(m0 + h, s0 + h, x) - logF(m0 + h, s0 - h, x) - logF(m0 - h, s0 + h, x) +
                          logF(m0 - h, s0 - h, x)) /
                         (4 * h * h);
      EXPECT_NEAR(d->informationTerm(0, 0, x), -dmm, 1e-5);
      EXPECT_NEAR(d->informationTerm(0, 1, x), -dms, 1e-5);
      EXPECT_NEAR(d->informationTerm(1, 0, x), -dms, 1e-5);
      EXPECT_NEAR(d->informationTerm(1, 1, x), -dss, 1e-5);
      EXPECT_TRUE(isNA(d->informationTerm(2, 0, x)));
      EXPECT_TRUE(isNA(d->logDensityGradient(2, x)));
    }
  }
  // With only the scale estimated, estimated parameter 0 is the scale.
  logistic_dist scaleOnly(0.7, NA);
  scaleOnly.scale = 1.3;
  logistic_dist both(0.7, NA);
  both.locationEstimated = 1;
  both.scale = 1.3;
  EXPECT_DOUBLE_EQ(scaleOnly.logDensityGradient(0, 0.2), both.logDensityGradient(1, 0.2));
  EXPECT_DOUBLE_EQ(scaleOnly.informationTerm(0, 0, 0.2), both.informationTerm(1, 1, 0.2));
  EXPECT_TRUE(isNA(uniform_dist(0.0, 1.0).logDensityGradient(0, 0.5)));
}

TEST_F(LocationScaleFits, PlottingBounds) {
  // Default rule (exponential): 10% beyond the data unless the 0.5% or
  // 99.5% quantile lies further out.
  exponential_dist e(0.0, 1.0);
  // The first argument is the data's end on the side asked for, the second the opposite end. NA
  // falls back to the quantile. A minimum of -2 gives -2 - 0.2, while a minimum of 1 gives 0.9,
  // which is inside the 0.5% quantile of about 0.005, so the quantile wins.
  EXPECT_DOUBLE_EQ(e.plotLowerBound(NA, 3.0), e.quantile(0.005));
  EXPECT_DOUBLE_EQ(e.plotLowerBound(-2.0, 3.0), -2.2);
  EXPECT_DOUBLE_EQ(e.plotLowerBound(1.0, 3.0), e.quantile(0.005));
  EXPECT_DOUBLE_EQ(e.plotUpperBound(NA, 0.0), e.quantile(0.995));
  EXPECT_DOUBLE_EQ(e.plotUpperBound(10.0, 0.0), 11.0);
  EXPECT_DOUBLE_EQ(e.plotUpperBound(2.0, 0.0), e.quantile(0.995));
  // Normal: symmetric about the mean over the wider side of the data.
  normal_dist n(1.0, 0.5);
  // From the mean 1 the data reach 1 down and 4 up; the wider side plus 10% gives 4.4 both ways,
  // so the bounds are -3.4 and 5.4. For 0.9 and 1.1 that reach is only 0.11, less than the
  // quantiles' 1.29.
  EXPECT_DOUBLE_EQ(n.plotLowerBound(0.0, 5.0), 1.0 - 4.0 - 0.4);
  EXPECT_DOUBLE_EQ(n.plotUpperBound(5.0, 0.0), 1.0 + 4.0 + 0.4);
  EXPECT_DOUBLE_EQ(n.plotLowerBound(0.9, 1.1), n.quantile(0.005));
  EXPECT_DOUBLE_EQ(n.plotUpperBound(1.1, 0.9), n.quantile(0.995));
  EXPECT_DOUBLE_EQ(n.plotLowerBound(NA, 5.0), n.quantile(0.005));
  EXPECT_DOUBLE_EQ(n.plotUpperBound(5.0, NA), n.quantile(0.995));
}

TEST_F(LocationScaleFits, GivenParametersAreNotEstimatedAndAFitRunsOnce) {
  Observations obs({1, 2, 4});
  normal_dist given(0.0, 1.0);
  // With nothing to estimate the call still marks the object as fitted, but writes no method line
  // and leaves the covariance at 0.
  given.fitData(obs.data, obs.index);
  EXPECT_EQ(given.fitted, 1);
  EXPECT_EQ(given.lineCount, 0);
  EXPECT_EQ(given.parameterValue(0), 0.0);
  EXPECT_EQ(locationCovarianceAt(given, 0, 0), 0.0);
  EXPECT_EQ(locationCovarianceAt(given, 1, 1), 0.0);

  normal_dist once(NA, NA);
  once.fitData(obs.data, obs.index);
  Observations other({10, 20, 40});
  // The second call changes nothing: the location stays at 7/3, not 70/3, and no second method
  // line is added. Fitting new data takes a new object.
  once.fitData(other.data, other.index);
  EXPECT_NEAR(once.location, 7.0 / 3.0, 1e-15);
  EXPECT_EQ(once.lineCount, 1);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(LocationScaleFits, MomentEstimates) {
  Observations obs({1, 2, 3, 6});
  const double mean = 3.0;
  // The squared deviations from 3 are 4, 1, 0 and 9, and their sum 14 is divided by n - 1 = 3.
  // Each moment fit below solves its class's variance formula for the scale.
  const double sd = std::sqrt(14.0 / 3.0);
  uniform_dist u(NA, NA);
  // Mode 1 stores moment estimates only, without a method line. The half range is sqrt(3) * sd =
  // sqrt(14), so the ends are about -0.74 and 6.74.
  u.fit(obs.data, obs.index, 1);
  EXPECT_NEAR(u.lower, mean - std::sqrt(3.0) * sd, 1e-14);
  EXPECT_NEAR(u.upper, mean + std::sqrt(3.0) * sd, 1e-14);
  EXPECT_EQ(u.lineCount, 0);
  uniform_dist upperOnly(0.5, NA);
  upperOnly.fit(obs.data, obs.index, 1);
  // With the lower end given, the mean alone decides: 2 * 3 - 0.5 = 5.5. A moment estimate may
  // thus lie below the largest observation, here 6.
  EXPECT_NEAR(upperOnly.upper, 5.5, 1e-14);

  logistic_dist l(NA, NA);
  l.fit(obs.data, obs.index, 1);
  EXPECT_NEAR(l.location, mean, 1e-14);
  EXPECT_NEAR(l.scale, std::sqrt(3.0) * sd / M_PI, 1e-14);
  const double sigma0 = std::sqrt(6.0) * sd / M_PI;
  extreme_max_dist xmax(NA, NA);
  xmax.fit(obs.data, obs.index, 1);
  EXPECT_NEAR(xmax.scale, sigma0, 1e-14);
  EXPECT_NEAR(xmax.location, mean - kEulerMascheroni * sigma0, 1e-14);
  // A given scale stays; the location still uses sigma0.
  extreme_min_dist xmin(NA, 5.0);
  xmin.fit(obs.data, obs.index, 1);
  EXPECT_EQ(xmin.scale, 5.0);
  EXPECT_NEAR(xmin.location, mean + kEulerMascheroni * sigma0, 1e-14);
  EXPECT_EQ(xmin.lineCount, 0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(LocationScaleFits, AGivenInvalidParameterIsRefusedAfterTheFit) {
  // The exponential's threshold is fitted before its given scale is refused.
  exponential_dist e(NA, -1.0);
  Observations obs({3, 1, 2});
  e.fitData(obs.data, obs.index);
  EXPECT_EQ(currentThreadErrorCode(), 188);
  EXPECT_EQ(e.location, 1.0);
  // This flag says that the fit ran, not that its result is usable; parametersValidFlag carries
  // that.
  EXPECT_EQ(e.fitted, 1);
  EXPECT_EQ(e.parametersValidFlag, 0);
}

TEST_F(LocationScaleFits, StandardErrors) {
  normal_dist d(NA, NA);
  Observations obs({1, 2, 3});
  d.fitData(obs.data, obs.index);
  EXPECT_NEAR(d.standardError(0), std::sqrt(1.0 / 3.0), 1e-15);
  // An index outside the parameters answers NA quietly, unlike the negative variance planted
  // below, which answers NA and also raises 603.
  EXPECT_TRUE(isNA(d.standardError(2)));
  EXPECT_TRUE(isNA(d.standardError(-1)));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  *d.parameterCovariance.elementAddress(1, 1) = -1.0;
  EXPECT_TRUE(isNA(d.standardError(1)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
}

// Distribution functions with an unusable scale answer NA and leave no error.
TEST_F(LocationScaleFits, UnusableScaleGivesNAWithoutError) {
  const std::unique_ptr<location_scale_dist> classes[] = {
      std::make_unique<normal_dist>(0.0, -1.0), std::make_unique<logistic_dist>(0.0, NA),
      std::make_unique<extreme_min_dist>(0.0, -1.0), std::make_unique<extreme_max_dist>(0.0, -1.0)};
  for (const auto& d : classes) {
    SCOPED_TRACE(d->displayName().text());
    EXPECT_TRUE(isNA(d->cdf(0.5)));
    EXPECT_TRUE(isNA(d->density(0.5)));
    EXPECT_TRUE(isNA(d->standardizedScaleDerivative(0.5)));
    EXPECT_TRUE(isNA(d->logDensityGradient(0, 0.5)));
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The numbering of the shape families' base, through a minimal class.
class ShapeOnly : public location_shape_base_dist {
 public:
  using location_shape_base_dist::location_shape_base_dist;
  // The text methods below all return this one string, and the numeric ones NA. They exist so that
  // the class can be instantiated; the test looks only at the numbering and the stored values.
  vstring& displayName() const override { return nextTempString().assignChars("Shape"); }
  vstring& parameterSummary() const override { return displayName(); }
  vstring& parameterName(int32_t, int32_t) const override { return displayName(); }
  vstring& invalidParameterText() const override { return displayName(); }
  double mean() const override { return NA; }
  double variance() const override { return NA; }
  double cdf(double) const override { return NA; }
  double density(double) const override { return NA; }
  double quantile(double) const override { return NA; }
  double randomDraw() const override { return NA; }
  void fit(const DblVector&, const IntVector&, int32_t) override {}
  double logDensityGradient(int32_t, double) const override { return NA; }
};

TEST(LocationShapeBase, ShapeFollowsTheEstimatedLocationAndScale) {
  // The mask's bits: 1 scale, 2 shape, 4 location; the numbering stays
  // location, scale, shape.
  struct Case {
    double location, scale, shape;
    int32_t mask, count, locationIndex, scaleIndex, shapeIndex;
  };
  // For example, location and shape estimated with the scale given is 4 + 2 = 6, and the shape
  // then takes index 1, directly after the location.
  const Case cases[] = {
      {NA, NA, NA, 7, 3, 0, 1, 2},       {0.0, NA, NA, 3, 2, -1, 0, 1}, {0.0, NA, 2.0, 1, 1, -1, 0, -1},
      {NA, NA, 2.0, 5, 2, 0, 1, -1},     {NA, 1.0, NA, 6, 2, 0, -1, 1}, {0.0, 1.0, NA, 2, 1, -1, -1, 0},
      {0.0, 1.0, 2.0, 0, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    threadErrorClear();
    ShapeOnly d(c.location, c.scale, c.shape);
    EXPECT_EQ(d.parameterCount(), 3);
    EXPECT_EQ(d.estimatedMask(), c.mask);
    EXPECT_EQ(d.estimatedCount(), c.count);
    EXPECT_EQ(d.hasEstimatedParameters(), c.count > 0 ? 1 : 0);
    EXPECT_EQ(d.locationIndex(), c.locationIndex);
    // A given scale or shape is asked for only when nothing is estimated. Under any other mask the
    // question raises error 500, which would fail the error check at the end of this loop; those
    // cases have their own loop below. The location's index can be asked for under every mask
    // here.
    if (c.scaleIndex >= 0 || c.mask == 0) {
      EXPECT_EQ(d.scaleIndex(), c.scaleIndex);
    }
    if (c.shapeIndex >= 0 || c.mask == 0) {
      EXPECT_EQ(d.shapeIndex(), c.shapeIndex);
    }
    // The covariance keeps full size whatever the mask, so its entries go by full parameter number
    // and not by estimated index.
    EXPECT_EQ(d.parameterCovariance.order, 3);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // Asked for a fixed parameter's position under a mask that estimates
  // others, the index functions answer -1 with error 500.
  const struct {
    double scale, shape;
    bool askScale;
  } fixedAsked[] = {{1.0, NA, true}, {NA, 2.0, false}};
  for (const auto& f : fixedAsked) {
    threadErrorClear();
    ShapeOnly d(0.0, f.scale, f.shape);
    // Only the index of the given parameter is asked for, so the 500 can come from no other call.
    EXPECT_EQ(f.askScale ? d.scaleIndex() : d.shapeIndex(), -1);
    EXPECT_EQ(currentThreadErrorCode(), 500);
  }
  threadErrorClear();
  ShapeOnly d(0.0, NA, NA);
  const double estimates[] = {2.5, 0.75};
  // With the location given, the elements go to scale and then shape, in numbering order and not
  // shifted by the missing location.
  d.setEstimates(estimates);
  EXPECT_EQ(d.scale, 2.5);
  EXPECT_EQ(d.shape, 0.75);
  EXPECT_EQ(d.parameterValue(2), 0.75);
  EXPECT_EQ(d.location, 0.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
