// The System's residual dialogs in their windows, offscreen and answered by
// script: the make-residuals kind and base name come back as chosen; the lag
// dialog without standardised residuals on offer disables them and always
// answers ordinary, with them it returns the kind chosen.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "estimation/system/sys_resid_dialogs.h"
#include "estimation/system/ui/sys_resid_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using sysresiddlg::kCholesky;
using sysresiddlg::kLagTemplate;
using sysresiddlg::kMakeTemplate;
using sysresiddlg::kStandardizedAllowed;

using testing::enabled;

TEST(SystemResidualDialogs, MakeResidualsGivesTheKindAndName) {
  installSystemResidualDialogs();
  ui::DialogRequest request;
  request.templateName = kMakeTemplate;
  request.values.setNumber(sysresiddlg::kKindGroup, 0);
  request.values.setText(sysresiddlg::kBaseName, "RESID");
  ScriptedDialogs script;
  script.expect({kMakeTemplate,
                 {{sysresiddlg::kSqrtCovariance, "1"}, {sysresiddlg::kBaseName, "u_"}},
                 ui::kAnswerOk,
                 nullptr});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(sysresiddlg::kKindGroup), 3);
  EXPECT_EQ(answer.values.text(sysresiddlg::kBaseName), "u_");
}

TEST(SystemResidualDialogs, TheLagDialogOffersStandardisedResidualsOnlyWhenAllowed) {
  installSystemResidualDialogs();
  for (const int32_t allowed : {0, 1}) {
    SCOPED_TRACE(allowed);
    ui::DialogRequest request;
    request.templateName = kLagTemplate;
    request.values.setNumber(sysresiddlg::kKindGroup, 1);
    request.values.setNumber(kStandardizedAllowed, allowed);
    request.values.setText(sysresiddlg::kLags, "12");
    bool cholesky = !allowed;
    ScriptedDialogs script;
    script.expect({kLagTemplate, {{sysresiddlg::kLags, "4"}}, ui::kAnswerOk, [&](ModalWindow& d) {
                     cholesky = enabled(d, kCholesky);
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(cholesky, allowed != 0);
    EXPECT_EQ(answer.values.number(sysresiddlg::kKindGroup), allowed != 0 ? 1 : 0);
    EXPECT_EQ(answer.values.text(sysresiddlg::kLags), "4");
  }
}

}  // namespace
}  // namespace tamrix
