// The derived statistics of a panel estimate, the weight-change measure
// of the weight iterations and the per-observation gradients.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/equation.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tests/panel/panel_page.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

struct StatisticsCase {
  const char* what;
  int32_t n;
  int32_t k;
  double ssr;
  // From here on the values are expected results, except that tss is still an input. NA stands for
  // a statistic that must be missing.
  double tss;
  double s2;
  double r2;
  double adjusted;
};

TEST(PanelResults, DerivedStatisticsAreNaWhereTheirConditionsFail) {
  // In the ordinary case s2 is 4 / (10 - 2) = 0.5, R-squared is 1 - 4 / 20 = 0.8 and the adjusted
  // value is 1 - 0.5 / (20 / 9) = 0.775. With n = k no degrees of freedom remain, so what divides
  // by n - k is missing while R-squared, 1 - 1 / 5, still exists. A zero residual sum gives
  // variance 0 but no R-squared, and a missing total sum leaves the variance untouched.
  const StatisticsCase cases[] = {
      {"ordinary", 10, 2, 4.0, 20.0, 0.5, 0.8, 1.0 - 0.5 / (20.0 / 9.0)},
      {"as many coefficients as observations", 3, 3, 1.0, 5.0, NA, 0.8, NA},
      {"a perfect fit", 10, 2, 0.0, 20.0, 0.0, NA, NA},
      {"no total sum of squares", 10, 2, 4.0, NA, 0.5, NA, NA},
  };
  for (const StatisticsCase& c : cases) {
    SCOPED_TRACE(c.what);
    PanelEstimationResults r;
    r.obsCount = c.n;
    r.paramCount = c.k;
    r.statistics[panelstat::kSsr] = c.ssr;
    r.statistics[panelstat::kTotalSumOfSquares] = c.tss;
    // The expected value picks the test, since closeness means nothing for a missing value. A
    // result that is missing where a number is wanted goes to the second branch and fails there.
    const auto same = [](double got, double want) {
      if (isNA(want)) {
        EXPECT_TRUE(isNA(got)) << got;
      } else {
        EXPECT_NEAR(got, want, 1e-14);
      }
    };
    same(r.residualVariance(), c.s2);
    same(r.rSquared(), c.r2);
    same(r.adjustedRSquared(), c.adjusted);
  }
}

TEST(PanelResults, AResetLeavesEveryStatisticNa) {
  PanelEstimationResults r;
  // The fields get values unlike their cleared state first, so that reset() has something to undo.
  r.statistics[panelstat::kSsr] = 1.0;
  r.weightIterations = 3;
  r.convergenceText = "Convergence achieved after 3 weight iterations";
  r.reset();
  for (const double s : r.statistics) EXPECT_TRUE(isNA(s));
  EXPECT_EQ(r.weightIterations, 0);
  EXPECT_TRUE(r.convergenceText.empty());
  // A criterion derived from the statistics must be missing as well, and not a number computed
  // from cleared fields.
  EXPECT_TRUE(isNA(r.akaikeCriterion()));
}

TEST(PanelResults, WeightChangeFloorsTheScaleAtOneTenth) {
  // The measure is the largest relative change over the elements, twice the difference over the
  // sum of the two weights. For the first pair the sum is 0.01; without the floor its tiny change
  // would count as 0.4 instead of 0.04.
  Vector before(2, true, true);
  Vector after(2, true, true);
  before.elements()[0] = 0.004;
  after.elements()[0] = 0.006;
  before.elements()[1] = 10.0;
  after.elements()[1] = 10.1;
  // 2 * 0.002 / 0.1 beats 2 * 0.1 / 20.1.
  EXPECT_NEAR(weightChange(before, after), 0.04, 1e-15);
  // With the first pair equal, its change is zero and the second pair decides: 0.2 / 20.1, where
  // the sum is far above the floor.
  after.elements()[0] = 0.004;
  EXPECT_NEAR(weightChange(before, after), 0.2 / 20.1, 1e-15);
}

