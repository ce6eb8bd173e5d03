// The iterative maximum-likelihood fits against SciPy's fits of seeded
// samples (stats/tests/data/make_fitting_reference.py), and the fit driver's
// options, output lines and failures.

#include "stats/fitting/dist_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/fitting/coefficient_source.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/tests/fitting/fitting_test_support.h"

namespace tamrix {
namespace {

using testing::FixedCoefficients;
using testing::Observations;
using testing::ScopedCoefficientSource;

class DistHandlerFits : public testing::ThreadErrorFixture {};

// One row of fit_samples.csv. NA in givenLocation or givenScale means that the parameter is free
// and has to be estimated; a number fixes it. location and scale hold the expected results.
struct FitCase {
  std::string family;
  double givenLocation = NA;
  double givenScale = NA;
  double location = NA;
  double scale = NA;
  double var0 = NA;  // NA where the parameter is given
  double cov01 = NA;
  double var1 = NA;
  std::vector<double> data;
};

// Serves the parameter and covariance columns, where NA is legal. The observations go straight to
// std::stod, which throws on such text.
double handlerField(const std::string& text) { return text == "NA" ? NA : std::stod(text); }

// Blank lines and lines starting with # are skipped. The checks are EXPECT because the fatal
// ASSERT forms cannot be used in a function that returns a value; with an unreadable file both
// checks fail and the callers loop over nothing.
std::vector<FitCase> readFitCases() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/fit_samples.csv");
  EXPECT_TRUE(in.good());
  std::vector<FitCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(fields, part, ',')) parts.push_back(part);
    FitCase c;
    c.family = parts[0];
    c.givenLocation = handlerField(parts[1]);
    c.givenScale = handlerField(parts[2]);
    c.location = handlerField(parts[3]);
    c.scale = handlerField(parts[4]);
    c.var0 = handlerField(parts[5]);
    c.cov01 = handlerField(parts[6]);
    c.var1 = handlerField(parts[7]);
    // Column 8 holds the sample size and the observations follow it, so n = 10 reads columns 9 to
    // 18.
    const size_t n = std::stoul(parts[8]);
    for (size_t i = 0; i < n; ++i) c.data.push_back(std::stod(parts[9 + i]));
    cases.push_back(std::move(c));
  }
  EXPECT_EQ(cases.size(), 8u);
  return cases;
}

// NA for m or s leaves that parameter free. A name other than the first two falls through to
// extreme_max_dist.
std::unique_ptr<location_scale_dist> makeFamily(const std::string& family, double m, double s) {
  if (family == "logistic") return std::make_unique<logistic_dist>(m, s);
  if (family == "extreme_min") return std::make_unique<extreme_min_dist>(m, s);
  return std::make_unique<extreme_max_dist>(m, s);
}

// Reads the lower triangle whichever way the indices come: (0, 1) is fetched as element (1, 0).
double handlerCovarianceAt(const basic_dist& d, int32_t i, int32_t j) {
  return i >= j ? *d.parameterCovariance.elementAddress(i, j) : *d.parameterCovariance.elementAddress(j, i);
}

// The allowance scales with the expected value, so an expected zero demands an exact match.
void expectNearRelative(double got, double expected, double tolerance) {
  EXPECT_NEAR(got, expected, tolerance * std::fabs(expected));
}

