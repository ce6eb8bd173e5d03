// The EDF test's prompt as a user meets it at the command line: a
// cancelled sheet gives no view and no error, and choosing another
// distribution reopens the sheet on that distribution's page with the
// location of Weibull and gamma given up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "graph/distanalysis/edf_test_view.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

TEST(EdfPrompt, CancelGivesNoViewAndNoError) {
  testing::CreatedWorkfile page("u 12");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + @sin(@trend)"), 0);
  auto* x = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  ASSERT_NE(x, nullptr);
  testing::ScopedScriptedUi ui;
  ui->expectDialog("EDF_NormalTest", ui::kAnswerCancel);
  const std::vector<vstring> options = {vstring("PROMPT")};
  EXPECT_EQ(edfTestView(*x, options), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  // Confirmed, the same sheet gives the table.
  ui->expectDialog("EDF_NormalTest", ui::kAnswerOk);
  std::unique_ptr<Table> table(edfTestView(*x, options));
  EXPECT_NE(table, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST(EdfPrompt, ChangingTheDistributionReopensTheSheet) {
  testing::ScopedScriptedUi ui;
  EDFTestSpec spec;
  spec.init({});
  spec.setDistributionCode(8);  // Weibull
  spec.parameters[0] = "0";
  ui::DialogValues toNormal;
  toNormal.setNumber(edfdialog::kDistribution, 0);
  ui->expectDialog("EDF_WeibullTest", ui::kAnswerOk, toNormal);
  EXPECT_EQ(runEDFDialog(spec), EDFTestSpec::kChangedMarker);
  EXPECT_EQ(spec.distributionCode(), 0);
  EXPECT_TRUE(spec.parameters[0].empty());
  // Normal to gamma fixes the location at 0.
  spec.changed = 0;
  ui::DialogValues toGamma;
  toGamma.setNumber(edfdialog::kDistribution, 5);
  ui->expectDialog("EDF_NormalTest", ui::kAnswerOk, toGamma);
  EXPECT_EQ(runEDFDialog(spec), EDFTestSpec::kChangedMarker);
  EXPECT_EQ(spec.parameters[0], "0");
  spec.changed = 0;
  ui::DialogValues bhhh;
  bhhh.setNumber(edfdialog::kMarquardt, 1);
  bhhh.setText(edfdialog::kParameters[1], "2");
  ui->expectDialog("EDF_GammaTest", ui::kAnswerOk, bhhh);
  EXPECT_EQ(runEDFDialog(spec), 1);
  EXPECT_EQ(spec.estimation.bhhh, 1);
  EXPECT_EQ(spec.parameters[1], "2");
  EXPECT_EQ(ui->pendingAnswers(), 0u);
  EXPECT_TRUE(ui->unexpectedMessages().empty());
}

}  // namespace
}  // namespace tamrix
