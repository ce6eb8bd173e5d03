/*
 * Checks multivariate ARCH variance recursions, starting values and log density evaluators against
 * stored paths, closed forms and finite differences. Most tests build a specification from text,
 * give it a covariance pair, expand a short free parameter vector into the full coefficient
 * vector, and run the recursion over residuals. The buffer recursion serves as the yardstick: it
 * is compared with stored paths first, and then the evaluators, which keep their own lags between
 * calls, are compared with it. The order matters throughout: covariances are set before parameters
 * are expanded, and an evaluator is restarted before its first observation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/system/arch/arch_arrays.h"
#include "estimation/system/arch/arch_spec_text.h"
#include "estimation/system/arch/ccc_var_spec.h"
#include "estimation/system/arch/diag_vech_var_spec.h"
#include "estimation/system/arch/log_densities.h"
#include "estimation/system/arch/obs_evaluators.h"
#include "estimation/tests/arch/arch_test_support.h"
#include "matrix/views/bit_vector.h"
#include "matrix/views/dbl_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using archtest::packedOf;
using archtest::readCsv;
using archtest::valuesOf;
using archtest::vectorOf;

// Both evaluators restarted from the same presample covariance.
void restartWith(CccObsEvaluator& evaluator, const SymmMatrix& p, const DblVector* residuals) {
  // This evaluator restarts from variances alone, so the off-diagonal entries of p are dropped
  // here. In its coefficient vector the correlation is a separate value after the equations' own
  // coefficients.
  DblVector variances;
  variances.allocate(p.order);
  p.copyDiagonalTo(variances);
  evaluator.restart(variances, residuals);
}
// The overload for the vech evaluator passes the whole matrix, since its covariances have
// recursions of their own. Sharing one name lets the generic runner in the derivative test restart
// either kind.
void restartWith(VechObsEvaluator& evaluator, const SymmMatrix& p, const DblVector* residuals) {
  evaluator.restart(p, residuals);
}

// The fixture holds the shared steps: text to validated specification, a reproducible residual
// sample, the covariance path, and the likelihood summed over that path.
class ArchRecursion : public testing::ThreadErrorFixture {
 protected:
  // The error code is checked after parsing and again after validation, so a failure shows which
  // stage raised it. Coefficients are counted before validation, and the tests size their vectors
  // from the counts of the returned specification.
  std::unique_ptr<MVArchVarSpec> build(const std::string& text, int32_t n = 2) {
    auto spec = buildMVArchVarSpec(vstring(text.c_str()), {}, n);
    EXPECT_EQ(currentThreadErrorCode(), 0) << text;
    spec->countCoefficients();
    spec->validateSpecification();
    EXPECT_EQ(currentThreadErrorCode(), 0) << text;
    return spec;
  }

  // The conditional covariances of every observation by the buffers.
  static std::vector<std::vector<double>> path(MVArchVarSpec& spec, const DblVector& full,
                                               const std::vector<std::vector<double>>& residuals) {
    // The presample comes from spec.presampleCov, so the caller must have set the covariance pair.
    // At each step the lags shift before the variance is computed. The residual passed at t goes
    // into column 0 as the current value and first affects the variance at t + 1.
    DblMatrix variance, residual, asymmetric;
    spec.initPresample(variance, residual, asymmetric, spec.presampleCov, true);
    std::vector<std::vector<double>> out;
    for (size_t t = 0; t < residuals.size(); ++t) {
      spec.shiftLags(variance, residual, vectorOf(residuals[t]), asymmetric);
      spec.computeVariance(variance, residual, asymmetric, full, static_cast<int32_t>(t));
      out.push_back(valuesOf(variance.column(0)));
    }
    return out;
  }

  // The values come from a sine rather than a random generator, so every run sees the same sample.
  // The scale and offset grow with the equation index to keep the series distinct: for two
  // equations the first row is 0 and about 1.07.
  static std::vector<std::vector<double>> residualsOf(int32_t count, int32_t n) {
    std::vector<std::vector<double>> e;
    for (int32_t t = 0; t < count; ++t) {
      std::vector<double> row;
      for (int32_t i = 0; i < n; ++i) row.push_back(std::sin(1.7 * t + 2.3 * i) * (1.0 + 0.3 * i) + 0.1 * i);
      e.push_back(row);
    }
    return e;
  }

  // The Gaussian log likelihood of the residuals at the full coefficients.
  static double likelihood(MVArchVarSpec& spec, const DblVector& full,
                           const std::vector<std::vector<double>>& residuals) {
    // The index t advances inside the body because the range loop runs over the covariances,
    // keeping residual t paired with covariance t. The whole path is recomputed at each call, so
    // perturbed coefficients act through all lags.
    double sum = 0.0;
    for (size_t t = 0; const auto& h : path(spec, full, residuals)) {
      DblVector e = vectorOf(residuals[t++]);
      SymmMatrix s = packedOf(h, spec.equationCount);
      sum += normalLogDensity(e, s, false, true, 1e-12);
    }
    return sum;
  }
};

// Paths of 200 observations from make_arch_references.py's own recursions
// (the BEKK one in its matrix form), with lags 1 and 2, TARCH and one
// exogenous series, expanded from the free parameters.
TEST_F(ArchRecursion, PathsAgreeWithTheReferenceImplementation) {
  // The workfile range matches the 200 data rows below, so the exogenous series has one element
  // for each observation.
  testing::CreatedWorkfile page{"u 200"};
  series* z = series::constructNamed(vstring("Z"), true, true, serieskind::kNumeric);
  ASSERT_NE(z, nullptr);
  for (const char* name : {"ccc", "vech", "bekk"}) {
    SCOPED_TRACE(name);
    // The file is opened once just for its header, which holds the specification text. The size
    // check below expects 202 rows of numbers: the free parameters, the packed presample
    // covariance, and 200 observations.
    std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/recursion_" + name + ".csv");
    std::string header;
    std::getline(in, header);
    const auto lines = readCsv(std::string(TAMRIX_TEST_DATA_DIR) + "/recursion_" + name + ".csv");
    ASSERT_EQ(lines.size(), 202u);
    std::vector<std::vector<double>> residuals;
    // A data row holds two residuals, the exogenous value, then the three packed covariances
    // expected for that observation. Rows start at 2, hence the shift by two for the series here
    // and for the expected values later.
    for (size_t t = 2; t < lines.size(); ++t) {
      residuals.push_back({lines[t].values[0], lines[t].values[1]});
      z->elements()[t - 2] = lines[t].values[2];
    }
    // The first two characters of the header are a prefix, and the specification starts after
    // them.
    auto spec = build(header.substr(2));
    const SymmMatrix p = packedOf(lines[1].values, 2);
    spec->setCovariancePair(p, p);
    const DblVector free = vectorOf(lines[0].values);
    ASSERT_EQ(spec->freeParameterCount(), free.length);
    DblVector full;
    full.allocate(spec->fullCoefficientCount());
    spec->expandParameters(full, free, spec->residualCov, nullptr);
    const auto paths = path(*spec, full, residuals);
    for (size_t t = 0; t < paths.size(); ++t) {
      for (int32_t k = 0; k < 3; ++k) {
        const double expected = lines[t + 2].values[3 + k];
        // The tolerance is absolute near zero and relative for large values: an expected 3 allows
        // 4e-12. The assertion stops at the first mismatch, because an error in one variance feeds
        // all later ones.
        ASSERT_NEAR(paths[t][k], expected, 1e-12 * (1 + std::fabs(expected))) << t << " " << k;
      }
    }
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

// The chain rule of every expansion: the contracted gradient of the full
// likelihood against central differences of the likelihood as a function of
// the free parameters, with and without variance targeting.
TEST_F(ArchRecursion, ContractedGradientsMatchFiniteDifferences) {
  struct Case {
    const char* text;
    std::vector<double> free;
  };
  // The lengths follow from the forms in two equations. FULLRANK and INDEF take three values,
  // RANK1 and DIAG two, SCALAR one and VT none, so C(FULLRANK) with RANK1 and DIAG needs 3 + 2 + 2
  // = 7. CCC takes its coefficients equation by equation and ends with the correlation.
  const Case cases[] = {
      {"@CCC C ARCH(1) GARCH(1)", {0.2, 0.1, 0.7, 0.3, 0.15, 0.6, 0.3}},
      {"@CCC C(VT) ARCH(1) ARCH(2) GARCH(1)", {0.1, 0.05, 0.7, 0.15, 0.05, 0.6, -0.2}},
      {"@DIAGVECH C(FULLRANK) ARCH(1,RANK1) GARCH(1,DIAG)", {0.5, 0.1, 0.4, 0.3, 0.25, 0.8, 0.75}},
      {"@DIAGVECH C(SCALAR) ARCH(1,SCALAR) GARCH(1,INDEF)", {0.2, 0.08, 0.8, 0.7, 0.75}},
      {"@DIAGVECH C(VT) ARCH(1,FULLRANK) GARCH(1,FULLRANK)", {0.3, 0.05, 0.25, 0.85, 0.1, 0.8}},
      {"@DIAGVECH C(VT) ARCH(1,RANK1) GARCH(1,RANK1)", {0.3, 0.25, 0.85, 0.8}},
      {"@DIAGBEKK C(DIAG) ARCH(1) GARCH(1)", {0.2, 0.3, 0.3, 0.25, 0.85, 0.8}},
  };
  const auto residuals = residualsOf(30, 2);
  const SymmMatrix s = packedOf({1.1, 0.3, 1.4}, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto spec = build(c.text);
    spec->setCovariancePair(s, s);
    ASSERT_EQ(spec->freeParameterCount(), static_cast<int32_t>(c.free.size()));
    const int32_t m = spec->fullCoefficientCount();
    // The lambda redoes the expansion for any free vector. With VT the constant is derived again
    // from the residual covariance, so a step in an ARCH or GARCH parameter moves the constant
    // too.
    auto fullOf = [&](const std::vector<double>& free) {
      DblVector full;
      full.allocate(m);
      spec->expandParameters(full, vectorOf(free), spec->residualCov, nullptr);
      return full;
    };
    const DblVector full = fullOf(c.free);
    const double h = 1e-6;
    DblVector fullGradient;
    fullGradient.allocate(m);
    // The gradient in the full coefficients is itself numerical, and each coefficient moves alone,
    // even a targeted constant. That leaves the contraction as the one analytic step under test.
    for (int32_t k = 0; k < m; ++k) {
      DblVector up = full.clone();
      DblVector down = full.clone();
      up[k] += h;
      down[k] -= h;
      fullGradient[k] = (likelihood(*spec, up, residuals) - likelihood(*spec, down, residuals)) / (2 * h);
    }
    DblVector freeGradient;
    freeGradient.allocate(spec->freeParameterCount());
    // The free values are passed as well because forms such as L L' or d d' are not linear, so
    // their derivatives depend on the point.
    spec->contractGradient(freeGradient, fullGradient, vectorOf(c.free));
    for (size_t k = 0; k < c.free.size(); ++k) {
      std::vector<double> up = c.free;
      std::vector<double> down = c.free;
      up[k] += h;
      down[k] -= h;
      // Here the step is taken in the free parameter and carried through the expansion, which
      // gives the total derivative that the contraction has to reproduce.
      const double numeric =
          (likelihood(*spec, fullOf(up), residuals) - likelihood(*spec, fullOf(down), residuals)) / (2 * h);
      EXPECT_NEAR(freeGradient[k], numeric, 1e-5 * (1 + std::fabs(numeric))) << k;
    }
  }
}

TEST_F(ArchRecursion, TargetingAndSemiDefinitenessMarks) {
  // Targeted constant: S ∘ (11' - A - B) = 0.05 S.
  auto spec = build("@DIAGVECH C(VT) ARCH(1,SCALAR) GARCH(1,SCALAR)");
  // With ARCH 0.05 and GARCH 0.9 the factor is 1 - 0.95 = 0.05, so the packed S of (1, 0.5, 2)
  // gives (0.05, 0.025, 0.1).
  const SymmMatrix s = packedOf({1.0, 0.5, 2.0}, 2);
  spec->setCovariancePair(s, s);
  DblVector full;
  full.allocate(spec->fullCoefficientCount());
  BitVector marks;
  spec->expandParameters(full, vectorOf({0.05, 0.9}), s, &marks);
  EXPECT_NEAR(full[0], 0.05, 1e-15);
  EXPECT_NEAR(full[1], 0.025, 1e-15);
  EXPECT_NEAR(full[2], 0.1, 1e-15);
  EXPECT_FALSE(marks.isSet(0));

  // Marks are indexed by term in the order constant, ARCH, GARCH, and a set bit means the matrix
  // is not positive semidefinite. The six free values split as 1 + 2 + 3 over those terms.
  auto diag = build("@DIAGVECH C(SCALAR) ARCH(1,DIAG) GARCH(1,INDEF)");
  DblVector dfull;
  dfull.allocate(diag->fullCoefficientCount());
  diag->expandParameters(dfull, vectorOf({0.0, 0.1, -0.2, 1.0, 2.0, 1.0}), s, &marks);
  EXPECT_FALSE(marks.isSet(0));  // a scalar of 0
  EXPECT_TRUE(marks.isSet(1));   // d = (0.1, -0.2)
  EXPECT_TRUE(marks.isSet(2));   // [[1, 2], [2, 1]] is indefinite
  // The same marks are passed again, so bits 1 and 2 must be cleared as well as set. The last
  // matrix now has determinant 1 - 0.25 = 0.75.
  diag->expandParameters(dfull, vectorOf({0.0, 0.1, 0.2, 1.0, 0.5, 1.0}), s, &marks);
  EXPECT_FALSE(marks.isSet(1));
  EXPECT_FALSE(marks.isSet(2));

  // CCC targeting: omega_i = (1 - alpha - beta) s_ii, negative past 1.
  auto ccc = build("@CCC C(VT) ARCH(1) GARCH(1)");
  ccc->setCovariancePair(s, s);
  DblVector cfull;
  cfull.allocate(ccc->fullCoefficientCount());
  // The free vector has no omegas: it holds alpha and beta of each equation, then the correlation.
  // The full vector has three values per equation, so the second omega is at index 3. The results
  // are (1 - 1.02) * 1 = -0.02 and (1 - 0.95) * 2 = 0.1, and the negative one raises no error.
  ccc->expandParameters(cfull, vectorOf({0.1, 0.92, 0.05, 0.9, 0.3}), s, nullptr);
  EXPECT_NEAR(cfull[0], -0.02, 1e-15);
  EXPECT_NEAR(cfull[3], 0.1, 1e-15);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(ArchRecursion, StartingValues) {
  const SymmMatrix s = packedOf({1.0, 0.5, 2.0}, 2);
  auto ccc = build("@CCC C ARCH(1) GARCH(1)");
  ccc->setCovariancePair(s, s);
  DblVector out;
  out.allocate(ccc->freeParameterCount());
  ccc->startingValues(out, nullptr, nullptr, nullptr);
  // Without preliminary estimates omega starts at 0.65 of the variance, alpha at 0.15 and beta at
  // 0.6. The second variance of 2 gives 1.3, and the last value is the sample correlation, about
  // 0.354.
  const std::vector<double> expected = {0.65, 0.15, 0.6, 1.3, 0.15, 0.6, 0.5 / std::sqrt(2.0)};
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_NEAR(out[static_cast<int32_t>(k)], expected[k], 1e-15) << k;

  auto vech = build("@DIAGVECH C(INDEF) ARCH(1,SCALAR) GARCH(1,SCALAR)");
  vech->setCovariancePair(s, s);
  DblVector v;
  v.allocate(vech->freeParameterCount());
  vech->startingValues(v, nullptr, nullptr, nullptr);
  // An indefinite constant starts at S itself, without the factor 0.65 used for CCC and for the
  // scalar constant.
  const std::vector<double> vexpected = {1.0, 0.5, 2.0, 0.15, 0.6};
  for (size_t k = 0; k < vexpected.size(); ++k) EXPECT_NEAR(v[static_cast<int32_t>(k)], vexpected[k], 1e-15);
  auto scalar = build("@DIAGVECH C(SCALAR) ARCH(1,SCALAR) GARCH(1,SCALAR)");
  scalar->setCovariancePair(s, s);
  // The vector keeps its length of five from the previous specification, while this one has three
  // free parameters; only the first is compared. It is 0.65 times the mean variance (1 + 2) / 2,
  // that is 0.975.
  scalar->startingValues(v, nullptr, nullptr, nullptr);
  EXPECT_NEAR(v[0], 0.65 * 1.5, 1e-15);

  // Rank-one ARCH lags 1 and 2 with preliminary estimates: the first takes
  // the ARCH column, the second 0.001 everywhere.
  auto ranked = build("@DIAGVECH C(INDEF) ARCH(1,RANK1) ARCH(2,RANK1)");
  ranked->setCovariancePair(s, s);
  DblMatrix prelim;
  prelim.allocate(2, 3);
  // The matrix is stored by column with one row per equation, so the columns are (0.4, 0.5) for
  // the constant, (0.3, 0.2) for ARCH and (0.8, 0.7) for GARCH. No GARCH term is present to use
  // the last.
  const double pv[6] = {0.4, 0.5, 0.3, 0.2, 0.8, 0.7};
  for (int32_t k = 0; k < 6; ++k) prelim.data[k] = pv[k];
  DblVector r;
  r.allocate(ranked->freeParameterCount());
  ranked->startingValues(r, &prelim, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(r[3], 0.3);
  EXPECT_DOUBLE_EQ(r[4], 0.2);
  EXPECT_DOUBLE_EQ(r[5], 0.001);
  EXPECT_DOUBLE_EQ(r[6], 0.001);
  // (p p') ∘ R for the indefinite constant.
  EXPECT_DOUBLE_EQ(r[1], 0.4 * 0.5 * 0.5 / std::sqrt(2.0));
}

// Pairwise starts of three equations: the indefinite ARCH matrix is the
// pairs' matrix with the univariate p_i^2 on its diagonal; a GARCH matrix
// of pairs that is not positive definite (0.9 > sqrt(0.81 * 0.64)) starts
// at p p' instead; the full-rank constant is a factor L whose L L' is the
// pairs' matrix, a missing pair there taking p_i p_j R_ij.
TEST_F(ArchRecursion, PairwiseStartingValues) {
  const SymmMatrix s = packedOf({1.0, 0.3, 0.2, 2.0, 0.4, 1.5}, 3);
  auto spec = build("@DIAGVECH C(FULLRANK) ARCH(1,INDEF) GARCH(1,INDEF)", 3);
  spec->setCovariancePair(s, s);
  DblMatrix prelim;
  prelim.allocate(3, 3);
  // The first index here is the term (constant, ARCH, GARCH) and the second the equation, so the
  // copy below swaps them.
  const double p[3][3] = {{0.3, 0.4, 0.5}, {0.2, 0.3, 0.4}, {0.9, 0.8, 0.85}};
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t r = 0; r < 3; ++r) prelim.at(r, c) = p[c][r];
  DblMatrix pairs;
  pairs.allocate(6, 3);
  // The diagonal rows 0, 3 and 5 stay NA, because pairs supply only off-diagonal entries; the
  // diagonals have to come from the univariate estimates.
  pairs.fill(NA);
  // Packed order (1,1) (2,1) (3,1) (2,2) (3,2) (3,3): the pairs at 1, 2, 4.
  const double off[3][3] = {{0.05, 0.02, NA}, {0.05, 0.06, 0.1}, {0.9, 0.0, 0.0}};
  const int32_t at[3] = {1, 2, 4};
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t k = 0; k < 3; ++k) pairs.at(at[k], c) = off[c][k];
  DblVector out;
  out.allocate(spec->freeParameterCount());
  ASSERT_EQ(spec->freeParameterCount(), 18);
  spec->startingValues(out, &prelim, nullptr, &pairs);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // These tables turn a packed position into its row and column: position 4 is row 2, column 1.
  // The 18 parameters are three blocks of six, so ARCH starts at 6 and GARCH at 12.
  const int32_t rows[6] = {0, 1, 2, 1, 2, 2};
  const int32_t cols[6] = {0, 0, 0, 1, 1, 2};
  for (int32_t e = 0; e < 6; ++e) {
    SCOPED_TRACE(e);
    const int32_t r = rows[e], c = cols[e];
    const double arch = r == c ? p[1][r] * p[1][r] : off[1][e == 1 ? 0 : (e == 2 ? 1 : 2)];
    EXPECT_NEAR(out[6 + e], arch, 1e-15);
    // The replacement covers the whole GARCH matrix, not just the offending pair: entry (2,1) is
    // 0.9 * 0.8 = 0.72 rather than the 0.9 given.
    EXPECT_NEAR(out[12 + e], p[2][r] * p[2][c], 1e-15);
    // (L L')_rc over the packed factor.
    auto l = [&](int32_t i, int32_t j) { return i < j ? 0.0 : out[j * 3 + i - j * (j + 1) / 2]; };
    // The product is compared, not the factor, so the check does not depend on the signs of L's
    // columns. The lambda reads the first six values as the packed factor: l(2,1) is at 3 + 2 - 1
    // = 4.
    double product = 0.0;
    for (int32_t k = 0; k < 3; ++k) product += l(r, k) * l(c, k);
    double want = r == c ? p[0][r] * p[0][r] : off[0][e == 1 ? 0 : (e == 2 ? 1 : 2)];
    // Position 4 is the pair left as NA, so its target is 0.5 * 0.4 times the correlation 0.4 /
    // sqrt(3), about 0.046.
    if (e == 4) want = p[0][2] * p[0][1] * 0.4 / std::sqrt(2.0 * 1.5);
    EXPECT_NEAR(product, want, 1e-14);
  }
}

// A residual vector (0.5, -1) enters the TARCH buffer as vech(f f') with f =
// (0, -1); the first observation uses P for ARCH and GARCH and nothing for
// TARCH.
TEST_F(ArchRecursion, FirstObservationAndTheAsymmetricBuffer) {
  auto spec = build("@DIAGVECH C(INDEF) ARCH(1,SCALAR) TARCH(1,SCALAR) GARCH(1,SCALAR)");
  const SymmMatrix p = packedOf({1.0, 0.2, 3.0}, 2);
  spec->setCovariancePair(p, p);
  DblVector full;
  full.allocate(spec->fullCoefficientCount());
  // The values are the three packed constants, then the ARCH, TARCH and GARCH scalars 0.2, 0.3 and
  // 0.5.
  spec->expandParameters(full, vectorOf({0.1, 0.0, 0.1, 0.2, 0.3, 0.5}), p, nullptr);
  DblMatrix variance, residual, asymmetric;
  spec->initPresample(variance, residual, asymmetric, p, true);
  spec->shiftLags(variance, residual, vectorOf({0.5, -1.0}), asymmetric);
  spec->computeVariance(variance, residual, asymmetric, full, 0);
  // The sum is 0.8. Had the current residual entered the ARCH term, it would be 0.1 + 0.2 * 0.25 +
  // 0.5 = 0.65, and a TARCH presample of P would have added 0.3.
  EXPECT_DOUBLE_EQ(variance.at(0, 0), 0.1 + 0.2 * 1.0 + 0.5 * 1.0);
  EXPECT_DOUBLE_EQ(variance.at(1, 0), 0.0 + 0.2 * 0.2 + 0.5 * 0.2);
  EXPECT_EQ(asymmetric.at(0, 0), 0.0);
  EXPECT_EQ(asymmetric.at(1, 0), 0.0);
  EXPECT_EQ(asymmetric.at(2, 0), 1.0);
}

// The ring evaluators against the full recursion: 25 observations (the
// ring wraps after ten), normal and t errors, CCC with a lag left out.
TEST_F(ArchRecursion, EvaluatorsMatchTheFullRecursion) {
  // ARCH(2) without ARCH(1), and GARCH(2) next to GARCH(1), check that each coefficient reaches
  // its own lag when the evaluator fills its slots.
  const char* texts[] = {"@CCC C ARCH(2) GARCH(1)", "@CCC C ARCH(1) GARCH(1) GARCH(2) TDIST",
                         "@DIAGVECH C(INDEF) ARCH(1,SCALAR) ARCH(2,INDEF) GARCH(1,DIAG)",
                         "@DIAGVECH C(INDEF) ARCH(1,SCALAR) GARCH(1,SCALAR) TDIST"};
  const SymmMatrix p = packedOf({1.2, 0.3, 0.9}, 2);
  const auto residuals = residualsOf(25, 2);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto spec = build(text);
    spec->setCovariancePair(p, p);
    DblVector free;
    free.allocate(spec->freeParameterCount());
    spec->startingValues(free, nullptr, nullptr, nullptr);
    DblVector full;
    full.allocate(spec->fullCoefficientCount());
    spec->expandParameters(full, free, p, nullptr);
    // The evaluator starts from the same covariance that path uses, and without presample
    // residuals. It then advances one observation per call, so the loop below must visit the
    // observations in order.
    spec->resetEvaluator(p, nullptr);
    const auto paths = path(*spec, full, residuals);
    for (size_t t = 0; t < residuals.size(); ++t) {
      DblVector e = vectorOf(residuals[t]);
      SymmMatrix h = packedOf(paths[t], 2);
      double expected = 0.0;
      if (spec->isStudentT()) {
        // The degrees of freedom are the last full coefficient. The ratio (nu - 2) / nu turns a
        // covariance into the scale matrix of the t density; nu = 8 gives 0.75.
        double nu = full[full.length - 1];
        double r = (nu - 2) / nu;
        expected = studentLogDensity(e, h, nu, r, false, true, 1e-12);
      } else {
        expected = normalLogDensity(e, h, false, true, 1e-12);
      }
      EXPECT_NEAR(spec->observationLogDensity(vectorOf(residuals[t]), full), expected, 1e-12) << t;
    }
  }
}

// Analytic derivatives of the evaluators, summed over 15 observations,
// against central differences of the summed log density: coefficients and
// a shift of each equation's residual mean, from a presample without
// residuals (the presample covariance held).
TEST_F(ArchRecursion, EvaluatorDerivativesMatchFiniteDifferences) {
  const auto residuals = residualsOf(15, 2);
  const SymmMatrix p = packedOf({1.2, 0.3, 0.9}, 2);
  using Run = std::function<double(const std::vector<double>&, const std::vector<double>&,
                                   std::vector<double>*, std::vector<double>*)>;
  // The wrapper hides the evaluator's type behind one signature, so CCC and vech share the checks
  // below. The inner lambda captures by value because it outlives this call.
  auto runOf = [&](auto makeEvaluator) -> Run {
    return [=](const std::vector<double>& coefs, const std::vector<double>& shift,
               std::vector<double>* gradient, std::vector<double>* meanGradient) {
      // A new evaluator for each run means no lag or failure state passes from one perturbed run
      // to the next.
      auto evaluator = makeEvaluator();
      restartWith(*evaluator, p, nullptr);
      double sum = 0.0;
      if (gradient != nullptr) gradient->assign(coefs.size(), 0.0);
      if (meanGradient != nullptr) meanGradient->assign(2, 0.0);
      for (const auto& row : residuals) {
        // A positive shift lowers the residual, as a higher fitted mean would, so the mean
        // gradient is taken with respect to the mean and not the residual.
        DblVector e = vectorOf({row[0] - shift[0], row[1] - shift[1]});
        DblVector g;
        g.allocate(static_cast<int32_t>(coefs.size()));
        DblVector mg;
        mg.allocate(2);
        sum += evaluator->logDensityWithDerivatives(e, vectorOf(coefs), g, &mg);
        for (size_t k = 0; gradient != nullptr && k < coefs.size(); ++k)
          (*gradient)[k] += g[static_cast<int32_t>(k)];
        for (int32_t i = 0; meanGradient != nullptr && i < 2; ++i) (*meanGradient)[i] += mg[i];
      }
      return sum;
    };
  };
  struct Case {
    const char* name;
    Run run;
    std::vector<double> coefs;
  };
  // The constructor takes the equation count, the ARCH order, the GARCH order and the t flag. CCC
  // with orders 2 and 1 has 2 * 4 coefficients and a correlation, 9 in all; vech has 3 * 4 = 12.
  // The t cases append the degrees of freedom.
  const Case cases[] = {
      {"ccc",
       runOf([] { return std::make_unique<CccObsEvaluator>(2, 2, 1, false); }),
       {0.2, 0.1, 0.05, 0.7, 0.3, 0.12, 0.03, 0.6, 0.35}},
      {"ccc t",
       runOf([] { return std::make_unique<CccObsEvaluator>(2, 1, 2, true); }),
       {0.2, 0.1, 0.5, 0.2, 0.3, 0.12, 0.4, 0.2, -0.25, 8.0}},
      {"vech",
       runOf([] { return std::make_unique<VechObsEvaluator>(2, 2, 1, false); }),
       {0.2, 0.05, 0.3, 0.1, 0.05, 0.12, 0.03, 0.01, 0.02, 0.7, 0.65, 0.6}},
      {"vech t",
       runOf([] { return std::make_unique<VechObsEvaluator>(2, 1, 1, true); }),
       {0.2, 0.05, 0.3, 0.1, 0.05, 0.12, 0.7, 0.65, 0.6, 7.0}},
  };
  const double h = 1e-6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> gradient;
    std::vector<double> meanGradient;
    const double value = c.run(c.coefs, {0.0, 0.0}, &gradient, &meanGradient);
    ASSERT_TRUE(std::isfinite(value));
    for (size_t k = 0; k < c.coefs.size(); ++k) {
      std::vector<double> up = c.coefs;
      std::vector<double> down = c.coefs;
      up[k] += h;
      down[k] -= h;
      const double numeric =
          (c.run(up, {0, 0}, nullptr, nullptr) - c.run(down, {0, 0}, nullptr, nullptr)) / (2 * h);
      EXPECT_NEAR(gradient[k], numeric, 1e-5 * (1 + std::fabs(numeric))) << k;
    }
    for (int32_t i = 0; i < 2; ++i) {
      std::vector<double> up = {0, 0};
      std::vector<double> down = {0, 0};
      up[i] = h;
      down[i] = -h;
      const double numeric =
          (c.run(c.coefs, up, nullptr, nullptr) - c.run(c.coefs, down, nullptr, nullptr)) / (2 * h);
      EXPECT_NEAR(meanGradient[i], numeric, 1e-5 * (1 + std::fabs(numeric))) << "mean " << i;
    }
  }
}

// p = q = 1 after restart with presample variance v and residual r: the
// first variance is omega + (alpha + beta) v, and r enters only the mean
// derivative, as -2 alpha r through h.
TEST_F(ArchRecursion, UnivariatePresample) {
  // These give h = 0.1 + 0.3 + 1.05 = 1.45. The ARCH term uses v = 1.5, not r * r = 0.64.
  const double omega = 0.1, alpha = 0.2, beta = 0.7, v = 1.5, r = 0.8, e = -0.6;
  GarchObsEvaluator garch(1, 1, false);
  garch.restart(v, &r);
  DblVector g;
  g.allocate(3);
  double mean = 0.0;
  const double value = garch.evaluate(e, vectorOf({omega, alpha, beta}), &g, &mean);
  const double h = omega + alpha * v + beta * v;
  EXPECT_DOUBLE_EQ(garch.lastVariance(), h);
  EXPECT_NEAR(value, -0.5 * (std::log(2 * M_PI) + std::log(h) + e * e / h), 1e-15);
  // This is the derivative of the log density with respect to h, about -0.259. The chain rule
  // multiplies it by 1 for omega and by v for both alpha and beta.
  const double dh = -0.5 * (1 / h - e * e / (h * h));
  EXPECT_NEAR(g[0], dh, 1e-15);
  EXPECT_NEAR(g[1], dh * v, 1e-15);
  EXPECT_NEAR(g[2], dh * v, 1e-15);
  // The mean moves the density through e, giving e / h of about -0.414, and through the lagged
  // residual in h, giving -0.32 * dh or about 0.083.
  EXPECT_NEAR(mean, e / h + dh * (-2 * alpha * r), 1e-15);
}

// A negative variance gives NA, then 0 until the evaluator restarts.
TEST_F(ArchRecursion, NegativeVarianceFailsUntilRestart) {
  CccObsEvaluator ccc(2, 1, 1, false);
  // The first equation's variance is 0.1 + 0.1 + 0.8 = 1, but the second's is -2 + 0.1 + 0.5 =
  // -1.4. One negative variance is enough to fail the observation.
  const DblVector coefs = vectorOf({0.1, 0.1, 0.8, -2.0, 0.1, 0.5, 0.2});
  const DblVector variances = vectorOf({1.0, 1.0});
  ccc.restart(variances, nullptr);
  EXPECT_TRUE(isNA(ccc.logDensity(vectorOf({0.1, 0.2}), coefs)));
  EXPECT_TRUE(ccc.failed());
  EXPECT_EQ(ccc.logDensity(vectorOf({0.1, 0.2}), coefs), 0.0);
  const DblVector good = vectorOf({0.1, 0.1, 0.8, 0.2, 0.1, 0.5, 0.2});
  ccc.restart(variances, nullptr);
  EXPECT_TRUE(std::isfinite(ccc.logDensity(vectorOf({0.1, 0.2}), good)));
  GarchObsEvaluator garch(1, 1, true);
  garch.restart(1.0, nullptr);
  EXPECT_TRUE(isNA(garch.evaluate(0.3, vectorOf({-5.0, 0.1, 0.1, 6.0}), nullptr, nullptr)));
  // These coefficients would give a variance of 0.3, yet the result is 0: the failed state is
  // cleared by restart, not by better values.
  EXPECT_EQ(garch.evaluate(0.3, vectorOf({0.1, 0.1, 0.1, 6.0}), nullptr, nullptr), 0.0);
}

// vechProductJacobian(A) vech(Z) = vech(A Z' + Z A) for Z with zeros above
// the diagonal (the packed positions only), formed directly.
TEST(VechProductJacobian, MapsPackedLowerEntries) {
  const SymmMatrix a = packedOf({1.0, 0.5, -0.3, 2.0, 0.7, 1.5}, 3);
  DblMatrix jac;
  MVArchVarSpecDiagVech2::vechProductJacobian(a, jac);
  ASSERT_EQ(jac.rows, 6);
  // The same matrix as a, written out in full so that the expected product does not rely on the
  // packed layout.
  const double full[3][3] = {{1.0, 0.5, -0.3}, {0.5, 2.0, 0.7}, {-0.3, 0.7, 1.5}};
  const double z[3][3] = {{0.2, 0, 0}, {-1.0, 0.4, 0}, {0.3, 0.9, -0.5}};
  std::vector<double> vz;
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t r = c; r < 3; ++r) vz.push_back(z[r][c]);
  }
  int32_t k = 0;
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t r = c; r < 3; ++r, ++k) {
      double expected = 0.0;
      // Entry (1,0) is 0.5 * 0.2 from A Z' and -1 * 1 + 0.4 * 0.5 from Z A, that is 0.1 - 0.8 =
      // -0.7.
      for (int32_t j = 0; j < 3; ++j) expected += full[r][j] * z[c][j] + z[r][j] * full[j][c];
      double got = 0.0;
      for (int32_t l = 0; l < 6; ++l) got += jac.at(k, l) * vz[l];
      EXPECT_NEAR(got, expected, 1e-15) << r << c;
    }
  }
  DblMatrix d;
  // For a diagonal D = (2, 3) the Jacobian of vech(D Z D) is diagonal, with d_i d_j at each packed
  // position: 2 * 2, 2 * 3 and 3 * 3.
  MVArchVarSpecDiagVech2::diagonalProductJacobian(d, vectorOf({2.0, 3.0}));
  EXPECT_EQ(d.at(0, 0), 4.0);
  EXPECT_EQ(d.at(1, 1), 6.0);
  EXPECT_EQ(d.at(2, 2), 9.0);
  EXPECT_EQ(d.at(1, 0), 0.0);
}

}  // namespace
}  // namespace tamrix
