// Fit statistics of factor models: the worked counts and guards by closed
// form, and the two-factor ML and ULS solutions of factor_data.csv against
// factor_fit_reference.csv, which make_factor_fit_reference.py computes in
// plain Python from the published definitions.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/covariance/covar_data.h"
#include "stats/factor/factor_estimation.h"
#include "stats/factor/factor_fit.h"
#include "stats/factor/factor_linear.h"
#include "stats/factor/factor_matrices.h"

namespace tamrix {
namespace {

// Checks FactorFitStatistics in two ways. Hand-set inputs from workedCase give counts, chi-squares
// and guard results that can be worked out on paper. The reference tests instead pass the matrix
// from dataCorrelation to fittedInputs, which estimates two factors, rebuilds the fitted matrix
// and fills the same input struct, and compare the statistics with the keyed values of
// readFitReference. Statistics are chosen by numeric id, and asking a method for an id it does not
// serve leaves error 500 pending on the thread.
std::map<std::string, double> readFitReference() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/factor_fit_reference.csv");
  EXPECT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  std::map<std::string, double> out;
  while (std::getline(in, line)) {
    const size_t comma = line.find(',');
    out[line.substr(0, comma)] = std::stod(line.substr(comma + 1));
  }
  return out;
}

// Returns the full 6 x 6 matrix. Six columns are allocated before reading, so a row must not hold
// more than six fields. The block is read only where i >= j and each value is written to both
// halves: element (4, 1) goes to r[10] and r[25].
std::vector<double> dataCorrelation() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/factor_data.csv");
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> columns(6);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string part;
    for (size_t j = 0; std::getline(fields, part, ','); ++j) columns[j].push_back(std::stod(part));
  }
  std::vector<std::span<const double>> spans(columns.begin(), columns.end());
  std::vector<int32_t> rows(columns[0].size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(i);
  CovarData holder(spans, {}, rows, {}, 0);
  CovarResults results;
  EXPECT_TRUE(holder.compute(covarcode::kCorr, false, results));
  const SymmMatrix block = results.analysisBlockByCode(covarcode::kCorr, 0);
  std::vector<double> r(36);
  for (int j = 0; j < 6; ++j)
    for (int i = j; i < 6; ++i) r[j * 6 + i] = r[i * 6 + j] = *block.elementAddress(i, j);
  return r;
}

// The inputs of a two-factor fit of R by the engine's method, N = 150, c = 1.
FactorFitInputs fittedInputs(const std::vector<double>& r, int32_t method) {
  FactorEstimationWork work(r, 6, 150, {});
  work.setPriors(0, NA);
  double f = NA, g = NA;
  int32_t iterations = 0;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The code
  // below therefore still runs after a failed estimate.
  EXPECT_EQ(work.estimate(2, method, false, 0, 1e-14, 100000, f, g, iterations, nullptr), 0);
  work.computeInverse();
  FactorFitInputs in;
  in.p = 6;
  in.m = 2;
  in.n = 150;
  in.c = 1;
  in.f = f;
  std::vector<double> diagonal(6, 1.0);
  // f0 is the ML discrepancy of a diagonal model whatever method is passed, and it reads the
  // inverse that computeInverse has just prepared. The ULS checks further down ask only for GFI,
  // AGFI and the residual root, not for a chi-square.
  in.f0 = mlDiscrepancyOfDiagonal(diagonal, work.inverse(), 6);
  in.method = method;
  in.observed = r;
  in.independenceVariances = diagonal;
  in.fitted.assign(36, 0.0);
  const FactorMatrix& l = work.loadings();
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      // Element (i, j) is the sum over factors of the products of loadings, plus the uniqueness on
      // the diagonal. Loadings are stored by column: variable 3 on the second factor is l[1 * 6 +
      // 3] = l[9].
      double x = i == j ? work.uniquenesses()[i] : 0.0;
      for (int q = 0; q < 2; ++q) x += l[q * 6 + i] * l[q * 6 + j];
      in.fitted[j * 6 + i] = x;
    }
  in.residual = r;
  for (size_t e = 0; e < 36; ++e) in.residual[e] -= in.fitted[e];
  return in;
}