// Three cross-sections of five periods, one observation left out of the
// sample; y on a constant and x, with the instruments a constant, z and w.
class PanelGradients : public testing::ThreadErrorFixture {
 protected:
  static constexpr int32_t kRows = 15;
  static constexpr int32_t kLeftOut = 7;  // section 2, period 3

  void SetUp() override {
    ThreadErrorFixture::SetUp();
    std::vector<int32_t> cs;
    std::vector<int32_t> per;
    // Rows are stacked by section, which lets the tests below find a row's section as r / 5.
    for (int32_t r = 0; r < kRows; ++r) {
      cs.push_back(r / 5 + 1);
      per.push_back(r % 5 + 1);
    }
    // The condition has to name the same cell as kLeftOut: row 7 gives 7 / 5 + 1 = 2 and 7 % 5 + 1
    // = 3.
    page_ = std::make_unique<testing::PanelPage>(cs, per, "@all if not (cs = 2 and per = 3)");
    index_ = std::make_unique<PanelIndex>(page_->index());
    // The data come from formulas, so each run sees the same numbers. y has a shift of 0.5 per
    // section, which gives fixed effects something to absorb, and z is x plus a disturbance, which
    // makes it a strong instrument. The left-out row gets values too, so using it by mistake would
    // change the results.
    for (int32_t r = 0; r < kRows; ++r) {
      const double t = r + 1;
      x_[r] = std::sin(t) + 0.1 * t;
      y_[r] = 1.0 + 2.0 * x_[r] + 0.5 * (r / 5) + 0.3 * std::cos(2.3 * t * t);
      z_[r] = x_[r] + 0.5 * std::cos(3.0 * t);
      w_[r] = std::cos(t);
    }
  }

  // Estimates with effects kind `kind` and, with `gmm` >= 0, the
  // instruments under that weighting.
  void estimate(int32_t kind, int32_t gmm) {
    // Matrices are addressed by column and then row. They are held in members because the
    // gradients are computed after this method has returned.
    yValues_ = std::make_unique<Matrix>(1, kRows, true);
    xValues_ = std::make_unique<Matrix>(2, kRows, true);
    for (int32_t r = 0; r < kRows; ++r) {
      *yValues_->elementAddress(0, r) = y_[r];
      *xValues_->elementAddress(0, r) = 1.0;
      *xValues_->elementAddress(1, r) = x_[r];
    }
    data_ = std::make_unique<PanelEstData>();
    data_->createDependentAndRegressors(*yValues_, *xValues_, *index_);
    // A negative value means plain least squares. Zero is a real choice, the 2SLS weighting, so it
    // can't serve as the mark for no instruments.
    if (gmm >= 0) {
      zValues_ = std::make_unique<Matrix>(3, kRows, true);
      for (int32_t r = 0; r < kRows; ++r) {
        *zValues_->elementAddress(0, r) = 1.0;
        *zValues_->elementAddress(1, r) = z_[r];
        *zValues_->elementAddress(2, r) = w_[r];
      }
      data_->createInstruments(*zValues_, *index_);
    }
    data_->setTransform(0);
    // A test may estimate twice with different settings, so the record and the weights start over
    // before the new options are read.
    settings_.reset();
    settings_.readPanelOptions(*index_, kind, 0, gmm < 0 ? 0 : gmm, nullptr);
    weights_.init();
    // The estimator works on the fixture's results record. The tests use this: they change the
    // coefficients there and ask the same estimator for gradients again.
    estimator_ = std::make_unique<PanelEstimatorLS>(*data_, settings_, results_, weights_, weighting_, true);
    estimator_->estimate(nullptr, nullptr);
    // A failed assertion leaves this helper but not the calling test, which goes on to its next
    // statement.
    ASSERT_FALSE(threadErrorPending());
  }

  // The sum over the sample of each coefficient's column.
  static std::vector<double> columnSums(const Matrix& g) {
    // The left-out row is skipped because its gradient is missing and would spoil the sum.
    std::vector<double> sums(2, 0.0);
    for (int32_t r = 0; r < kRows; ++r)
      for (int32_t c = 0; c < 2; ++c)
        if (r != kLeftOut) sums[size_t(c)] += *g.elementAddress(c, r);
    return sums;
  }

