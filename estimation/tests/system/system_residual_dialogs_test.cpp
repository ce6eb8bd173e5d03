// The dialogs of a System's residual procedures answered by script: the
// make-residuals dialog's kind and base name decide the series made, and
// Cancel makes nothing and leaves the coefficients as they were; the lag
// dialog's count decides the portmanteau lags, and a System that is not
// ARCH keeps ordinary residuals whatever kind comes back; the correlogram
// graph's lags; the handler's standardised residual matrix and squared
// residual series; an untitled System's saved normality result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_make_options.h"
#include "estimation/system/system.h"
#include "estimation/var/var_object.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

class SystemResidualDialogsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerSystemCommands();
    for (const char* line : {"series x = @trend", "series y = 1 + 2 * x + @sin(x)",
                             "series w = 3 - x + @cos(2 * x)", "system s1"}) {
      run(line);
      ASSERT_EQ(currentThreadErrorCode(), 0) << line;
    }
    system_ = find<System>("S1");
    ASSERT_NE(system_, nullptr);
    system_->appendLine(vstring("y = c(1) + c(2)*x"), true, false);
    system_->appendLine(vstring("w = c(3) + c(4)*x"), true, false);
    (void)system_->runProc(kSurCode, {}, vstring());
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_TRUE(system_->isEstimated());
    auto scripted = std::make_unique<ui::ScriptedUiBackend>();
    backend_ = scripted.get();
    previous_ = ui::installUiBackend(std::move(scripted));
    runningBefore_ = commandProcessorState().programRunning;
    commandProcessorState().programRunning = false;
  }
  void TearDown() override {
    commandProcessorState().programRunning = runningBefore_;
    (void)ui::installUiBackend(std::move(previous_));
    ThreadErrorFixture::TearDown();
  }
  static void run(const char* text) {
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
  }
  template <class T>
  static T* find(const char* name) {
    nobject* o = currentPage()->findObject(vstring(name), 0, false);
    threadErrorClear();
    return dynamic_cast<T*>(o);
  }
  testing::CreatedWorkfile page_{"a 1990 2019"};
  static constexpr int32_t kSurCode = 202;
  static constexpr int32_t kMakeResidsCode = 210;
  static constexpr int32_t kQStatsCode = 24;
  System* system_ = nullptr;
  ui::ScriptedUiBackend* backend_ = nullptr;
  std::unique_ptr<ui::UiBackend> previous_;
  bool runningBefore_ = false;
};

TEST_F(SystemResidualDialogsTest, MakeResidualsTakesTheDialogsKindAndCancelMakesNothing) {
  auto* c = find<Vector>("C");
  ASSERT_NE(c, nullptr);
  *c->elementAddress(0, 0) = 42.0;
  backend_->expectDialog("SYS_MAKERESID", ui::kAnswerCancel);
  (void)system_->runProc(kMakeResidsCode, {}, vstring());
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(find<series>("RESID01"), nullptr);
  EXPECT_EQ(*c->elementAddress(0, 0), 42.0) << "the coefficients are put back after a cancel";

  ui::DialogValues cholesky;
  cholesky.setNumber(1330, 1);
  cholesky.setText(1333, "std_");
  backend_->expectDialog("SYS_MAKERESID", ui::kAnswerOk, cholesky);
  (void)system_->runProc(kMakeResidsCode, {}, vstring());
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(backend_->dialogRequests().size(), 2U);
  EXPECT_EQ(backend_->dialogRequests()[1].values.number(1330), 0) << "ordinary residuals are offered first";
  EXPECT_EQ(backend_->dialogRequests()[1].values.text(1333), "RESID");
  const auto* first = find<series>("STD_01");
  const auto* second = find<series>("STD_02");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Standardised by the Cholesky factor of S = e'e / T: identity moments.
  double s11 = 0.0, s12 = 0.0;
  int32_t n = 0;
  for (int32_t t = 0; t < first->obsCount(); ++t) {
    const double a = first->elements()[t];
    const double b = second->elements()[t];
    if (isNA(a) || isNA(b)) continue;
    s11 += a * a;
    s12 += a * b;
    ++n;
  }
  ASSERT_EQ(n, 30);
  EXPECT_NEAR(s11 / n, 1.0, 1e-10);
  EXPECT_NEAR(s12 / n, 0.0, 1e-10);
  EXPECT_EQ(*c->elementAddress(0, 0), 42.0);
  EXPECT_TRUE(backend_->unexpectedMessages().empty());
}

