// The BDS dialog in its window, offscreen and answered by script: the
// repetitions edit follows the bootstrap box, and the record comes back with
// the method radio's index and the edits.

#include <gtest/gtest.h>

#include <QWidget>

#include "analysis/independence/bds_view.h"
#include "analysis/independence/ui/bds_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/message_styles.h"

namespace tamrix {
namespace {

// Opens the BDS form twice through runRequestDialog while a script queued beforehand plays the
// user: Escape ends the first opening, and the second is filled in and accepted. The script's
// entries are used up in the order they were queued, so the expect calls must stand in the order
// of the runs. Both runs start from the record built here with the bootstrap box clear, so the
// repetitions edit can differ between them only through what the script does.
ui::DialogRequest bdsRequest(int32_t bootstrap) {
  ui::DialogRequest request;
  request.templateName = bdsdialog::kTemplate;
  request.values.setNumber(bdsdialog::kPairs, 0);
  request.values.setText(bdsdialog::kValue, ".7");
  request.values.setText(bdsdialog::kMaxDimension, "6");
  request.values.setText(bdsdialog::kRepetitions, "10000");
  request.values.setNumber(bdsdialog::kBootstrap, bootstrap);
  return request;
}

TEST(BdsDialogWindow, RepetitionsFollowTheBootstrapBox) {
  installBdsDialog();
  gui::ScriptedDialogs script;
  // Both flags start at the opposite of what is expected, so a probe that never runs fails the
  // test.
  bool enabledAtStart = true;
  bool enabledAfterTicking = false;
  script.expect({bdsdialog::kTemplate, {}, gui::kPressEscape, [&](gui::ModalWindow& d) {
                   enabledAtStart = d.item(bdsdialog::kRepetitions)->isEnabled();
                 }});
  script.expect(
      {bdsdialog::kTemplate,
       {{bdsdialog::kBootstrap, "1"},
        {bdsdialog::kStandardDeviations, "1"},
        {bdsdialog::kRepetitions, "500"},
        {bdsdialog::kValue, "1.5"}},
       ui::kAnswerOk,
       [&](gui::ModalWindow& d) { enabledAfterTicking = d.item(bdsdialog::kRepetitions)->isEnabled(); }});
  const ui::DialogAnswer cancelled = gui::runRequestDialog(bdsRequest(0), nullptr);
  EXPECT_EQ(cancelled.button, ui::kAnswerCancel);
  const ui::DialogAnswer answer = gui::runRequestDialog(bdsRequest(0), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_FALSE(enabledAtStart);
  EXPECT_TRUE(enabledAfterTicking);
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(bdsdialog::kBootstrap), 1);
  // The radios answer together under kPairs with the index of the chosen one, counted from 0: the
  // request opens at 0, and ticking kStandardDeviations brings back 2.
  EXPECT_EQ(answer.values.number(bdsdialog::kPairs), 2);  // the third radio: standard deviations
  EXPECT_EQ(answer.values.text(bdsdialog::kRepetitions), "500");
  EXPECT_EQ(answer.values.text(bdsdialog::kValue), "1.5");
}

}  // namespace
}  // namespace tamrix