  bool sampled(int32_t r) const { return r != kLeftOut; }

  // Members are destroyed in reverse order, so the estimator goes before the data, settings and
  // results it was built on, and the page goes last.
  std::unique_ptr<testing::PanelPage> page_;
  std::unique_ptr<PanelIndex> index_;
  double y_[kRows] = {}, x_[kRows] = {}, z_[kRows] = {}, w_[kRows] = {};
  std::unique_ptr<Matrix> yValues_, xValues_, zValues_;
  std::unique_ptr<PanelEstData> data_;
  TsCxEqSettings settings_;
  PanelEstimationResults results_;
  PanelGlsWeights weights_;
  TriangularMatrix weighting_{1};
  std::unique_ptr<PanelEstimatorLS> estimator_;
};

// With cross-section fixed effects the contributions are -2 e x of the
// swept data: they sum to zero at the estimate, and away from it to
// -2 sum (x - x_i + x_bar)(e - e_i), computed here from the page values.
TEST_F(PanelGradients, FixedEffectsGradientsAreTheSweptScores) {
  estimate(1, -1);
  Matrix g;
  estimator_->computeGradients(g, false);
  ASSERT_FALSE(threadErrorPending());
  // A row outside the sample gets a missing gradient and not a zero, which would look like a real
  // contribution.
  EXPECT_TRUE(isNA(*g.elementAddress(1, kLeftOut)));
  // The contributions add up to the derivative of the sum of squares, which is zero at the
  // least-squares estimate.
  for (const double s : columnSums(g)) EXPECT_NEAR(s, 0.0, 1e-9);

  // Moving away from the estimate makes the expected slope sum differ from zero, so the test can
  // tell right gradients from ones that merely cancel.
  const double b0 = results_.coefficients.elements()[0] + 0.3;
  const double b1 = results_.coefficients.elements()[1] - 0.2;
  results_.coefficients.elements()[0] = b0;
  results_.coefficients.elements()[1] = b1;
  estimator_->computeGradients(g, false);
  double e[kRows] = {};
  // The mean arrays hold sums until the second loop divides them. The counts are needed because
  // section 2 has 4 sampled rows and the others 5, 14 in total.
  double eMean[3] = {}, xMean[3] = {}, count[3] = {}, xAll = 0.0, n = 0.0;
  for (int32_t r = 0; r < kRows; ++r) {
    if (!sampled(r)) continue;
    e[r] = y_[r] - b0 - b1 * x_[r];
    eMean[r / 5] += e[r];
    xMean[r / 5] += x_[r];
    count[r / 5] += 1.0;
    xAll += x_[r];
    n += 1.0;
  }
  std::vector<double> want(2, 0.0);
  for (int32_t r = 0; r < kRows; ++r) {
    if (!sampled(r)) continue;
    const int32_t i = r / 5;
    const double swept = e[r] - eMean[i] / count[i];
    // Adding the overall mean back leaves the column sum alone, because the swept residuals sum to
    // zero within a section. A wrong mean would thus show just in the row-by-row check below.
    const double xt = x_[r] - xMean[i] / count[i] + xAll / n;
    EXPECT_NEAR(*g.elementAddress(1, r), -2.0 * swept * xt, 1e-12) << "row " << r;
    // Stays zero up to rounding even at the moved coefficients, as each section's residuals have
    // their own mean removed. The slope column is the one that shows the move.
    want[0] += -2.0 * swept;
    want[1] += -2.0 * swept * xt;
  }
  const std::vector<double> got = columnSums(g);
  EXPECT_NEAR(got[0], want[0], 1e-10);
  EXPECT_NEAR(got[1], want[1], 1e-10);
}

