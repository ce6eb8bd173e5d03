// The covariance dialogs' rules over a window of plain controls: what the
// analysis dialog fills, shows, enables and relabels as the user works it,
// the data page's type and method rules, the values the view hands over,
// and the view asking a scripted user until the answer is usable.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/covariance_views.h"
#include "analysis/tests/dialog_board.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "stats/covariance/covar_spec.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::Board;

// The controls the analysis dialog works on. The sessions look them up by these numbers, so a
// control that a new check reads has to be listed here as well. The data page has its own list in
// its test.
Board analysisWindow() {
  return Board{covardlg::kMethod,          covardlg::kSscp,       covardlg::kCovariance,
               covardlg::kCorrelation,     covardlg::kStatistic,  covardlg::kConcDisc,
               covardlg::kProbability,     covardlg::kCases,      covardlg::kObservations,
               covardlg::kWeights,         covardlg::kLayout,     covardlg::kSample,
               covardlg::kBalanced,        covardlg::kCondition,  covardlg::kWeighting,
               covardlg::kWeightLabel,     covardlg::kWeight,     covardlg::kDfCorrect,
               covardlg::kAdjustmentLabel, covardlg::kAdjustment, covardlg::kOutBase};
}

// Builds a specification the way the command does, from the argument words and the option words,
// over the sample "1 12". Empty arguments without options give the plain defaults, which the
// travel test uses as a blank target.
CovarMultiSpecTran multiSpec(const std::string& arguments, std::vector<const char*> words = {}) {
  std::vector<vstring> options;
  for (const char* w : words) options.emplace_back(w);
  return CovarMultiSpecTran(arguments, options, "1 12");
}

// One user session: the window opened on the command's specification, then
// the steps, each acting on the board and running the dialog's handler.
struct Session {
  // The name labels a failure in the trace; arguments and options make the specification before
  // the window opens. The steps get the board and the dialog to change, the check gets both
  // results read-only after the last step.
  const char* name;
  const char* arguments;
  std::vector<const char*> options;
  std::function<void(Board&, CovarMultiSpecDialog&)> steps;
  std::function<void(const Board&, const CovarMultiSpecTran&)> check;
};

