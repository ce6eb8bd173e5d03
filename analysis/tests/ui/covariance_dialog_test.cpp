// The covariance analysis dialog and the covariance data page in their
// windows, offscreen: the user's picks and ticks go through the widgets'
// own signals, and the dialog answers with the edited specification.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "analysis/covariance/covariance_dialogs.h"
#include "analysis/covariance/ui/covariance_dialog.h"
#include "analysis/factor/ui/factor_spec_sheet.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"
#include "stats/covariance/covar_spec.h"

namespace tamrix {
namespace {


// Checks the covariance forms in two ways. Two tests make a round trip: a specification is written
// into the request's values, the script edits the controls, and the answer is read into a second
// specification that starts with an empty sample. The other test works on the data page itself,
// which changes the caller's specification as soon as a type is picked. Probes run with the
// script's picks already made, and the number of entries can be asked only of a combo box.
int32_t entries(const QWidget* w) { return qobject_cast<const QComboBox*>(w)->count(); }
// Reads the caption through Qt's text property, so one helper serves the different kinds of
// control; a widget without that property gives an empty string.
std::string text(const QWidget* w) { return ui::qt::fromQString(w->property("text").toString()); }

TEST(CovarianceDialogWindow, KendallWithTwoStatisticsAnswersATable) {
  installCovarianceDialogs();
  CovarMultiSpecTran spec("", {}, "1 12");
  ui::DialogRequest request;
  request.templateName = covardlg::kGroupTemplate;
  writeCovarMultiDialogValues(spec, request.values);

  gui::ScriptedDialogs script;
  // The starting values are the opposite of those expected, so the checks below depend on the
  // probe having run.
  bool sscpShown = true, concDiscShown = false, dfEnabled = true;
  int32_t weightings = 0, layouts = 0;
  std::string tauB, probability;
  script.expect(
      {covardlg::kGroupTemplate,
       {{covardlg::kMethod, "Kendall's tau"}, {covardlg::kCorrelation, "1"}, {covardlg::kOutBase, "kt"}},
       ui::kAnswerOk,
       [&](gui::ModalWindow& w) {
         sscpShown = w.item(covardlg::kSscp)->isVisibleTo(&w);
         concDiscShown = w.item(covardlg::kConcDisc)->isVisibleTo(&w);
         dfEnabled = w.item(covardlg::kDfCorrect)->isEnabled();
         weightings = entries(w.item(covardlg::kWeighting));
         layouts = entries(w.item(covardlg::kLayout));
         tauB = text(w.item(covardlg::kCovariance));
         probability = text(w.item(covardlg::kProbability));
       }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(answer.button, ui::kAnswerOk);

  EXPECT_FALSE(sscpShown);
  EXPECT_TRUE(concDiscShown);
  EXPECT_FALSE(dfEnabled);
  EXPECT_EQ(weightings, 2);
  EXPECT_EQ(layouts, 3);  // two statistics: no spreadsheet
  EXPECT_EQ(tauB, "Kendall's tau-&b");
  EXPECT_EQ(probability, "&Probability | S | = 0");

  // The sample starts empty here, so the 1 12 found below must have come through the dialog's
  // values.
  CovarMultiSpecTran back("", {}, "");
  readCovarMultiDialogValues(back, answer.values);
  // The script picks the method by its text, and it comes back as the number 3.
  EXPECT_EQ(back.method, 3);
  EXPECT_TRUE(back.wantCov);  // ticked on opening with no statistics
  EXPECT_TRUE(back.wantCorr);
  EXPECT_EQ(back.layout, 0);
  EXPECT_EQ(back.outBase, "kt");
  EXPECT_EQ(back.sample, "1 12");
  // 0xC00 is 0x400 and 0x800 together: two bits, for the two statistics wanted.
  EXPECT_EQ(back.statisticFlags(), 0xC00u);
}

TEST(CovarianceDialogWindow, TheDataPageShowsTheUserMatrixControlsForItsType) {
  installCovarianceDialogs();
  CovarSpecTran spec("", {}, 1, "cov", true, "@all");
  // The type is set before the page is built, so the first checks see the opening state and not
  // the effect of a pick.
  spec.type = 2;
  // The page works on this very specification, as the check of spec.type after the pick shows, so
  // the specification has to outlive the page.
  CovarCompPageWindow page("STAT_PRCOMP_COVAR", spec);
  page.show();
  EXPECT_TRUE(page.item(covardlg::kUserMatrix)->isVisibleTo(&page));
  EXPECT_FALSE(page.item(covardlg::kMethod)->isVisibleTo(&page));
  auto* type = qobject_cast<QComboBox*>(page.item(covardlg::kType));
  ASSERT_EQ(type->count(), 3);
  EXPECT_EQ(type->currentIndex(), 2);
  // Setting the index from code does not raise activated, which Qt keeps for the user's own picks.
  // The signal is therefore sent by hand, since the test acts as the user here.
  type->setCurrentIndex(0);
  Q_EMIT type->activated(0);
  EXPECT_EQ(spec.type, 0);
  EXPECT_TRUE(page.item(covardlg::kMethod)->isVisibleTo(&page));
  EXPECT_FALSE(page.item(covardlg::kUserMatrix)->isVisibleTo(&page));
}

TEST(CovarianceDialogWindow, TheFactorDataPageAnswersWithTheUserMatrix) {
  installFactorSpecSheet();
  CovarSpecTran spec("", {}, 3, "cov", false, "1 10");
  ui::DialogRequest request;
  request.templateName = "FACT_DATA";
  writeCovarSpecDialogValues(spec, request.values);
  gui::ScriptedDialogs script;
  // Starts as true, so the check that the method is hidden needs the probe to have run after the
  // type was picked.
  bool methodShown = true;
  script.expect(
      {"FACT_DATA",
       {{covardlg::kType, "User-matrix"}, {covardlg::kUserMatrix, "S"}, {covardlg::kObservations, "50"}},
       ui::kAnswerOk,
       [&](gui::ModalWindow& w) { methodShown = w.item(covardlg::kMethod)->isVisibleTo(&w); }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(methodShown);
  CovarSpecTran back("", {}, 3, "cov", false, "");
  readCovarSpecDialogValues(back, answer.values);
  // User-matrix was picked by its text and comes back as type 2, the same number the data page
  // test sets directly. The observations stay text, as typed.
  EXPECT_EQ(back.type, 2);
  EXPECT_EQ(back.userMatrix, "S");
  EXPECT_EQ(back.userObs, "50");
  EXPECT_EQ(back.sample, "1 10");
}

}  // namespace
}  // namespace tamrix
