// The covariance engine against base R on covariance_data.csv (NAs, ties
// and a frequency weight); the values come from
// stats/tests/data/make_covariance_reference.R, Kendall's pair counts by
// counting pairs there.

#include "stats/covariance/covar_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using covarcode::kCases;
using covarcode::kConcordances;
using covarcode::kCorr;
using covarcode::kCov;
using covarcode::kDfCorrected;
using covarcode::kDiscordances;
using covarcode::kProb;
using covarcode::kRankCorr;
using covarcode::kRankCov;
using covarcode::kScore;
using covarcode::kScoreProb;
using covarcode::kScoreSE;
using covarcode::kSscp;
using covarcode::kStat;
using covarcode::kTauA;
using covarcode::kTauB;
using covarcode::kUncentered;

// The four vectors are parallel: index i is the same observation in each, with w as its weight.
struct Dataset {
  std::vector<double> x, y, z, w;
};

double field(const std::string& text) { return text == "NA" ? NA : std::stod(text); }

std::vector<std::vector<std::string>> readCsv(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  // The first line is the header and is dropped. A file that cannot be opened fails the
  // expectation but still returns, with no rows, because ASSERT cannot be used in a function that
  // returns a value.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(fields, part, ',')) parts.push_back(part);
    rows.push_back(parts);
  }
  return rows;
}

// Read once and kept until the program ends, so the spans that xyz and the tests take into these
// vectors stay valid.
const Dataset& data() {
  static const Dataset d = [] {
    Dataset out;
    for (const auto& r : readCsv("covariance_data.csv")) {
      out.x.push_back(field(r[0]));
      out.y.push_back(field(r[1]));
      out.z.push_back(field(r[2]));
      out.w.push_back(field(r[3]));
    }
    return out;
  }();
  return d;
}

// A name that is not in the reference file fails the test by name and gives NA, instead of
// dereferencing the end iterator.
double ref(const std::string& name) {
  static const std::map<std::string, double> values = [] {
    std::map<std::string, double> out;
    for (const auto& r : readCsv("covariance_reference.csv")) out[r[0]] = std::stod(r[1]);
    return out;
  }();
  const auto it = values.find(name);
  EXPECT_NE(it, values.end()) << name;
  return it == values.end() ? NA : it->second;
}

std::vector<int32_t> allRows() {
  std::vector<int32_t> rows(data().x.size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(i);
  return rows;
}

std::vector<std::span<const double>> xyz() { return {data().x, data().y, data().z}; }

class CovarEngine : public testing::ThreadErrorFixture {
 protected:
  // Builds a new CovarData for each call, because a holder can be computed once and refuses a
  // second time. The results are returned after the holder is gone.
  CovarResults run(uint32_t flags, bool pairwise = false, int32_t weightMethod = 0,
                   std::vector<std::span<const double>> cond = {}) {
    // Method 0 means unweighted and passes an empty span; the other methods use the data set's w
    // column.
    const std::span<const double> weights = weightMethod == 0 ? std::span<const double>() : data().w;
    CovarData holder(xyz(), std::move(cond), allRows(), weights, weightMethod);
    CovarResults results;
    EXPECT_TRUE(holder.usable());
    EXPECT_TRUE(holder.computePartial(flags, pairwise, results));
    return results;
  }
};

struct Expect {
  uint32_t code;
  uint32_t adjust;
  int32_t i, j;  // analysis positions: 0 x, 1 y, 2 z
  const char* name;
};

void check(CovarResults& r, const std::vector<Expect>& expects, double tolerance = 1e-10) {
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.name);
    // A negative position means that the statistic was not among the flags requested. The ASSERT
    // then leaves check but not the test that called it.
    const int32_t p = r.positionOf(e.code);
    ASSERT_GE(p, 0);
    const std::vector<double> m = r.statisticAt(p, e.adjust);
    // Conditioning variables come first in the matrix, so analysis positions are shifted by their
    // number.
    const int32_t n = r.order(), a = e.i + r.nCond, b = e.j + r.nCond;
    // The matrix is a lower triangle packed by columns, so the row a must not be less than the
    // column b. For n = 3, (1, 0) is at 1, (1, 1) at 3 + 1 - 1 = 3 and (2, 1) at 3 + 2 - 1 = 4.
    const double got = m[static_cast<size_t>(b) * n + a - static_cast<size_t>(b) * (b + 1) / 2];
    const double want = ref(e.name);
    // The tolerance is relative for reference values above 1 in size and absolute below, so values
    // near 0 do not demand impossible precision.
    EXPECT_NEAR(got, want, tolerance * std::max(1.0, std::fabs(want)));
  }
}