TEST(CovarMultiSpecDialogRules, WhatTheDialogOffersAsTheUserWorksIt) {
  // In the steps a control is changed on the board first and the handler called afterwards,
  // because the handler reads the new state from the board. Setting a control does not stand for
  // the event; the step has to name it.
  const Session sessions[] = {
      {"no statistics ticks the covariance", "", {}, [](Board&, CovarMultiSpecDialog&) {},
       [](const Board& b, const CovarMultiSpecTran& s) {
         // The box and the specification are both tested: ticking the default on the window alone
         // would leave the view with nothing to compute.
         EXPECT_TRUE(b.controls.at(covardlg::kCovariance).checked);
         EXPECT_TRUE(s.wantCov);
         EXPECT_EQ(b.picked(covardlg::kMethod), "Ordinary");
         // Kendall's tau-a and tau-b alone are not offered here.
         EXPECT_EQ(b.controls.at(covardlg::kMethod).entries.size(), 4u);
         // The covariance is the one statistic chosen, so the spreadsheet is offered as a fourth
         // layout and is the one picked.
         EXPECT_EQ(b.controls.at(covardlg::kLayout).entries.size(), 4u);
         EXPECT_EQ(b.picked(covardlg::kLayout), "Spreadsheet");
         EXPECT_EQ(b.controls.at(covardlg::kWeighting).entries.size(), 6u);
         EXPECT_FALSE(b.controls.at(covardlg::kWeight).enabled);
         EXPECT_FALSE(b.controls.at(covardlg::kAdjustment).enabled);
         EXPECT_TRUE(b.controls.at(covardlg::kSscp).shown);
         EXPECT_FALSE(b.controls.at(covardlg::kConcDisc).shown);
         EXPECT_EQ(b.controls.at(covardlg::kCovariance).caption, "Co&variance");
       }},
      {"Kendall relabels, hides SSCP and limits the weighting",
       "cov corr",
       {"wgt=w", "wgtmethod=var", "df"},
       [](Board& b, CovarMultiSpecDialog& dlg) {
         ASSERT_TRUE(b.pick(covardlg::kMethod, "Kendall's tau"));
         dlg.selectionChanged(covardlg::kMethod);
       },
       [](const Board& b, const CovarMultiSpecTran& s) {
         // Picking the method also moves the flags of the statistic families. The words cov and
         // corr are ordinary statistics, yet after the change the ordinary flag is off and the
         // Kendall flag on, so the two cannot disagree with the method.
         EXPECT_EQ(s.method, 3);
         EXPECT_TRUE(s.sawKendall);
         EXPECT_FALSE(s.sawOrdinary);
         // The boxes keep their places and take new meanings: the covariance box now stands for
         // tau-b and the correlation box for tau-a. The order matters to whoever reads the ticks
         // back.
         EXPECT_EQ(b.controls.at(covardlg::kCovariance).caption, "Kendall's tau-&b");
         EXPECT_EQ(b.controls.at(covardlg::kCorrelation).caption, "Kendall's tau-&a");
         EXPECT_EQ(b.controls.at(covardlg::kStatistic).caption, "Kendall's &Score S");
         EXPECT_EQ(b.controls.at(covardlg::kProbability).caption, "&Probability | S | = 0");
         EXPECT_FALSE(b.controls.at(covardlg::kSscp).shown);
         EXPECT_TRUE(b.controls.at(covardlg::kConcDisc).shown);
         // The command gave "df", but the correction cannot be chosen for Kendall's tau, so its
         // box is greyed.
         EXPECT_FALSE(b.controls.at(covardlg::kDfCorrect).enabled);
         EXPECT_EQ(b.controls.at(covardlg::kWeighting).entries,
                   (std::vector<std::string>{"None", "Frequency"}));
         EXPECT_EQ(s.weightMethod, 0);  // the variance weighting has no rank form
         EXPECT_EQ(b.picked(covardlg::kWeighting), "None");
         // The weight series w was named in the options; with the weighting fallen back to "None"
         // its edit is disabled all the same.
         EXPECT_FALSE(b.controls.at(covardlg::kWeight).enabled);
       }},
      {"back from Kendall restores the texts", "taub", {"wgt=w"},
       [](Board& b, CovarMultiSpecDialog& dlg) {
         ASSERT_TRUE(b.pick(covardlg::kMethod, "Ordinary"));
         dlg.selectionChanged(covardlg::kMethod);
       },
       [](const Board& b, const CovarMultiSpecTran& s) {
         // The session starts from "taub", where the list has two weightings, and returns to the
         // list of six. "Frequency" is number 1 in both, so the choice survives while the list is
         // filled anew.
         EXPECT_EQ(s.weightMethod, 1);  // frequency weights carry over
         EXPECT_EQ(b.controls.at(covardlg::kWeighting).entries.size(), 6u);
         EXPECT_TRUE(b.controls.at(covardlg::kWeight).enabled);
         EXPECT_EQ(b.controls.at(covardlg::kStatistic).caption, "&t-statistic");
         EXPECT_EQ(b.controls.at(covardlg::kProbability).caption, "&Probability | t | = 0");
         EXPECT_TRUE(b.controls.at(covardlg::kSscp).shown);
         EXPECT_TRUE(b.controls.at(covardlg::kDfCorrect).enabled);
       }},
      {"a second statistic removes the spreadsheet", "corr", {"outfmt=sheet"},
       [](Board& b, CovarMultiSpecDialog& dlg) {
         b.controls.at(covardlg::kCovariance).checked = true;
         dlg.clicked(covardlg::kCovariance);
       },
       [](const Board& b, const CovarMultiSpecTran& s) {
         // The spreadsheet takes a single statistic. The covariance box makes a second one, so the
         // entry goes and the choice falls to the first layout, number 0.
         EXPECT_EQ(s.layout, 0);
         EXPECT_EQ(b.controls.at(covardlg::kLayout).entries,
                   (std::vector<std::string>{"Single table", "Multiple tables", "List"}));
         EXPECT_EQ(b.picked(covardlg::kLayout), "Single table");
       }},
      {"back to one statistic brings the spreadsheet back", "cov corr", {"outfmt=list"},
       [](Board& b, CovarMultiSpecDialog& dlg) {
         b.controls.at(covardlg::kCovariance).checked = false;
         dlg.clicked(covardlg::kCovariance);
       },
       [](const Board& b, const CovarMultiSpecTran& s) {
         // Layouts are numbered 0 single table, 1 multiple tables, 2 list and 3 spreadsheet. The
         // command asked for the list, but dropping to one statistic picks the spreadsheet and
         // does not keep the list.
         EXPECT_EQ(s.layout, 3);
         EXPECT_EQ(b.controls.at(covardlg::kLayout).entries.size(), 4u);
         EXPECT_EQ(b.picked(covardlg::kLayout), "Spreadsheet");
       }},
      {"Kendall's D and C count twice", "taub", {},
       [](Board& b, CovarMultiSpecDialog& dlg) {
         b.controls.at(covardlg::kConcDisc).checked = true;
         dlg.clicked(covardlg::kConcDisc);
       },
       [](const Board& b, const CovarMultiSpecTran& s) {
         // Tau-b counts 1 and the shared D and C box counts 2, which makes 3. More than one
         // statistic leaves the three layouts without the spreadsheet.
         EXPECT_EQ(s.statCount(), 3);
         EXPECT_EQ(b.controls.at(covardlg::kLayout).entries.size(), 3u);
       }},
      {"the adjustments follow the probability box", "corr prob", {"multi=bonferroni"},
       [](Board& b, CovarMultiSpecDialog& dlg) {
         // Tested here and not in the check, because the last step unticks the probability and
         // disables these controls.
         EXPECT_TRUE(b.controls.at(covardlg::kAdjustment).enabled);
         EXPECT_TRUE(b.controls.at(covardlg::kAdjustmentLabel).enabled);
         EXPECT_EQ(b.picked(covardlg::kAdjustment), "Bonferroni");
         ASSERT_TRUE(b.pick(covardlg::kAdjustment, "Dunn-Sidak"));
         dlg.selectionChanged(covardlg::kAdjustment);
         b.controls.at(covardlg::kProbability).checked = false;
         dlg.clicked(covardlg::kProbability);
       },
       [](const Board& b, const CovarMultiSpecTran& s) {
         // The adjustment picked earlier stays 2 in the specification when its list is greyed;
         // just the probability itself is switched off.
         EXPECT_EQ(s.adjustment, 2);
         EXPECT_FALSE(s.wantProb);
         EXPECT_FALSE(b.controls.at(covardlg::kAdjustment).enabled);
         EXPECT_FALSE(b.controls.at(covardlg::kAdjustmentLabel).enabled);
       }},
      {"a conditioning list makes the sample balanced", "cov", {"pairwise"},
       [](Board& b, CovarMultiSpecDialog& dlg) {
         // The option "pairwise" opens the dialog with the balanced box clear. Reading the window
         // back with a conditioning list then sets the flag regardless of the box, and the list
         // loses its outer blanks.
         EXPECT_FALSE(b.controls.at(covardlg::kBalanced).checked);
         b.controls.at(covardlg::kCondition).text = " z1 z2 ";
         dlg.exchange(true);
       },
       [](const Board&, const CovarMultiSpecTran& s) {
         EXPECT_TRUE(s.balanced);
         EXPECT_EQ(s.condList, "z1 z2");
       }},
      {"the edits keep their limits", "cov", {}, [](Board& b, CovarMultiSpecDialog& dlg) {
         // Both texts are longer than their limits, so the read-back has to cut them: 30
         // characters to 18 for the output base, 2000 to 1022 for the weight.
         b.controls.at(covardlg::kOutBase).text = std::string(30, 'r');
         b.controls.at(covardlg::kWeight).text = std::string(2000, 'w');
         dlg.exchange(true);
       },
       [](const Board&, const CovarMultiSpecTran& s) {
         EXPECT_EQ(s.outBase.size(), 18u);
         EXPECT_EQ(s.weightText.size(), 1022u);
       }},
  };
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    // Specification, board and dialog are made anew for each session, so no choice carries over.
    // The dialog works on the other two, which therefore come before it, and the check sees its
    // changes through them.
    CovarMultiSpecTran spec = multiSpec(session.arguments, session.options);
    Board board = analysisWindow();
    CovarMultiSpecDialog dialog(board, spec);
    // Has to come before the steps: it fills the lists from which they pick.
    dialog.initialise();
    session.steps(board, dialog);
    session.check(board, spec);
  }
}

