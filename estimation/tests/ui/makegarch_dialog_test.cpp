// The make-GARCH-variance dialog in its window, offscreen and answered by
// script: the permanent component's name is enabled for a component model
// only, and the names come back cut to 25 characters.

#include <gtest/gtest.h>

#include <QWidget>

#include "estimation/arch/makegarch_dialog.h"
#include "estimation/arch/ui/makegarch_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using makegarchdlg::kComponentFlag;
using makegarchdlg::kPermanentLabel;
using makegarchdlg::kPermanentName;
using makegarchdlg::kVarianceName;

using testing::enabled;

// Runs the dialog once for each value of the component flag, which travels among the request
// values and decides whether the permanent name can be edited.
TEST(MakeGarchDialog, PermanentNameOnlyForTheComponentModel) {
  installMakeGarchDialog();
  for (const int32_t component : {0, 1}) {
    ui::DialogRequest request;
    request.templateName = makegarchdlg::kTemplate;
    request.values.setText(kVarianceName, "GARCH01");
    request.values.setText(kPermanentName, "");
    request.values.setNumber(kComponentFlag, component);
    // Starts opposite to the expected state: true for component 0, where the controls must be
    // disabled, and false for component 1. A callback that is not called then fails the test.
    bool edit = !component;
    bool label = !component;
    ScriptedDialogs script;
    // The variance name typed has 30 characters and comes back as its first 25, ending in
    // "longer_th". The permanent name is entered in both rounds, even when its edit is disabled.
    script.expect({makegarchdlg::kTemplate,
                   {{kVarianceName, "a_variance_name_longer_than_25"}, {kPermanentName, "PERM"}},
                   ui::kAnswerOk,
                   [&](ModalWindow& d) {
                     edit = enabled(d, kPermanentName);
                     label = enabled(d, kPermanentLabel);
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(edit, component != 0);
    EXPECT_EQ(label, component != 0);
    EXPECT_EQ(answer.button, ui::kAnswerOk);
    EXPECT_EQ(answer.values.text(kVarianceName), "a_variance_name_longer_th");
  }
}

}  // namespace
}  // namespace tamrix