class FactorFit : public ::testing::Test {
 protected:
  // A pending error turns later results into NA or -1, so one left by an earlier test on this
  // thread would fail the next. Clearing on both sides isolates each test.
  void SetUp() override { threadErrorClear(); }
  void TearDown() override { threadErrorClear(); }
};

// p = 6, m = 2 with N = 100, c = 1 and F = 0.05.
FactorFitInputs workedCase() {
  FactorFitInputs in;
  in.p = 6;
  in.m = 2;
  in.n = 100;
  in.c = 1;
  // f and f0 are set freely and do not follow from the matrices, which describe a perfect fit. A
  // test can therefore change either one without rebuilding the rest.
  in.f = 0.05;
  in.f0 = 1.5;
  in.method = 0;
  in.observed.assign(36, 0.0);
  // In a 6 x 6 matrix the diagonal element i * 6 + i is i * 7.
  for (int i = 0; i < 6; ++i) in.observed[i * 7] = 1.0;
  in.fitted = in.observed;
  in.residual.assign(36, 0.0);
  in.independenceVariances.assign(6, 1.0);
  return in;
}

TEST_F(FactorFit, WorkedCountsAndChiSquares) {
  const FactorFitStatistics fit(workedCase());
  // 12 loadings + 6 uniquenesses - 1 for the rotation of two factors = 17. Independence has the 6
  // variances alone, and the saturated model has 6 * 7 / 2 = 21.
  EXPECT_EQ(fit.fitParameterCount(237), 17);
  EXPECT_EQ(fit.fitParameterCount(255), 6);
  EXPECT_EQ(fit.fitParameterCount(273), 21);
  // Degrees of freedom are the saturated count less the model's: 21 - 17 = 4, and 21 - 6 = 15 for
  // independence.
  EXPECT_EQ(fit.chiSquareStatistic(243), 4);
  EXPECT_EQ(fit.chiSquareStatistic(261), 15);
  EXPECT_DOUBLE_EQ(fit.chiSquareStatistic(207), 4.0 / 15.0);
  // (N - c) F = 99 * 0.05.
  EXPECT_DOUBLE_EQ(fit.chiSquareStatistic(242), 4.95);
  // Bartlett's correction is (2p + 5) / 6 + 2m / 3 = 17/6 + 8/6 = 25/6. Independence has m = 0,
  // which leaves the 17/6 below.
  EXPECT_DOUBLE_EQ(fit.chiSquareStatistic(245), (100 - 1 - 25.0 / 6) * 0.05);
  EXPECT_DOUBLE_EQ(fit.chiSquareStatistic(263), (100 - 1 - 17.0 / 6) * 1.5);
  // Four degrees of freedom: Q(x) = exp(-x/2)(1 + x/2).
  EXPECT_NEAR(fit.chiSquareStatistic(244), std::exp(-4.95 / 2) * (1 + 4.95 / 2), 1e-13);
  // The non-centrality 4.95 - 4 = 0.95, divided by N - c and by the degrees of freedom.
  EXPECT_DOUBLE_EQ(fit.noncentralityStatistic(254), std::sqrt(0.95 / 99 / 4));
  // The chi-square below its degrees of freedom: RMSEA 0; CFI 1 - 0/h.
  FactorFitInputs in = workedCase();
  // The chi-square becomes 99 * 0.03 = 2.97, under 4, so the non-centrality is cut off at 0. The
  // independence model keeps h = 148.5 - 15 = 133.5, so the CFI is defined.
  in.f = 0.03;
  const FactorFitStatistics below(in);
  EXPECT_EQ(below.noncentralityStatistic(254), 0.0);
  EXPECT_EQ(below.incrementalIndex(212), 1.0);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(FactorFit, ZeroFactorsHaveTheIndependenceCounts) {
  FactorFitInputs in = workedCase();
  // No loadings and no rotation leave the 6 uniquenesses, hence 21 - 6 = 15 degrees of freedom on
  // both sides.
  in.m = 0;
  const FactorFitStatistics fit(in);
  EXPECT_EQ(fit.fitParameterCount(237), 6);
  EXPECT_EQ(fit.chiSquareStatistic(243), fit.chiSquareStatistic(261));
}

TEST_F(FactorFit, GuardsGiveNA) {
  // Both non-centralities <= 0: CFI is 1 - 0/0.
  FactorFitInputs in = workedCase();
  in.f = 0.03;
  // 99 * 0.03 - 4 = -1.03 and 99 * 0.01 - 15 = -14.01, so numerator and denominator are both cut
  // off at 0.
  in.f0 = 0.01;
  EXPECT_TRUE(isNA(FactorFitStatistics(in).incrementalIndex(212)));
  // No observation count: every N-based statistic is NA; the counts stay.
  in = workedCase();
  in.n = NA;
  const FactorFitStatistics noCount(in);
  for (const int32_t id : {242, 244, 245, 246, 260})
    EXPECT_TRUE(isNA(noCount.chiSquareStatistic(id))) << id;
  EXPECT_TRUE(isNA(noCount.noncentralityStatistic(251)));
  EXPECT_EQ(noCount.chiSquareStatistic(243), 4);
  // Degrees of freedom <= 0 (p = 3, m = 1): no probability, RMSEA or AGFI.
  in = workedCase();
  in.p = 3;
  // 3 loadings + 3 uniquenesses use up all 3 * 4 / 2 = 6 moments, so the degrees of freedom are 0.
  // Every matrix must shrink to 3 x 3 along with p.
  in.m = 1;
  in.observed.assign(9, 0.0);
  for (int i = 0; i < 3; ++i) in.observed[i * 4] = 1.0;
  in.fitted = in.observed;
  in.residual.assign(9, 0.0);
  in.independenceVariances.assign(3, 1.0);
  const FactorFitStatistics saturated(in);
  EXPECT_EQ(saturated.chiSquareStatistic(243), 0);
  EXPECT_TRUE(isNA(saturated.chiSquareStatistic(244)));
  EXPECT_TRUE(isNA(saturated.noncentralityStatistic(254)));
  EXPECT_TRUE(isNA(saturated.adjustedGfi(0.9)));
  // One variable: there is no off-diagonal element to average.
  EXPECT_TRUE(isNA(offDiagonalRms({0.5}, 1)));
  // A method without a weight matrix.
  EXPECT_TRUE(isNA(FactorFitStatistics(workedCase()).gfi(249, 5)));
  // An undefined statistic is a silent NA. Only an unserved id raises an error.
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(FactorFit, UnservedIdsAreInternalErrors) {
  const FactorFitStatistics fit(workedCase());
  struct Case {
    const char* name;
    double value;
  };
  // Clears the error before the call, since a pending one would hide whether this id raised its
  // own. The result is held as a double so that one helper serves counts, which fail with -1, and
  // statistics, which fail with NA.
  const auto check = [&](const char* name, auto call, bool count) {
    threadErrorClear();
    const double v = call();
    EXPECT_EQ(currentThreadErrorCode(), 500) << name;
    if (count)
      EXPECT_EQ(v, -1) << name;
    else
      EXPECT_TRUE(isNA(v)) << name;
  };
  // 242, 247, 249, 255 and 207 are valid ids of other methods, so these checks also show that ids
  // are not shared between methods.
  check("parameters", [&] { return fit.fitParameterCount(242); }, true);
  check("chi-square", [&] { return fit.chiSquareStatistic(247); }, false);
  check("residual", [&] { return fit.residualRoot(249); }, false);
  check("gfi", [&] { return fit.gfi(250, 0); }, false);
  check("noncentrality", [&] { return fit.noncentralityStatistic(255); }, false);
  // Must stay last: its error is left pending for the two calls below, whose ids would otherwise
  // give 17 and 4.95.
  check("incremental", [&] { return fit.incrementalIndex(207); }, false);
  // An error already pending: NA and -1 without another.
  EXPECT_EQ(fit.fitParameterCount(237), -1);
  EXPECT_TRUE(isNA(fit.chiSquareStatistic(242)));
}

TEST_F(FactorFit, TwoFactorSolutionsAgainstTheReference) {
  const std::map<std::string, double> ref = readFitReference();
  const std::vector<double> r = dataCorrelation();
  const FactorFitStatistics ml(fittedInputs(r, factormethod::kML));
  struct Id {
    const char* key;
    int32_t id;
  };
  // The id of an independence statistic is that of the model statistic plus 18: 242 and 260, 243
  // and 261, 247 and 265.
  const Id chiSquares[] = {{"chi", 242}, {"chi0", 260}, {"df", 243},        {"df0", 261},
                           {"prob", 244}, {"prob0", 262}, {"bartlett", 245}, {"bartlett0", 263},
                           {"bartlettprob", 246}, {"bartlettprob0", 264}, {"pratio", 207}};
  for (const Id& c : chiSquares) {
    const double want = ref.at(std::string("ml_") + c.key);
    // The bound is relative above 1 and absolute below it: a value of 500 may differ by 5e-5, a
    // probability by 1e-7.
    EXPECT_NEAR(ml.chiSquareStatistic(c.id), want, 1e-7 * std::max(1.0, std::fabs(want))) << c.key;
  }
  const Id others[] = {{"rmsr", 247},     {"rmsr0", 265},     {"noncent", 251},   {"noncent0", 269},
                       {"gammahat", 252}, {"gammahat0", 270}, {"mcdonald", 253}, {"mcdonald0", 271},
                       {"rmsea", 254},    {"rmsea0", 272}};
  for (const Id& c : others) {
    const bool root = c.id == 247 || c.id == 265;
    const double got = root ? ml.residualRoot(c.id) : ml.noncentralityStatistic(c.id);
    EXPECT_NEAR(got, ref.at(std::string("ml_") + c.key), 1e-7) << c.key;
  }
  const Id incremental[] = {{"nnfi", 208}, {"rfi", 209}, {"nfi", 210}, {"ifi", 211}, {"cfi", 212}};
  for (const Id& c : incremental)
    EXPECT_NEAR(ml.incrementalIndex(c.id), ref.at(std::string("ml_") + c.key), 1e-8) << c.key;
  EXPECT_NEAR(ml.gfi(249, 0), ref.at("ml_gfi"), 1e-8);
  // Tighter than the line above, because the independence variances are fixed ones and carry no
  // iteration error.
  EXPECT_NEAR(ml.gfi(267, 0), ref.at("ml_gfi0"), 1e-12);
  // AGFI is 1 - (21/4)(1 - GFI), so an error in GFI grows 5.25 times: 1e-8 becomes about 5e-8,
  // still within 1e-7.
  EXPECT_NEAR(ml.adjustedGfi(ml.gfi(249, 0)), ref.at("ml_agfi"), 1e-7);

  // ULS weighs by the identity.
  const FactorFitStatistics uls(fittedInputs(r, factormethod::kULS));
  EXPECT_NEAR(uls.gfi(249, 2), ref.at("uls_gfi"), 1e-8);
  EXPECT_NEAR(uls.adjustedGfi(uls.gfi(249, 2)), ref.at("uls_agfi"), 1e-7);
  EXPECT_NEAR(uls.residualRoot(247), ref.at("uls_rmsr"), 1e-7);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(FactorFit, SamplingAdequacyAndPartialCorrelations) {
  const std::map<std::string, double> ref = readFitReference();
  const std::vector<double> r = dataCorrelation();
  const std::vector<double> inverse = factorlinear::symmetricInverse(r, 6);
  ASSERT_EQ(inverse.size(), 36u);
  // Code 11 gives the partial correlations with a unit diagonal, code 9 below the anti-image
  // covariances.
  const std::vector<double> partial = antiImageOfInverse(inverse, 6, 11);
  std::vector<double> each;
  EXPECT_NEAR(kaiserMSA(r, partial, 6, &each), ref.at("msa"), 1e-12);
  ASSERT_EQ(each.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(each[i], ref.at("msa_" + std::to_string(i)), 1e-12) << i;
    EXPECT_EQ(partial[i * 7], 1.0);
  }
  // The anti-image covariance times the diagonal of the inverse on both
  // sides gives the inverse back.
  const std::vector<double> q = antiImageOfInverse(inverse, 6, 9);
  // q[1] is inverse[1] / (inverse[0] * inverse[7]), where 0 and 7 are the diagonal positions of
  // the first two variables.
  EXPECT_NEAR(q[1] * inverse[0] * inverse[7], inverse[1], 1e-12);
  // 0/0 when nothing correlates.
  std::vector<double> identity(4, 0.0);
  identity[0] = identity[3] = 1;
  EXPECT_TRUE(isNA(kaiserMSA(identity, identity, 2)));
}

}  // namespace
}  // namespace tamrix
