// The System iteration engine: the split of the GLS moments over the pool,
// the Newey-West truncation and kernel weights against the long-run
// variance code, two weighting passes of a linear SUR, the status line of a
// nonlinear SUR, and the pooled variance of LS with a shared coefficient.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "objects/page.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "stats/longrun/hac_kernels.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

TEST(GlsMomentParts, AtLeastFiveHundredObservationsAPart) {
  struct Case {
    int32_t observations, threads, parts;
  };
  const Case cases[] = {{999, 8, 1},  {1000, 8, 2},   {1499, 8, 2}, {1500, 8, 3},
                        {4000, 8, 8}, {100000, 8, 8}, {4000, 3, 3}, {10, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.observations) + " on " + std::to_string(c.threads));
    EXPECT_EQ(glsMomentPartCount(c.observations, c.threads), c.parts);
  }
}

TEST(SystemLongRun, NeweyWestTruncationAndKernelWeights) {
  EXPECT_EQ(neweyWestTruncationLag(100), 4);
  EXPECT_EQ(neweyWestTruncationLag(1000), 6);  // floor(4 * 10^(2/9)) = floor(6.64)
  // Bartlett with the fixed bandwidth 5: lags 1 to 4 weigh 0.8 .. 0.2.
  const double bartlett[] = {0.8, 0.6, 0.4, 0.2};
  for (int32_t h = 1; h <= 4; ++h) EXPECT_NEAR(systemKernelWeight(0, 5.0, h), bartlett[h - 1], 1e-15);
  // The System's kernel codes map to the long-run variance code's, whose
  // weight functions are a second computation of the same kernels.
  EXPECT_EQ(hacKernelOfSystem(0), kHacKernelBartlett);
  EXPECT_EQ(hacKernelOfSystem(1), kHacKernelQuadraticSpectral);
  for (const double b : {1.5, 3.0, 7.25}) {
    for (int32_t h = 1; h < 20; ++h) {
      SCOPED_TRACE(std::to_string(b) + " lag " + std::to_string(h));
      EXPECT_NEAR(systemKernelWeight(1, b, h), hacKernelWeight(kHacKernelQuadraticSpectral, b, h), 1e-12);
      if (h < b) {
        EXPECT_NEAR(systemKernelWeight(0, b, h), hacKernelWeight(kHacKernelBartlett, b, h), 1e-12);
      }
    }
  }
}

class SysIterationTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerDataObjectRecords();
    registerSystemCommands();
    before_ = currentPage();
  }
  // The workfiles the tests make are closed, so that their series do not
  // reach the tests that follow.
  void TearDown() override {
    for (int32_t i = 0; i < 8 && currentPage() != before_; ++i) run("wfclose");
    ThreadErrorFixture::TearDown();
  }
  Page* before_ = nullptr;
  static void run(const std::string& text) {
    vstring line(text.c_str());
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
  static double coef(int32_t i) {
    auto* c = dynamic_cast<Vector*>(currentPage()->findObject(vstring("C"), 0, false));
    return c == nullptr ? NA : *c->elementAddress(0, i);
  }
  // Runs the estimation on a handler kept for inspection; fills what the
  // engine counted.
  struct Run {
    int32_t steps = 0;
    int32_t parts = 0;
    std::vector<double> coefficients;
  };
  static Run estimate(System& s, const std::vector<std::string>& words) {
    Run out;
    for (size_t i = 0; i < words.size(); ++i) s.options[i] = words[i];
    SysHandler* h = s.makeHandler(false);
    if (h == nullptr || threadErrorPending()) return out;
    h->estimate();
    out.steps = h->totalCoefIterations;
    out.parts = h->glsPartsUsed;
    for (int32_t i = 0; i < h->parameterCount(); ++i) out.coefficients.push_back(h->coefficientValue(i));
    s.destroyHandler();
    return out;
  }
  static void specify(System& s, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) s.appendLine(vstring(l.c_str()), true, false);
  }
};