// With instruments the regressors are projected first: at any coefficients
// the contributions sum to -2 (Z'X)'W Z'e, W = (Z'Z)^-1 rebuilt for the
// 2SLS weighting; a weighting that needs residuals must have been kept.
TEST_F(PanelGradients, InstrumentGradientsProjectTheRegressors) {
  // No effects, and weighting 0 with the three instruments.
  estimate(0, 0);
  Matrix g;
  estimator_->computeGradients(g, false);
  ASSERT_FALSE(threadErrorPending());
  // Three instruments can't all be orthogonal to the residuals with two coefficients, but the
  // projected regressors are, so both sums vanish at the estimate.
  for (const double s : columnSums(g)) EXPECT_NEAR(s, 0.0, 1e-9);

  // Away from the estimate the sums must match the dense moments built below from the page values,
  // without help from the estimator's own matrices.
  const double b0 = results_.coefficients.elements()[0] - 0.4;
  const double b1 = results_.coefficients.elements()[1] + 0.1;
  results_.coefficients.elements()[0] = b0;
  results_.coefficients.elements()[1] = b1;
  estimator_->computeGradients(g, false);
  ASSERT_FALSE(threadErrorPending());
  // The dense moments of the sample: Z'Z, Z'X and Z'e.
  double zz[3][3] = {}, zx[3][2] = {}, ze[3] = {};
  for (int32_t r = 0; r < kRows; ++r) {
    if (!sampled(r)) continue;
    const double zr[3] = {1.0, z_[r], w_[r]};
    const double xr[2] = {1.0, x_[r]};
    const double er = y_[r] - b0 - b1 * x_[r];
    for (int32_t a = 0; a < 3; ++a) {
      // Residuals use the original regressors, not projected ones; the projection enters later
      // through Z'X and the weighting.
      ze[a] += zr[a] * er;
      for (int32_t c = 0; c < 3; ++c) zz[a][c] += zr[a] * zr[c];
      for (int32_t c = 0; c < 2; ++c) zx[a][c] += zr[a] * xr[c];
    }
  }
  // W Z'e by Cramer's rule on the 3 x 3 system.
  const auto det = [](const double m[3][3]) {
    // Expansion along the first row.
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  // The determinant is a divisor below, so the constant, z and w must stay linearly independent
  // over the sample.
  const double d = det(zz);
  double wze[3] = {};
  for (int32_t c = 0; c < 3; ++c) {
    double m[3][3];
    // Copies Z'Z with column c replaced by Z'e; the ratio of the determinants is then element c of
    // the solution.
    for (int32_t a = 0; a < 3; ++a)
      for (int32_t b = 0; b < 3; ++b) m[a][b] = b == c ? ze[a] : zz[a][b];
    wze[c] = det(m) / d;
  }
  const std::vector<double> got = columnSums(g);
  for (int32_t c = 0; c < 2; ++c) {
    double want = 0.0;
    for (int32_t a = 0; a < 3; ++a) want += -2.0 * zx[a][c] * wze[a];
    // The allowed error grows with the expected value once that exceeds one, as rounding in large
    // sums does.
    EXPECT_NEAR(got[size_t(c)], want, 1e-9 * std::max(1.0, std::fabs(want))) << "coefficient " << c;
  }

  estimate(0, 2);
  estimator_->computeGradients(g, false);
  // Nothing was kept for this weighting, so the call is refused with an error and no substitute
  // weighting is used.
  EXPECT_EQ(currentThreadErrorCode(), 1762);
  threadErrorClear();
  // The same estimator succeeds when the flag is true, which shows that the flag decides. The
  // error was cleared first because the check below looks at the pending state.
  estimator_->computeGradients(g, true);
  EXPECT_FALSE(threadErrorPending());
}

struct ConvergenceTextCase {
  const char* what;
  bool converged;
  // The iteration mode and the GLS variant together choose the wording; a variant of 0 means that
  // no weights are in play.
  int32_t mode;
  int32_t gls;
  int32_t coefIterations;
  int32_t weightIterations;
  bool iterate;
  const char* text;
};

TEST(PanelResults, NonlinearConvergenceTextsNameTheirLoops) {
  // The wording tells which loop was counted. Without weights, or with simultaneous steps, one
  // count is enough. Sequential weights name both loops, here 12 and 3. One-step weights name the
  // first stage if that is where convergence failed, and otherwise the total of coefficient steps.
  // A count of 1 takes the singular.
  const ConvergenceTextCase cases[] = {
      {"no weights, one step", true, 0, 0, 1, 0, false, "Convergence achieved after 1 iteration"},
      {"simultaneous: the total of coefficient steps, no weight part", true, 1, 1, 7, 7, true,
       "Convergence achieved after 7 iterations"},
      {"sequential weights", true, 2, 3, 12, 3, true,
       "Convergence achieved after 12 total coef iterations and 3 weight iterations"},
      {"one-step weights after a first stage", false, 3, 1, 5, 1, false,
       "First-stage convergence not achieved after 5 coef iterations"},
      {"one-step weights iterating coefficients", true, 0, 2, 9, 1, false,
       "Convergence achieved after 9 total coef iterations"},
  };
  for (const ConvergenceTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nonlinearConvergenceText(c.converged, c.mode, c.gls, c.coefIterations, c.weightIterations, c.iterate),
              c.text);
  }
}