TEST_F(SystemResidualDialogsTest, TheLagDialogSetsTheLagsAndKeepsOrdinaryResiduals) {
  ui::DialogValues answer;
  answer.setText(340, "3");
  answer.setNumber(1330, 1);
  backend_->expectDialog("SYS_LAGSPEC", ui::kAnswerOk, answer);
  // The lag dialog is shown only while a command line is being worked on.
  commandActive = 1;
  const std::vector<vstring> options = {vstring("PROMPT"), vstring("NAME=QM")};
  const std::unique_ptr<viewObject> view(system_->runProc(kQStatsCode, options, vstring()));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(backend_->dialogRequests().size(), 1U);
  EXPECT_EQ(backend_->dialogRequests()[0].values.text(340), "12");
  EXPECT_EQ(backend_->dialogRequests()[0].values.number(3409), 0) << "no standardised residuals on offer";
  const auto* q = find<Matrix>("QM");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->rows(), 3);
  auto* table = dynamic_cast<Table*>(view.get());
  ASSERT_NE(table, nullptr);
  const vstring* second = table->textCellText(0, 2, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(second->view()).rfind("Orthogonalization", 0), std::string::npos)
      << "a System that is not ARCH tests ordinary residuals";

  backend_->expectDialog("SYS_LAGSPEC", ui::kAnswerCancel);
  EXPECT_EQ(system_->runProc(kQStatsCode, {}, vstring()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  commandActive = 0;
}

// The correlogram graph of one lag is drawn with two, over the equations'
// names, by the installed builder.
VarCorrelogramGraphRequest capturedRequest;
viewObject* captureGraph(const VarCorrelogramGraphRequest& request) {
  capturedRequest = request;
  return nullptr;
}

TEST_F(SystemResidualDialogsTest, TheCorrelogramGraphTakesTwoLagsAtLeast) {
  const VarCorrelogramGraphBuilder previous = installVarCorrelogramGraphBuilder(captureGraph);
  const std::vector<vstring> options = {vstring("1"), vstring("G")};
  (void)system_->runProc(26, options, vstring());
  (void)installVarCorrelogramGraphBuilder(previous);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(capturedRequest.lags, 2);
  EXPECT_EQ(capturedRequest.observations, 30);
  EXPECT_EQ(capturedRequest.names.size(), 2U);
  ASSERT_EQ(capturedRequest.correlations.size(), 2U * 2U * 3U);
  // Lag 0 of a component with itself.
  EXPECT_NEAR(capturedRequest.correlations[0], 1.0, 1e-12);
}

// An untitled System's saved normality result names only the test.
TEST_F(SystemResidualDialogsTest, AnUntitledSystemsNormalityResult) {
  System untitled;
  untitled.appendLine(vstring("y = c(1) + c(2)*x"), true, false);
  untitled.appendLine(vstring("w = c(3) + c(4)*x"), true, false);
  (void)untitled.runProc(kSurCode, {}, vstring());
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const std::vector<vstring> options = {vstring("FACTOR=COV"), vstring("NAME=JBU")};
  const std::unique_ptr<viewObject> view(untitled.runProc(25, options, vstring()));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  const auto* saved = find<Matrix>("JBU");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(std::string(saved->labelFieldByKeyword(vstring("DESCRIPTION")).view()),
            "Created by jbera(factor=cov)");
}

// The handler's residual builders at the estimates: the matrix columns
// standardised by the Cholesky factor have the identity as their moment
// matrix, and the squared series are the squares of the residual columns.
TEST_F(SystemResidualDialogsTest, ResidualMatrixAndSquaredSeries) {
  system_->loadCoefficients(true);
  SysHandler* h = system_->makeHandler(false);
  ASSERT_NE(h, nullptr);
  MakeResidOptions cholesky;
  cholesky.setKind(0);
  std::vector<double> m;
  int32_t columns = 0;
  ASSERT_TRUE(h->residualMatrix(m, columns, &cholesky));
  ASSERT_EQ(columns, 30);
  double s11 = 0.0, s12 = 0.0, s22 = 0.0;
  for (int32_t c = 0; c < columns; ++c) {
    s11 += m[2 * c] * m[2 * c];
    s12 += m[2 * c] * m[2 * c + 1];
    s22 += m[2 * c + 1] * m[2 * c + 1];
  }
  EXPECT_NEAR(s11 / columns, 1.0, 1e-10);
  EXPECT_NEAR(s12 / columns, 0.0, 1e-10);
  EXPECT_NEAR(s22 / columns, 1.0, 1e-10);
  std::vector<std::vector<double>> raw;
  ASSERT_TRUE(h->residualColumns(raw));
  series_list group(4);
  h->fillResidualSeries(group, true);
  ASSERT_EQ(group.count(), 2);
  const auto* squares = dynamic_cast<const series*>(group.memberAt(1));
  ASSERT_NE(squares, nullptr);
  for (int32_t t = 0; t < squares->obsCount(); ++t)
    EXPECT_DOUBLE_EQ(squares->elements()[t], raw[1][static_cast<size_t>(t)] * raw[1][static_cast<size_t>(t)]);
  system_->destroyHandler();
  system_->restoreCoefficients();
}

}  // namespace
}  // namespace tamrix
