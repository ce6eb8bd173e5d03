// Derivative columns of explicit equations: the NIST Misra1a model at its
// certified values against the closed-form derivatives, analytic, accurate
// and fast; the step rules; columns that are exact whatever the method; equal columns for
// any pool size; the refusal of random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/handlers/ml_optimizer.h"
#include "estimation/tests/ls_small_fixture.h"
#include "lang/command/command_processor.h"
#include "lang/solve/formula_matrix.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/keywords/estimation_method_codes.h"
#include "objects/page.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// NIST StRD Misra1a (x, y) and its certified estimates.
constexpr double kMisraX[] = {77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                              378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
constexpr double kMisraY[] = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                              44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
constexpr double kMisraB1 = 2.3894212918E+02;
constexpr double kMisraB2 = 5.5015643181E-04;

// Shared base for tests that build a handler from a specification text. The helpers work on the
// active page, so a derived fixture or the test itself has to open a workfile before calling them.
class EqDerivatives : public testing::ThreadErrorFixture {
 protected:
  // Looks C up afresh on each call, so the values go to the page that is active now. That matters
  // where one test opens several pages in turn.
  Vector& coefficients() {
    auto* c = dynamic_cast<Vector*>(activePage()->findObject(vstring("C"), 0, false));
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // Values fill the vector from index 0, so the first one is c(1). Elements beyond the list keep
  // what they had.
  void setCoefficients(std::initializer_list<double> values) {
    int32_t i = 0;
    for (double v : values) *coefficients().elementAddress(0, i++) = v;
  }
  // Writes from the first observation on through the raw element pointer, so values must not hold
  // more entries than the page has observations.
  static series* makeSeries(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
    return s;
  }
  // A handler over the specification with its sample set up.
  std::unique_ptr<EqHandler> handlerFor(const std::string& specification) {
    // The handler is built on a reference to this equation, which is why the fixture keeps it in a
    // member. Another call replaces the equation, so a handler from an earlier call must not be
    // used after that; the loops below create theirs anew in each pass.
    equation_ = std::make_unique<Equation>();
    EXPECT_EQ(equation_->specify(1, specification, nullptr, nullptr, nullptr, false), 0);
    auto handler = std::make_unique<EqHandler>(*equation_, 0, 0, 0, 0, 0);
    EXPECT_TRUE(handler->compileSides());
    EXPECT_TRUE(handler->setUpSample(nullptr));
    return handler;
  }
  std::unique_ptr<Equation> equation_;
};

class MisraDerivatives : public EqDerivatives {
 protected:
  // The workfile is a member and is therefore open before SetUp runs, so the series and the
  // coefficients land on its page of 14 observations.
  void SetUp() override {
    EqDerivatives::SetUp();
    makeSeries("X", std::vector<double>(std::begin(kMisraX), std::end(kMisraX)));
    makeSeries("Y", std::vector<double>(std::begin(kMisraY), std::end(kMisraY)));
    setCoefficients({kMisraB1, kMisraB2});
  }
  testing::CreatedWorkfile page_{"u 14"};
};

// Runs one model through three routes to the derivatives and holds each to its own tolerance. The
// two flags choose the route: formulas, accurate differences, or fast differences when only the
// second flag is set.
TEST_F(MisraDerivatives, ColumnsMatchTheClosedFormByEveryMethod) {
  struct Case {
    const char* name;
    bool analytic;
    bool fast;
    double tolerance;  // relative
  };
  // Central differences alone err by h^2 f'''/6; the Richardson pass and
  // the formulas leave rounding only.
  const Case cases[] = {{"analytic", true, false, 1e-12}, {"accurate", false, false, 1e-8}, {"fast", false, true, 1e-5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
    handler->analyticDerivatives = c.analytic;
    handler->fastDerivatives = c.fast;
    // The return value is NA even when the columns are filled correctly. Success therefore has to
    // be read from the thread's error code, as the next line does.
    EXPECT_TRUE(isNA(handler->residualsToOwnMatrix(0, nullptr)));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(handler->derivativeCount(), 2);
    const std::vector<double>& j = handler->derivativeMatrix();
    // Two columns of 14 rows, stored column by column: j[r] belongs to c(1) and j[14 + r] to c(2).
    ASSERT_EQ(j.size(), 28U);
    for (size_t r = 0; r < 14; ++r) {
      const double e = std::exp(-kMisraB2 * kMisraX[r]);
      EXPECT_NEAR(j[r], 1.0 - e, c.tolerance * (1.0 - e)) << r;
      // The tolerance is scaled by c(1) * x, which bounds this derivative because the exponential
      // is below 1 for these positive x.
      EXPECT_NEAR(j[14 + r], kMisraB1 * kMisraX[r] * e, c.tolerance * kMisraB1 * kMisraX[r]) << r;
    }
  }
}

// No residual call comes first: crossProductOfDerivatives fills what it needs from a handler that
// has only been set up.
TEST_F(MisraDerivatives, CrossProductIsTheGaussNewtonMatrix) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
  handler->analyticDerivatives = true;
  std::vector<double> s;
  ASSERT_TRUE(handler->crossProductOfDerivatives(s));
  // The symmetric 2 by 2 matrix comes back as its lower triangle by columns, 2 * 3 / 2 = 3
  // numbers: (1,1), (2,1) and (2,2).
  ASSERT_EQ(s.size(), 3U);
  double s11 = 0.0, s21 = 0.0, s22 = 0.0;
  for (double x : kMisraX) {
    const double e = std::exp(-kMisraB2 * x);
    const double d1 = 1.0 - e;
    const double d2 = kMisraB1 * x * e;
    s11 += d1 * d1;
    s21 += d2 * d1;
    s22 += d2 * d2;
  }
  EXPECT_NEAR(s[0], s11, 1e-10 * s11);
  EXPECT_NEAR(s[1], s21, 1e-10 * s21);
  EXPECT_NEAR(s[2], s22, 1e-10 * s22);
}

TEST_F(MisraDerivatives, StepRules) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x)) + c(3)");
  ASSERT_TRUE(isNA(handler->residualsToOwnMatrix(0, nullptr)));
  struct Case {
    double value;
    double step;
  };
  // The cases fit a step of 1e-5 times the absolute value, with a floor of 1e-9. So 1000 gives
  // 0.01 and -2 gives 2e-5, while 1e-6 would give 1e-11 and is raised to the floor, as is 0.
  const Case cases[] = {{0.0, 1e-9}, {1000.0, 0.01}, {-2.0, 2e-5}, {1e-6, 1e-9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    *coefficients().elementAddress(0, 0) = c.value;
    // The coefficient was overwritten after the residual run, so the step has to follow the
    // current value in C and not one remembered from that run.
    EXPECT_DOUBLE_EQ(handler->numericStep(0), c.step);
  }
}