TEST(CovarCompPageRules, TheTypeAndTheMethodDecideWhatThePageShows) {
  CovarSpecTran spec("", {}, 1, "cov", true, "@all");
  Board board{covardlg::kType,         covardlg::kMethod,     covardlg::kSample,
              covardlg::kSampleLabel,  covardlg::kBalanced,   covardlg::kCondition,
              covardlg::kWeighting,    covardlg::kWeight,     covardlg::kWeightLabel,
              covardlg::kDfCorrect,    covardlg::kUserMatrix, covardlg::kObservations,
              covardlg::kUserDfAdjust, covardlg::kUserNames,  6733};
  CovarCompPage page(board, spec);
  // The specification is written to the window first, then the page becomes active and sets what
  // is shown for that type.
  page.exchange(false);
  page.onSetActive();
  EXPECT_EQ(board.controls.at(covardlg::kType).entries,
            (std::vector<std::string>{"Correlation", "Covariance", "User-matrix"}));
  // A one-statistic specification offers tau-a and tau-b but not both.
  EXPECT_EQ(board.controls.at(covardlg::kMethod).entries.size(), 5u);
  EXPECT_TRUE(board.controls.at(covardlg::kMethod).shown);
  EXPECT_FALSE(board.controls.at(covardlg::kUserMatrix).shown);

  // Two groups of controls take turns. A user matrix brings its name, observations, adjustment and
  // names, with control 6733, and hides the method, sample, conditioning, weighting and correction
  // that serve the computed types.
  ASSERT_TRUE(board.pick(covardlg::kType, "User-matrix"));
  page.typeSelected();
  EXPECT_EQ(spec.type, 2);
  for (const int32_t id :
       {covardlg::kUserMatrix, covardlg::kObservations, covardlg::kUserDfAdjust, covardlg::kUserNames, 6733})
    EXPECT_TRUE(board.controls.at(id).shown) << id;
  for (const int32_t id : {covardlg::kMethod, covardlg::kSample, covardlg::kSampleLabel, covardlg::kCondition,
                           covardlg::kWeighting, covardlg::kDfCorrect})
    EXPECT_FALSE(board.controls.at(id).shown) << id;

  // Typed while the user matrix is the type. The switch back to "Correlation" hides these edits,
  // so the handler has to store them first: the 40 digits are cut to 23 and the names trimmed to
  // "a b c".
  board.controls.at(covardlg::kUserMatrix).text = "S";
  board.controls.at(covardlg::kObservations).text = std::string(40, '9');
  board.controls.at(covardlg::kUserNames).text = "  a b c ";
  ASSERT_TRUE(board.pick(covardlg::kType, "Correlation"));
  page.typeSelected();
  EXPECT_EQ(spec.userMatrix, "S");
  EXPECT_EQ(spec.userObs.size(), 23u);
  EXPECT_EQ(spec.userNames, "a b c");
  EXPECT_TRUE(board.controls.at(covardlg::kMethod).shown);

  ASSERT_TRUE(board.pick(covardlg::kMethod, "Kendall's tau-b"));
  page.methodSelected();
  // The method number is not the position in the list: the page has five entries, at positions 0
  // to 4, and tau-b is still number 5. The choice must be translated through the entry.
  EXPECT_EQ(spec.method, 5);
  // Tau-b leaves no choice of type, so that list is greyed along with the correction for degrees
  // of freedom.
  EXPECT_FALSE(board.controls.at(covardlg::kType).enabled);
  EXPECT_FALSE(board.controls.at(covardlg::kDfCorrect).enabled);
  ASSERT_TRUE(board.pick(covardlg::kWeighting, "Frequency"));
  page.weightingSelected();
  // Choosing a weighting enables the weight edit and its label together.
  EXPECT_EQ(spec.weightMethod, 1);
  EXPECT_TRUE(board.controls.at(covardlg::kWeight).enabled);
  EXPECT_TRUE(board.controls.at(covardlg::kWeightLabel).enabled);
}

