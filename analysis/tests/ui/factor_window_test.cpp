// The factor object's window offscreen: factor objects open in it, and its
// estimate action runs the specification dialog, on the data page for an
// object without a specification. Cancel leaves the object as it was and
// no error; OK estimates the stored specification.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <memory>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/ui/factor_window.h"
#include "app/startup/engine_services.h"
#include "data/matrix/triangular_matrix.h"
#include "gui/testing/window_test_frame.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/object_window_services.h"
#include "gui/windows/window_collection.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class FactorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    gui::installClassBarBindings();
    installFactorWindow();
    frame_.open();
  }
  void TearDown() override {
    frame_.close();
  }

  FactorAnalysis* namedFactor() {
    auto f = std::make_unique<FactorAnalysis>();
    EXPECT_TRUE(f->rename(vstring("F"), true, true));
    return f.release();
  }

  testing::ScopedScriptedUi ui_;
  testing::TestPage page_{"u 10"};
  testing::WindowTestFrame frame_;
};

TEST_F(FactorWindow, EstimateActionRunsTheSpecificationDialog) {
  FactorAnalysis* f = namedFactor();
  auto* window = dynamic_cast<TFactAnalysisWindow*>(gui::showObjectWindow(*f, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  ui_->expectDialog("FACT_DATA", ui::kAnswerCancel);
  window->estimate();
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_FALSE(f->isEstimated());
  // Before estimation the View and Proc buttons open the specification's
  // popups ("Factor View-120", "Factor Proc-121").
  EXPECT_EQ(window->viewMenuNumber(), 120);
  EXPECT_EQ(window->procMenuNumber(), 121);

  // A symmetric matrix of the page and a stored specification over it.
  auto s = std::make_unique<TriangularMatrix>(3);
  const double r[3][3] = {{1, .56, .48}, {.56, 1, .42}, {.48, .42, 1}};
  for (int j = 0; j < 3; ++j)
    for (int i = j; i < 3; ++i) *s->elementAddress(j, i) = r[i][j];
  ASSERT_TRUE(s->rename(vstring("S"), true, true));
  (void)s.release();
  FactAnalysisTransfer spec("S 50", std::vector<vstring>{vstring("n=1"), vstring("priors=frac")}, "1 10");
  (void)spec.setMethod(3);
  f->setSpecification(spec);
  ui_->expectDialog("FACT_SPEC", ui::kAnswerOk);
  window->estimate();
  threadErrorClear();
  EXPECT_TRUE(f->isEstimated());
  EXPECT_EQ(f->results.factorCount(), 1);
  EXPECT_EQ(window->viewMenuNumber(), 122);
  EXPECT_EQ(window->procMenuNumber(), 123);
  EXPECT_EQ(ui_->pendingAnswers(), 0u);
}

TEST_F(FactorWindow, TheDataPageAnswerNamesTheUserMatrix) {
  FactorAnalysis* f = namedFactor();
  auto* window = dynamic_cast<TFactAnalysisWindow*>(gui::showObjectWindow(*f, nullptr, true, true));
  ASSERT_NE(window, nullptr);
  auto s = std::make_unique<TriangularMatrix>(3);
  const double r[3][3] = {{1, .56, .48}, {.56, 1, .42}, {.48, .42, 1}};
  for (int j = 0; j < 3; ++j)
    for (int i = j; i < 3; ++i) *s->elementAddress(j, i) = r[i][j];
  ASSERT_TRUE(s->rename(vstring("S"), true, true));
  (void)s.release();
  ui::DialogValues data;
  data.setNumber(covardlg::kType, 2);
  data.setText(covardlg::kUserMatrix, "S");
  data.setText(covardlg::kObservations, "50");
  ui_->expectDialog("FACT_DATA", ui::kAnswerOk, data);
  window->estimate();
  EXPECT_EQ(currentThreadErrorCode(), 0) << std::string(formatThreadErrorMessage(false).view());
  ASSERT_TRUE(f->isEstimated());
  ASSERT_FALSE(f->results.headerLines.empty());
  EXPECT_EQ(f->results.headerLines[0], "User matrix: S");
  EXPECT_EQ(f->results.headerLines[1], "User observations: 50");
  // A new object's data page opens on the page's sample.
  ASSERT_FALSE(ui_->dialogRequests().empty());
  EXPECT_EQ(ui_->dialogRequests().back().values.text(covardlg::kSample), "1 10");
}

}  // namespace
}  // namespace tamrix