// The specification y = exp(b0 + b1 x) in closed form, for the loops: its
// residuals and derivatives are the test's, the steps, the weights and the
// convergence are the estimator's.
class ExponentialEstimator final : public PanelEstimatorBaseNLS {
 public:
  // The two matrices must be the ones the panel data was created from: computeDerivatives() writes
  // into them, and that is how the step sees the new linearization.
  ExponentialEstimator(PanelEstData& data, const TsCxEqSettings& settings, PanelEstimationResults& results,
                       PanelGlsWeights& weights, TriangularMatrix& instrumentWeights, const double* y,
                       const double* x, Matrix& dependent, Matrix& derivatives)
      : PanelEstimatorBaseNLS(data, settings, results, weights, instrumentWeights, true),
        y_(y),
        x_(x),
        dependent_(dependent),
        derivatives_(derivatives) {}

  // The starting vector is required, as it is dereferenced without a check; the list of kept
  // coefficients plays no part here.
  void estimate(const Vector* start, std::vector<int32_t>* /*keepList*/) override {
    PanelLsResids holder(data_.dependent->panelIndex(), settings_);
    // The base class runs the loops and calls back into the methods below for residuals,
    // derivatives and the storing of coefficients.
    iterateEstimate(*start, holder);
    // The holder ends with this call, so its values are copied out for the test to read.
    finalResiduals.assign(holder.values.elements(), holder.values.elements() + holder.values.elementCount());
  }
  void computeStatistics(const TsCxEqSettings&, const Vector&, PanelLsResids&, const TriangularMatrix&,
                         PanelEstimationResults&, bool, const std::vector<int32_t>*) override {}
  void computeGradients(Matrix&, bool) override {}

  std::vector<double> finalResiduals;

 protected:
  // Uses the coefficients last stored, so storeCoefficients() has to run before residuals or
  // derivatives are evaluated at a new point.
  double fitted(int32_t r) const { return std::exp(b0_ + b1_ * x_[r]); }
  void evaluateResiduals(const TsCxEqSettings&, PanelLsResids& holder) override {
    // Positions in the order are translated to page rows, and the values are stored by row.
    for (const int32_t r : data_.dependent->panelIndex().crossSectionOrder())
      holder.values.elements()[r] = y_[r] - fitted(r);
  }
  // This model has no further stage after the plain residuals, so finishing them means evaluating
  // them again.
  void finishResiduals(const TsCxEqSettings& s, PanelLsResids& holder) override { evaluateResiduals(s, holder); }
  // There are no fixed effects to update, and a change of 0.0 can't hold up convergence.
  double updateFixedEffects(const TsCxEqSettings&, PanelWorkRecord&, PanelGroupMeans&) override { return 0.0; }
  // Linearizes at the current point: the residual becomes the dependent variable and f and x * f,
  // the derivatives by b0 and b1, the regressors. A regression of one on the other is then the
  // Gauss-Newton step. The holder must already have the residuals of the same coefficients, or
  // step and slope would belong to different points.
  void computeDerivatives(PanelLsResids& holder) override {
    for (const int32_t r : data_.dependent->panelIndex().crossSectionOrder()) {
      *dependent_.elementAddress(0, r) = holder.values.elements()[r];
      *derivatives_.elementAddress(0, r) = fitted(r);
      *derivatives_.elementAddress(1, r) = x_[r] * fitted(r);
    }
  }
  void storeCoefficients(const Vector& b) override {
    b0_ = b.elements()[0];
    b1_ = b.elements()[1];
  }
  bool isLinearWithoutAr() const override { return false; }

