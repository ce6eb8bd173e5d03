// The GLM entries of the equation handler on the Poisson fixture of
// make_poisson_reference.R: the estimates, and the score matrix and the
// information that the derivative views read, against R's glm and the
// closed forms of the log link.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/glm/glm_estimator.h"
#include "estimation/glm/glm_work.h"
#include "estimation/handlers/eq_handler.h"
#include "matrix/views/dbl_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kX[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr double kCounts[] = {2, 1, 4, 2, 7, 3, 9, 6, 15, 10};
// R: glm(y ~ x, family = poisson).
constexpr double kCoefficient[2] = {3.868712943794e-01, 2.180477639354e-01};
constexpr double kStdError[2] = {3.862249607371e-01, 5.071788716002e-02};

class GlmEquation : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    installGlmEstimation();
    for (const auto& [name, values] : {std::pair{"X", kX}, std::pair{"Y", kCounts}}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      for (int32_t i = 0; i < 10; ++i) s->elements()[i] = values[i];
    }
  }
  testing::CreatedWorkfile page_{"u 10"};
};

TEST_F(GlmEquation, EstimatesAndDerivativesMatchTheReference) {
  Equation equation;
  EquationOptions options{};
  options[0] = "FAMILY=POISSON";
  options[1] = "NODF";
  options[2] = "C=1e-12";
  ASSERT_EQ(equation.specify(18, "Y C X", &options, nullptr, nullptr, false), 0);
  ASSERT_EQ(equation.estimate(nullptr, false, false, 0), 0);
  ASSERT_NE(equation.estimates(), nullptr);
  const EqEstimates& results = *equation.estimates();
  for (int32_t j = 0; j < 2; ++j) {
    EXPECT_NEAR(results.values()[static_cast<size_t>(j)], kCoefficient[j], 1e-9);
    EXPECT_NEAR(std::sqrt(results.covariance(j, j)), kStdError[j], 1e-9);
  }

  auto* handler = dynamic_cast<EqHandler*>(equation.handlerOfEstimates());
  ASSERT_NE(handler, nullptr);
  handler->methodCode = 18;
  DblMatrix scores;
  ASSERT_TRUE(handler->scoreMatrix(scores));
  ASSERT_EQ(scores.rows, 10);
  ASSERT_EQ(scores.cols, 3);
  const double b0 = results.values()[0];
  const double b1 = results.values()[1];
  for (int32_t i = 0; i < 10; ++i) {
    // The log link is canonical: the score is y - mu.
    EXPECT_NEAR(scores.at(i, 0), kCounts[i] - std::exp(b0 + b1 * kX[i]), 1e-9);
    EXPECT_EQ(scores.at(i, 1), 1.0);
    EXPECT_EQ(scores.at(i, 2), kX[i]);
  }
  std::vector<double> s;
  ASSERT_TRUE(handler->hessianApproximation(s));
  ASSERT_EQ(s.size(), 3u);
  // The inverse of the 2 x 2 information gives R's standard errors.
  const double det = s[0] * s[2] - s[1] * s[1];
  EXPECT_NEAR(std::sqrt(s[2] / det), kStdError[0], 1e-9);
  EXPECT_NEAR(std::sqrt(s[0] / det), kStdError[1], 1e-9);
  equation.discardEstimationState();
}

// X is @TREND + 1 on this page, so the explicit index in @TREND has the
// reference slope and the intercept b0 + b1; its representation keeps the
// list of the calendar functions it calls, which a list form has none of.
TEST_F(GlmEquation, ExplicitIndexInTrendKeepsItsFunctionList) {
  EquationOptions options{};
  options[0] = "FAMILY=POISSON";
  options[1] = "NODF";
  options[2] = "C=1e-12";
  Equation trend;
  ASSERT_EQ(trend.specify(18, "Y = C(1) + C(2)*@TREND", &options, nullptr, nullptr, false), 0);
  ASSERT_EQ(trend.estimate(nullptr, false, false, 0), 0);
  ASSERT_NE(trend.estimates(), nullptr);
  EXPECT_NEAR(trend.estimates()->values()[0], kCoefficient[0] + kCoefficient[1], 1e-9);
  EXPECT_NEAR(trend.estimates()->values()[1], kCoefficient[1], 1e-9);
  EXPECT_NEAR(std::sqrt(trend.estimates()->covariance(1, 1)), kStdError[1], 1e-9);
  ASSERT_TRUE(trend.representationFunctions().has_value());
  EXPECT_EQ(*trend.representationFunctions(), "@TREND");
  ASSERT_NE(trend.forecastingEquation(), nullptr);
  EXPECT_EQ(*trend.forecastingEquation(), "I_Y = C(1) + C(2)*@TREND\r\n\r\nY = EXP(I_Y)");

  Equation list;
  ASSERT_EQ(list.specify(18, "Y C X", &options, nullptr, nullptr, false), 0);
  ASSERT_EQ(list.estimate(nullptr, false, false, 0), 0);
  EXPECT_FALSE(list.representationFunctions().has_value());
  trend.discardEstimationState();
  list.discardEstimationState();
}

TEST_F(GlmEquation, EstimatorKeepsAtMostFifteenMessages) {
  const std::vector<double> y(kCounts, kCounts + 10);
  const std::vector<double> ones(10, 1.0);
  GlmWork::Setup setup;
  setup.y = y.data();
  setup.x = {ones.data()};
  for (int32_t i = 0; i < 10; ++i) setup.rows.push_back(i);
  setup.pageRows = setup.rows;
  GlmWork work(GlmFamilyLink(1, 1), setup);
  GlmEstimator estimator(work, nullptr);
  for (int32_t i = 0; i < 20; ++i) estimator.message("line " + std::to_string(i));
  ASSERT_EQ(estimator.storedMessages().size(), 15u);
  EXPECT_EQ(estimator.storedMessages().back(), "line 14");
  // The intercept-only Poisson fit is the log of the mean.
  estimator.storeSettings(2, 3, 0, 1.0, 0);
  estimator.setStartingValues(1.0, nullptr);
  EXPECT_EQ(estimator.estimate(), 0);
  EXPECT_NEAR(estimator.estimates()[0], std::log(5.9), 1e-9);
}

}  // namespace
}  // namespace tamrix