// A linear SUR in mode 0 takes one step with identity weights and one with
// the inverse residual covariance; the pool of eight splits 1000
// observations into two parts and 999 into one, with the same estimates.
TEST_F(SysIterationTest, LinearSurTakesTwoStepsOnePartOrTwo) {
  for (const int32_t n : {999, 1000}) {
    SCOPED_TRACE(n);
    run("wfcreate u " + std::to_string(n));
    run("series x = @trend / 100");
    run("series y = 1 + 2 * x + @sin(@trend)");
    run("series w = 3 - x + @cos(@trend * 1.3) + 0.5 * @sin(@trend)");
    ASSERT_EQ(currentThreadErrorCode(), 0);
    System s;
    specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X"});
    s.method = sysmethod::kSUR;
    setCoefs({0, 0, 0, 0});
    const Run one = estimate(s, {});
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(one.steps, 2);
    EXPECT_EQ(one.parts, 1);
    startThreadPool(8);
    setCoefs({0, 0, 0, 0});
    const Run eight = estimate(s, {});
    stopThreadPool();
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(eight.parts, n == 999 ? 1 : 2);
    ASSERT_EQ(one.coefficients.size(), eight.coefficients.size());
    for (size_t i = 0; i < one.coefficients.size(); ++i)
      EXPECT_NEAR(one.coefficients[i], eight.coefficients[i], 1e-12 * std::fabs(one.coefficients[i]));
  }
}

TEST_F(SysIterationTest, NonlinearSurShowsWeightingPassAndStepInTheStatusLine) {
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend* backend = scripted.get();
  auto previous = ui::installUiBackend(std::move(scripted));
  run("wfcreate u 60");
  run("series q = 1 + @trend / 10");
  run("series r = 1 + @trend ^ 1.5 / 50");
  // Strongly correlated errors, so that the weighted pass moves the
  // estimates by more than the tolerance.
  run("series y = 2 * q ^ 0.5 + 0.3 * @sin(@trend)");
  run("series w = 3 * r ^ 0.25 + 0.3 * @sin(@trend) + 0.05 * @cos(@trend * 2)");
  System s;
  specify(s, {"Y = C(1) * Q ^ C(2)", "W = C(3) * R ^ C(4)"});
  s.method = sysmethod::kSUR;
  setCoefs({1, 1, 1, 1});
  (void)estimate(s, {});
  EXPECT_EQ(currentThreadErrorCode(), 0);
  const std::vector<std::string>& texts = backend->statusTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Identity Weighting Matrix -- Coef Iteration 1"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Weighting Matrix:1 -- Coef Iteration 2"), texts.end());
  EXPECT_NEAR(coef(1), 0.5, 0.05);
  (void)ui::installUiBackend(std::move(previous));
}

