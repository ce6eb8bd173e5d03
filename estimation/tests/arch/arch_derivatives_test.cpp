// The derivative services of an estimated ARCH equation: at the
// maximum-likelihood estimates the gradient of the likelihood vanishes, and
// the Hessian approximation is the outer product of the scores whose
// inverse the estimates keep as their covariance.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/handlers/eq_handler.h"
#include "estimation/tests/arch/arch_reference_cases.h"
#include "lang/command/command_processor.h"
#include "matrix/views/dbl_matrix.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using archtest::kArchX;
using archtest::kArchY;

class ArchDerivatives : public testing::ThreadErrorFixture {};

void makeSeries(const char* name, const std::vector<double>& values) {
  series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  ASSERT_NE(s, nullptr);
  for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
}

// Packed by columns of the lower triangle: element (i, j), i >= j.
double packedAt(const std::vector<double>& s, int32_t k, int32_t i, int32_t j) {
  if (i < j) std::swap(i, j);
  return s[static_cast<size_t>(j * k - j * (j - 1) / 2 + (i - j))];
}

TEST_F(ArchDerivatives, GradientVanishesAndTheOuterProductInvertsToTheCovariance) {
  testing::CreatedWorkfile page("u 60");
  makeSeries("Y", kArchY);
  makeSeries("X", kArchX);
  vstring line("equation eqa.arch(1,1,c=1e-10) y c x");
  theCommandProcessor().dispatch(line, nullptr, false);
  ASSERT_FALSE(threadErrorPending());
  auto* eq = dynamic_cast<Equation*>(activePage()->findObject(vstring("EQA"), 0, false));
  ASSERT_NE(eq, nullptr);
  const int32_t k = eq->estimates()->coefficientCount();
  ASSERT_EQ(k, 5);

  EqHandler handler(*eq, 0, 0, 0, 0, 0);
  handler.methodCode = 5;
  DblMatrix scores;
  ASSERT_TRUE(handler.scoreMatrix(scores));
  EXPECT_EQ(scores.rows, 60);
  EXPECT_EQ(scores.cols, k + 1);
  std::vector<double> gradient;
  ASSERT_TRUE(handler.gradientSums(gradient));
  ASSERT_EQ(gradient.size(), 5U);
  for (int32_t j = 0; j < k; ++j) {
    // Small against the size of the scores themselves.
    double size = 0.0;
    for (int32_t r = 0; r < scores.rows; ++r) size += std::fabs(scores.at(r, j + 1));
    EXPECT_LT(std::fabs(gradient[static_cast<size_t>(j)]), 1e-4 * size) << j;
  }
  std::vector<double> s;
  ASSERT_TRUE(handler.hessianApproximation(s));
  ASSERT_EQ(s.size(), static_cast<size_t>(k * (k + 1) / 2));
  // S V = I with V the estimates' covariance.
  for (int32_t i = 0; i < k; ++i) {
    for (int32_t j = 0; j < k; ++j) {
      double sum = 0.0;
      for (int32_t l = 0; l < k; ++l) sum += packedAt(s, k, i, l) * eq->estimates()->covariance(l, j);
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-4) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace tamrix