TEST_F(MisraDerivatives, LinearCoefficientsAndUnitColumnsAreExactUnderNumericDerivatives) {
  // c(4) enters with derivative 1, a number: its column is exact even next
  // to a level of 1e8 that ruins differences. c(3)'s derivative x is no
  // number and stays with the numeric route.
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x)) + c(3)*x + c(4)");
  setCoefficients({kMisraB1, kMisraB2, 0.5, 1e8});
  EXPECT_TRUE(isNA(handler->residualsToOwnMatrix(0, nullptr)));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const FormulaMatrix* formulas = handler->firstDerivativeFormulas();
  ASSERT_NE(formulas, nullptr);
  // An unset cell means that no formula is kept and the column comes from differences. The formula
  // matrix exists under the numeric method too, because it holds the columns that are plain
  // numbers.
  EXPECT_EQ(formulas->cellKind(0, 0), FormulaMatrix::kUnset);
  EXPECT_EQ(formulas->cellKind(1, 0), FormulaMatrix::kUnset);
  EXPECT_EQ(formulas->cellKind(2, 0), FormulaMatrix::kUnset);
  EXPECT_NE(formulas->cellKind(3, 0), FormulaMatrix::kUnset);
  const std::vector<double>& j = handler->derivativeMatrix();
  for (size_t r = 0; r < 14; ++r) {
    // The comparison is exact. At a level of 1e8 neighbouring doubles are about 1.5e-8 apart, so
    // the differenced columns lose digits, and their values are not compared here. Column 3 begins
    // at 3 * 14 = 42.
    EXPECT_EQ(j[3 * 14 + r], 1.0) << r;
  }
}

TEST_F(MisraDerivatives, RandomNumbersInTheSpecificationAreRefused) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x)) + c(3)*rnd");
  handler->analyticDerivatives = true;
  EXPECT_TRUE(isNA(handler->residualsToOwnMatrix(0, nullptr)));
  // The residual call returns NA on success as well, so the refusal shows only in the error
  // record.
  EXPECT_EQ(currentThreadErrorCode(), 707);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in equation specification");
  // The formula matrix has been created by the time of the refusal, but its first cell holds no
  // formula.
  ASSERT_NE(handler->firstDerivativeFormulas(), nullptr);
  EXPECT_EQ(handler->firstDerivativeFormulas()->cellKind(0, 0), FormulaMatrix::kUnset);
}