TEST_F(CovarEngine, BalancedPearsonMomentsMatchR) {
  CovarResults r = run(kSscp | kCov | kCorr | kStat | kProb);
  EXPECT_EQ(r.observationCount, ref("balanced_n"));
  // Balanced means that a row with an NA in one variable is dropped for each of them.
  EXPECT_EQ(r.rowsDroppedNA, 3);
  // The second field selects the adjustment: 1 and 2 are the Bonferroni and Sidak probabilities, 4
  // the covariance corrected for degrees of freedom.
  check(r, {{kCov, 0, 0, 0, "cov_x_x"},   {kCov, 0, 1, 0, "cov_y_x"},   {kCov, 0, 2, 1, "cov_z_y"},
            {kCorr, 0, 2, 0, "cor_z_x"},  {kSscp, 0, 1, 0, "sscp_y_x"}, {kSscp, 0, 2, 2, "sscp_z_z"},
            {kStat, 0, 1, 0, "t_y_x"},    {kStat, 0, 2, 1, "t_z_y"},    {kProb, 0, 2, 0, "p_z_x"},
            {kProb, 1, 1, 0, "bonf_y_x"}, {kProb, 1, 2, 1, "bonf_z_y"}, {kProb, 2, 2, 0, "sidak_z_x"},
            {kCov, 4, 1, 0, "dfcov_y_x"}, {kCov, 4, 2, 2, "dfcov_z_z"}},
        1e-8);
  // The t-statistic of a variable with itself has no meaning.
  EXPECT_TRUE(isNA(r.at(r.positionOf(kStat), 1, 1)));
}

TEST_F(CovarEngine, UncenteredMomentsAreNotCorrected) {
  CovarResults r = run(kCov | kUncentered);
  check(r, {{kCov, 0, 1, 0, "ucov_y_x"}, {kCov, 0, 2, 0, "ucov_z_x"}, {kCov, 4, 2, 1, "ucov_z_y"}});
  // No mean is estimated, so no degree of freedom is lost.
  EXPECT_EQ(r.dfLoss[0], 0);
}

TEST_F(CovarEngine, PairwiseSamplesUseEachPairsObservations) {
  CovarResults r = run(kCorr | kCases, true);
  check(r, {{kCorr, 0, 1, 0, "pw_cor_y_x"}, {kCorr, 0, 2, 0, "pw_cor_z_x"}, {kCorr, 0, 2, 1, "pw_cor_z_y"},
            {kCases, 0, 1, 0, "pw_n_y_x"}});
}

TEST_F(CovarEngine, RankFamiliesMatchRAndPairCounts) {
  CovarResults r = run(kRankCov | kRankCorr | kTauA | kTauB | kScore | kScoreSE | kScoreProb | kConcordances |
                       kDiscordances);
  check(r, {{kRankCorr, 0, 1, 0, "rcor_y_x"}, {kRankCorr, 0, 2, 0, "rcor_z_x"}, {kRankCorr, 0, 2, 1, "rcor_z_y"},
            {kRankCov, 0, 1, 0, "rcov_y_x"},  {kTauB, 0, 1, 0, "taub_y_x"},    {kTauB, 0, 2, 0, "taub_z_x"},
            {kTauB, 0, 2, 1, "taub_z_y"},     {kTauA, 0, 1, 0, "taua_y_x"},    {kScore, 0, 1, 0, "S_y_x"},
            {kScoreSE, 0, 1, 0, "seS_y_x"},   {kScoreProb, 0, 1, 0, "probS_y_x"}, {kConcordances, 0, 1, 0, "C_y_x"},
            {kDiscordances, 0, 1, 0, "D_y_x"}});
  // x has a tie: with itself tau-b is 1 and tau-a below it.
  EXPECT_DOUBLE_EQ(r.at(r.positionOf(kTauB), 0, 0), 1.0);
  EXPECT_LT(r.at(r.positionOf(kTauA), 0, 0), 1.0);
}