// Fits one reference sample with the options placed in slots from 0 up, then compares the
// estimates and their covariance. A failed ASSERT leaves just this helper, so the calling loop
// still goes on to its next sample.
void checkAgainstScipy(const FitCase& c, const std::vector<const char*>& options, double tolerance) {
  std::unique_ptr<location_scale_dist> d = makeFamily(c.family, c.givenLocation, c.givenScale);
  for (size_t i = 0; i < options.size(); ++i) d->options[i] = options[i];
  Observations obs(c.data);
  d->fitData(obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(d->fitStatus, fitresult::kConverged);
  expectNearRelative(d->location, c.location, tolerance);
  expectNearRelative(d->scale, c.scale, tolerance);
  // The covariance in the full numbering; zeros for a given parameter. The
  // reference comes from numerical second differences.
  const bool both = isNA(c.givenLocation) && isNA(c.givenScale);
  // Index 0 is the location and 1 the scale, even when one of them is given and not estimated.
  if (isNA(c.givenLocation)) expectNearRelative(handlerCovarianceAt(*d, 0, 0), c.var0, 1e-5);
  if (isNA(c.givenScale)) expectNearRelative(handlerCovarianceAt(*d, 1, 1), c.var1, 1e-5);
  if (both) {
    // A covariance can lie near zero, where a relative tolerance would be too strict, so the
    // allowance is scaled by the two standard deviations: variances 0.04 and 0.01 give 1e-5 * 0.02
    // = 2e-7.
    EXPECT_NEAR(handlerCovarianceAt(*d, 0, 1), c.cov01, 1e-5 * std::sqrt(c.var0 * c.var1));
  } else {
    EXPECT_EQ(handlerCovarianceAt(*d, 0, 1), 0.0);
    // Picks the diagonal element of the given parameter: with a free location it is the scale,
    // index 1, otherwise the location, index 0.
    EXPECT_EQ(handlerCovarianceAt(*d, isNA(c.givenLocation) ? 1 : 0, isNA(c.givenLocation) ? 1 : 0), 0.0);
  }
}

TEST_F(DistHandlerFits, MarquardtAgreesWithScipy) {
  for (const FitCase& c : readFitCases()) {
    SCOPED_TRACE(c.family + " n=" + std::to_string(c.data.size()) +
                 (isNA(c.givenLocation) ? "" : " location given") +
                 (isNA(c.givenScale) ? "" : " scale given"));
    // The fit driver does no work while an error is pending, so an error left by one sample would
    // also fail the next ones.
    threadErrorClear();
    checkAgainstScipy(c, {}, 1e-7);
  }
}

TEST_F(DistHandlerFits, BhhhAgreesWithScipy) {
  for (const FitCase& c : readFitCases()) {
    SCOPED_TRACE(c.family + " n=" + std::to_string(c.data.size()));
    threadErrorClear();
    // C= sets the convergence tolerance and B selects BHHH in place of the default Marquardt
    // steps. The tolerance is a thousand times finer than the comparison, so stopping early does
    // not use up the allowance.
    checkAgainstScipy(c, {"C=1e-10", "B"}, 1e-7);
  }
}

// The data below have their moment starts some way from the estimates.
const std::vector<double> kSkewed = {0.1, 0.2, 0.2, 0.4, 0.5, 0.9, 1.4, 2.2, 3.9, 7.5};

// Without SHOWOPTS a fit writes three lines: method, closing message and covariance note. SHOWOPTS
// inserts the settings and the initial values after the method line, which moves the closing
// message down.
TEST_F(DistHandlerFits, OutputLines) {
  Observations obs(kSkewed);
  logistic_dist marquardt(NA, NA);
  marquardt.fitData(obs.data, obs.index);
  ASSERT_EQ(marquardt.lineCount, 3);
  EXPECT_STREQ(marquardt.outputLines[0].text(), "Method: Maximum Likelihood (Marquardt)");
  const std::string closing = marquardt.outputLines[1].text();
  // rfind with position 0 can match at the very start alone, so this is a prefix test. The
  // iteration count between prefix and suffix is left open.
  EXPECT_EQ(closing.rfind("Convergence achieved after ", 0), 0u) << closing;
  EXPECT_EQ(closing.substr(closing.size() - 10), "iterations") << closing;
  EXPECT_STREQ(marquardt.outputLines[2].text(), "Covariance matrix computed using second derivatives");

  extreme_max_dist bhhh(NA, NA);
  // Lower-case option letters are used here on purpose of coverage: they must act like the C= and
  // B of the other tests.
  bhhh.options[0] = "c=0.001";
  bhhh.options[1] = "b";
  bhhh.options[2] = "SHOWOPTS";
  bhhh.fitData(obs.data, obs.index);
  // A lower bound, so the last line is addressed through lineCount and not by a fixed index.
  ASSERT_GE(bhhh.lineCount, 5);
  EXPECT_STREQ(bhhh.outputLines[0].text(), "Method: Maximum Likelihood (BHHH)");
  // Eight characters of significant digits (the number formatter's digits
  // code -8), leading blank dropped.
  EXPECT_STREQ(bhhh.outputLines[1].text(), "Estimation settings: tol=0.00100");
  const std::string initial = bhhh.outputLines[2].text();
  EXPECT_EQ(initial.rfind("Initial Values: C(1)=", 0), 0u) << initial;
  EXPECT_NE(initial.find(", C(2)="), std::string::npos) << initial;
  EXPECT_STREQ(bhhh.outputLines[bhhh.lineCount - 1].text(),
               "Covariance matrix computed using second derivatives");
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// On ten observations the outer products are a poor stand-in for the
// information, BHHH creeps, and near the maximum the likelihood no longer
// resolves its steps; it still reaches a tolerance far below that.
TEST_F(DistHandlerFits, BhhhReachesFineTolerancesOnSmallSamples) {
  Observations obs(kSkewed);
  for (const int32_t family : {0, 1, 2}) {
    const std::string name = family == 0 ? "logistic" : family == 1 ? "extreme_min" : "extreme_max";
    SCOPED_TRACE(name);
    std::unique_ptr<location_scale_dist> marquardt = makeFamily(name, NA, NA);
    marquardt->options[0] = "C=1e-12";
    marquardt->fitData(obs.data, obs.index);
    std::unique_ptr<location_scale_dist> bhhh = makeFamily(name, NA, NA);
    // Both methods get the same fine tolerance, since the Marquardt result is the reference here
    // and its own error must stay well below the 1e-10 allowed.
    bhhh->options[0] = "C=1e-12";
    bhhh->options[1] = "B";
    bhhh->fitData(obs.data, obs.index);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(marquardt->fitStatus, fitresult::kConverged);
    EXPECT_EQ(bhhh->fitStatus, fitresult::kConverged);
    EXPECT_NEAR(bhhh->location, marquardt->location, 1e-10);
    EXPECT_NEAR(bhhh->scale, marquardt->scale, 1e-10);
  }
}

TEST_F(DistHandlerFits, IterationLimitEndsWithConvergenceNotAchieved) {
  Observations obs(kSkewed);
  extreme_min_dist d(NA, NA);
  // M= caps the iterations. Running into the cap is reported through fitStatus and the closing
  // line, not as a thread error.
  d.options[0] = "M=1";
  d.fitData(obs.data, obs.index);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(d.fitStatus, fitresult::kNotConverged);
  ASSERT_EQ(d.lineCount, 3);
  EXPECT_STREQ(d.outputLines[1].text(), "Convergence not achieved after 1 iteration");
  // The estimates reached so far are kept and their covariance computed.
  EXPECT_GT(handlerCovarianceAt(d, 1, 1), 0.0);
}

TEST_F(DistHandlerFits, StartFromTheCoefficientVector) {
  Observations obs(kSkewed);
  logistic_dist fromMoments(NA, NA);
  fromMoments.fitData(obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);

  FixedCoefficients start({1.0, 2.0});
  // Installed after the moment-started fit has finished. The source is handed over by address, so
  // start is declared first and thereby outlives the object that refers to it.
  ScopedCoefficientSource installed(&start);
  logistic_dist fromC(NA, NA);
  fromC.options[0] = "S";
  fromC.options[1] = "SHOWOPTS";
  fromC.fitData(obs.data, obs.index);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_STREQ(fromC.outputLines[2].text(), "Initial Values: C(1)=1.00000, C(2)=2.00000");
  EXPECT_NEAR(fromC.location, fromMoments.location, 1e-6 * std::fabs(fromMoments.location));
  EXPECT_NEAR(fromC.scale, fromMoments.scale, 1e-6 * fromMoments.scale);
}

TEST_F(DistHandlerFits, DriverDoesNothingForGivenParametersOrAPendingError) {
  Observations obs(kSkewed);
  logistic_dist given(0.0, 1.0);
  DistHandler driver(given, obs.data, obs.index);
  // The same usable start goes to both drivers, so the refusals come from the given parameters and
  // from the pending error.
  const double start[] = {1.0, 1.0};
  EXPECT_EQ(driver.estimate(start), fitresult::kNotConverged);
  EXPECT_EQ(given.lineCount, 0);

  logistic_dist free(NA, NA);
  DistHandler pending(free, obs.data, obs.index);
  // Both parameters are free here, which leaves the pending error as the reason to stop. It must
  // also survive the call, so that the caller still sees the first failure, 605.
  threadErrorSet(605);
  EXPECT_EQ(pending.estimate(start), fitresult::kNotConverged);
  EXPECT_EQ(free.lineCount, 0);
  EXPECT_EQ(currentThreadErrorCode(), 605);
}

}  // namespace
}  // namespace tamrix
