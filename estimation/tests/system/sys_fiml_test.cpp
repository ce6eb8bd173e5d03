// Full information maximum likelihood of a System: the likelihood against
// its closed form, the analytic scores against central differences of the
// contributions, the failure value where the Jacobian determinant turns
// negative, and the refusal of AR terms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/system.h"
#include "lang/command/command_processor.h"
#include "matrix/views/symm_matrix.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr double kFailed = -1.7976931348623157e308;

class SysFimlTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_NE(currentPage(), nullptr);
    registerDataObjectRecords();
    registerTextRecordReader();
    registerSystemCommands();
    run("series x = @trend");
    run("series z = @cos(1.3 * x) + 0.1 * x");
    run("series y = 1 + 0.4 * x + @sin(2.1 * x)");
    run("series w = 2 - 0.3 * y + z + 0.5 * @sin(0.7 * x + 1)");
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  static void setCoefs(const std::vector<double>& values) {
    nobject* found = currentPage()->findObject(vstring("C"), 0, false);
    threadErrorClear();
    auto* c = dynamic_cast<Vector*>(found);
    if (c == nullptr) c = coefficient::constructNamed(vstring("C"), 10, true, true);
    ASSERT_NE(c, nullptr);
    for (size_t i = 0; i < values.size(); ++i) *c->elementAddress(0, static_cast<int32_t>(i)) = values[i];
  }
  static std::unique_ptr<System> fimlSystem(const std::vector<std::string>& lines) {
    auto s = std::make_unique<System>();
    for (const std::string& l : lines) s->appendLine(vstring(l.c_str()), true, false);
    s->method = sysmethod::kFIML;
    return s;
  }
  testing::CreatedWorkfile page_{"a 1990 2000"};
};

const std::vector<std::string> kLinear = {"Y = C(1) + C(2) * W + C(3) * X", "W = C(4) + C(5) * Y + C(6) * Z"};
// The Jacobian's cell (2, 1) is -C(5) Y / 5: it changes with the observation.
const std::vector<std::string> kVarying = {"Y = C(1) + C(2) * W + C(3) * X",
                                           "W = C(4) + C(5) * Y ^ 2 / 10 + C(6) * Z"};

// With a Jacobian [[1, -c2], [-c5, 1]] the log likelihood is
// -T M / 2 (ln 2 pi + 1) - T / 2 ln det S + T ln (1 - c2 c5), S = e'e / T;
// the contributions add up to it, and the Jacobian is evaluated once.
TEST_F(SysFimlTest, LikelihoodHasItsClosedForm) {
  const std::vector<double> b = {0.8, 0.3, 0.35, 1.9, -0.25, 1.1};
  setCoefs(b);
  auto s = fimlSystem(kLinear);
  SysHandler h(*s, false);
  ASSERT_TRUE(h.prepareFimlAnalytic());
  EXPECT_EQ(h.jacobianConstant, 1);
  const double l = h.fimlLogLikelihood();
  const int32_t T = h.observationCount();
  ASSERT_EQ(T, 11);
  // The residuals' covariance from the series themselves.
  double s11 = 0, s12 = 0, s22 = 0;
  for (int32_t t = 0; t < T; ++t) {
    const double x = t, z = std::cos(1.3 * x) + 0.1 * x, y = 1 + 0.4 * x + std::sin(2.1 * x);
    const double w = 2 - 0.3 * y + z + 0.5 * std::sin(0.7 * x + 1);
    const double e1 = y - (b[0] + b[1] * w + b[2] * x), e2 = w - (b[3] + b[4] * y + b[5] * z);
    s11 += e1 * e1 / T;
    s12 += e1 * e2 / T;
    s22 += e2 * e2 / T;
  }
  const double expected = -T * (std::log(2 * M_PI) + 1) - T / 2.0 * std::log(s11 * s22 - s12 * s12) +
                          T * std::log(1 - b[1] * b[4]);
  EXPECT_NEAR(l, expected, 1e-9 * std::fabs(expected));
  EXPECT_NEAR(h.logJacobianSum(), T * std::log(1 - b[1] * b[4]), 1e-12);
  std::vector<double> contributions;
  EXPECT_NEAR(h.fimlContributions(contributions), expected, 1e-9 * std::fabs(expected));
  EXPECT_EQ(static_cast<int32_t>(contributions.size()), T);
}

// The analytic scores (the residual part and d ln det J / d b through the
// Jacobian's derivative formulas) against the numeric ones, for a constant
// and a varying Jacobian; the optimizer's matrix carries T and their sum.
TEST_F(SysFimlTest, AnalyticScoresMatchCentralDifferences) {
  for (const auto* lines : {&kLinear, &kVarying}) {
    SCOPED_TRACE((*lines)[1]);
    setCoefs({0.8, 0.3, 0.35, 1.9, -0.25, 1.1});
    auto s = fimlSystem(*lines);
    SysHandler h(*s, false);
    ASSERT_TRUE(h.prepareFimlAnalytic());
    EXPECT_EQ(h.jacobianConstant, lines == &kLinear ? 1 : 0);
    std::vector<double> analytic;
    std::vector<double> numeric;
    bool usedNumeric = true;
    ASSERT_TRUE(h.fimlScores(analytic, usedNumeric));
    EXPECT_FALSE(usedNumeric);
    h.analyticDerivatives = 0;
    ASSERT_TRUE(h.fimlScores(numeric, usedNumeric));
    EXPECT_TRUE(usedNumeric);
    ASSERT_EQ(analytic.size(), numeric.size());
    for (size_t i = 0; i < analytic.size(); ++i)
      EXPECT_NEAR(analytic[i], numeric[i], 1e-6 * (1 + std::fabs(numeric[i]))) << i;
    SymmMatrix m;
    m.initEmpty();
    m.setOrder(7);
    ASSERT_EQ(h.fimlOuterProduct(m), 0);
    EXPECT_EQ(*m.elementAddress(0, 0), 11.0);
    double g0 = 0.0;
    for (int32_t t = 0; t < 11; ++t) g0 += numeric[static_cast<size_t>(t) * 6];
    EXPECT_NEAR(*m.elementAddress(1, 0), g0, 1e-6 * (1 + std::fabs(g0)));
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
}

// Past c2 c5 = 1 the Jacobian's determinant is negative: the likelihood
// reports the failure value to the optimizer instead of a number.
TEST_F(SysFimlTest, NegativeJacobianDeterminantGivesTheFailureValue) {
  setCoefs({0.8, 2.0, 0.35, 1.9, 0.75, 1.1});
  auto s = fimlSystem(kLinear);
  SysHandler h(*s, false);
  ASSERT_TRUE(h.prepareFimlAnalytic());
  EXPECT_EQ(h.fimlLogLikelihood(), kFailed);
  std::vector<double> contributions;
  EXPECT_EQ(h.fimlContributions(contributions), kFailed);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(SysFimlTest, ArTermsAreRefused) {
  setCoefs({0.8, 0.3, 0.35, 1.9, -0.25, 1.1, 0.2});
  auto s = fimlSystem({"Y = C(1) + C(2) * W + C(3) * X + [AR(1)=C(7)]", "W = C(4) + C(5) * Y + C(6) * Z"});
  SysHandler h(*s, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_FALSE(h.prepareFimlAnalytic());
  EXPECT_EQ(currentThreadErrorCode(), 31);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
