// MAKERESID asks for the kind and the name when typed without a name or with
// PROMPT, offering only the kinds the method makes; a program, a named
// command and Cancel go without it or make nothing.
#include <gtest/gtest.h>

#include <string>

#include "data/series/series.h"
#include "estimation/equation/makeresid_dialog.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tests/ls_small_fixture.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {


// A line as the program runner hands it over: object commands go as DO_.
using testing::run;

// Clears the thread error after the lookup, so a search for an absent name leaves nothing for the
// next command or check to trip over. The result is null both when the name is missing and when it
// belongs to an object that is not a series.
series* seriesNamed(const char* name) {
  nobject* found = activePage()->findObject(vstring(name), 0, false);
  threadErrorClear();
  return dynamic_cast<series*>(found);
}

// Holds one unweighted and one weighted equation, plus PLAIN and WSTD, residual series made by
// named commands. Those two are the references that the series made through the dialog must equal.
class MakeResidPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::fillLsSmallSeries());
    // The order matters: V must exist before EQW uses it as its weight series, and both equations
    // before their residuals are made. V is 1 plus a square, so no weight falls below 1.
    for (const char* line : {"series v = 1 + x1 * x1", "equation eq1.ls y c x1 x2",
                             "equation eqw.ls(w=v, wtype=ivar) y c x1 x2", "DO_ eq1.makeresid plain",
                             "DO_ eqw.makeresid(s) wstd"}) {
      run(line);
      ASSERT_FALSE(threadErrorPending()) << line << ": " << formatThreadErrorMessage(false).view();
    }
  }
  // The command processor outlives the fixture, so a test that turned program mode on would
  // otherwise pass it on to the next one.
  void TearDown() override { theCommandProcessor().setInProgram(false); }
  testing::CreatedWorkfile page{"u 25"};
};

TEST_F(MakeResidPrompt, TheDialogOffersTheMethodsKindsAndNamesTheSeries) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues named;
  named.setText(makeresiddlg::kName, "mine");
  // The answer has to be queued before the command runs, because the dialog is answered from the
  // script while the command is still executing.
  ui->expectDialog(makeresiddlg::kTemplate, ui::kAnswerOk, named);
  run("DO_ eq1.makeresid(s)");
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  const ui::DialogValues& asked = ui->dialogRequests()[0].values;
  // Bit k of the mask disables kind k: 6 is 2 + 4, which leaves only kind 0, while the 4 expected
  // for the weighted equation leaves kinds 0 and 1.
  EXPECT_EQ(asked.number(makeresiddlg::kDisableMask), 6) << "unweighted LS makes only ordinary residuals";
  EXPECT_EQ(asked.number(makeresiddlg::kKindGroup), 0) << "S on unweighted LS becomes ordinary";
  // With a start position of 0, rfind can only match at the front, so this is a prefix test that
  // also accepts RESID followed by a number.
  EXPECT_EQ(asked.text(makeresiddlg::kName).rfind("RESID", 0), 0u);

  const series* mine = seriesNamed("MINE");
  const series* plain = seriesNamed("PLAIN");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(plain, nullptr);
  for (int32_t t = 0; t < 25; ++t) EXPECT_DOUBLE_EQ(mine->elements()[t], plain->elements()[t]);
  // The history records the kind that was made, so the S typed on the command is gone.
  EXPECT_EQ(std::string(mine->lastHistoryLine().view()), "Modified: @ALL // eq1.makeresid");

  // Weighted LS offers standardized residuals too; the choice comes back.
  ui::DialogValues standardized;
  standardized.setNumber(makeresiddlg::kKindGroup, 1);
  // A name other than the typed WTYPED shows that the dialog's answer replaces the one on the
  // command line.
  standardized.setText(makeresiddlg::kName, "wchosen");
  ui->expectDialog(makeresiddlg::kTemplate, ui::kAnswerOk, standardized);
  run("DO_ eqw.makeresid(prompt) wtyped");
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(ui->dialogRequests()[1].values.number(makeresiddlg::kDisableMask), 4);
  EXPECT_EQ(ui->dialogRequests()[1].values.text(makeresiddlg::kName), "WTYPED");
  const series* chosen = seriesNamed("WCHOSEN");
  const series* wstd = seriesNamed("WSTD");
  ASSERT_NE(chosen, nullptr);
  ASSERT_NE(wstd, nullptr);
  for (int32_t t = 0; t < 25; ++t) EXPECT_DOUBLE_EQ(chosen->elements()[t], wstd->elements()[t]);
  // The line was typed with PROMPT, yet the history holds S, the option that repeats the chosen
  // kind without a dialog.
  EXPECT_NE(std::string(chosen->lastHistoryLine().view()).find("eqw.makeresid(s)"), std::string::npos);
  EXPECT_EQ(seriesNamed("WTYPED"), nullptr);
  EXPECT_EQ(ui->pendingAnswers(), 0u);
}

TEST_F(MakeResidPrompt, CancelNamedCommandsAndProgramsGoWithoutIt) {
  testing::ScopedScriptedUi ui;
  ui->expectDialog(makeresiddlg::kTemplate, ui::kAnswerCancel);
  run("DO_ eq1.makeresid(prompt) r1");
  EXPECT_EQ(seriesNamed("R1"), nullptr) << "Cancel makes nothing";
  EXPECT_FALSE(threadErrorPending());

  run("DO_ eq1.makeresid r2");
  EXPECT_NE(seriesNamed("R2"), nullptr);
  theCommandProcessor().setInProgram(true);
  run("DO_ eq1.makeresid");
  // The scripted backend counts requests over the whole test, so one request also covers the R2
  // line and the unnamed line run in program mode.
  EXPECT_EQ(ui->dialogRequests().size(), 1u) << "only the PROMPT line asked";
  EXPECT_NE(seriesNamed("RESID"), nullptr) << "a program takes the unique name";
}

}  // namespace
}  // namespace tamrix
