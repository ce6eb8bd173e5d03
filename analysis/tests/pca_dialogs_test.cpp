// The principal components dialogs' rules over a window of plain controls:
// the displays a method offers, what each display and plot option shows,
// and the eigen view asking a scripted user before it decomposes.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/pca/pca_dialogs.h"
#include "analysis/pca/pca_views.h"
#include "analysis/tests/dialog_board.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/views/view_entries.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "stats/pca/prcomp_tran.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::Board;

// Builds a new board on each call, so what one case shows, hides or picks can't reach the next.
Board mainPage() {
  return Board{prcompdlg::kDisplay,
               prcompdlg::kDescription,
               prcompdlg::kScree,
               prcompdlg::kDifference,
               prcompdlg::kCumulative,
               prcompdlg::kGraphsLabel,
               prcompdlg::kMaxComponents,
               prcompdlg::kMinEigenvalue,
               prcompdlg::kTargetProportion,
               prcompdlg::kSelectionGroup,
               7012,
               7013,
               7014,
               7015,
               prcompdlg::kEigenvalues,
               prcompdlg::kEigenvectors,
               prcompdlg::kComponents,
               prcompdlg::kComponentsLabel,
               prcompdlg::kComponentsGroup,
               prcompdlg::kMultiple,
               prcompdlg::kMultipleLabel,
               prcompdlg::kCentre,
               prcompdlg::kScaling,
               prcompdlg::kUserWeight,
               prcompdlg::kScalingLabel,
               prcompdlg::kAdjustSample,
               prcompdlg::kLabels,
               prcompdlg::kLabelsLabel,
               prcompdlg::kOutlierProb,
               prcompdlg::kOutlierLabel,
               prcompdlg::kGraphGroup,
               prcompdlg::kAxisScale,
               prcompdlg::kAxisScaleText,
               prcompdlg::kAxisLabel,
               prcompdlg::kAxisSign};
}

