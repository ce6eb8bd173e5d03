// The VAR commands that ask with PROMPT, run through the command processor
// with the sheets answered by script: the specification sheet's entries are
// estimated and a cancel leaves the VAR as it was; the SVAR option sheet's
// settings are those the estimation runs on, and its cancel estimates
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/matrix/vector.h"
#include "estimation/tests/command_lines.h"
#include "estimation/var/svar.h"
#include "estimation/var/ui/var_analysis_sheets.h"
#include "estimation/var/ui/var_spec_sheet.h"
#include "estimation/var/var_analysis_dialogs.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_spec_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::run;

// Runs real commands against the real sheets, while the scripted user and a script of dialogs give
// the answers. Each test starts with a VAR v1 that is already estimated, so a cancel has something
// to preserve.
class VarPromptPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    threadErrorClear();
    // Installing a runner returns the one it replaces. The runners are shared by the whole
    // process, so the old ones are kept here and put back in TearDown; otherwise later tests would
    // find these sheets installed.
    previousSpec_ = installVARSpecSheetRunner(nullptr);
    previousAnalysis_ = installVarAnalysisRunners({});
    installVARSpecificationSheet();
    installVarAnalysisSheets();
    // The shocks are fixed functions of the trend, so each run estimates the same numbers. y1 and
    // y2 first take the shocks' values to give observation 1 a starting value; the recursions then
    // run from 2, where y1(-1) exists. The two appended lines are the text restrictions the SVAR
    // test estimates, with c(1) to c(3) as unknowns.
    for (const char* line :
         {"series t = @trend", "series e1 = @sin(1.7 * t * t)", "series e2 = @cos(2.3 * t * t + 1)",
          "series y1 = e1", "series y2 = e2", "smpl 2 120", "genr y1 = 0.5 * y1(-1) + e1",
          "genr y2 = 0.2 * y1(-1) + 0.3 * y2(-1) + 0.5 * e1 + e2", "smpl @all", "var v1.ls 1 1 y1 y2",
          "DO_ v1.append(svar) @e1 = c(1)*@u1", "DO_ v1.append(svar) @e2 = c(2)*@e1 + c(3)*@u2"}) {
      run(line);
      ASSERT_FALSE(threadErrorPending()) << line << ": " << formatThreadErrorMessage(false).view();
    }
    // The page owns the VAR; this pointer only borrows it and is good while the workfile lives.
    var_ = dynamic_cast<VAR*>(currentPage()->findObject(vstring("V1"), 0, false));
    ASSERT_NE(var_, nullptr);
  }
  void TearDown() override {
    (void)installVARSpecSheetRunner(previousSpec_);
    (void)installVarAnalysisRunners(previousAnalysis_);
    threadErrorClear();
  }
  testing::CreatedWorkfile page_{"u 120"};
  testing::ScopedScriptedUi user_;
  VAR* var_ = nullptr;
  VARSpecSheetRunner previousSpec_ = nullptr;
  VarAnalysisRunners previousAnalysis_;
};

TEST_F(VarPromptPaths, TheSpecificationSheetDecidesWhatIsEstimated) {
  ASSERT_EQ(var_->lagText, "1 1");
  gui::ScriptedDialogs script;
  // New lags are typed before Escape, so the check that the lags are still "1 1" proves that a
  // cancel discards entries already made.
  script.expect({varsheet::kCaption, {{varsheet::kLags, "1 2"}}, gui::kPressEscape});
  run("DO_ v1.ls(prompt) 1 1 y1 y2");
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(var_->lagText, "1 1");
  EXPECT_TRUE(var_->isEstimated) << "a cancel keeps the estimates";
  script.expect({varsheet::kCaption, {{varsheet::kLags, "1 2"}}, 1});
  // The command line again says 1 1, yet the VAR ends with 1 2: the line only fills the sheet, and
  // the sheet's answer is what gets estimated.
  run("DO_ v1.ls(prompt) 1 1 y1 y2");
  EXPECT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  EXPECT_TRUE(var_->isEstimated);
  EXPECT_EQ(var_->lagText, "1 2");
  EXPECT_EQ(var_->coefsPerEq, 5) << "two lags of two variables and C";
  EXPECT_TRUE(script.unexpected().empty());
}

TEST_F(VarPromptPaths, TheSvarSheetsSettingsAreEstimated) {
  // The same estimation is first run with its options on the command line. Its coefficient and
  // likelihood are the reference for the run through the sheet.
  run("DO_ v1.svar(rtype=text, f0=0.5)");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  const double c2 = evaluateNumber(vstring("c(2)"));
  const double ll = var_->svarResults->logLikelihood;
  // c(2) is the second element of C, row 1 in column 0 counting from zero. It is set to 0 so that
  // the cancelled run can be seen to write nothing and the confirmed run has to fill it anew.
  auto* c = dynamic_cast<Vector*>(currentPage()->findObject(vstring("C"), 0, false));
  ASSERT_NE(c, nullptr);
  *c->elementAddress(0, 1) = 0.0;
  gui::ScriptedDialogs script;
  script.expect({varirf::kSvarCaption, {}, gui::kPressEscape});
  run("DO_ v1.svar(prompt)");
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(evaluateNumber(vstring("c(2)")), 0.0) << "a cancel estimates nothing";
  // These entries match the options of the reference run: restrictions as text and a start value
  // of 0.5.
  script.expect({varirf::kSvarCaption, {{varirf::kSText, "1"}, {varirf::kSStartValue, "0.5"}}, 1});
  run("DO_ v1.svar(prompt)");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  // The tolerance is relative for large values and does not shrink to nothing when the reference
  // is close to zero, thanks to the 1 added to its size.
  EXPECT_NEAR(evaluateNumber(vstring("c(2)")), c2, 1e-6 * (1 + std::fabs(c2)));
  EXPECT_NEAR(var_->svarResults->logLikelihood, ll, 1e-8 * (1 + std::fabs(ll)));
  EXPECT_EQ(var_->svarResults->restrictionType, 3);
  EXPECT_TRUE(script.unexpected().empty());
}

}  // namespace
}  // namespace tamrix
