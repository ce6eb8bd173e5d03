// Factor estimation of the correlation matrix of factor_data.csv against
// factor_reference.csv, whose values make_factor_reference.py computes by
// methods of its own (EM for ML, iterated principal axes for ULS, a
// coordinate search for GLS, eigen decompositions for PF, PC and the
// rules). Tolerances per method: SMC, PF, PC and MAP 1e-10 (closed forms);
// ML and ULS 1e-7 (both iterated to convergence); GLS 1e-5 on the
// uniquenesses and 1e-9 on the objective (the search's resolution).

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
#include "stats/covariance/covar_data.h"
#include "stats/factor/factor_estimation.h"

namespace tamrix {
namespace {

// Estimates two-factor models of one correlation matrix by several methods and compares them with
// independently computed values. SetUp reads the data through readColumns, turns it into the
// matrix r_ and loads the reference into ref_. Each test then builds its own FactorEstimationWork,
// directly or through fit, and passes the results to expectNear under a reference key. The matrix
// size 6 and the observation count 150 are fixed in the code, so the data file has to match them.
std::vector<std::vector<double>> readColumns(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> columns;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string part;
    for (size_t j = 0; std::getline(fields, part, ','); ++j) {
      if (columns.size() <= j) columns.emplace_back();
      columns[j].push_back(std::stod(part));
    }
  }
  return columns;
}

// Values are appended in file order and the index field is read but not used, so the rows of a key
// must already be sorted by index. A repeated row would lengthen the vector and fail the size
// check in expectNear.
std::map<std::string, std::vector<double>> readReference() {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/factor_reference.csv");
  EXPECT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  std::map<std::string, std::vector<double>> out;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string key, index, value;
    std::getline(fields, key, ',');
    std::getline(fields, index, ',');
    std::getline(fields, value, ',');
    out[key].push_back(std::stod(value));
  }
  return out;
}

class FactorReference : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    const auto columns = readColumns("factor_data.csv");
    // The loops below address a 6 x 6 block. A fatal failure in SetUp also keeps the test body
    // from running on a half-built matrix.
    ASSERT_EQ(columns.size(), 6u);
    std::vector<std::span<const double>> spans(columns.begin(), columns.end());
    std::vector<int32_t> rows(columns[0].size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(i);
    CovarData holder(spans, {}, rows, {}, 0);
    ASSERT_TRUE(holder.usable());
    CovarResults results;
    ASSERT_TRUE(holder.compute(covarcode::kCorr, false, results));
    const SymmMatrix block = results.analysisBlockByCode(covarcode::kCorr, 0);
    r_.assign(36, 0.0);
    for (int j = 0; j < 6; ++j)
      for (int i = j; i < 6; ++i) r_[j * 6 + i] = r_[i * 6 + j] = *block.elementAddress(i, j);
    ref_ = readReference();
  }

  struct Fit {
    std::vector<double> psi;
    FactorMatrix loadings;
    double objective = NA;
  };
  // Runs one extraction with two factors. Full communality priors are set first and stay in force
  // for PC alone; for the other methods setPriors(0, NA) follows and replaces them with the
  // squared multiple correlations, so the order of the two calls matters. The status is checked
  // with EXPECT because a function that returns a value cannot use ASSERT.
  Fit fit(int32_t method, double tolerance) {
    FactorEstimationWork work(r_, 6, 150, {});
    work.setFullCommunalityPriors(method);
    if (method != factormethod::kPC) work.setPriors(0, NA);
    Fit f;
    double g = NA;
    int32_t iterations = 0;
    EXPECT_EQ(work.estimate(2, method, false, 0, tolerance, 100000, f.objective, g, iterations, nullptr), 0);
    f.psi = work.uniquenesses();
    f.loadings = work.loadings();
    return f;
  }
  // The size is asserted first so that the loop stays inside both vectors. The assertion leaves
  // only this helper, and a key missing from the reference makes at() throw. Scalars are passed as
  // one-element lists.
  void expectNear(const std::vector<double>& got, const std::string& key, double tolerance) {
    const std::vector<double>& want = ref_.at(key);
    ASSERT_EQ(got.size(), want.size()) << key;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << key << " " << i;
  }

  FactorMatrix r_;
  std::map<std::string, std::vector<double>> ref_;
};

TEST_F(FactorReference, SquaredMultipleCorrelations) {
  FactorEstimationWork work(r_, 6, 150, {});
  work.setPriors(0, NA);
  expectNear(work.priorCommunalities(), "smc", 1e-10);
}

TEST_F(FactorReference, IterativeMethods) {
  const Fit ml = fit(factormethod::kML, 1e-14);
  expectNear(ml.psi, "ml_unique", 1e-7);
  // The objective is flat at its minimum, so an error e in the uniquenesses changes it only by the
  // order of e squared. That allows a tighter bound here than on psi; for GLS, 1e-5 squared is
  // 1e-10, within the 1e-9 used.
  expectNear({ml.objective}, "ml_objective", 1e-10);
  const Fit uls = fit(factormethod::kULS, 1e-14);
  expectNear(uls.psi, "uls_unique", 1e-7);
  expectNear({uls.objective}, "uls_objective", 1e-10);
  const Fit ipf = fit(factormethod::kIPF, 1e-14);
  // Iterated principal factoring settles at the ULS solution, so it is held to the ULS
  // uniquenesses and has no key of its own.
  expectNear(ipf.psi, "uls_unique", 1e-7);
  const Fit gls = fit(factormethod::kGLS, 1e-14);
  expectNear(gls.psi, "gls_unique", 1e-5);
  expectNear({gls.objective}, "gls_objective", 1e-9);
}

TEST_F(FactorReference, EigenMethods) {
  const Fit pf = fit(factormethod::kPF, 1e-8);
  expectNear(pf.psi, "pf_unique", 1e-10);
  // Sums of squares per factor do not change when a column of loadings flips sign, which
  // eigenvectors leave open.
  std::vector<double> ss(2, 0.0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 6; ++i) ss[j] += pf.loadings[j * 6 + i] * pf.loadings[j * 6 + i];
  expectNear(ss, "pf_loadings_ss", 1e-10);
  const Fit pc = fit(factormethod::kPC, 1e-8);
  expectNear(pc.psi, "pc_unique", 1e-10);
}

TEST_F(FactorReference, Rules) {
  FactorEstimationWork work(r_, 6, 150, {});
  std::vector<double> map;
  // The eigenvalues and eigenvectors are available once the work object is built; no rule here
  // needs priors or an estimate. The reference stores counts as doubles, hence the casts.
  EXPECT_EQ(minimumAveragePartial(work.observed(), 6, work.eigenvalues(), work.eigenvectors(), &map),
            static_cast<int32_t>(ref_.at("map_k")[0]));
  expectNear(map, "map", 1e-10);
  EXPECT_EQ(work.numberOfFactors(factorrule::kKaiser, NA, false, 0, 0, 0, false),
            static_cast<int32_t>(ref_.at("kaiser_k")[0]));
  EXPECT_EQ(work.numberOfFactors(factorrule::kBrokenStick, NA, false, 0, 0, 0, false),
            static_cast<int32_t>(ref_.at("bstick_k")[0]));
}

}  // namespace
}  // namespace tamrix
