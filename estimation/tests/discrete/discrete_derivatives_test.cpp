// The derivative services of estimated binary, count, ordered and censored
// equations: each row's score is the derivative of its log likelihood (the
// logit's (y - p) x in closed form), the scores sum to zero at the
// estimates, and the Hessian approximation inverts to the covariance the
// estimates keep (the outer product of the scores under option B).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "lang/command/command_processor.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class DiscreteDerivatives : public testing::ThreadErrorFixture {};

void runCleanly(const std::string& text) {
  vstring line(text.c_str());
  theCommandProcessor().dispatch(line, nullptr, false);
  ASSERT_FALSE(threadErrorPending()) << text << ": " << currentThreadErrorCode();
}

Equation* estimated(const std::string& command) {
  runCleanly("equation e." + command);
  return dynamic_cast<Equation*>(activePage()->findObject(vstring("E"), 0, false));
}

double lowerPackedAt(const std::vector<double>& s, int32_t k, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return s[static_cast<size_t>(j * k - j * (j - 1) / 2 + (i - j))];
}

void makeData() {
  runCleanly("series x1 = @sin(1.3 * @trend)");
  runCleanly("series x2 = @cos(0.7 * @trend)");
  runCleanly("series u = @sin(5.1 * @trend + 2)");
  runCleanly("series yb = (0.4 + x1 - 0.8 * x2 + u) > 0");
  runCleanly("series yo = 1 + ((0.5 * x1 + u) > -0.3) + 2 * ((0.5 * x1 + u) > 0.5)");
  runCleanly("series yc = @recode(0.3 + x1 + 0.6 * u > 0, 0.3 + x1 + 0.6 * u, 0)");
  runCleanly("series yn = @floor(3 * (1.2 + x1 + u) ^ 2 / 4)");
  runCleanly("series v = 0.5 + x2 ^ 2");
}

TEST_F(DiscreteDerivatives, LogitScoresAreTheClosedForm) {
  testing::CreatedWorkfile page("u 80");
  makeData();
  Equation* eq = estimated("logit(c=1e-12) yb c x1 x2");
  ASSERT_NE(eq, nullptr);
  EqHandler handler(*eq, 0, 0, 0, 0, 0);
  handler.methodCode = eq->mainMethod();
  DblMatrix scores;
  ASSERT_TRUE(handler.scoreMatrix(scores));
  ASSERT_EQ(scores.rows, 80);
  ASSERT_EQ(scores.cols, 4);
  const std::vector<double>& b = eq->estimates()->values();
  for (int32_t t = 0; t < 80; ++t) {
    const double trend = t;
    const double x1 = std::sin(1.3 * trend);
    const double x2 = std::cos(0.7 * trend);
    const double y = (0.4 + x1 - 0.8 * x2 + std::sin(5.1 * trend + 2)) > 0 ? 1.0 : 0.0;
    const double p = 1.0 / (1.0 + std::exp(-(b[0] + b[1] * x1 + b[2] * x2)));
    EXPECT_DOUBLE_EQ(scores.at(t, 0), 1.0);
    EXPECT_NEAR(scores.at(t, 1), y - p, 1e-12) << t;
    EXPECT_NEAR(scores.at(t, 3), (y - p) * x2, 1e-12) << t;
  }
}

// Per method: the gradient sums vanish at the estimates against the size of
// the scores, and S V = I for the Hessian approximation S and the kept
// covariance V.
TEST_F(DiscreteDerivatives, GradientVanishesAndTheInformationInvertsToTheCovariance) {
  testing::CreatedWorkfile page("u 80");
  makeData();
  const char* commands[] = {
      "probit(c=1e-12) yb c x1 x2",
      "binary(d=x, c=1e-12) yb = c(1) + c(2) * x1 + c(3) * x2",
      "count(c=1e-12) yn c x1 x2",
      "logit(b, c=1e-12) yb c x1 x2",
      "logit(w=v, wtype=ivar, wscale=none, c=1e-12) yb c x1 x2",
      "count(d=b, c=1e-12) yn c x1 x2",
      "ordered(c=1e-12) yo x1 x2",
      "censored(c=1e-12) yc c x1 x2",
      "censored(d=x, c=1e-12) yc c x1 x2",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    Equation* eq = estimated(command);
    ASSERT_NE(eq, nullptr);
    const int32_t k = eq->estimates()->coefficientCount();
    EqHandler handler(*eq, 0, 0, 0, 0, 0);
    handler.methodCode = eq->mainMethod();
    DblMatrix scores;
    ASSERT_TRUE(handler.scoreMatrix(scores));
    ASSERT_EQ(scores.cols, k + 1);
    std::vector<double> gradient;
    ASSERT_TRUE(handler.gradientSums(gradient));
    ASSERT_EQ(gradient.size(), static_cast<size_t>(k));
    for (int32_t j = 0; j < k; ++j) {
      double size = 0.0;
      for (int32_t r = 0; r < scores.rows; ++r) size += std::fabs(scores.at(r, j + 1));
      EXPECT_GT(size, 0.0) << j;
      EXPECT_LT(std::fabs(gradient[static_cast<size_t>(j)]), 1e-6 * size) << j;
    }
    std::vector<double> s;
    ASSERT_TRUE(handler.hessianApproximation(s));
    ASSERT_EQ(s.size(), static_cast<size_t>(k * (k + 1) / 2));
    for (int32_t i = 0; i < k; ++i) {
      for (int32_t j = 0; j < k; ++j) {
        double sum = 0.0;
        for (int32_t l = 0; l < k; ++l) sum += lowerPackedAt(s, k, i, l) * eq->estimates()->covariance(l, j);
        EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-6) << i << " " << j;
      }
    }
  }
}

}  // namespace
}  // namespace tamrix