TEST_F(CovarEngine, FrequencyWeightsActAsRepeatedRows) {
  CovarResults r = run(kCov | kCorr | kStat, false, 1);
  // With frequency weights the observation count is the sum of the weights, not the number of
  // rows.
  EXPECT_EQ(r.observationCount, ref("w_n"));
  check(r, {{kCov, 0, 1, 0, "wcov_y_x"}, {kCov, 0, 0, 0, "wcov_x_x"}, {kCorr, 0, 1, 0, "wcor_y_x"},
            {kStat, 0, 1, 0, "wt_y_x"}});
  CovarResults ranks = run(kRankCorr | kTauB | kConcordances | kDiscordances, false, 1);
  check(ranks, {{kRankCorr, 0, 1, 0, "wrcor_y_x"}, {kTauB, 0, 1, 0, "wtaub_y_x"},
                {kConcordances, 0, 1, 0, "wC_y_x"}, {kDiscordances, 0, 1, 0, "wD_y_x"}});
}

TEST_F(CovarEngine, ScaledWeightsGiveTheUnscaledCovariances) {
  for (const int32_t method : {2, 4}) {
    SCOPED_TRACE(method);
    CovarResults r = run(kCov, false, method);
    check(r, {{kCov, 0, 1, 0, "vcov_y_x"}});
  }
  CovarResults scaled = run(kSscp, false, 4);
  CovarResults plain = run(kSscp, false, 2);
  // The scaled SSCP is the unscaled one rescaled to weights that sum to n.
  EXPECT_NEAR(scaled.at(0, 1, 0), plain.at(0, 1, 0) * ref("balanced_n") / ref("w_n"), 1e-10);
}

TEST_F(CovarEngine, PartialStatisticsEqualThoseOfResiduals) {
  const std::vector<std::span<const double>> cond{data().z};
  CovarData holder({data().x, data().y}, cond, allRows(), {}, 0);
  CovarResults r;
  ASSERT_TRUE(holder.computePartial(kCov | kCorr | kStat | kRankCorr | kTauB, false, r));
  EXPECT_EQ(r.nCond, 1);
  check(r, {{kCorr, 0, 1, 0, "pcor_y_x"}, {kCov, 0, 1, 0, "pcov_y_x"}, {kStat, 0, 1, 0, "pt_y_x"},
            {kRankCorr, 0, 1, 0, "prcor_y_x"}, {kTauB, 0, 1, 0, "ptaub_y_x"}},
        1e-9);
  // One degree of freedom goes to the mean and one to the conditioning variable z.
  EXPECT_EQ(r.dfLoss[static_cast<size_t>(r.positionOf(kCov))], 2);
}

TEST_F(CovarEngine, ACopiedConditioningVariableIsSkippedBySweep) {
  // Once the first z is swept out, its copy has no variance left to pivot on. It must cost no
  // further degree of freedom, and the correlation must equal the one for a single z.
  const std::vector<std::span<const double>> cond{data().z, data().z};
  CovarData holder({data().x, data().y}, cond, allRows(), {}, 0);
  CovarResults r;
  ASSERT_TRUE(holder.computePartial(kCorr, false, r));
  EXPECT_EQ(r.dfLoss[0], 2);  // one pivot kept, plus the mean
  check(r, {{kCorr, 0, 1, 0, "pcor_y_x"}}, 1e-9);
}

