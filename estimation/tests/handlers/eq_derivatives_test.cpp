// Derivative columns of explicit equations: the NIST Misra1a model at its
// certified values against the closed-form derivatives, analytic, accurate
// and fast; the step rules; columns that are exact whatever the method; equal columns for
// any pool size; the refusal of random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/optimizer/ml_optimizer.h"
#include "lang/rpn/formula_matrix.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// NIST StRD Misra1a (x, y) and its certified estimates.
constexpr double kMisraX[] = {10.07, 14.73, 17.94, 23.93, 29.61, 35.18, 40.02,
                              44.82, 50.76, 55.05, 61.01, 66.40, 75.47, 81.78};
constexpr double kMisraY[] = {77.6, 114.9, 141.1, 190.8, 239.9, 289.0, 332.8,
                              378.4, 434.8, 477.3, 536.8, 593.1, 689.1, 760.0};
constexpr double kMisraB1 = 2.3894212918E+02;
constexpr double kMisraB2 = 5.5015643181E-04;

class EqDerivatives : public testing::ThreadErrorFixture {
 protected:
  Vector& coefficients() {
    auto* c = dynamic_cast<Vector*>(activePage()->findObject(vstring("C"), 0, false));
    EXPECT_NE(c, nullptr);
    return *c;
  }
  void setCoefficients(std::initializer_list<double> values) {
    int32_t i = 0;
    for (double v : values) *coefficients().elementAddress(0, i++) = v;
  }
  static series* makeSeries(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
    return s;
  }
  // A handler over the specification with its sample set up.
  std::unique_ptr<EqHandler> handlerFor(const std::string& specification) {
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
  void SetUp() override {
    EqDerivatives::SetUp();
    makeSeries("X", std::vector<double>(std::begin(kMisraX), std::end(kMisraX)));
    makeSeries("Y", std::vector<double>(std::begin(kMisraY), std::end(kMisraY)));
    setCoefficients({kMisraB1, kMisraB2});
  }
  testing::CreatedWorkfile page_{"u 14"};
};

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
    EXPECT_TRUE(isNA(handler->residualsToOwnMatrix(0, nullptr)));
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_EQ(handler->derivativeCount(), 2);
    const std::vector<double>& j = handler->derivativeMatrix();
    ASSERT_EQ(j.size(), 28U);
    for (size_t r = 0; r < 14; ++r) {
      const double e = std::exp(-kMisraB2 * kMisraX[r]);
      EXPECT_NEAR(j[r], 1.0 - e, c.tolerance * (1.0 - e)) << r;
      EXPECT_NEAR(j[14 + r], kMisraB1 * kMisraX[r] * e, c.tolerance * kMisraB1 * kMisraX[r]) << r;
    }
  }
}

TEST_F(MisraDerivatives, CrossProductIsTheGaussNewtonMatrix) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x))");
  handler->analyticDerivatives = true;
  std::vector<double> s;
  ASSERT_TRUE(handler->crossProductOfDerivatives(s));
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
  const Case cases[] = {{0.0, 1e-9}, {1000.0, 0.01}, {-2.0, 2e-5}, {1e-6, 1e-9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    *coefficients().elementAddress(0, 0) = c.value;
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
  EXPECT_EQ(formulas->cellKind(0, 0), FormulaMatrix::kUnset);
  EXPECT_EQ(formulas->cellKind(1, 0), FormulaMatrix::kUnset);
  EXPECT_EQ(formulas->cellKind(2, 0), FormulaMatrix::kUnset);
  EXPECT_NE(formulas->cellKind(3, 0), FormulaMatrix::kUnset);
  const std::vector<double>& j = handler->derivativeMatrix();
  for (size_t r = 0; r < 14; ++r) {
    EXPECT_EQ(j[3 * 14 + r], 1.0) << r;
  }
}

TEST_F(MisraDerivatives, RandomNumbersInTheSpecificationAreRefused) {
  auto handler = handlerFor("y = c(1)*(1-exp(-c(2)*x)) + c(3)*rnd");
  handler->analyticDerivatives = true;
  EXPECT_TRUE(isNA(handler->residualsToOwnMatrix(0, nullptr)));
  EXPECT_EQ(currentThreadErrorCode(), 707);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in equation specification");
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
  EXPECT_EQ(handler->numericSecondCount(), 0);
  // d2/dc1^2 = 0 is a number; the others depend on the data.
  for (int32_t i = 0; i < 2; ++i) {
    for (int32_t j = 0; j <= i; ++j) {
      SCOPED_TRACE(i * 10 + j);
      const std::string text(second->cellTextSymmetric(i, j).view());
      EXPECT_FALSE(text.empty());
      if (i > 0) EXPECT_EQ(text.rfind("-(", 0), 0U) << text;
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
    if (previous_) (void)installThreadPool(std::move(previous_));
    EqDerivatives::TearDown();
  }
  std::vector<double> columns(int32_t threads, bool analytic) {
    auto replaced = installThreadPool(std::make_unique<ThreadPool>(threads, false));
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
    EXPECT_EQ(columns(4, analytic), one);
    EXPECT_EQ(columns(7, analytic), one);
    // And the values are the derivatives: d/dc3 = -c1 x e^{-c2 x} sin(c3 x).
    const double x = 1.0 + 0.01 * 1234;
    EXPECT_NEAR(one[4000 + 1234], -1.5 * x * std::exp(-0.3 * x) * std::sin(0.7 * x), 1e-8);
  }
}

}  // namespace
}  // namespace tamrix
