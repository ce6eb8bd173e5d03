// The residual dialogs of VARs and Systems offscreen, answered by script:
// the cross-correlogram's lags and layout (and a System's residual kind)
// come back under the engine's value ids, which are not the buttons', and
// the normality test answers one factorization flag.
#include <gtest/gtest.h>

#include <string>

#include "estimation/var/ui/var_residual_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

using mresdlg::kByVariable;
using mresdlg::kCorrelogramTemplate;
using mresdlg::kFactorCovariance;
using mresdlg::kKindValue;
using mresdlg::kLagsValue;
using mresdlg::kLayoutValue;
using mresdlg::kNormalityTemplate;
using mresdlg::kSystemCorrelogramTemplate;

TEST(MultivariateResidualDialogs, CorrelogramsAnswerLagsLayoutAndKind) {
  installMultivariateResidualDialogs();
  // Both dialogs share the lags and the layout; the System's dialog adds the residual kind, so
  // that value is set, answered and checked only there.
  for (const bool system : {false, true}) {
    SCOPED_TRACE(system);
    ui::DialogRequest request;
    request.templateName = system ? kSystemCorrelogramTemplate : kCorrelogramTemplate;
    request.values.setText(kLagsValue, "12");
    // The request opens on layout 2, and on kind 4 for a System. Both differ from the answers
    // expected, so a value passed through unchanged would not go unnoticed.
    request.values.setNumber(kLayoutValue, 2);
    if (system) request.values.setNumber(kKindValue, 4);
    std::string lagsShown;
    gui::ScriptedDialogs script;
    // The entries are keyed by control ids, while the request and the answer use the engine's
    // value ids. Ticking the by-variable button must come back as layout 1, and the square-root
    // covariance button as kind 1.
    std::vector<std::pair<int32_t, std::string>> fields = {{mresdlg::kLags, "6"}, {kByVariable, "1"}};
    if (system) fields.emplace_back(mresdlg::kSqrtCovariance, "1");
    script.expect({request.templateName, fields, ui::kAnswerOk,
                   [&](gui::ModalWindow& d) { lagsShown = d.itemText(mresdlg::kLags); }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_TRUE(answer.confirmed());
    // The script fills in its entries before it calls the callback, which therefore sees "6" and
    // not the 12 that the request carried.
    EXPECT_EQ(lagsShown, "6");
    EXPECT_EQ(answer.values.text(kLagsValue), "6");
    EXPECT_EQ(answer.values.number(kLayoutValue), 1);
    if (system) {
      EXPECT_EQ(answer.values.number(kKindValue), 1);
    }
  }
}

TEST(MultivariateResidualDialogs, TheNormalityTestAnswersOneFactorization) {
  installMultivariateResidualDialogs();
  ui::DialogRequest request;
  request.templateName = kNormalityTemplate;
  // Four flags, under ids 1 to 4, stand for one choice; the request opens with the first one set.
  for (int32_t i = 1; i <= 4; ++i) request.values.setNumber(i, i == 1 ? 1 : 0);
  gui::ScriptedDialogs script;
  script.expect({kNormalityTemplate, {{kFactorCovariance, "1"}}, ui::kAnswerOk});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  // Picking the third factorization must also clear the first, so all four flags are checked: 0,
  // 0, 1, 0.
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(answer.values.number(i), i == 3 ? 1 : 0) << i;
}

}  // namespace
}  // namespace tamrix
