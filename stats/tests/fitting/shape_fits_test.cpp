// The Weibull, gamma, scaled-shifted t, chi-square and Pareto classes: their
// fits against SciPy and closed forms (stats/tests/data/
// make_shape_fit_reference.py), their starting values, derivatives,
// distribution functions, texts and errors.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "stats/fitting/chisq_dist.h"
#include "stats/fitting/dist_handler.h"
#include "stats/fitting/pareto_dist.h"
#include "stats/fitting/shape_families.h"
#include "stats/tests/fitting/fitting_test_support.h"
#include "stats/tests/fitting/reference_table.h"

namespace tamrix {
namespace {

using testing::Observations;

class ShapeFits : public testing::ThreadErrorFixture {};

double shapeCovarianceAt(const basic_dist& d, int32_t i, int32_t j) {
  return i >= j ? *d.parameterCovariance.elementAddress(i, j) : *d.parameterCovariance.elementAddress(j, i);
}

double shapeField(const std::string& s) { return s == "NA" ? NA : std::stod(s); }

struct ShapeFitCase {
  std::string family;
  double given[3];
  double fitted[3];
  double covariance[3][3];
  std::vector<double> data;
};

std::vector<ShapeFitCase> readShapeFitCases() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/shape_fit_samples.csv");
  EXPECT_TRUE(in.good());
  std::vector<ShapeFitCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::vector<std::string> parts;
    for (std::string part; std::getline(fields, part, ',');) parts.push_back(part);
    ShapeFitCase c;
    c.family = parts[0];
    for (int32_t i = 0; i < 3; ++i) {
      c.given[i] = shapeField(parts[1 + i]);
      c.fitted[i] = shapeField(parts[4 + i]);
    }
    const int32_t lower[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
    for (int32_t e = 0; e < 6; ++e) {
      const double v = shapeField(parts[7 + e]);
      c.covariance[lower[e][0]][lower[e][1]] = c.covariance[lower[e][1]][lower[e][0]] = v;
    }
    const size_t n = std::stoul(parts[13]);
    for (size_t i = 0; i < n; ++i) c.data.push_back(std::stod(parts[14 + i]));
    cases.push_back(std::move(c));
  }
  EXPECT_EQ(cases.size(), 14u);
  return cases;
}

// The reference's family with the given parameters; the chi-square's nu is
// in the shape column, the Pareto's k and a in the location and scale.
std::unique_ptr<basic_dist> makeFamily(const ShapeFitCase& c) {
  if (c.family == "weibull") return std::make_unique<weibull_dist>(c.given[0], c.given[1], c.given[2]);
  if (c.family == "gamma") return std::make_unique<gamma_dist>(c.given[0], c.given[1], c.given[2]);
  if (c.family == "shiftedt") return std::make_unique<shiftedt_dist>(c.given[0], c.given[1], c.given[2]);
  if (c.family == "chisq") return std::make_unique<chisq_dist>(c.given[2]);
  return std::make_unique<pareto_dist>(c.given[0], c.given[1]);
}

// The reference's parameter p as the class numbers it, -1 when it has none.
int32_t classIndex(const ShapeFitCase& c, int32_t p) {
  if (c.family == "chisq") return p == 2 ? 0 : -1;
  if (c.family == "pareto") return p < 2 ? p : -1;
  return p;
}

TEST_F(ShapeFits, MaximumLikelihoodAgreesWithScipyAndClosedForms) {
  for (const ShapeFitCase& c : readShapeFitCases()) {
    SCOPED_TRACE(c.family + " n=" + std::to_string(c.data.size()) + " given " + std::to_string(c.given[0]) +
                 "/" + std::to_string(c.given[1]) + "/" + std::to_string(c.given[2]));
    threadErrorClear();
    std::unique_ptr<basic_dist> d = makeFamily(c);
    d->options[0] = "C=1e-10";
    Observations obs(c.data);
    d->fitData(obs.data, obs.index);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(d->fitStatus, fitresult::kConverged);
    EXPECT_EQ(d->parametersValidFlag, 1);
    const bool exact = c.family == "pareto";
    for (int32_t p = 0; p < 3; ++p) {
      const int32_t i = classIndex(c, p);
      if (i < 0) continue;
      EXPECT_NEAR(d->parameterValue(i), c.fitted[p], (exact ? 1e-13 : 2e-7) * std::fabs(c.fitted[p])) << p;
    }
    // The covariance in the full numbering; the reference's numerical second
    // differences hold about five digits.
    for (int32_t p = 0; p < 3; ++p) {
      for (int32_t q = 0; q <= p; ++q) {
        const int32_t i = classIndex(c, p);
        const int32_t j = classIndex(c, q);
        if (i < 0 || j < 0) continue;
        const double expected = c.covariance[p][q];
        const double got = shapeCovarianceAt(*d, i, j);
        SCOPED_TRACE("covariance " + std::to_string(p) + "," + std::to_string(q));
        if (isNA(expected)) {
          // A given parameter: 0, or NA in the Pareto's own convention.
          if (exact && i == j) {
            EXPECT_TRUE(isNA(got));
          } else {
            EXPECT_EQ(got, 0.0);
          }
          continue;
        }
        // The Pareto's variance of k is a difference of moments that agree
        // to four digits.
        const double scale = std::sqrt(std::fabs(c.covariance[p][p] * c.covariance[q][q]));
        EXPECT_NEAR(got, expected, isNA(scale) ? 1e-15 : (exact ? 1e-8 : 2e-5) * scale);
      }
    }
  }
}

// The class functions against the closed forms of each family's moments,
// and against each other: the quantile inverts the distribution function,
// whose slope is the density.
TEST_F(ShapeFits, MomentsQuantilesAndDensities) {
  struct Case {
    std::function<std::unique_ptr<basic_dist>()> make;
    double mean, variance, median;
  };
  const double g1 = std::tgamma(1.0 + 1.0 / 1.5);
  const double g2 = std::tgamma(1.0 + 2.0 / 1.5);
  const Case cases[] = {
      {[] { return std::make_unique<weibull_dist>(1.0, 2.0, 1.5); }, 1.0 + 2.0 * g1, 4.0 * (g2 - g1 * g1),
       1.0 + 2.0 * std::pow(std::log(2.0), 1.0 / 1.5)},
      {[] { return std::make_unique<gamma_dist>(0.5, 2.0, 3.0); }, 6.5, 12.0, NA},
      {[] { return std::make_unique<shiftedt_dist>(-1.0, 2.0, 5.0); }, -1.0, 5.0 * 4.0 / 3.0, -1.0},
      {[] { return std::make_unique<chisq_dist>(3.0); }, 3.0, 6.0, NA},
      {[] { return std::make_unique<pareto_dist>(2.0, 3.0); }, 3.0, 4.0 * 3.0 / (4.0 * 1.0),
       2.0 * std::pow(2.0, 1.0 / 3.0)},
  };
  for (const Case& c : cases) {
    std::unique_ptr<basic_dist> d = c.make();
    SCOPED_TRACE(d->displayName().text());
    EXPECT_NEAR(d->mean(), c.mean, 1e-13);
    EXPECT_NEAR(d->variance(), c.variance, 1e-12);
    if (!isNA(c.median)) {
      EXPECT_NEAR(d->median(), c.median, 1e-12);
    }
    EXPECT_NEAR(d->median(), d->quantile(0.5), 1e-10);
    for (const double p : {0.02, 0.3, 0.85}) {
      const double x = d->quantile(p);
      EXPECT_NEAR(d->cdf(x), p, 1e-10) << p;
      const double h = 1e-5;
      EXPECT_NEAR(d->density(x), (d->cdf(x + h) - d->cdf(x - h)) / (2 * h), 1e-7) << p;
    }
    EXPECT_EQ(d->parametersValidFlag, 1);
    EXPECT_EQ(d->hasEstimatedParameters(), 0);
  }
  // The t has no variance up to 2 degrees of freedom, the Pareto no mean up
  // to a shape of 1.
  EXPECT_TRUE(isNA(shiftedt_dist(0.0, 1.0, 2.0).variance()));
  EXPECT_TRUE(isNA(pareto_dist(1.0, 1.0).mean()));
  EXPECT_TRUE(isNA(pareto_dist(1.0, 2.0).variance()));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ShapeFits, DrawsFollowTheDistribution) {
  createThreadGenerators(1);
  seedThreadGenerators(20240812);
  const std::unique_ptr<basic_dist> classes[] = {
      std::make_unique<weibull_dist>(1.0, 2.0, 1.5), std::make_unique<gamma_dist>(0.0, 2.0, 3.0),
      std::make_unique<shiftedt_dist>(-1.0, 2.0, 6.0), std::make_unique<chisq_dist>(4.0),
      std::make_unique<pareto_dist>(2.0, 5.0)};
  constexpr int32_t kDraws = 20000;
  for (const auto& d : classes) {
    SCOPED_TRACE(d->displayName().text());
    double sum = 0.0;
    for (int32_t i = 0; i < kDraws; ++i) sum += d->randomDraw();
    EXPECT_NEAR(sum / kDraws, d->mean(), 5.0 * std::sqrt(d->variance() / kDraws));
  }
  destroyThreadGenerators();
}

// Gradients and information terms of the iterative classes against central
// differences of ln f in each estimated parameter.
TEST_F(ShapeFits, GradientsAndInformationAreDerivativesOfTheLogDensity) {
  struct Case {
    std::function<std::unique_ptr<basic_dist>(const double*)> make;
    std::vector<int32_t> estimated;  // full numbers of the estimated parameters
    std::vector<double> theta;       // their values
    std::vector<double> points;
  };
  const Case cases[] = {
      {[](const double* t) { return std::make_unique<weibull_dist>(0.0, t[1], t[2]); },
       {1, 2},
       {1.7, 1.3},
       {0.2, 1.1, 3.5}},
      {[](const double* t) { return std::make_unique<weibull_dist>(-1.0, t[1], t[2]); },
       {1, 2},
       {0.9, 2.2},
       {-0.5, 0.3}},
      {[](const double* t) { return std::make_unique<gamma_dist>(0.0, t[1], t[2]); },
       {1, 2},
       {1.4, 2.6},
       {0.3, 2.0, 7.5}},
      {[](const double* t) { return std::make_unique<shiftedt_dist>(t[0], t[1], t[2]); },
       {0, 1, 2},
       {0.4, 1.3, 4.5},
       {-3.0, 0.1, 2.2}},
      {[](const double* t) { return std::make_unique<chisq_dist>(t[2]); }, {2}, {3.3}, {0.4, 2.5, 9.0}},
  };
  const double h = 1e-4;
  for (const Case& c : cases) {
    double full[3] = {0.0, 1.0, 1.0};
    for (size_t k = 0; k < c.estimated.size(); ++k) full[c.estimated[k]] = c.theta[k];
    // The object under test has the parameters estimated, at these values.
    double marked[3] = {full[0], full[1], full[2]};
    for (const int32_t p : c.estimated) marked[p] = NA;
    std::unique_ptr<basic_dist> d = c.make(marked);
    d->setEstimates(c.theta);
    SCOPED_TRACE(d->displayName().text());
    const auto logF = [&c, &full](int32_t a, double da, int32_t b, double db, double x) {
      double t[3] = {full[0], full[1], full[2]};
      if (a >= 0) t[a] += da;
      if (b >= 0) t[b] += db;
      return std::log(c.make(t)->density(x));
    };
    const int32_t k = static_cast<int32_t>(c.estimated.size());
    for (const double x : c.points) {
      SCOPED_TRACE(x);
      for (int32_t i = 0; i < k; ++i) {
        const int32_t p = c.estimated[i];
        const double slope = (logF(p, h, -1, 0, x) - logF(p, -h, -1, 0, x)) / (2 * h);
        EXPECT_NEAR(d->logDensityGradient(i, x), slope, 1e-6 * std::max(1.0, std::fabs(slope)));
        for (int32_t j = 0; j < k; ++j) {
          const int32_t q = c.estimated[j];
          const double second =
              (logF(p, h, q, h, x) - logF(p, h, q, -h, x) - logF(p, -h, q, h, x) + logF(p, -h, q, -h, x)) /
              (4 * h * h);
          EXPECT_NEAR(d->informationTerm(i, j, x), -second, 1e-5 * std::max(1.0, std::fabs(second)))
              << i << "," << j;
        }
      }
      EXPECT_TRUE(isNA(d->logDensityGradient(k, x)));
      EXPECT_TRUE(isNA(d->informationTerm(k, 0, x)));
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // The chi-square's derivatives need a positive observation (error 603).
  chisq_dist chi(NA);
  chi.nu = 2.0;
  EXPECT_TRUE(isNA(chi.informationTerm(0, 0, 0.0)));
  EXPECT_EQ(currentThreadErrorCode(), 603);
  threadErrorClear();
  EXPECT_TRUE(isNA(pareto_dist(NA, NA).logDensityGradient(0, 2.0)));
}

TEST_F(ShapeFits, NamesSummariesAndInvalidTexts) {
  struct Names {
    std::unique_ptr<basic_dist> d;
    const char* display;
    std::vector<const char*> names;  // parameterName(i, 1)
    const char* invalid;
  };
  const Names names[] = {
      {std::make_unique<weibull_dist>(0.0, NA, 2.0), "Weibull", {"m*", "s", "a*"}, "(beta = NA)"},
      {std::make_unique<weibull_dist>(0.0, 1.0, 2.0), "Weibull", {"m*", "s*", "a*"}, "()"},
      {std::make_unique<gamma_dist>(0.0, -1.0, NA), "Gamma", {"m*", "s*", "r"}, "(beta = -1)"},
      {std::make_unique<shiftedt_dist>(NA, 1.0, 0.0),
       "scaled-shifted T",
       {"mu", "sigma*", "v*"},
       "(alpha = NA)"},
      {std::make_unique<shiftedt_dist>(1.0, 1.0, 0.0),
       "scaled-shifted T",
       {"mu*", "sigma*", "v*"},
       "(shape = 0)"},
      {std::make_unique<chisq_dist>(-1.0), "Chi-square", {"nu*"}, "(nu = -1)"},
      {std::make_unique<pareto_dist>(0.0, NA), "Pareto", {"k*", "a"}, "(k = 0)"},
      {std::make_unique<pareto_dist>(2.0, -0.5), "Pareto", {"k*", "a*"}, "(a = -0.5)"},
  };
  for (const Names& n : names) {
    SCOPED_TRACE(n.display);
    EXPECT_STREQ(n.d->displayName().text(), n.display);
    for (size_t i = 0; i < n.names.size(); ++i) {
      EXPECT_STREQ(n.d->parameterName(static_cast<int32_t>(i), 1).text(), n.names[i]);
    }
    EXPECT_STREQ(n.d->parameterName(static_cast<int32_t>(n.names.size()), 1).text(), "<bad param>");
    EXPECT_TRUE(isNA(n.d->parameterValue(static_cast<int32_t>(n.names.size()))));
    EXPECT_EQ(n.d->parameterCount(), static_cast<int32_t>(n.names.size()));
    EXPECT_STREQ(n.d->invalidParameterText().text(), n.invalid);
  }
  weibull_dist w(0.0, NA, 1.5);
  w.scale = 2.25;
  EXPECT_STREQ(w.parameterSummary().text(), "(0.000000, 2.250000*, 1.500000)");
  // The Pareto writes a given value in "g.12", an estimated one as the others.
  pareto_dist p(1.25, NA);
  p.a = 3.5;
  EXPECT_STREQ(p.parameterSummary().text(), "(1.25, 3.500000*)");
  EXPECT_STREQ(chisq_dist(NA).parameterSummary().text(), "(NA*)");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ShapeFits, WeibullStartsFromTheWeibullPlot) {
  // The plot's regression of ln(-ln(1 - i/(n+1))) on ln x, written out for
  // 1, 2, 4, 8: y = ln(ln(5/4)), ln(ln(5/3)), ln(ln(5/2)), ln(ln 5).
  const std::vector<double> data = {4, 1, 8, 2};
  double y[4] = {std::log(std::log(1.25)), std::log(std::log(5.0 / 3.0)), std::log(std::log(2.5)),
                 std::log(std::log(5.0))};
  const double xBar = 1.5 * std::log(2.0);
  const double yBar = (y[0] + y[1] + y[2] + y[3]) / 4;
  double sxy = 0.0;
  for (int32_t i = 0; i < 4; ++i) sxy += (y[i] - yBar) * (i - 1.5) * std::log(2.0);
  const double slope = sxy / (5.0 * std::log(2.0) * std::log(2.0));
  weibull_dist d(0.0, NA, NA);
  d.options[0] = "SHOWOPTS";
  Observations obs(data);
  d.fitData(obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // The settings lines show the start vector: scale, then shape.
  ASSERT_GE(d.lineCount, 3);
  const std::string initial = d.outputLines[2].text();
  ASSERT_EQ(initial.rfind("Initial Values: C(1)=", 0), 0u) << initial;
  const double scaleStart = std::stod(initial.substr(initial.find("C(1)=") + 5));
  const double shapeStart = std::stod(initial.substr(initial.find("C(2)=") + 5));
  // Eight characters: six significant digits here.
  EXPECT_NEAR(shapeStart, slope, 1e-5 * slope);
  EXPECT_NEAR(scaleStart, std::exp(xBar - yBar / slope), 1e-5 * scaleStart);
}

TEST_F(ShapeFits, StartingValuesOfTheMomentFits) {
  // t with scale and shape estimated on data of excess kurtosis 1: v = 10.
  const double c = testing::referenceRows("shape_start_reference.csv", "tKurtosisPoint").at(0).expected;
  {
    const std::vector<double> data = {-c, -1.0, 0.0, 0.0, 1.0, c};
    const double var = (2 * c * c + 2) / 5;
    shiftedt_dist t(0.0, NA, NA);
    Observations obs(data);
    t.fit(obs.data, obs.index, 1);
    EXPECT_NEAR(t.shape, 10.0, 1e-12);
    EXPECT_NEAR(t.scale, std::sqrt(0.8 * var), 1e-12);
    EXPECT_EQ(t.location, 0.0);
  }
  // Symmetric two-point data: every centre is the mean, where the kurtosis
  // is negative with either variance, so the search ends at 4.
  {
    shiftedt_dist t(NA, NA, NA);
    Observations obs({0, 1, 0, 1, 0, 1});
    t.fit(obs.data, obs.index, 1);
    EXPECT_EQ(t.shape, 4.0);
    EXPECT_NEAR(t.scale, std::sqrt(0.5 * 0.3), 1e-14);
    EXPECT_NEAR(t.location, 0.5, 1e-14);
  }
  // 1 .. 6: negative with the sample variance, positive with the ML
  // variance (5/6 of it) about the mean: G2 = 42 S4/(60 (35/12)^2) - 25/4.
  {
    shiftedt_dist t(NA, NA, NA);
    Observations obs({1, 2, 3, 4, 5, 6});
    t.fit(obs.data, obs.index, 1);
    const double s4 = 2 * (std::pow(2.5, 4) + std::pow(1.5, 4) + std::pow(0.5, 4));
    const double g2 = 42 * s4 / (60 * (35.0 / 12) * (35.0 / 12)) - 25.0 / 4;
    EXPECT_NEAR(t.shape, 6 / g2 + 4, 1e-12);
  }
  // Flat about the mean but not about the median: the search's first centre.
  {
    shiftedt_dist t(0.0, NA, NA);
    Observations obs({0, 1, 0, 1, 0, 0, 1, 0, 1, 0});
    t.fit(obs.data, obs.index, 1);
    const testing::ReferenceRow v =
        testing::referenceRows("shape_start_reference.csv", "tSearchDegrees").at(0);
    const testing::ReferenceRow s = testing::referenceRows("shape_start_reference.csv", "tSearchScale").at(0);
    EXPECT_NEAR(t.shape, v.expected, v.allowed());
    EXPECT_NEAR(t.scale, s.expected, s.allowed());
  }
  // Only the shape, from the variance v sigma^2/(v - 2).
  {
    shiftedt_dist t(0.0, 1.0, NA);
    Observations obs({-3, -1, 0, 1, 3});
    t.fit(obs.data, obs.index, 1);
    EXPECT_NEAR(t.shape, 2.0 * 5.0 / 4.0, 1e-14);
  }
  // Chi-square from the mean.
  {
    chisq_dist chi(NA);
    Observations obs({1, 2, 6});
    chi.fit(obs.data, obs.index, 1);
    EXPECT_EQ(chi.nu, 3.0);
    EXPECT_EQ(chi.lineCount, 0);
  }
  // Pareto moments: a = (S - min)/(S - n min), k = min (n a - 1)/(n a).
  {
    pareto_dist p(NA, NA);
    Observations obs({1, 2, 6});
    p.fit(obs.data, obs.index, 1);
    EXPECT_NEAR(p.a, 8.0 / 6.0, 1e-15);
    EXPECT_NEAR(p.k, 3.0 / 4.0, 1e-15);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ShapeFits, ParetoWithAnObservationBelowTheGivenBound) {
  // The shape still comes from the observations before the failing one;
  // the covariance and the method line are still written.
  pareto_dist p(2.0, NA);
  p.fitStatus = 7;
  Observations obs({4.0, 8.0, 1.0, 16.0});
  p.fit(obs.data, obs.index, 0);
  EXPECT_EQ(currentThreadErrorCode(), 612);
  EXPECT_STREQ(threadErrorRecord().detail.text(),
               "3: possible domain error for data or parameters from assumed distribution");
  EXPECT_NEAR(p.a, 2.0 / (std::log(2.0) + std::log(4.0)), 1e-15);
  EXPECT_EQ(shapeCovarianceAt(p, 0, 1), 0.0);
  EXPECT_EQ(p.lineCount, 1);
  EXPECT_EQ(p.fitStatus, 7);
}

TEST_F(ShapeFits, FailuresReportTheirCodesAndDetails) {
  enum class Run { Fit, MomentFit };
  struct Case {
    const char* what;
    std::function<std::unique_ptr<basic_dist>()> make;
    std::vector<double> data;
    Run run;
    int32_t error;
    const char* detail;
  };
  const Case cases[] = {
      {"Weibull with its location estimated",
       [] { return std::make_unique<weibull_dist>(NA, NA, NA); },
       {1, 2, 3, 4},
       Run::Fit,
       500,
       ""},
      {"Weibull moments",
       [] { return std::make_unique<weibull_dist>(0.0, NA, NA); },
       {1, 2, 3},
       Run::MomentFit,
       500,
       ""},
      {"Weibull observation at the location",
       [] { return std::make_unique<weibull_dist>(0.0, NA, NA); },
       {1, 2, 0, 3},
       Run::Fit,
       612,
       "3: data must be greater than location parameter for Weibull distribution"},
      {"gamma observation below the location",
       [] { return std::make_unique<gamma_dist>(1.0, NA, NA); },
       {2, 0.5, 5, 3},
       Run::Fit,
       612,
       "2: data must be greater than location parameter for Gamma distribution"},
      {"gamma with the mean at the location",
       [] { return std::make_unique<gamma_dist>(2.0, NA, NA); },
       {1, 2, 3},
       Run::Fit,
       634,
       ""},
      {"chi-square with a zero",
       [] { return std::make_unique<chisq_dist>(NA); },
       {1, 0, 3},
       Run::Fit,
       612,
       "2: data must be positive for Chi-Square distribution"},
      {"t shape from a variance below sigma^2",
       [] { return std::make_unique<shiftedt_dist>(0.0, 5.0, NA); },
       {-1, 0, 1, 2},
       Run::Fit,
       500,
       ""},
      {"t scale with v below 2",
       [] { return std::make_unique<shiftedt_dist>(0.0, NA, 1.5); },
       {-1, 0, 1, 2},
       Run::Fit,
       500,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    std::unique_ptr<basic_dist> d = c.make();
    Observations obs(c.data);
    d->fitData(obs.data, obs.index, c.run == Run::MomentFit ? 1 : 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_STREQ(threadErrorRecord().detail.text(), c.detail);
    EXPECT_EQ(d->fitDriver, nullptr);
  }
  // A gamma fit in mode 1 stores its starts and raises 500.
  threadErrorClear();
  gamma_dist g(0.0, NA, NA);
  Observations obs({1, 2, 6});
  g.fit(obs.data, obs.index, 1);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_FALSE(isNA(g.shape));
  EXPECT_NEAR(g.scale * g.shape, 3.0, 1e-14);
}

}  // namespace
}  // namespace tamrix