// Each case sets one display with its plot options, runs the display rule over the main page and
// compares what is shown with the case's set. A probed control that is missing from the set must
// be hidden, so the cases check both directions.
TEST(PrCompDisplayRules, WhatEachDisplayAndPlotOptionShows) {
  struct Case {
    const char* options;
    // These are codes of the record, not list positions. In the cases, scaling mode 3 is the
    // user's own loading weight and label mode 0 labels outliers.
    int32_t display, labelMode, scalingMode, axisMode;
    std::set<int32_t> shown;  // of the probed controls below
    // Empty for displays other than the biplot, where the caption isn't checked.
    const char* axisSign;
  };
  const std::vector<int32_t> probed{
      prcompdlg::kDescription, prcompdlg::kScree,       prcompdlg::kMaxComponents,
      prcompdlg::kComponents,  prcompdlg::kUserWeight,  prcompdlg::kAdjustSample,
      prcompdlg::kLabels,      prcompdlg::kOutlierProb, prcompdlg::kAxisScale};
  // Several options count only together with a display. The table row has scaling mode 3 and still
  // hides the weight edit, which the loadings row with the same mode shows. The outlier
  // probability needs both a display with scores and label mode 0.
  const Case cases[] = {
      {"table", 0, 0, 3, 0, {prcompdlg::kDescription, prcompdlg::kMaxComponents}, ""},
      {"eigenvalue graphs", 1, 0, 0, 0, {prcompdlg::kScree, prcompdlg::kMaxComponents}, ""},
      {"loadings: no outlier test",
       2,
       0,
       3,
       0,
       {prcompdlg::kDescription, prcompdlg::kComponents, prcompdlg::kUserWeight, prcompdlg::kAdjustSample},
       ""},
      {"loadings, normalized", 2, 0, 0, 0, {prcompdlg::kDescription, prcompdlg::kComponents}, ""},
      {"scores labelling outliers",
       3,
       0,
       1,
       0,
       {prcompdlg::kDescription, prcompdlg::kComponents, prcompdlg::kAdjustSample, prcompdlg::kLabels,
        prcompdlg::kOutlierProb},
       ""},
      {"scores labelling all",
       3,
       1,
       1,
       0,
       {prcompdlg::kDescription, prcompdlg::kComponents, prcompdlg::kAdjustSample, prcompdlg::kLabels},
       ""},
      {"biplot, automatic scale",
       4,
       0,
       2,
       0,
       {prcompdlg::kDescription, prcompdlg::kComponents, prcompdlg::kAdjustSample, prcompdlg::kLabels,
        prcompdlg::kOutlierProb, prcompdlg::kAxisScale},
       "x"},
      {"biplot, user scale",
       4,
       2,
       2,
       1,
       {prcompdlg::kDescription, prcompdlg::kComponents, prcompdlg::kAdjustSample, prcompdlg::kLabels,
        prcompdlg::kAxisScale},
       "="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    PrCompTran spec(3, 0, "", {}, "@all");
    spec.display = c.display;
    spec.plotOptions.labelMode = c.labelMode;
    spec.plotOptions.scalingMode = c.scalingMode;
    spec.plotOptions.axisScaleMode = c.axisMode;
    Board board = mainPage();
    // Start from the opposite of every probe so that each one is set.
    for (const int32_t id : probed) board.controls.at(id).shown = !c.shown.contains(id);
    PrCompDisplayControls controls(board, spec);
    controls.exchange(false);
    controls.fillDisplayList();
    controls.displayChanged();
    for (const int32_t id : probed) EXPECT_EQ(board.controls.at(id).shown, c.shown.contains(id)) << id;
    // The sign before the axis scale text depends on the mode: "x" for the automatic scale, "="
    // for one the user gives.
    if (c.display == 4) {
      EXPECT_EQ(board.controls.at(prcompdlg::kAxisSign).caption, c.axisSign);
    }
  }
}

// First the lists for a method without scores, then the scaling handler of the eigenvalue dialog.
// The handler has to update the record and the visible controls together, both when the user
// weight is chosen and when it is given up.
TEST(PrCompDisplayRules, ListsCombosAndTheDisplayAMethodAllows) {
  // Kendall's tau has no scores: a biplot chosen before falls back to the table.
  PrCompTran spec(3, 0, "", {}, "@all");
  spec.display = 4;
  spec.method = 4;
  Board board = mainPage();
  PrCompDisplayControls controls(board, spec);
  // Filling the list also corrects the record: display 4 is no longer offered, so it becomes 0.
  // Otherwise the record would ask for a display that the list can't show.
  controls.fillDisplayList();
  EXPECT_EQ(spec.display, 0);
  EXPECT_EQ(board.controls.at(prcompdlg::kDisplay).entries,
            (std::vector<std::string>{"Table", "Eigenvalues plots", "Variable loadings plots"}));
  EXPECT_EQ(board.controls.at(prcompdlg::kMultiple).entries,
            (std::vector<std::string>{"First vs. All", "XY pairs", "Lower triangular matrix"}));
  EXPECT_EQ(board.controls.at(prcompdlg::kScaling).entries.size(), 4u);
  // The record's default scaling picks this entry, without a choice by the user.
  EXPECT_EQ(board.picked(prcompdlg::kScaling), "Normalize loadings");
  EXPECT_EQ(board.controls.at(prcompdlg::kAxisScale).entries,
            (std::vector<std::string>{"Automatic", "User-specified"}));

  // The user's scaling through the dialog's handler.
  PrCompTran eigen(3, 4, "", {}, "@all");
  eigen.display = 2;
  Board window = mainPage();
  EigenDecompDlg dialog(window, eigen);
  dialog.initialise();
  // The eigenvalue dialog offers three displays as well, so no score plots can be chosen from it.
  EXPECT_EQ(window.controls.at(prcompdlg::kDisplay).entries.size(), 3u);
  EXPECT_FALSE(window.controls.at(prcompdlg::kUserWeight).shown);
  // Picking changes the board alone. The record follows when selectionChanged is called, as it
  // would be on a user's click.
  ASSERT_TRUE(window.pick(prcompdlg::kScaling, "User loading weight"));
  // Typed before the handler runs, to show that it reads the edit as well as the list.
  window.controls.at(prcompdlg::kUserWeight).text = "0.25";
  dialog.selectionChanged(prcompdlg::kScaling);
  EXPECT_EQ(eigen.plotOptions.scalingMode, 3);
  EXPECT_EQ(eigen.plotOptions.userWeightText.view(), "0.25");
  EXPECT_TRUE(window.controls.at(prcompdlg::kUserWeight).shown);
  EXPECT_TRUE(window.controls.at(prcompdlg::kAdjustSample).shown);
  ASSERT_TRUE(window.pick(prcompdlg::kScaling, "Normalize loadings"));
  // Going back must hide the weight and the sample adjustment again, not just show them once.
  dialog.selectionChanged(prcompdlg::kScaling);
  EXPECT_FALSE(window.controls.at(prcompdlg::kUserWeight).shown);
  EXPECT_FALSE(window.controls.at(prcompdlg::kAdjustSample).shown);
}

// Three pages in turn: the covariance page for a matrix, the same page for a group, and the output
// page. For a matrix, the captions speak of vectors or matrices and no sample can be given.
TEST(PrCompSheetRules, TheCovarianceAndOutputPagesOfAMatrix) {
  PrCompTran spec(3, 3, "", {}, "@all");
  Board page{covardlg::kType,      covardlg::kMethod, covardlg::kSampleLabel, covardlg::kSample,
             covardlg::kConditionLabel, covardlg::kCondition, covardlg::kWeighting, covardlg::kWeightLabel,
             covardlg::kWeight,    covardlg::kDfCorrect};
  PRCompCovPage cov(page, spec);
  cov.exchange(false);
  cov.onSetActive();
  EXPECT_EQ(page.controls.at(covardlg::kConditionLabel).caption, "Vector or matrix for conditionin&g (optional):");
  EXPECT_EQ(page.controls.at(covardlg::kWeightLabel).caption, "&Weight vector:");
  EXPECT_FALSE(page.controls.at(covardlg::kSample).shown);
  // The type's rule shows the data controls; the sample stays hidden.
  ASSERT_TRUE(page.pick(covardlg::kType, "Covariance"));
  // Covariance is stored as type 1. The sample is checked again after this call because the type
  // rule shows controls that the page opened without, and could bring the sample back with them.
  cov.typeSelected();
  EXPECT_EQ(spec.type, 1);
  EXPECT_TRUE(page.controls.at(covardlg::kMethod).shown);
  EXPECT_FALSE(page.controls.at(covardlg::kSample).shown);
  EXPECT_FALSE(page.controls.at(covardlg::kSampleLabel).shown);

  PrCompTran group(3, 1, "", {}, "@all");
  // Holds four of the page's controls, so the rules here also run with the others absent.
  Board groupPage{covardlg::kType, covardlg::kMethod, covardlg::kSampleLabel, covardlg::kSample};
  PRCompCovPage groupCov(groupPage, group);
  groupCov.exchange(false);
  groupCov.onSetActive();
  EXPECT_TRUE(groupPage.controls.at(covardlg::kSample).shown);

  Board output{prcompdlg::kScaling,     prcompdlg::kUserWeight,   prcompdlg::kAdjustSample,
               prcompdlg::kEigenvalues, prcompdlg::kEigenvectors, prcompdlg::kOutputNames,
               prcompdlg::kScoresName,  prcompdlg::kLoadingsName};
  // Set before the controls are built, so the weight and the sample adjustment must already be
  // visible when the page opens.
  spec.plotOptions.scalingMode = 3;
  PrCompOutputControls out(output, spec);
  out.exchange(false);
  out.initialise();
  EXPECT_TRUE(output.controls.at(prcompdlg::kUserWeight).shown);
  EXPECT_TRUE(output.controls.at(prcompdlg::kAdjustSample).shown);
  ASSERT_TRUE(output.pick(prcompdlg::kScaling, "Normalize loadings"));
  // Edits made just before a change of scaling must not be lost: the handler reads the page back,
  // so both texts reach the record.
  output.controls.at(prcompdlg::kScoresName).text = "sc";
  output.controls.at(prcompdlg::kOutputNames).text = "2";
  out.selectionChanged(prcompdlg::kScaling);
  EXPECT_FALSE(output.controls.at(prcompdlg::kUserWeight).shown);
  EXPECT_FALSE(output.controls.at(prcompdlg::kAdjustSample).shown);
  EXPECT_EQ(spec.scoresName, "sc");
  EXPECT_EQ(spec.outputNames.view(), "2");
}

// Runs the eigenvalue view through its registered entry on a small symmetric matrix, with a
// scripted user answering the dialog.
class EigenViewDialog : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerPrincipalComponentsEntries();
  }

  // [[2, 1], [1, 2]]: eigenvalues 3 and 1.
  static TriangularMatrix& twoByTwo() {
    // One triangle is enough, as the element at (0, 1) stands for (1, 0) too. The trace 4 and the
    // determinant 3 give the eigenvalues 3 and 1.
    auto m = std::make_unique<TriangularMatrix>(2);
    *m->elementAddress(0, 0) = 2;
    *m->elementAddress(0, 1) = 1;
    *m->elementAddress(1, 1) = 2;
    EXPECT_TRUE(m->rename(vstring("S"), true, true));
    // Handed out by reference after the unique_ptr lets go, so the tests must not delete it.
    return *m.release();
  }

  // The words are moved into a member because the call refers to them and doesn't own them. The
  // caller takes over the returned view.
  viewObject* eigen(TriangularMatrix& s, std::vector<vstring> options) {
    options_ = std::move(options);
    ViewEntryCall call;
    call.object = &s;
    call.options = options_;
    call.arguments = &arguments_;
    return runViewEntry(ViewEntry::kEigenDecomposition, call);
  }

  testing::TestPage page_{"u 1 5"};
  std::vector<vstring> options_;
  vstring arguments_;
};