 private:
  const double* y_;
  const double* x_;
  Matrix& dependent_;
  Matrix& derivatives_;
  double b0_ = 0.0;
  double b1_ = 0.0;
};

class PanelGaussNewton : public testing::ThreadErrorFixture {
 protected:
  static constexpr int32_t kRows = 20;  // four sections of five periods

  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // These settings are shared beyond this fixture, so they are copied before being changed and
    // put back in TearDown().
    saved_ = estimationGlobals();
    // Much tighter than the checks below, which accept 1e-8 and 1e-6, so a stop at this limit
    // leaves the first-order conditions within tolerance.
    estimationGlobals().convergence = 1e-10;
    estimationGlobals().maxIterations = 200;
    std::vector<int32_t> cs;
    std::vector<int32_t> per;
    for (int32_t r = 0; r < kRows; ++r) {
      cs.push_back(r / 5 + 1);
      per.push_back(r % 5 + 1);
      const double t = r + 1;
      x_[r] = std::sin(1.3 * t) + 0.05 * t;
      // Noise whose scale grows with the section: cross-section weights
      // matter.
      y_[r] = std::exp(0.5 + 0.3 * x_[r]) + (1 + r / 5) * 0.2 * std::cos(2.3 * t * t);
    }
    page_ = std::make_unique<testing::PanelPage>(cs, per, "@all");
    index_ = std::make_unique<PanelIndex>(page_->index());
  }
  void TearDown() override {
    estimationGlobals() = saved_;
    ThreadErrorFixture::TearDown();
  }

  // Estimates from (0.1, 0.1) with the GLS variant and iteration mode.
  void estimate(int32_t gls, int32_t mode) {
    // Both matrices start without data; they are filled through the estimator's callbacks once the
    // loop runs.
    dependent_ = std::make_unique<Matrix>(1, kRows, true);
    derivatives_ = std::make_unique<Matrix>(2, kRows, true);
    data_ = std::make_unique<PanelEstData>();
    data_->createDependentAndRegressors(*dependent_, *derivatives_, *index_);
    data_->setTransform(0);
    settings_.reset();
    settings_.readPanelOptions(*index_, 0, gls, 0, nullptr);
    // Assigned after the options are read, so that the mode the test wants is the last one
    // written.
    settings_.iterationMode = mode;
    // One test estimates twice, and weights or counts left from the first run would show up in the
    // second.
    weights_.init();
    results_.reset();
    estimator_ = std::make_unique<ExponentialEstimator>(*data_, settings_, results_, weights_, weighting_, y_, x_,
                                                        *dependent_, *derivatives_);
    // The data are generated with 0.5 and 0.3, so this start is far enough away that the loop has
    // real work to do.
    Vector start(2, true, true);
    start.elements()[0] = 0.1;
    start.elements()[1] = 0.1;
    estimator_->estimate(&start, nullptr);
    ASSERT_FALSE(threadErrorPending());
  }

  // The first-order conditions sum_r w_r e_r df/db_j of the fit, with w_r
  // one over the variance of r's section from the final residuals when
  // weighted.
  std::vector<double> firstOrderConditions(bool weighted) const {
    // Residuals are rebuilt from the page arrays and the reported coefficients, which keeps the
    // check independent of anything the estimator stored.
    const double b0 = results_.coefficients.elements()[0];
    const double b1 = results_.coefficients.elements()[1];
    double e[kRows];
    double variance[4] = {};
    for (int32_t r = 0; r < kRows; ++r) {
      e[r] = y_[r] - std::exp(b0 + b1 * x_[r]);
      // Divides by the 5 periods without a degrees-of-freedom correction. A factor common to the
      // sections would scale both conditions but not move the point where they are zero.
      variance[r / 5] += e[r] * e[r] / 5.0;
    }
    std::vector<double> foc(2, 0.0);
    for (int32_t r = 0; r < kRows; ++r) {
      const double w = weighted ? 1.0 / variance[r / 5] : 1.0;
      const double f = std::exp(b0 + b1 * x_[r]);
      // The factor -2 of the true derivative is left out, since the sums are just compared with
      // zero.
      foc[0] += w * e[r] * f;
      foc[1] += w * e[r] * f * x_[r];
    }
    return foc;
  }

  EstimationGlobals saved_;
  double y_[kRows] = {}, x_[kRows] = {};
  std::unique_ptr<testing::PanelPage> page_;
  std::unique_ptr<PanelIndex> index_;
  std::unique_ptr<Matrix> dependent_, derivatives_;
  std::unique_ptr<PanelEstData> data_;
  TsCxEqSettings settings_;
  PanelEstimationResults results_;
  PanelGlsWeights weights_;
  TriangularMatrix weighting_{1};
  std::unique_ptr<ExponentialEstimator> estimator_;
};