TEST(CovarMultiDialogValues, TheSpecificationTravelsWhole) {
  // Words and options are chosen to differ from the defaults in many fields, so that a field left
  // out on the way would show up as a default in the copy.
  CovarMultiSpecTran spec =
      multiSpec("rcorr rprob cases @partial z1", {"wgt=w", "multi=dunn", "out=r", "outfmt=list", "pairwise"});
  spec.setSample("1 10");
  ui::DialogValues values;
  writeCovarMultiDialogValues(spec, values);
  // Starts from an empty command, so what the copy holds afterwards must have come through the
  // dialog values.
  CovarMultiSpecTran back = multiSpec("");
  readCovarMultiDialogValues(back, values);
  EXPECT_EQ(back.method, 2);
  EXPECT_TRUE(back.sawRank);
  EXPECT_EQ(back.weightMethod, 1);
  EXPECT_EQ(back.weightText, "w");
  EXPECT_EQ(back.adjustment, 2);
  EXPECT_EQ(back.layout, 2);
  EXPECT_EQ(back.outBase, "r");
  EXPECT_EQ(back.sample, "1 10");
  EXPECT_EQ(back.condList, "z1");
  // The command said "pairwise", but the conditioning list z1 given by "@partial" requires the
  // balanced sample, so the flag is on.
  EXPECT_TRUE(back.balanced);
  EXPECT_TRUE(back.wantCorr && back.wantProb && back.wantCases);
  EXPECT_FALSE(back.wantCov || back.wantSscp || back.wantStat);
  // The combined flags are compared too, because they gather the single fields into what is
  // computed.
  EXPECT_EQ(back.statisticFlags(), spec.statisticFlags());
  EXPECT_EQ(back.adjustmentFlags(), spec.adjustmentFlags());

  // A method the dialog does not offer leaves the field alone.
  values.setNumber(covardlg::kMethod, 4);
  // Number 4 is not in this dialog's list, so reading it keeps the earlier method 2 and does not
  // fall back to a default.
  readCovarMultiDialogValues(back, values);
  EXPECT_EQ(back.method, 2);
}

