// The make-residuals dialog in its window, offscreen and answered by script:
// the mask disables the kinds the method cannot make, and the kind and name
// come back as chosen (the name cut to 25 characters).

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "estimation/equation/makeresid_dialog.h"
#include "estimation/ui/makeresid_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using makeresiddlg::kDisableMask;
using makeresiddlg::kGeneralized;
using makeresiddlg::kName;
using makeresiddlg::kOrdinary;
using makeresiddlg::kStandardized;

using testing::enabled;

TEST(MakeResidDialog, TheMaskDisablesKindsAndTheChoiceComesBack) {
  installMakeResidDialog();
  ui::DialogRequest request;
  request.templateName = makeresiddlg::kTemplate;
  request.values.setNumber(makeresiddlg::kKindGroup, 0);
  request.values.setText(kName, "RESID01");
  request.values.setNumber(kDisableMask, 4);
  bool ordinary = false, standardized = false, generalized = true;
  ScriptedDialogs script;
  script.expect({makeresiddlg::kTemplate,
                 {{kStandardized, "1"}, {kName, "a_name_longer_than_twenty_five_chars"}},
                 ui::kAnswerOk,
                 [&](ModalWindow& d) {
                   ordinary = enabled(d, kOrdinary);
                   standardized = enabled(d, kStandardized);
                   generalized = enabled(d, kGeneralized);
                 }});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_TRUE(ordinary && standardized);
  EXPECT_FALSE(generalized) << "bit 2 disables Generalized";
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(makeresiddlg::kKindGroup), 1);
  EXPECT_EQ(answer.values.text(kName), "a_name_longer_than_twenty");
}

}  // namespace
}  // namespace tamrix