TEST_F(MisraDerivatives, SecondDerivativesAreTheNegatedFormulas) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
  handler->analyticDerivatives = true;
  handler->secondDerivatives = true;
  handler->analyticSecondDerivatives = true;
  (void)handler->residualsToOwnMatrix(0, nullptr);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const FormulaMatrix* second = handler->secondDerivativeFormulas();
  ASSERT_NE(second, nullptr);
  // None of the second derivatives is left to the numeric route.
  EXPECT_EQ(handler->numericSecondCount(), 0);
  // d2/dc1^2 = 0 is a number; the others depend on the data.
  for (int32_t i = 0; i < 2; ++i) {
    // The matrix is symmetric, so the lower triangle covers it. The trace label is row times ten
    // plus column: 10 is the cross derivative and 11 the second derivative in c(2).
    for (int32_t j = 0; j <= i; ++j) {
      SCOPED_TRACE(i * 10 + j);
      const std::string text(second->cellTextSymmetric(i, j).view());
      EXPECT_FALSE(text.empty());
      // Cell (0,0) is the number zero and carries no sign. The other two are derivatives of the
      // residual y - f, hence the leading minus around the formula.
      if (i > 0) {
        EXPECT_EQ(text.rfind("-(", 0), 0U) << text;
      }
    }
  }
}

TEST_F(MisraDerivatives, ScoresAndGradientAtTheCertifiedOptimum) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
  handler->analyticDerivatives = true;
  DblMatrix scores;
  std::vector<double> e;
  ASSERT_TRUE(handler->scoreMatrixWithResiduals(scores, e)) << currentThreadErrorCode() << " " << threadErrorRecord().detail.view();
  ASSERT_EQ(scores.rows, 14);
  // Column 0 is the residual, and one column for each of the two coefficients follows, so column 2
  // is the derivative in c(2).
  ASSERT_EQ(scores.cols, 3);
  double g1 = 0.0, g2 = 0.0, scale1 = 0.0, scale2 = 0.0;
  for (int32_t r = 0; r < 14; ++r) {
    const double x = kMisraX[r];
    const double ex = std::exp(-kMisraB2 * x);
    const double resid = kMisraY[r] - kMisraB1 * (1.0 - ex);
    EXPECT_NEAR(scores.at(r, 0), resid, 1e-9) << r;
    EXPECT_NEAR(e[static_cast<size_t>(r)], resid, 1e-9) << r;
    EXPECT_NEAR(scores.at(r, 2), kMisraB1 * x * ex, 1e-9 * kMisraB1 * x) << r;
    // The gradient is that of the sum of squared residuals, which brings in the factor -2. The
    // scales add up the absolute terms, because near the optimum the gradient itself is almost
    // zero and could not serve as the measure for a relative tolerance.
    g1 += -2.0 * resid * (1.0 - ex);
    g2 += -2.0 * resid * kMisraB1 * x * ex;
    scale1 += std::fabs(resid * (1.0 - ex));
    scale2 += std::fabs(resid * kMisraB1 * x * ex);
  }
  std::vector<double> gradient;
  ASSERT_TRUE(handler->gradientSums(gradient));
  ASSERT_EQ(gradient.size(), 2U);
  EXPECT_NEAR(gradient[0], g1, 1e-9 * scale1);
  EXPECT_NEAR(gradient[1], g2, 1e-9 * scale2);
  // The certified values are the least-squares optimum: the gradient
  // vanishes against the size of its terms.
  EXPECT_LT(std::fabs(gradient[0]), 1e-6 * scale1);
  EXPECT_LT(std::fabs(gradient[1]), 1e-6 * scale2);
}