class CovarianceViewDialog : public testing::ThreadErrorFixture {
 protected:
  // Columns x = 1..5, y = 2x + 1 and z alternating: corr(x, y) = 1 and z is
  // uncorrelated with both.
  static Matrix& namedColumns() {
    // Three columns of five rows; the first index of an element is the column. The deviations of x
    // are -2, -1, 0, 1, 2, and times z they sum to -2 + 1 + 0 - 1 + 2 = 0, hence the zero
    // correlation. As y is linear in x, the same holds for it.
    auto m = std::make_unique<Matrix>(3, 5, true);
    const double z[5] = {1, -1, 1, -1, 1};
    for (int32_t i = 0; i < 5; ++i) {
      *m->elementAddress(0, i) = i + 1;
      *m->elementAddress(1, i) = 2 * (i + 1) + 1;
      *m->elementAddress(2, i) = z[i];
    }
    // The rename gives the matrix its name M before the pointer lets go of it, so it is not
    // destroyed when the function returns.
    EXPECT_TRUE(m->rename(vstring("M"), true, true));
    return *m.release();
  }

  testing::TestPage page_{"u 1 5"};
};

TEST_F(CovarianceViewDialog, AMatrixAsksUntilTheAnswerIsUsable) {
  Matrix& m = namedColumns();
  testing::ScopedScriptedUi user;
  ui::DialogValues weightless;
  // Weighting 2 is picked but no weight is named, which is the check that fails on the first
  // answer.
  weightless.setNumber(covardlg::kWeighting, 2);
  user->expectDialog(covardlg::kMatrixTemplate, ui::kAnswerOk, weightless);
  ui::DialogValues corr;
  // The dialog reopens with weighting 2 still set, so the second answer has to take it back to 0.
  // It also unticks the covariance, which the empty command ticks by default, and leaves the
  // correlation alone.
  corr.setNumber(covardlg::kWeighting, 0);
  corr.setNumber(covardlg::kCovariance, 0);
  corr.setNumber(covardlg::kCorrelation, 1);
  corr.setText(covardlg::kOutBase, "r");
  user->expectDialog(covardlg::kMatrixTemplate, ui::kAnswerOk, corr);

  // Empty words and no options are what make the view ask the user.
  std::unique_ptr<viewObject> view(covarianceAnalysis(m, vstring(), {}));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(view, nullptr);
  const auto& requests = user->dialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  // The first failed check stays on the status line and the dialog comes back
  // with the answer as the user left it.
  ASSERT_FALSE(user->statusTexts().empty());
  EXPECT_EQ(user->statusTexts().back(), "Incomplete specification. Weighting series/vector must be specified.");
  EXPECT_EQ(requests[1].values.number(covardlg::kWeighting), 2);

  // The result is stored under the output base followed by the statistic: "r" gives RCORR.
  // Elements 0, 1 and 2 are the columns x, y and z.
  auto* saved = dynamic_cast<TriangularMatrix*>(
      activePage()->findObject(vstring("RCORR"), typecode::kSymmetricMatrix, false));
  ASSERT_NE(saved, nullptr);
  EXPECT_NEAR(*saved->elementAddress(0, 1), 1.0, 1e-12);
  EXPECT_NEAR(*saved->elementAddress(0, 2), 0.0, 1e-12);
  EXPECT_NEAR(*saved->elementAddress(1, 2), 0.0, 1e-12);
  // The covariance was unticked in the accepted answer, so nothing may be stored for it.
  EXPECT_EQ(activePage()->findObject(vstring("RCOV"), typecode::kSymmetricMatrix, false), nullptr);
}