// Without weights the loop runs Gauss-Newton to the least-squares point:
// the first-order conditions hold there, and the text counts the steps.
TEST_F(PanelGaussNewton, StepsToTheLeastSquaresPoint) {
  estimate(0, 0);
  EXPECT_EQ(results_.converged, 1);
  EXPECT_EQ(results_.iterated, 1);
  // A linear model would be done almost at once; more than two steps shows that the nonlinear loop
  // ran.
  EXPECT_GT(results_.coefIterations, 2);
  for (const double f : firstOrderConditions(false)) EXPECT_NEAR(f, 0.0, 1e-8);
  EXPECT_EQ(results_.convergenceText,
            "Convergence achieved after " + std::to_string(results_.coefIterations) + " iterations");
  // The residuals the statistics read are those at the final coefficients.
  const double b0 = results_.coefficients.elements()[0];
  const double b1 = results_.coefficients.elements()[1];
  // Row 3 stands for the rest. A holder not refreshed after the last step would contain the
  // residuals of earlier coefficients.
  EXPECT_NEAR(estimator_->finalResiduals[3], y_[3] - std::exp(b0 + b1 * x_[3]), 1e-12);
}

// With cross-section weights iterated simultaneously (one coefficient step
// per weight step) the fixed point is weighted least squares with the
// variances of its own residuals; the text reports the total of steps and
// no weight part. With one step of weights (ONEC) the coefficients are
// iterated once more to convergence under them.
TEST_F(PanelGaussNewton, WeightLoopsReachTheWeightedFixedPoint) {
  estimate(1, 1);
  EXPECT_EQ(results_.converged, 1);
  // The tolerance is wider than without weights, because one over a small variance enlarges the
  // sums: noise of size 0.2 in the first section means weights well above ten.
  for (const double f : firstOrderConditions(true)) EXPECT_NEAR(f, 0.0, 1e-6);
  EXPECT_EQ(results_.convergenceText,
            "Convergence achieved after " + std::to_string(results_.coefIterations) + " iterations");
  // The first coefficient step runs before any residuals exist to form weights from, so the steps
  // lead by one: 6 weight steps go with 7 coefficient steps.
  EXPECT_EQ(results_.weightIterations + 1, results_.coefIterations);

  estimate(1, 0);
  // In this mode the weights are computed once and then held while the coefficients iterate. The
  // text therefore gives the coefficient steps and no count of weight steps.
  EXPECT_EQ(results_.weightIterations, 1);
  EXPECT_EQ(results_.converged, 1);
  EXPECT_EQ(results_.convergenceText, "Convergence achieved after " + std::to_string(results_.coefIterations) +
                                          " total coef iterations");
}

}  // namespace
}  // namespace tamrix
