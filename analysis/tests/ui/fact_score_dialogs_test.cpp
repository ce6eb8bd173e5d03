// The factor object's loadings-graph dialog in its window, offscreen and
// answered by script: the unrotated check box only with a rotation, the
// pairing combo, and the answer read back into a record.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "analysis/factor/fact_score_dialogs.h"
#include "analysis/factor/score_options.h"
#include "analysis/factor/ui/fact_score_dialogs.h"
#include "analysis/pca/pca_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"

namespace tamrix {
namespace {

namespace d = prcompdlg;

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
                 {{d::kMultiple, "Lower triangular matrix"}},
                 ui::kAnswerOk,
                 [&](gui::ModalWindow& w) {
                   unrotatedShown = w.item(factscore::kUnrotated)->isVisibleTo(&w);
                   pairings = qobject_cast<QComboBox*>(w.item(d::kMultiple))->count();
                   list = QString::fromStdString(w.itemText(d::kComponents));
                   w.fillItem(d::kComponents, "3 1");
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

}  // namespace
}  // namespace tamrix