TEST_F(CovarEngine, EdgeCases) {
  // One variable: 1 x 1 matrices, the diagonal t-statistic is NA.
  {
    CovarData one({data().x}, {}, allRows(), {}, 0);
    CovarResults r;
    ASSERT_TRUE(one.compute(kCorr | kStat, false, r));
    EXPECT_EQ(r.order(), 1);
    EXPECT_EQ(r.at(0, 0, 0), 1.0);
    EXPECT_TRUE(isNA(r.at(1, 0, 0)));
    // Used twice: internal error.
    EXPECT_FALSE(one.compute(kCorr, false, r));
    EXPECT_EQ(currentThreadErrorCode(), 500);
    threadErrorClear();
  }
  // Pairwise with the same NA pattern in every column becomes balanced.
  {
    // Both columns lack row 1, so each pair has the same four observations and the result is no
    // longer marked pairwise.
    const std::vector<double> a{1, NA, 3, 4, 2}, b{2, NA, 1, 5, 3};
    CovarData holder({a, b}, {}, {0, 1, 2, 3, 4}, {}, 0);
    CovarResults r;
    ASSERT_TRUE(holder.compute(kCorr, true, r));
    EXPECT_FALSE(r.isPairwise());
    EXPECT_EQ(r.caseCount, 4);
  }
  // Frequency weights of 2 double n in the t-statistic.
  {
    const std::vector<double> a{1, 2, 3, 4, 6}, b{2, 1, 4, 3, 7}, two(5, 2.0);
    CovarData plain({a, b}, {}, {0, 1, 2, 3, 4}, {}, 0), doubled({a, b}, {}, {0, 1, 2, 3, 4}, two, 1);
    CovarResults rp, rd;
    ASSERT_TRUE(plain.compute(kCorr | kStat | kTauA, false, rp));
    ASSERT_TRUE(doubled.compute(kCorr | kStat | kTauA, false, rd));
    const double r = rp.at(0, 1, 0);
    EXPECT_NEAR(rd.at(0, 1, 0), r, 1e-12);
    // Ten weighted observations leave 10 - 2 = 8 degrees of freedom.
    EXPECT_NEAR(rd.at(1, 1, 0), r * std::sqrt(10.0 - 2) / std::sqrt(1 - r * r), 1e-10);
    // Copies of one observation tie in both variables and count in neither.
    EXPECT_NEAR(rd.at(2, 1, 0), 4.0 * (8 - 2) / 45, 1e-12);
  }
  // Spearman with one variable all tied: rank variance 0, correlation NA.
  {
    const std::vector<double> a{1, 2, 3, 4}, flat(4, 5.0);
    CovarData holder({a, flat}, {}, {0, 1, 2, 3}, {}, 0);
    CovarResults r;
    ASSERT_TRUE(holder.compute(kRankCov | kRankCorr, false, r));
    EXPECT_NEAR(r.at(0, 1, 1), 0.0, 1e-12);
    EXPECT_TRUE(isNA(r.at(1, 1, 0)));
  }
  // Two variables, two observations: the d.f.-corrected covariance divides by 1.
  {
    const std::vector<double> a{1, 3}, b{2, 6};
    CovarData holder({a, b}, {}, {0, 1}, {}, 0);
    CovarResults r;
    ASSERT_TRUE(holder.compute(kCov, false, r));
    // The deviations are -1, 1 and -2, 2, so the cross product is 4: divided by n - 1 = 1 it stays
    // 4, and by n = 2 it is 2. Index 1 of the packed matrix is the pair (1, 0).
    EXPECT_NEAR(r.statisticAt(0, kDfCorrected)[1], 4.0, 1e-12);
    EXPECT_NEAR(r.statisticAt(0, 0)[1], 2.0, 1e-12);
  }
}

TEST_F(CovarEngine, BadSamplesAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> columns;
    std::vector<double> weights;
    int32_t method;
    int32_t code;
  };
  const std::vector<Case> cases = {
      {"no analysis variables", {}, {}, 0, 1403},
      {"fractional frequency weight", {{1, 2, 3}}, {1, 1.5, 2}, 1, 706},
      {"no weight above zero", {{1, 2, 3}}, {0, -1, NA}, 2, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The spans point into the case's own columns, which outlive the holder.
    std::vector<std::span<const double>> columns(c.columns.begin(), c.columns.end());
    CovarData holder(columns, {}, {0, 1, 2}, c.weights, c.method);
    // The constructor cannot return a failure, so usable() tells the caller and the thread's
    // record holds the reason.
    EXPECT_FALSE(holder.usable());
    EXPECT_EQ(currentThreadErrorCode(), c.code);
    threadErrorClear();
  }
  // A pair sample with no observation in common keeps its NA fill.
  const std::vector<double> a{1, NA, 3, NA}, b{NA, 2, NA, 4};
  CovarData holder({a, b}, {}, {0, 1, 2, 3}, {}, 0);
  CovarResults r;
  // An empty pair does not make the call fail: the correlation is NA and the case count 0.
  ASSERT_TRUE(holder.compute(kCorr | kCases, true, r));
  EXPECT_TRUE(isNA(r.at(0, 1, 0)));
  EXPECT_EQ(r.statisticAt(1, 0)[1], 0.0);
}

}  // namespace
}  // namespace tamrix