TEST_F(MisraDerivatives, DerivativeAndGradientSeriesFillTheSampleOnly) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
  handler->analyticDerivatives = true;
  var_list derivatives(kGroupElementKind, 0);
  ASSERT_GT(derivatives.addSpecList(vstring("D1 D2"), true, false, 0, false, false), 0);
  ASSERT_EQ(derivatives.count(), 2);
  // Three sign conventions meet in this test. The derivative series hold the residual's
  // derivative, -(1 - e) for c(1); the gradient series hold -2 * residual * derivative; and with
  // the flag set to true the gradient call gives the model's own derivative, +(1 - e).
  ASSERT_TRUE(handler->fillDerivativeSeries(derivatives));
  var_list gradients(kGroupElementKind, 0);
  ASSERT_GT(gradients.addSpecList(vstring("G1 G2"), true, false, 0, false, false), 0);
  ASSERT_TRUE(handler->fillGradientSeries(gradients, false));
  DblMatrix plain;
  // One row and one column larger than the 14 by 2 result, so that the treatment of the surplus
  // can be seen.
  plain.allocate(15, 3);
  ASSERT_TRUE(handler->fillGradientSeries(plain, true));
  auto* d1 = static_cast<series*>(derivatives.memberAt(0));
  auto* g2 = static_cast<series*>(gradients.memberAt(1));
  for (int32_t r = 0; r < 14; ++r) {
    const double x = kMisraX[r];
    const double ex = std::exp(-kMisraB2 * x);
    const double resid = kMisraY[r] - kMisraB1 * (1.0 - ex);
    // The derivative shown is the residual's.
    EXPECT_NEAR(d1->elements()[r], -(1.0 - ex), 1e-12) << r;
    EXPECT_NEAR(g2->elements()[r], -2.0 * resid * kMisraB1 * x * ex, 1e-8 * kMisraB1 * x) << r;
    EXPECT_NEAR(plain.at(r, 0), 1.0 - ex, 1e-12) << r;
  }
  // Rows and columns beyond the results are NA.
  EXPECT_TRUE(isNA(plain.at(14, 0)));
  EXPECT_TRUE(isNA(plain.at(0, 2)));

  var_list lagged(kGroupElementKind, 0);
  // The list itself accepts the lag; the refusal comes from the call that would fill it.
  ASSERT_GT(lagged.addSpecList(vstring("D1 D2(-1)"), true, false, 0, false, false), 0);
  // The derivative stored here was negative, so a surviving 5.0 proves that even D1, a valid
  // member standing before the lagged one, was left alone.
  d1->elements()[0] = 5.0;
  EXPECT_FALSE(handler->fillDerivativeSeries(lagged));
  EXPECT_EQ(currentThreadErrorCode(), 706);
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "Leads and lags");
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in output series list");
  EXPECT_EQ(d1->elements()[0], 5.0) << "nothing is written before the check";
}

