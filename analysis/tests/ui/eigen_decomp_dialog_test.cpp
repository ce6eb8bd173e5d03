// The eigen decomposition dialog in its window, offscreen and answered by
// script: the display list and the scaling combo through their own signals.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>

#include "analysis/pca/pca_dialogs.h"
#include "analysis/pca/ui/eigen_decomp_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "stats/pca/prcomp_tran.h"

namespace tamrix {
namespace {


// Takes a decomposition specification through the dialog and back: it is written into the request,
// the script picks the loadings plot with a user weight, and the answer is read into a second
// specification. The probe runs after the picks, so it sees the controls that belong to that
// display and that scaling. The entries are picked by their text, so renaming one in the dialog
// breaks the script.
TEST(EigenDecompDialogWindow, LoadingsWithAUserWeight) {
  installEigenDecompDialog();
  PrCompTran spec(3, 4, "", {}, "@all");
  ui::DialogRequest request;
  request.templateName = prcompdlg::kEigenTemplate;
  writePrCompDialogValues(spec, request.values);

  gui::ScriptedDialogs script;
  int32_t displays = 0;
  // Each flag starts opposite to its expected value, so the probe has to run for the test to pass.
  bool weightShown = false, screeShown = true, selectionShown = true;
  script.expect({prcompdlg::kEigenTemplate,
                 {{prcompdlg::kDisplay, "Variable loadings plots"},
                  {prcompdlg::kScaling, "User loading weight"},
                  {prcompdlg::kUserWeight, "0.3"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) {
                   displays = qobject_cast<QListWidget*>(w.item(prcompdlg::kDisplay))->count();
                   weightShown = w.item(prcompdlg::kUserWeight)->isVisibleTo(&w);
                   screeShown = w.item(prcompdlg::kScree)->isVisibleTo(&w);
                   selectionShown = w.item(prcompdlg::kMaxComponents)->isVisibleTo(&w);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(displays, 3);  // a symmetric matrix has no scores
  EXPECT_TRUE(weightShown);
  EXPECT_FALSE(screeShown);
  EXPECT_FALSE(selectionShown);

  PrCompTran back(3, 4, "", {}, "");
  readPrCompDialogValues(back, answer.values);
  // The picks made by text come back as numbers: display 2 and scaling mode 3.
  EXPECT_EQ(back.display, 2);
  EXPECT_EQ(back.plotOptions.scalingMode, 3);
  EXPECT_EQ(back.plotOptions.userWeightText.view(), "0.3");
  // The script types no number of components, and the edit for it is hidden under this display;
  // the count is still 3 after the round trip.
  EXPECT_EQ(back.maxComponentsText.view(), "3");
}

}  // namespace
}  // namespace tamrix