TEST_F(CovarianceViewDialog, CancelEndsWithNothingAndGivenWordsStandInAProgram) {
  Matrix& m = namedColumns();
  testing::ScopedScriptedUi user;
  user->expectDialog(covardlg::kMatrixTemplate, ui::kAnswerCancel);
  // A cancelled dialog gives no view and leaves no error behind, so a caller cannot take the null
  // result alone for a failure.
  EXPECT_EQ(covarianceAnalysis(m, vstring(), {}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // With words and options the dialog is not asked for.
  const std::vector<vstring> options{vstring("outfmt=sheet")};
  std::unique_ptr<viewObject> view(covarianceAnalysis(m, vstring("corr"), options));
  EXPECT_NE(view, nullptr);
  // The count is still 1, from the cancelled dialog above, which shows that the second call did
  // not ask.
  EXPECT_EQ(user->dialogRequests().size(), 1u);
}

TEST(CovarianceGroupDialog, AFailedCheckIsShownAndTheDialogAsksAgain) {
  testing::CreatedWorkfile book("u 5");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  ASSERT_EQ(testing::runCommandLine("series y = 3 - 2 * x"), 0);
  ASSERT_EQ(testing::runCommandLine("group g x y"), 0);
  auto* g = dynamic_cast<series_list*>(activePage()->findObject(vstring("G"), 0, false));
  ASSERT_NE(g, nullptr);
  testing::ScopedScriptedUi user;
  // Here the main frame is visible and the failed check arrives as a message box, which the script
  // has to answer before the dialog comes back. In the matrix test above it went to the status
  // line.
  user->setMainFrameVisible(true);
  ui::DialogValues weightless;
  weightless.setNumber(covardlg::kWeighting, 1);
  user->expectDialog(covardlg::kGroupTemplate, ui::kAnswerOk, weightless);
  user->expectMessage("MSG_ERROR", ui::kAnswerOk);
  ui::DialogValues corr;
  corr.setNumber(covardlg::kWeighting, 0);
  corr.setNumber(covardlg::kCorrelation, 1);
  // The base "g" is also the name of the group, but the statistic is added to it, so the result is
  // GCORR and leaves G alone.
  corr.setText(covardlg::kOutBase, "g");
  user->expectDialog(covardlg::kGroupTemplate, ui::kAnswerOk, corr);

  std::unique_ptr<viewObject> view(covarianceAnalysis(*g, vstring(), {}));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(user->dialogRequests().size(), 2u);
  // One message for two dialogs: the accepted second answer brings no further complaint.
  ASSERT_EQ(user->shownMessages().size(), 1u);
  EXPECT_NE(user->shownMessages()[0].text.find("Weighting series/vector must be specified"), std::string::npos);
  // y is a falling line in x: correlation -1.
  auto* saved =
      dynamic_cast<TriangularMatrix*>(activePage()->findObject(vstring("GCORR"), typecode::kSymmetricMatrix, false));
  ASSERT_NE(saved, nullptr);
  EXPECT_NEAR(*saved->elementAddress(0, 1), -1.0, 1e-12);
}

}  // namespace
}  // namespace tamrix
