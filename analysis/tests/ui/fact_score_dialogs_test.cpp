// The factor object's loadings-graph dialog in its window, offscreen and
// answered by script: the unrotated check box only with a rotation, the
// pairing combo, and the answer read back into a record.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QWidget>

#include "analysis/factor/eigen_display_options.h"
#include "analysis/factor/fact_score_dialogs.h"
#include "analysis/factor/factor_object.h"
#include "analysis/factor/score_options.h"
#include "analysis/factor/ui/fact_display_dialogs.h"
#include "analysis/factor/ui/fact_score_dialogs.h"
#include "analysis/pca/pca_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {


ui::DialogRequest loadingsRequest(int32_t flags) {
  const ScoreOptions options(3, flags, "", "X1 X2 X3 X4", "@all", {}, 3);
  ui::DialogRequest r;
  r.templateName = factscore::kLoadingsTemplate;
  writeScoreDialogValues(options, r.values);
  return r;
}

TEST(FactScoreDialogWindows, LoadingsGraphDialog) {
  installFactScoreDialogs();
  gui::ScriptedDialogs script;
  bool unrotatedShown = true;
  int32_t pairings = 0;
  QString list;
  script.expect({factscore::kLoadingsTemplate,
                 {{prcompdlg::kMultiple, "Lower triangular matrix"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) {
                   unrotatedShown = w.item(factscore::kUnrotated)->isVisibleTo(&w);
                   pairings = qobject_cast<QComboBox*>(w.item(prcompdlg::kMultiple))->count();
                   list = QString::fromStdString(w.itemText(prcompdlg::kComponents));
                   w.fillItem(prcompdlg::kComponents, "3 1");
                 }});
  const ui::DialogAnswer plain = gui::runRequestDialog(loadingsRequest(0), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(plain.button, ui::kAnswerOk);
  EXPECT_FALSE(unrotatedShown);
  EXPECT_EQ(pairings, 3);
  EXPECT_EQ(list, "1 2 3");
  ScoreOptions back(3, 0, "", "", "@all", {}, 3);
  readScoreDialogValues(back, plain.values);
  EXPECT_EQ(back.graphOptions.componentList, "3 1");
  EXPECT_EQ(back.graphOptions.multipleGraphMode(), 9);

  // With a rotation the check box shows and its answer comes back.
  script.expect({factscore::kLoadingsTemplate, {{factscore::kUnrotated, "1"}}, ui::kAnswerOk,
                 [&](gui::ModalWindow& w) { unrotatedShown = w.item(factscore::kUnrotated)->isVisibleTo(&w); }});
  const ui::DialogAnswer rotated = gui::runRequestDialog(loadingsRequest(1), nullptr);
  ASSERT_EQ(rotated.button, ui::kAnswerOk);
  EXPECT_TRUE(unrotatedShown);
  ScoreOptions withRotation(3, 1, "", "", "@all", {}, 3);
  readScoreDialogValues(withRotation, rotated.values);
  EXPECT_FALSE(withRotation.usesRotated());
}

ui::DialogRequest scoreRequest(const char* name, int32_t factors, int32_t flags, int32_t output) {
  const ScoreOptions options(factors, flags, "", "X1 X2 X3 X4", "@all", {}, output);
  ui::DialogRequest r;
  r.templateName = name;
  writeScoreDialogValues(options, r.values);
  return r;
}

using testing::shown;

// A one-factor model offers the table and the spreadsheet only; a line
// graph asks for one index and hides the pairing; coarse structure hides
// the unrotated check box and disables the method.
TEST(FactScoreDialogWindows, ScoreDialogFollowsOutputAndType) {
  installFactScoreDialogs();
  namespace c = factscore;
  gui::ScriptedDialogs script;
  int32_t outputs = 0;
  script.expect({c::kScoreTemplate, {}, ui::kAnswerOk, [&](gui::ModalWindow& w) {
                   outputs = qobject_cast<QListWidget*>(w.item(c::kOutput))->count();
                 }});
  ASSERT_EQ(gui::runRequestDialog(scoreRequest(c::kScoreTemplate, 1, 0, 0), nullptr).button, ui::kAnswerOk);
  EXPECT_EQ(outputs, 2);

  QString prompt, description;
  bool pairingShown = true, unrotatedShown = true, methodEnabled = true, labelsShown = false;
  script.expect({c::kScoreTemplate,
                 {{c::kOutput, "Line graph"}, {prcompdlg::kComponents, "2"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) {
                   prompt = w.item(prcompdlg::kComponentsLabel)->property("text").toString();
                   description = w.item(c::kDescription)->property("text").toString();
                   pairingShown = shown(w, prcompdlg::kMultiple) || shown(w, prcompdlg::kCentre);
                   qobject_cast<QComboBox*>(w.item(c::kType))->setCurrentIndex(3);
                   unrotatedShown = shown(w, c::kUnrotated);
                   methodEnabled = w.item(c::kMethod)->isEnabled();
                   qobject_cast<QListWidget*>(w.item(c::kOutput))->setCurrentRow(4);
                   labelsShown = shown(w, prcompdlg::kLabels) && shown(w, prcompdlg::kAxisScale);
                   qobject_cast<QListWidget*>(w.item(c::kOutput))->setCurrentRow(2);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(scoreRequest(c::kScoreTemplate, 3, 3, 0), nullptr);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(prompt, "&Enter list and/or vector of one or more factor indices:");
  EXPECT_EQ(description, "Line graphs of observation scores.");
  EXPECT_FALSE(pairingShown);
  EXPECT_FALSE(unrotatedShown);
  EXPECT_FALSE(methodEnabled);
  EXPECT_TRUE(labelsShown);
  ScoreOptions back(3, 3, "", "", "@all", {}, 0);
  readScoreDialogValues(back, answer.values);
  EXPECT_EQ(back.output, 2);
  EXPECT_EQ(back.coefficientType, 3);
  EXPECT_EQ(back.graphOptions.componentList, "2");
  EXPECT_EQ(back.observablesText, "X1 X2 X3 X4");
}

// With the moments choice, "Estimation" disables the d.f. check box;
// without it the fixed text shows. The names and suffix come back.
TEST(FactScoreDialogWindows, SaveDialogMomentsAndNames) {
  installFactScoreDialogs();
  namespace c = factscore;
  gui::ScriptedDialogs script;
  bool dfEnabled = true, comboShown = false, fixedShown = true;
  script.expect({c::kSaveTemplate, {{c::kNames, "sc1 sc2"}, {c::kAppend, "_x"}}, ui::kAnswerOk,
                 [&](gui::ModalWindow& w) {
                   dfEnabled = w.item(c::kDfCorrected)->isEnabled();
                   comboShown = shown(w, c::kMoments);
                   fixedShown = shown(w, c::kMomentsFixed);
                 }});
  const ui::DialogAnswer answer =
      gui::runRequestDialog(scoreRequest(c::kSaveTemplate, 2, 4, kScoreSaveOutput), nullptr);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_FALSE(dfEnabled);
  EXPECT_TRUE(comboShown);
  EXPECT_FALSE(fixedShown);
  ScoreOptions back(2, 4, "", "", "@all", {}, kScoreSaveOutput);
  readScoreDialogValues(back, answer.values);
  EXPECT_EQ(back.factorListText, "sc1 sc2");
  EXPECT_EQ(back.appendText, "_x");
  EXPECT_EQ(back.output, kScoreSaveOutput);

  script.expect({c::kSaveTemplate, {}, ui::kAnswerOk, [&](gui::ModalWindow& w) {
                   fixedShown = shown(w, c::kMomentsFixed);
                   comboShown = shown(w, c::kMoments);
                   dfEnabled = w.item(c::kDfCorrected)->isEnabled();
                 }});
  ASSERT_EQ(gui::runRequestDialog(scoreRequest(c::kSaveTemplate, 2, 0, kScoreSaveOutput), nullptr).button,
            ui::kAnswerOk);
  EXPECT_TRUE(fixedShown);
  EXPECT_FALSE(comboShown);
  EXPECT_TRUE(dfEnabled);
}

// The format shows the graph or the table check boxes under its heading;
// the names dialog carries its text both ways.
TEST(FactScoreDialogWindows, EigenvalueDisplayAndNames) {
  installFactDisplayDialogs();
  namespace e = facteigen;
  gui::ScriptedDialogs script;
  bool screeShown = false, vectorsShown = true;
  QString heading;
  script.expect({kFactEigenDisplayTemplate, {{e::kFormat, "Graph"}, {e::kDifferences, "1"}}, ui::kAnswerOk,
                 [&](gui::ModalWindow& w) {
                   screeShown = shown(w, e::kScree);
                   vectorsShown = shown(w, e::kVectors);
                   heading = w.item(e::kGraphsLabel)->property("text").toString();
                 }});
  ui::DialogRequest request;
  request.templateName = kFactEigenDisplayTemplate;
  request.values.setNumber(e::kSource, 3);
  request.values.setNumber(e::kFormat, 0);
  request.values.setNumber(e::kScree, 1);
  request.values.setNumber(e::kDifferences, 0);
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_TRUE(screeShown);
  EXPECT_FALSE(vectorsShown);
  EXPECT_EQ(heading, "Display graphs of:");
  EXPECT_EQ(answer.values.number(e::kFormat), 1);
  EXPECT_EQ(answer.values.number(e::kSource), 3);
  EXPECT_EQ(answer.values.number(e::kDifferences), 1);

  script.expect({kFactNamesTemplate, {{kFactorNamesControl, "size shape"}}, ui::kAnswerOk});
  ui::DialogRequest names;
  names.templateName = kFactNamesTemplate;
  names.values.setText(kFactorNamesControl, "F1 F2");
  const ui::DialogAnswer named = gui::runRequestDialog(names, nullptr);
  ASSERT_EQ(named.button, ui::kAnswerOk);
  EXPECT_EQ(named.values.text(kFactorNamesControl), "size shape");
}

}  // namespace
}  // namespace tamrix