// The equation is specified by method 1, and each case then overwrites the method code on the
// handler. This reaches the refusal of each method without estimating an equation by it.
TEST_F(MisraDerivatives, MethodsWithoutScoresOrUninstalledRoutinesAreRefused) {
  struct Case {
    const char* name;
    int32_t method;
    bool arma;
    int32_t operation;  // 0 scores, 1 scores with residuals, 2 gradient, 3 gradient series, 4 Hessian
    int32_t error;
  };
  const Case cases[] = {
      // The cointegrating regression has no score matrix; its own rows are
      // installed and need its estimates.
      {"cointegrating scores", 20, false, 0, 77},   {"cointegrating gradient", 20, false, 2, 53},
      {"cointegrating Hessian", 20, false, 4, 53},  {"GMM residual scores", 6, false, 1, 77},
      {"GMM gradient series", 6, false, 3, 77},     {"unknown method", 3, false, 0, 77},
      // ARCH's routine is installed: it needs estimates.
      {"ARCH scores", 5, false, 0, 53},
      // The discrete routines are installed: they refuse an equation that
      // is not of their method.
      {"binary Hessian", 15, false, 4, 77},         {"censored gradient", 12, false, 2, 77},
      // The ARMA routine is installed: a handler marked ARMA without its
      // structure is an internal error.
      {"ARMA scores", 1, true, 0, 200},             {"ARMA Hessian", 2, true, 4, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    threadErrorClear();
    auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
    handler->methodCode = c.method;
    handler->hasArmaStructure = c.arma;
    DblMatrix scores;
    std::vector<double> values;
    // Starts as true, so the check after the switch can pass only if the call itself returned
    // false.
    bool ok = true;
    switch (c.operation) {
      case 0: ok = handler->scoreMatrix(scores); break;
      case 1: ok = handler->scoreMatrixWithResiduals(scores, values); break;
      case 2: ok = handler->gradientSums(values); break;
      // When the target is a matrix, the gradient call fills the size it is given, so the caller
      // allocates it first. The score routines in the cases above receive an empty matrix.
      case 3: scores.allocate(14, 2); ok = handler->fillGradientSeries(scores, false); break;
      default: ok = handler->hessianApproximation(values); break;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  // Reads the record left by the last case of the table, error 200, which names no subject.
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "");
  threadErrorClear();
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
  handler->methodCode = 6;
  DblMatrix target;
  target.allocate(14, 2);
  EXPECT_FALSE(handler->fillGradientSeries(target, false));
  EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "(GMM equation)");
}

// A likelihood method's scores as an installed routine gives them: the
// generalised residual in column 0, carrying the weight once.
bool countScores(EqHandler& handler, DblMatrix& out) {
  // Sizes the output from the handler's own sample. The residual column runs 0.5, 0.4, 0.3 and so
  // on, and the single derivative column 1, 2, 3, so both vary by row and a mix-up of rows would
  // change the sum.
  const int32_t n = handler.estimationSample()->includedCount();
  out.allocate(n, 2);
  for (int32_t r = 0; r < n; ++r) {
    out.at(r, 0) = 0.5 - 0.1 * r;
    out.at(r, 1) = 1.0 + r;
  }
  return true;
}

bool countHessian(EqHandler&, std::vector<double>& s, bool flag) {
  // Gives a different number for each value of the flag, so the caller can tell which one was
  // passed. The 2.0 expected below means that hessianApproximation passes true.
  s.assign(1, flag ? 2.0 : 3.0);
  return true;
}

TEST_F(MisraDerivatives, InstalledMethodRoutinesServeTheLikelihoodMethods) {
  // Installation outlasts the handler. The call returns the routines it replaces, and they are put
  // back at the end so that other tests find them again.
  const MethodDerivativeHooks previous =
      installMethodDerivativeHooks(method::kCount, {countScores, countHessian});
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
  handler->methodCode = 14;
  std::vector<double> gradient;
  ASSERT_TRUE(handler->gradientSums(gradient));
  double expected = 0.0;
  // The sum is 7 + 36.4 - 81.9 = -38.5. Unlike the least-squares gradient it has no factor -2: the
  // rows of a likelihood method are added up as they are.
  for (int32_t r = 0; r < 14; ++r) expected += (0.5 - 0.1 * r) * (1.0 + r);
  ASSERT_EQ(gradient.size(), 1U);
  EXPECT_NEAR(gradient[0], expected, 1e-12);
  std::vector<double> s;
  ASSERT_TRUE(handler->hessianApproximation(s));
  EXPECT_EQ(s, std::vector<double>{2.0});
  // The shown derivative of an index model is the index's own.
  DblMatrix d;
  d.allocate(14, 2);
  ASSERT_TRUE(handler->fillDerivativeSeries(d));
  // The derivative in c(1) is 1 - e, which is positive for the first x. Under least squares the
  // same call shows it with a minus.
  EXPECT_GT(d.at(0, 0), 0.0);
  (void)installMethodDerivativeHooks(method::kCount, previous);
}

// A list specification: the regressors are the derivatives, the dependent
// heads the scores, and at the least-squares estimates the gradient
// vanishes while the Hessian approximation is X'X.
class ListDerivatives : public testing::ThreadErrorFixture {};

TEST_F(ListDerivatives, RegressorsServeAsDerivativesOfAListSpecification) {
  testing::CreatedWorkfile page("u 25");
  ASSERT_TRUE(testing::fillLsSmallSeries());
  vstring line("equation eq1.ls y c x1 x2");
  // The command estimates the equation and stores it on the page, so the handler below starts from
  // the least-squares coefficients. This is what makes the gradient vanish.
  theCommandProcessor().dispatch(line, nullptr, false);
  ASSERT_FALSE(threadErrorPending());
  auto* eq = dynamic_cast<Equation*>(activePage()->findObject(vstring("EQ1"), 0, false));
  ASSERT_NE(eq, nullptr);
  EqHandler handler(*eq, 0, 0, 0, 0, 0);
  // Takes the place that compileSides has for the explicit equations, and again comes before the
  // sample is set up.
  ASSERT_TRUE(handler.prepareEstimation());
  ASSERT_TRUE(handler.setUpSample(nullptr));
  auto* y = dynamic_cast<series*>(activePage()->findObject(vstring("Y"), 0, false));
  auto* x1 = dynamic_cast<series*>(activePage()->findObject(vstring("X1"), 0, false));
  auto* x2 = dynamic_cast<series*>(activePage()->findObject(vstring("X2"), 0, false));
  ASSERT_TRUE(y != nullptr && x1 != nullptr && x2 != nullptr);
  DblMatrix scores;
  ASSERT_TRUE(handler.scoreMatrix(scores));
  // The dependent variable, the constant, x1 and x2, in that order.
  ASSERT_EQ(scores.cols, 4);
  ASSERT_EQ(scores.rows, 25);
  std::vector<double> gradient;
  ASSERT_TRUE(handler.gradientSums(gradient));
  std::vector<double> s;
  ASSERT_TRUE(handler.hessianApproximation(s));
  ASSERT_EQ(s.size(), 6U);
  // X'X by columns of the lower triangle: (c,c) (x1,c) (x2,c) (x1,x1) ...
  const double* cols[] = {nullptr, x1->elements(), x2->elements()};
  // The constant has no series behind it, so index 0 answers 1.0 before the null entry of cols
  // would be read.
  auto value = [&](int32_t j, int32_t t) { return j == 0 ? 1.0 : cols[j][t]; };
  size_t k = 0;
  double size = 0.0;
  for (int32_t b = 0; b < 3; ++b) {
    for (int32_t a = b; a < 3; ++a) {
      double sum = 0.0;
      for (int32_t t = 0; t < 25; ++t) sum += value(a, t) * value(b, t);
      // k follows the packed order: b is the column and a runs from the diagonal down, which gives
      // 3 + 2 + 1 = 6 entries.
      EXPECT_NEAR(s[k++], sum, 1e-9 * std::fabs(sum) + 1e-12) << a << b;
    }
  }
  for (int32_t t = 0; t < 25; ++t) {
    EXPECT_EQ(scores.at(t, 0), y->elements()[t]);
    EXPECT_EQ(scores.at(t, 2), x1->elements()[t]);
    // Adds up the size of the products y * 1, y * x1 and y * x2, so that the limit on the gradient
    // grows with the data and allows for rounding only.
    size += std::fabs(y->elements()[t]) * (1.0 + std::fabs(x1->elements()[t]) + std::fabs(x2->elements()[t]));
  }
  for (double g : gradient) EXPECT_LT(std::fabs(g), 1e-9 * size);
}

// NIST StRD Thurber and MGH09 at their certified estimates: the columns by
// every method against the closed forms, which agree with the committed
// decimal central differences (data/make_derivative_reference.py).
struct NistModel {
  const char* name;
  const char* specification;
  std::vector<double> x;
  std::vector<double> b;
  // Gives the derivative of the model function, not of the residual, with respect to b[i]. The
  // index is zero-based, so i = 0 belongs to c(1).
  double (*derivative)(const std::vector<double>& b, double x, int32_t i);
};

double thurberDerivative(const std::vector<double>& b, double x, int32_t i) {
  const double num = b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x;
  const double den = 1.0 + b[4] * x + b[5] * x * x + b[6] * x * x * x;
  // Coefficients 0 to 3 multiply x^0 to x^3 in the numerator. Coefficients 4 to 6 multiply x^1 to
  // x^3 in the denominator, hence the power i - 3: for i = 5 the derivative is -num * x^2 / den^2.
  if (i < 4) return std::pow(x, i) / den;
  return -num * std::pow(x, i - 3) / (den * den);
}

double mgh09Derivative(const std::vector<double>& b, double x, int32_t i) {
  // The model is b[0] * p / q. b[1] enters through p, while b[2] and b[3] enter through q, which
  // is why the last two derivatives are negative and divided by q squared.
  const double p = x * x + x * b[1];
  const double q = x * x + x * b[2] + b[3];
  switch (i) {
    case 0: return p / q;
    case 1: return b[0] * x / q;
    case 2: return -b[0] * p * x / (q * q);
    default: return -b[0] * p / (q * q);
  }
}

// Takes the text before the first comma as the model name and the number after the last comma as
// the value; columns in between are ignored. Values keep the order of the lines, and the test
// relies on that order. If the file cannot be opened the map is empty, and the lookup by model
// name then throws.
std::map<std::string, std::vector<double>> readDerivativeReference() {
  std::map<std::string, std::vector<double>> out;
  std::ifstream in(std::string(tamrixTestSourceRoot()) + "/estimation/tests/data/derivative_reference.csv");
  std::string line;
  // Drops the header line, whose last field would not convert to a number.
  std::getline(in, line);
  while (std::getline(in, line)) {
    const size_t a = line.find(',');
    const size_t last = line.rfind(',');
    out[line.substr(0, a)].push_back(std::stod(line.substr(last + 1)));
  }
  return out;
}

// Opens no page of its own, because each model needs one with as many observations as it has x
// values.
class NistDerivatives : public EqDerivatives {};

TEST_F(NistDerivatives, ColumnsMatchTheClosedFormsAndTheDecimalDifferences) {
  const std::vector<NistModel> models = {
      {"thurber", "y = (c(1) + c(2)*x + c(3)*x^2 + c(4)*x^3) / (1 + c(5)*x + c(6)*x^2 + c(7)*x^3)",
       {-3.067, -2.981, -2.921, -2.912, -2.840, -2.797, -2.702, -2.699, -2.633, -2.481, -2.363, -2.322, -1.501,
        -1.460, -1.274, -1.212, -1.100, -1.046, -0.915, -0.714, -0.566, -0.545, -0.400, -0.309, -0.109, -0.103,
        0.010, 0.119, 0.377, 0.790, 0.963, 1.006, 1.115, 1.572, 1.841, 2.047, 2.200},
       {1.2881396800E+03, 1.4910792535E+03, 5.8323836877E+02, 7.5416644291E+01, 9.6629502864E-01,
        3.9797285797E-01, 4.9727297349E-02},
       thurberDerivative},
      {"mgh09", "y = c(1)*(x^2 + x*c(2)) / (x^2 + x*c(3) + c(4))",
       {4.0, 2.0, 1.0, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625},
       {1.9280693458E-01, 1.9128232873E-01, 1.2305650693E-01, 1.3606233068E-01},
       mgh09Derivative},
  };
  const auto reference = readDerivativeReference();
  struct Method {
    const char* name;
    bool analytic;
    bool fast;
    double tolerance;  // relative to the column's largest value
  };
  const Method methods[] = {{"analytic", true, false, 1e-12}, {"accurate", false, false, 1e-8},
                            {"fast", false, true, 1e-5}};
  for (const NistModel& model : models) {
    SCOPED_TRACE(model.name);
    const auto n = static_cast<int32_t>(model.x.size());
    const auto m = static_cast<int32_t>(model.b.size());
    const std::vector<double>& decimal = reference.at(model.name);
    // 37 * 7 = 259 values for the first model and 11 * 4 = 44 for the second. The check also
    // guards the indexing below.
    ASSERT_EQ(decimal.size(), static_cast<size_t>(n * m));
    testing::CreatedWorkfile page("u " + std::to_string(n));
    makeSeries("X", model.x);
    // The derivatives of the model do not depend on y, so a column of ones is enough to make the
    // equation usable.
    makeSeries("Y", std::vector<double>(model.x.size(), 1.0));
    for (int32_t i = 0; i < m; ++i) *coefficients().elementAddress(0, i) = model.b[static_cast<size_t>(i)];
    for (const Method& method : methods) {
      SCOPED_TRACE(method.name);
      auto handler = handlerFor(model.specification);
      handler->analyticDerivatives = method.analytic;
      handler->fastDerivatives = method.fast;
      (void)handler->residualsToOwnMatrix(0, nullptr);
      ASSERT_EQ(currentThreadErrorCode(), 0);
      ASSERT_EQ(handler->derivativeCount(), m);
      const std::vector<double>& j = handler->derivativeMatrix();
      for (int32_t i = 0; i < m; ++i) {
        double scale = 0.0;
        // Columns such as x^3 / den almost vanish where x is near zero, and a tolerance relative
        // to each element would be too strict there. The largest value of the column sets the
        // scale for all its rows.
        for (int32_t r = 0; r < n; ++r) scale = std::max(scale, std::fabs(model.derivative(model.b, model.x[r], i)));
        for (int32_t r = 0; r < n; ++r) {
          const double closed = model.derivative(model.b, model.x[static_cast<size_t>(r)], i);
          // The reference runs row by row, r * m + i, while the handler's matrix runs column by
          // column, i * n + r. For the second model, r = 2 and i = 1 give 9 in one and 13 in the
          // other.
          EXPECT_NEAR(closed, decimal[static_cast<size_t>(r * m + i)], 1e-13 * scale) << i << " " << r;
          EXPECT_NEAR(j[static_cast<size_t>(i * n + r)], closed, method.tolerance * scale) << i << " " << r;
        }
      }
    }
  }
}

// A larger page, so that the parts really split.
class PooledDerivatives : public EqDerivatives {
 protected:
  void SetUp() override {
    EqDerivatives::SetUp();
    std::vector<double> x(2000), y(2000);
    for (size_t i = 0; i < x.size(); ++i) {
      x[i] = 1.0 + 0.01 * static_cast<double>(i);
      y[i] = std::sin(x[i]);
    }
    makeSeries("X", x);
    makeSeries("Y", y);
    setCoefficients({1.5, 0.3, 0.7});
  }
  void TearDown() override {
    // Puts back the pool that was in place before the test, provided columns was called at all.
    if (previous_) (void)installThreadPool(std::move(previous_));
    EqDerivatives::TearDown();
  }
  // Computes the derivative matrix under a fresh pool of the given size. The result is returned by
  // value, as the handler that owns the matrix ends with the call.
  std::vector<double> columns(int32_t threads, bool analytic) {
    auto replaced = installThreadPool(std::make_unique<ThreadPool>(threads, false));
    // Keeps only the first pool that was replaced. Later calls replace pools made by this
    // function, which can be dropped when replaced goes out of scope.
    if (!previous_) previous_ = std::move(replaced);
    auto handler = handlerFor("y = c(1)*exp(-c(2)*x)*cos(c(3)*x)");
    handler->analyticDerivatives = analytic;
    (void)handler->residualsToOwnMatrix(0, nullptr);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    return handler->derivativeMatrix();
  }
  std::unique_ptr<ThreadPool> previous_;
  testing::CreatedWorkfile page_{"u 2000"};
};

TEST_F(PooledDerivatives, AnyPoolSizeGivesTheSameMatrix) {
  for (bool analytic : {false, true}) {
    SCOPED_TRACE(analytic);
    const std::vector<double> one = columns(1, analytic);
    ASSERT_EQ(one.size(), 6000U);
    // The vectors have to agree to the last bit, so the value of an element must not depend on how
    // the rows were divided among the threads.
    EXPECT_EQ(columns(4, analytic), one);
    EXPECT_EQ(columns(7, analytic), one);
    // And the values are the derivatives: d/dc3 = -c1 x e^{-c2 x} sin(c3 x).
    const double x = 1.0 + 0.01 * 1234;
    // Column 2 starts at 2 * 2000 = 4000, so this is row 1234 with x = 13.34, checked for the
    // numeric and the analytic route alike.
    EXPECT_NEAR(one[4000 + 1234], -1.5 * x * std::exp(-0.3 * x) * std::sin(0.7 * x), 1e-8);
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// The kept series: copied into a series the caller has (the slot keeps
// its own), handed over without one (the slot empties).
TEST_F(ListDerivatives, AKeptSeriesIsCopiedIntoOneOrHandedOver) {
  testing::CreatedWorkfile page("u 25");
  ASSERT_TRUE(testing::fillLsSmallSeries());
  vstring line("equation eq1.ls y c x1 x2");
  theCommandProcessor().dispatch(line, nullptr, false);
  ASSERT_FALSE(threadErrorPending());
  auto* eq = dynamic_cast<Equation*>(activePage()->findObject(vstring("EQ1"), 0, false));
  ASSERT_NE(eq, nullptr);
  EqHandler handler(*eq, 0, 0, 0, 0, 0);
  // With nothing kept yet, the slot gives null.
  EXPECT_EQ(handler.takeKeptObject(nullptr), nullptr);
  std::unique_ptr<series> index = series::constructEmpty();
  for (int32_t t = 0; t < index->obsCount(); ++t) (void)index->setValueAt(t, 0.5 * t);
  handler.keepObject(std::move(index));
  std::unique_ptr<series> target = series::constructEmpty();
  // Null is the answer here as well, but for another reason: the values went into target, and
  // observation 4 reads 0.5 * 4 = 2.
  EXPECT_EQ(handler.takeKeptObject(target.get()), nullptr);
  EXPECT_EQ(target->valueAt(4), 2.0);
  // Works only because the copy above left the slot filled. The last of the 25 observations reads
  // 0.5 * 24 = 12, and after this hand-over the slot is empty again.
  const std::unique_ptr<series> taken = handler.takeKeptObject(nullptr);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->valueAt(24), 12.0);
  EXPECT_EQ(handler.takeKeptObject(nullptr), nullptr);
}

}  // namespace
}  // namespace tamrix
