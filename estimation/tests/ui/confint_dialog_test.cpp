// The confidence level dialog in its window, offscreen and answered by
// script: the list and the pairs check come back as edited, the list as long
// as the shared dialog buffer allows.

#include <gtest/gtest.h>

#include <string>

#include "estimation/diagnostics/coefficient_diagnostics.h"
#include "estimation/ui/confint_dialog.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"

namespace tamrix {
namespace {

using confintdlg::kLevels;
using confintdlg::kPairs;
using gui::ScriptedDialogs;

TEST(ConfidenceIntervalDialog, TheListAndThePairsCheckComeBack) {
  installConfidenceIntervalDialog();
  ui::DialogRequest request;
  request.templateName = confintdlg::kTemplate;
  request.values.setText(kLevels, ".90 .95 .99");
  request.values.setNumber(kPairs, 1);
  std::string longList;
  while (longList.size() < 5000) longList += ".5 ";
  ScriptedDialogs script;
  script.expect({confintdlg::kTemplate, {{kPairs, "0"}, {kLevels, longList}}, ui::kAnswerOk, nullptr});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(kPairs), 0);
  EXPECT_EQ(answer.values.text(kLevels), longList);
}

}  // namespace
}  // namespace tamrix
