// Where the ARCH variance blocks end and when the likelihood's derivatives
// are all analytic. The positions are counted by hand from the coefficient
// layout of each variance model.

#include "estimation/handlers/arch_positions.h"

#include <gtest/gtest.h>

#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// GARCH(1,1) on a constant mean: C, then the variance constant, ARCH and
// GARCH terms, normal errors.
ArchSpecification garch11() {
  ArchSpecification s;
  s.firstVariancePosition = 1;
  s.coefficientCount = 4;
  s.meanIsList = true;
  s.constantIndex = 1;
  s.regressionCoefficients = 1;
  return s;
}

TEST(ArchPositions, PositionsFollowTheLayoutOfEachVarianceModel) {
  struct Case {
    const char* what;
    ArchSpecification spec;
    int32_t first, second, regressors;
  };
  ArchSpecification threshold = garch11();  // C | w a1 g1 b1
  threshold.thresholdOrder = 1;
  threshold.coefficientCount = 5;
  ArchSpecification withRegressors = garch11();  // C X | w a1 b1 z1 z2, t errors
  withRegressors.firstVariancePosition = 2;
  withRegressors.coefficientCount = 8;
  withRegressors.trailingCount = 1;
  ArchSpecification igarch = garch11();  // C | a1 (b1 implied, no constant)
  igarch.integrated = 1;
  igarch.coefficientCount = 2;
  ArchSpecification parch = garch11();  // C X Y | w a1 a2 d1 b1 z1 z2 power
  parch.variant = kArchVariantParch;
  parch.firstVariancePosition = 3;
  parch.archOrder = 2;
  parch.coefficientCount = 11;
  parch.trailingCount = 1;
  ArchSpecification parchFixedPower = parch;  // the power is not estimated
  parchFixedPower.coefficientCount = 10;
  parchFixedPower.powerFixed = 1;
  ArchSpecification egarch = garch11();  // C | w a1 d1 b1, GED parameter
  egarch.variant = kArchVariantEgarch;
  egarch.coefficientCount = 6;
  egarch.trailingCount = 1;
  // C | w rho phi q1 | a1 t1 b1 z1: the permanent component with one
  // regressor, the asymmetric transitory part with one regressor.
  ArchSpecification component = garch11();
  component.variant = kArchVariantComponent;
  component.thresholdOrder = 1;
  component.permanentRegressors = 1;
  component.coefficientCount = 9;
  const Case cases[] = {
      {"GARCH(1,1)", garch11(), 2, 3, 0},
      {"threshold GARCH", threshold, 3, 4, 0},
      {"variance regressors and a t parameter", withRegressors, 3, 4, 2},
      {"IGARCH", igarch, 1, 1, 0},
      {"PARCH(2) with the power", parch, 6, 7, 2},
      {"PARCH with a fixed power", parchFixedPower, 6, 7, 2},
      {"EGARCH with a GED parameter", egarch, 3, 4, 0},
      {"component model", component, 4, 7, 1},
  };
  for (const Case& c : cases) {
    const ArchPositions p = archCoefficientPositions(c.spec);
    EXPECT_EQ(p.first, c.first) << c.what;
    EXPECT_EQ(p.second, c.second) << c.what;
    EXPECT_EQ(p.regressorCount, c.regressors) << c.what;
  }
}

TEST(ArchPositions, AnalyticDerivativesOnlyForThePlainVarianceModel) {
  struct Case {
    const char* what;
    ArchSpecification spec;
    int32_t varianceFlag;
    int32_t result;
  };
  ArchSpecification threshold = garch11();
  threshold.thresholdOrder = 1;
  threshold.coefficientCount = 5;
  ArchSpecification targeting = garch11();
  targeting.varianceTargeting = 1;
  targeting.coefficientCount = 3;
  ArchSpecification ged = garch11();
  ged.errorDistribution = kArchErrorsGed;
  ged.trailingCount = 1;
  ged.coefficientCount = 5;
  ArchSpecification student = ged;
  student.errorDistribution = kArchErrorsStudent;
  ArchSpecification twoRegressors = garch11();  // C X | w a1 b1
  twoRegressors.firstVariancePosition = 2;
  twoRegressors.regressionCoefficients = 2;
  twoRegressors.coefficientCount = 5;
  ArchSpecification constantLast = garch11();  // X C | w a1 b1
  constantLast.constantIndex = 2;
  const Case cases[] = {
      {"GARCH(1,1) on a constant", garch11(), 1, 1},
      {"a threshold term", threshold, 0, 0},
      {"variance targeting", targeting, 0, 0},
      {"generalized errors", ged, 0, 0},
      {"t errors", student, 1, 1},
      {"two mean regressors", twoRegressors, 1, 0},
      {"a constant not first", constantLast, 1, 0},
  };
  for (const Case& c : cases) {
    int32_t variance = -7;
    EXPECT_EQ(archAnalyticDerivatives(c.spec, variance, nullptr), c.result) << c.what;
    EXPECT_EQ(variance, c.varianceFlag) << c.what;
  }
}

TEST(ArchPositions, RefusalsLeaveTheOutputsAndAnEmptyMeanCounts) {
  ArchSpecification notArch = garch11();
  notArch.methodCode = 1;
  ArchSpecification numeric = garch11();
  numeric.analyticPreference = 0;
  ArchSpecification inMean = garch11();
  inMean.archInMean = 1;
  for (const ArchSpecification& s : {notArch, numeric, inMean}) {
    int32_t variance = -7;
    int32_t empty = -9;
    EXPECT_EQ(archAnalyticDerivatives(s, variance, &empty), 0);
    EXPECT_EQ(variance, -7);
    EXPECT_EQ(empty, -9);
  }

  ArchSpecification noMean = garch11();  // | w a1 b1
  noMean.firstVariancePosition = 0;
  noMean.constantIndex = 0;
  noMean.regressionCoefficients = 0;
  noMean.coefficientCount = 3;
  int32_t variance = 0;
  EXPECT_EQ(archAnalyticDerivatives(noMean, variance, nullptr), 0);
  EXPECT_EQ(variance, 1);
  int32_t empty = 0;
  EXPECT_EQ(archAnalyticDerivatives(noMean, variance, &empty), 1);
  EXPECT_EQ(empty, 1);
  ArchSpecification constantMean = garch11();
  EXPECT_EQ(archAnalyticDerivatives(constantMean, variance, &empty), 1);
  EXPECT_EQ(empty, 0) << "a constant mean is not empty";
}

class ArchExpressionMean : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_{"u 6"};
};

TEST_F(ArchExpressionMean, ALoneCoefficientIsAnalytic) {
  struct Case {
    const char* mean;
    int32_t result;
  };
  const Case cases[] = {{"c(1)", 1}, {"c(1) + 1", 0}, {"c(1) * c(2)", 0}};
  for (const Case& c : cases) {
    RPNequation mean;
    ASSERT_TRUE(compileExpression(mean, vstring(c.mean), 0)) << c.mean;
    ArchSpecification s = garch11();
    s.meanIsList = false;
    s.meanExpression = &mean;
    int32_t variance = 0;
    int32_t empty = -1;
    EXPECT_EQ(archAnalyticDerivatives(s, variance, &empty), c.result) << c.mean;
    EXPECT_EQ(empty, 0) << "an expression is never an empty mean";
  }
}

}  // namespace
}  // namespace tamrix