// Mode 3 (C) lets the weighted pass of a nonlinear SUR take one step; the
// L= pass takes its steps before the passes and shows no status line; LS
// has no such pass.
TEST_F(SysIterationTest, OneStepWeightedPassAndThePreliminaryPass) {
  auto scripted = std::make_unique<ui::ScriptedUiBackend>();
  ui::ScriptedUiBackend* backend = scripted.get();
  auto previous = ui::installUiBackend(std::move(scripted));
  run("wfcreate u 60");
  run("series q = 1 + @trend / 10");
  run("series r = 1 + @trend ^ 1.5 / 50");
  run("series y = 2 * q ^ 0.5 + 0.3 * @sin(@trend)");
  run("series w = 3 * r ^ 0.25 + 0.3 * @sin(@trend) + 0.05 * @cos(@trend * 2)");
  System s;
  specify(s, {"Y = C(1) * Q ^ C(2)", "W = C(3) * R ^ C(4)"});
  s.method = sysmethod::kSUR;
  auto count = [&](const std::string& prefix) {
    return std::count_if(backend->statusTexts().begin(), backend->statusTexts().end(),
                         [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
  };
  setCoefs({1, 1, 1, 1});
  const Run oneStep = estimate(s, {"C"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  // One step a pass shows the pass number instead of the step.
  EXPECT_EQ(count("Iteration 2"), 1);
  EXPECT_EQ(count("Weighting Matrix:1"), 0);
  EXPECT_EQ(oneStep.steps, count("Identity Weighting Matrix") + 1);
  // The L= steps are the identity-weighted steps the first pass would take,
  // without status lines: that pass then needs three fewer.
  auto identitySteps = [&](const std::vector<std::string>& words) {
    const auto before = backend->statusTexts().size();
    setCoefs({1, 1, 1, 1});
    (void)estimate(s, words);
    return std::count_if(backend->statusTexts().begin() + static_cast<std::ptrdiff_t>(before),
                         backend->statusTexts().end(),
                         [](const std::string& t) { return t.rfind("Identity Weighting Matrix", 0) == 0; });
  };
  const auto full = identitySteps({"O"});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_GT(full, 3);
  EXPECT_EQ(identitySteps({"L=3", "O"}), full - 3);
  // LS skips the preliminary pass: the same steps with and without it.
  s.method = sysmethod::kLS;
  setCoefs({1, 1, 1, 1});
  const Run plain = estimate(s, {"O"});
  setCoefs({1, 1, 1, 1});
  const Run withL = estimate(s, {"L=3", "O"});
  EXPECT_EQ(plain.steps, withL.steps);
  (void)ui::installUiBackend(std::move(previous));
}

// Two equations sharing C(1): the covariance is (X'X)^-1 of the stacked
// regressors times one pooled variance with totalObs - K degrees of freedom.
TEST_F(SysIterationTest, SharedCoefficientGetsOnePooledVariance) {
  run("wfcreate u 12");
  run("series x = @trend");
  run("series w = @trend ^ 2 / 10");
  run("series y = 1 + 0.5 * x + @sin(@trend)");
  run("series v = 1 - 0.2 * w + @cos(@trend)");
  System s;
  specify(s, {"Y = C(1) + C(2) * X", "V = C(1) + C(3) * W"});
  s.method = sysmethod::kLS;
  setCoefs({0, 0, 0});
  (void)estimate(s, {});
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(s.coefCovariance, nullptr);
  // The closed form from the data.
  double xx[3][3] = {};
  double xy[3] = {};
  std::vector<double> xs, ws, ys, vs;
  for (int32_t t = 0; t < 12; ++t) {
    xs.push_back(t);
    ws.push_back(t * t / 10.0);
    ys.push_back(1 + 0.5 * t + std::sin(t));
    vs.push_back(1 - 0.2 * (t * t / 10.0) + std::cos(t));
  }
  for (int32_t t = 0; t < 12; ++t) {
    const double r1[3] = {1, xs[t], 0};
    const double r2[3] = {1, 0, ws[t]};
    for (int32_t a = 0; a < 3; ++a) {
      xy[a] += r1[a] * ys[t] + r2[a] * vs[t];
      for (int32_t b = 0; b < 3; ++b) xx[a][b] += r1[a] * r1[b] + r2[a] * r2[b];
    }
  }
  // Inverse by cofactors.
  const double det = xx[0][0] * (xx[1][1] * xx[2][2] - xx[1][2] * xx[2][1]) -
                     xx[0][1] * (xx[1][0] * xx[2][2] - xx[1][2] * xx[2][0]) +
                     xx[0][2] * (xx[1][0] * xx[2][1] - xx[1][1] * xx[2][0]);
  double inv[3][3];
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t b = 0; b < 3; ++b) {
      const int32_t r0 = (b + 1) % 3, r1 = (b + 2) % 3, c0 = (a + 1) % 3, c1 = (a + 2) % 3;
      inv[a][b] = (xx[r0][c0] * xx[r1][c1] - xx[r0][c1] * xx[r1][c0]) / det;
    }
  double b[3] = {};
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t c = 0; c < 3; ++c) b[a] += inv[a][c] * xy[c];
  double ssr = 0.0;
  for (int32_t t = 0; t < 12; ++t) {
    const double e1 = ys[t] - b[0] - b[1] * xs[t];
    const double e2 = vs[t] - b[0] - b[2] * ws[t];
    ssr += e1 * e1 + e2 * e2;
  }
  const double s2 = ssr / (24 - 3);
  for (int32_t a = 0; a < 3; ++a) {
    EXPECT_NEAR(coef(a), b[a], 1e-10 * std::fabs(b[a]));
    for (int32_t c = 0; c <= a; ++c) {
      SCOPED_TRACE(std::to_string(a) + std::to_string(c));
      EXPECT_NEAR(*s.coefCovariance->elementAddress(c, a), inv[a][c] * s2, 1e-10 * std::fabs(inv[a][c] * s2));
    }
  }
}

// GMM moments of two equations over 100 and 80 observations: the cross
// block of their long-run covariance is the sum over the common
// observations times sqrt(80 * 100) / 100; the own blocks are plain sums.
TEST_F(SysIterationTest, UnbalancedCrossBlocksAreScaled) {
  run("wfcreate u 100");
  run("series z = @sin(@trend * 0.3)");
  run("series x = z + @cos(@trend)");
  run("series y = 1 + x + @sin(@trend * 2)");
  run("series w = @recode(@trend < 20, na, 2 - x + @cos(@trend * 3))");
  System s;
  specify(s, {"Y = C(1) + C(2) * X", "W = C(3) + C(4) * X", "INST Z"});
  s.method = sysmethod::kGMM;
  setCoefs({0.5, 1.5, 1.0, -0.5});
  SysHandler* h = s.makeHandler(false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  h->computeResiduals(false, true);
  h->computeMomentMatrix();
  std::vector<double> got;
  h->longRunMomentCovariance(0, false, false, got);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(h->momentRows, 4);
  ASSERT_EQ(got.size(), 16u);
  // Moments from the data: instruments Z and C of each equation.
  std::vector<std::vector<double>> g(4, std::vector<double>(100, 0.0));
  for (int32_t t = 0; t < 100; ++t) {
    const double z = std::sin(t * 0.3);
    const double x = z + std::cos(t);
    const double e1 = (1 + x + std::sin(t * 2.0)) - 0.5 - 1.5 * x;
    g[0][t] = z * e1;
    g[1][t] = e1;
    if (t < 20) continue;
    const double e2 = (2 - x + std::cos(t * 3.0)) - 1.0 + 0.5 * x;
    g[2][t] = z * e2;
    g[3][t] = e2;
  }
  const double cross = std::sqrt(80.0 * 100.0) / 100.0;
  EXPECT_NEAR(cross, 0.894427191, 1e-9);
  for (int32_t a = 0; a < 4; ++a) {
    for (int32_t b = 0; b < 4; ++b) {
      double sum = 0.0;
      for (int32_t t = 0; t < 100; ++t) sum += g[a][t] * g[b][t];
      const double want = (a < 2) == (b < 2) ? sum : sum * cross;
      SCOPED_TRACE(std::to_string(a) + std::to_string(b));
      EXPECT_NEAR(got[static_cast<size_t>(a) * 4 + b], want, 1e-10 * std::max(1.0, std::fabs(want)));
    }
  }
  s.destroyHandler();
}

// The Jacobian's values at a date carry the date in their title; a
// Jacobian that does not change needs no date.
TEST_F(SysIterationTest, JacobianValuesNameTheirObservation) {
  run("wfcreate a 1990 2000");
  run("series x = @trend");
  run("series y = 1 + 2 * x");
  run("series w = 4 - x");
  System varying;
  specify(varying, {"Y = C(1) * W + C(2) * X", "W = C(3) * Y ^ 2 + X"});
  setCoefs({0.5, 2, 0.1});
  std::unique_ptr<viewObject> view(varying.jacobianView(true, "1995"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* table = dynamic_cast<Table*>(view.get());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::string(table->title().view()), "Jacobian Values (t = \"1995\")");
  System fixed;
  specify(fixed, {"Y = C(1) * W + C(2) * X", "W = C(3) * Y + X"});
  std::unique_ptr<viewObject> constant(fixed.jacobianView(true, "1995"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  auto* plain = dynamic_cast<Table*>(constant.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(std::string(plain->title().view()), "Jacobian Values ");
}

}  // namespace
}  // namespace tamrix
