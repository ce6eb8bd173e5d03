// The distributions of the EDF statistics against SciPy, R's goftest and
// series summed in mpmath (stats/tests/data/make_fitting_reference*.{py,R}),
// and the Gauss-Hermite rule against NumPy's.

#include "stats/fitting/edf_distributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "matrix/views/dbl_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/fitting/edf_result.h"
#include "stats/fitting/gauss_hermite.h"
#include "stats/fitting/location_scale_families.h"
#include "stats/tests/fitting/reference_table.h"

namespace tamrix {
namespace {

class EdfDistributions : public testing::ThreadErrorFixture {};

using TailFunction = std::function<double(double, double)>;

const std::map<std::string, TailFunction>& tailFunctions() {
  static const std::map<std::string, TailFunction> table = {
      {"kolmogorovUpperTail", [](double x, double) { return kolmogorovUpperTail(x); }},
      {"kuiperUpperTail", [](double x, double) { return kuiperUpperTail(x); }},
      {"watsonUpperTail", [](double u, double) { return watsonUpperTail(u); }},
      {"watsonUpperTailFinite",
       [](double u, double n) { return watsonUpperTailFinite(u, static_cast<int32_t>(n)); }},
      {"andersonDarlingCdfHermite", [](double z, double) { return andersonDarlingCdf(z); }},
      {"cramerVonMisesCdf", [](double w, double) { return cramerVonMisesCdf(w); }},
      {"cramerVonMisesCdfFinite",
       [](double w, double n) { return cramerVonMisesCdfFinite(w, static_cast<int32_t>(n)); }},
      {"andersonDarlingCdf", [](double z, double) { return andersonDarlingCdf(z); }},
  };
  return table;
}

void checkEdfTable(const std::string& name) {
  for (const testing::ReferenceRow& row : testing::readReferenceTable(name)) {
    const auto found = tailFunctions().find(row.function);
    if (found == tailFunctions().end()) continue;  // rows the other tests read
    SCOPED_TRACE(row.line);
    threadErrorClear();
    const double got = found->second(row.a, row.b);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    ASSERT_FALSE(isNA(got));
    EXPECT_NEAR(got, row.expected, row.allowed());
  }
}

TEST_F(EdfDistributions, TailsAgreeWithScipyAndMpmath) { checkEdfTable("edf_tails_python.csv"); }

TEST_F(EdfDistributions, CramerVonMisesAndAndersonDarlingAgreeWithGoftest) {
  checkEdfTable("edf_tails_r.csv");
}

TEST_F(EdfDistributions, GaussHermiteRuleMatchesNumpy) {
  double nodes[100];
  double weights[100];
  DblVector nodeView = DblVector::overData(nodes, 100);
  DblVector weightView = DblVector::overData(weights, 100);
  ASSERT_TRUE(computeGaussHermiteRule(100, nodeView, weightView));
  for (const testing::ReferenceRow& row : testing::referenceRows("edf_tails_python.csv", "hermiteNode")) {
    SCOPED_TRACE(row.line);
    EXPECT_NEAR(nodes[static_cast<int>(row.a)], row.expected, row.allowed());
  }
  for (const testing::ReferenceRow& row : testing::referenceRows("edf_tails_python.csv", "hermiteWeight")) {
    SCOPED_TRACE(row.line);
    EXPECT_NEAR(weights[static_cast<int>(row.a)], row.expected, row.allowed());
  }
  // The half rule the Anderson-Darling integral uses is the upper half.
  const HalfHermiteRule& half = hermiteRule100Positive();
  ASSERT_TRUE(half.valid);
  for (int32_t i = 0; i < HalfHermiteRule::kCount; ++i) {
    EXPECT_EQ(half.nodes[static_cast<size_t>(i)], nodes[50 + i]);
    EXPECT_GT(half.nodes[static_cast<size_t>(i)], 0.0);
  }
}

// The modified statistics of a fully specified test and their asymptotic
// tails approximate the exact finite-sample Kolmogorov distributions (SciPy's
// kstwo and ksone) at their critical values.
TEST_F(EdfDistributions, ModifiedKolmogorovStatisticsApproximateExactTails) {
  normal_dist known(0.0, 1.0);
  const auto check = [&known](const char* function, int32_t row) {
    for (const testing::ReferenceRow& ref : testing::referenceRows("edf_tails_python.csv", function)) {
      SCOPED_TRACE(ref.line);
      threadErrorClear();
      EdfResult result;
      known.observationCount = static_cast<int32_t>(ref.b);
      result.setCell(row, edfcol::kStatistic, ref.a);
      known.adjustEdfStatisticsKnown(result);
      known.edfProbabilitiesKnown(result);
      EXPECT_NEAR(result.cell(row, edfcol::kProbability), ref.expected, ref.allowed());
    }
  };
  // Only the Kolmogorov cells are filled; the Cramer-von Mises probability
  // of the NA cell raises 603 after them.
  check("modifiedKolmogorovTail", edfrow::kKolmogorov);
  check("modifiedOneSidedTail", edfrow::kKolmogorovPlus);
}

TEST_F(EdfDistributions, ShortcutsAndLimits) {
  struct Case {
    const char* what;
    double got;
    double expected;
  };
  const Case cases[] = {
      // 1.15 already takes the upper-tail series; both series agree there.
      {"kolmogorovUpperTail(1.15)", kolmogorovUpperTail(1.15), kolmogorovUpperTailSeries(1.15)},
      {"kolmogorovUpperTail(1.1499)", kolmogorovUpperTail(1.1499), 1.0 - kolmogorovCdfSeries(1.1499)},
      {"kolmogorovCdfSeries(0)", kolmogorovCdfSeries(0), 0.0},
      {"kolmogorovUpperTailSeries(0)", kolmogorovUpperTailSeries(0), 1.0},
      {"kuiperUpperTail(0.39)", kuiperUpperTail(0.39), 1.0},
      {"kuiperUpperTail(5.01)", kuiperUpperTail(5.01), 0.0},
      // At x = 1/2 the first term of the Kuiper series is exactly 0, which
      // must not end the sum.
      {"kuiperUpperTail(0.5)", kuiperUpperTail(0.5), 0.9999994705192119},
      {"watsonUpperTail(0)", watsonUpperTail(0), 1.0},
      {"watsonUpperTailFinite(0, 3)", watsonUpperTailFinite(0, 3), 1.0},
      {"ksOneSidedUpperTail(0.5)", ksOneSidedUpperTail(0.5), std::exp(-0.5)},
      {"cramerVonMisesCdf(0)", cramerVonMisesCdf(0), 0.0},
      {"cramerVonMisesCdf(-1)", cramerVonMisesCdf(-1), 0.0},
      // 12nw = 1 and 3w = n are the edges of the finite-sample support.
      {"cramerVonMisesCdfFinite(1/120, 10)", cramerVonMisesCdfFinite(1.0 / 120.0, 10), 0.0},
      {"cramerVonMisesCdfFinite(10/3, 10)", cramerVonMisesCdfFinite(10.0 / 3.0, 10), 1.0},
      {"andersonDarlingCdf(0)", andersonDarlingCdf(0), 0.0},
      {"andersonDarlingCdf(8.5)", andersonDarlingCdf(8.5), 1.0},
      // The integrand at t = 0 is exp(z/8) whatever j.
      {"andersonDarlingIntegrand(0, 2, 3)", andersonDarlingIntegrand(0, 2, 3), std::exp(0.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.got, c.expected, 1e-15);
  }
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(EdfDistributions, RefusedArguments) {
  struct Case {
    const char* what;
    std::function<double()> call;
    int32_t error;
  };
  const Case cases[] = {
      {"kolmogorovUpperTail(-0.1)", [] { return kolmogorovUpperTail(-0.1); }, 603},
      {"kuiperUpperTail(-1)", [] { return kuiperUpperTail(-1); }, 603},
      {"watsonUpperTail(-1)", [] { return watsonUpperTail(-1); }, 603},
      {"watsonUpperTailFinite(0.1, 0)", [] { return watsonUpperTailFinite(0.1, 0); }, 603},
      {"cramerVonMisesCdf(NA)", [] { return cramerVonMisesCdf(NA); }, 603},
      {"cramerVonMisesCdfFinite(0.1, 0)", [] { return cramerVonMisesCdfFinite(0.1, 0); }, 603},
      {"cramerVonMisesCdfFinite(NA, 5)", [] { return cramerVonMisesCdfFinite(NA, 5); }, 603},
      {"cramerVonMisesCorrectionTerm(-1, 0.1)", [] { return cramerVonMisesCorrectionTerm(-1, 0.1); }, 603},
      {"cramerVonMisesCorrectionTerm(0, 0)", [] { return cramerVonMisesCorrectionTerm(0, 0); }, 603},
      {"andersonDarlingCdf(-1)", [] { return andersonDarlingCdf(-1); }, 603},
      {"andersonDarlingIntegrand(1, 1, -1)", [] { return andersonDarlingIntegrand(1, 1, -1); }, 603},
      // The upper-tail series needs more than 1000 terms this close to 0.
      {"kolmogorovUpperTailSeries(0.001)", [] { return kolmogorovUpperTailSeries(0.001); }, 603},
      // NA arguments pass through without an error.
      {"kolmogorovUpperTail(NA)", [] { return kolmogorovUpperTail(NA); }, 0},
      {"andersonDarlingCdf(NA)", [] { return andersonDarlingCdf(NA); }, 0},
      {"cramerVonMisesCorrectionTerm(0, NA)", [] { return cramerVonMisesCorrectionTerm(0, NA); }, 0},
      {"andersonDarlingIntegrand(-1, 1, 0)", [] { return andersonDarlingIntegrand(-1, 1, 0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    EXPECT_TRUE(isNA(c.call()));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  // A pending error answers NA at once and stays.
  threadErrorSet(605);
  EXPECT_TRUE(isNA(andersonDarlingCdf(1.0)));
  EXPECT_TRUE(isNA(cramerVonMisesCdfFinite(0.2, 10)));
  EXPECT_EQ(currentThreadErrorCode(), 605);
}

}  // namespace
}  // namespace tamrix
