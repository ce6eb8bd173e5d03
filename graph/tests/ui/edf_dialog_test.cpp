// The EDF test's sheet in its window, offscreen and answered by script: the
// location edit is disabled for Weibull and gamma, and choosing another
// distribution closes the window as with OK so the engine reopens it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include "graph/distanalysis/edf_test_view.h"
#include "graph/distanalysis/ui/edf_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"

namespace tamrix {
namespace {

ui::DialogRequest edfRequest(int32_t index, int32_t code) {
  ui::DialogRequest request;
  request.templateName = edfdialog::kTemplates[code];
  request.values.setNumber(edfdialog::kDistribution, index);
  request.values.setText(edfdialog::kParameters[0], index == 9 ? "0" : "");
  return request;
}

TEST(EdfDialogWindow, LocationOfWeibullIsFixedAndAChangeClosesTheSheet) {
  installEdfDialog();
  gui::ScriptedDialogs script;
  bool locationEnabled = true;
  int32_t entries = 0;
  // Weibull (index 9, code 8): the location edit is disabled; choosing
  // Normal ends the window by itself, with OK.
  script.expect({edfdialog::kTemplates[8], {}, gui::kPressEscape, [&](gui::ModalWindow& d) {
                   locationEnabled = d.item(edfdialog::kParameters[0])->isEnabled();
                   auto* combo = qobject_cast<QComboBox*>(d.item(edfdialog::kDistribution));
                   entries = combo != nullptr ? combo->count() : 0;
                 }});
  script.expect({edfdialog::kTemplates[8], {{edfdialog::kDistribution, "Normal"}}, ui::kAnswerCancel});
  (void)gui::runRequestDialog(edfRequest(9, 8), nullptr);
  const ui::DialogAnswer answer = gui::runRequestDialog(edfRequest(9, 8), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(locationEnabled);
  EXPECT_EQ(entries, 10);
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(edfdialog::kDistribution, -1), 0);
}

}  // namespace
}  // namespace tamrix