// Two answers are queued for two calls. OK must run the decomposition with what the user typed,
// and Cancel must return nothing without raising an error.
TEST_F(EigenViewDialog, PromptAsksAndTheAnswerIsUsed) {
  TriangularMatrix& s = twoByTwo();
  testing::ScopedScriptedUi user;
  ui::DialogValues answer;
  // Names an object for the eigenvalues and leaves the rest of the dialog as it opened.
  answer.setText(prcompdlg::kEigenvalues, "ev");
  user->expectDialog(prcompdlg::kEigenTemplate, ui::kAnswerOk, answer);
  user->expectDialog(prcompdlg::kEigenTemplate, ui::kAnswerCancel);

  std::unique_ptr<viewObject> view(eigen(s, {vstring("prompt"), vstring("out=graph")}));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_NE(view, nullptr);
  ASSERT_EQ(user->dialogRequests().size(), 1u);
  // The dialog opens on the command's own options.
  EXPECT_EQ(user->dialogRequests()[0].values.number(prcompdlg::kDisplay), 1);
  // The vector on the page proves that the answer was used, since the command's own words never
  // named it.
  auto* values = dynamic_cast<Vector*>(activePage()->findObject(vstring("EV"), typecode::kVector, false));
  ASSERT_NE(values, nullptr);
  // The larger eigenvalue comes first.
  EXPECT_NEAR(*values->elementAddress(0, 0), 3.0, 1e-12);
  EXPECT_NEAR(*values->elementAddress(0, 1), 1.0, 1e-12);

  // The second answer is Cancel. The null view comes with error code 0, so the caller can tell it
  // from a failure.
  EXPECT_EQ(eigen(s, {vstring("prompt")}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

}  // namespace
}  // namespace tamrix
