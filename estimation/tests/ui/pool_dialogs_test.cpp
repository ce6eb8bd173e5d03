// The pool's statistics dialogs in their windows, offscreen and answered by
// script: the radio groups and the list come back as chosen, the list cut
// to the edit limit.

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "estimation/pool/pool_dialogs.h"
#include "estimation/pool/ui/pool_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using pooldlg::kBalanced;
using pooldlg::kFirstStatistic;
using pooldlg::kListChars;
using pooldlg::kMakeStatsTemplate;
using pooldlg::kOmitCommon;
using pooldlg::kOmitPeriod;
using pooldlg::kOrganisationGroup;
using pooldlg::kPeriod;
using pooldlg::kSampleGroup;
using pooldlg::kSeriesMode;
using pooldlg::kStatsTemplate;
using pooldlg::kSysCommon;
using pooldlg::kSysCross;
using pooldlg::kSysCrossEffects;
using pooldlg::kSysCrossLabel;
using pooldlg::kSysDependent;
using pooldlg::kSysTransform;
using pooldlg::kTestOmitTemplate;
using pooldlg::kToSystemTemplate;

// The request goes in with organisation 0 and sample 1, and the script clicks kPeriod and
// kBalanced. The groups must then come back as 3 and 2. Both numbers differ from the seeded ones,
// so a group that merely echoed its starting value would fail here.
TEST(PoolDialogs, StatsDialogGivesBackListOrganisationAndSample) {
  installPoolDialogs();
  ui::DialogRequest request;
  request.templateName = kStatsTemplate;
  request.values.setText(pooldlg::kList, "x?");
  request.values.setNumber(kOrganisationGroup, 0);
  request.values.setNumber(kSampleGroup, 1);
  // The answers have to be queued before runRequestDialog, because that call does not return until
  // the dialog has been answered.
  ScriptedDialogs script;
  script.expect({kStatsTemplate,
                 {{kPeriod, "1"}, {kBalanced, "1"}, {pooldlg::kList, std::string(1100, 'y')}},
                 ui::kAnswerOk,
                 [](ModalWindow&) {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.number(kOrganisationGroup), 3);
  EXPECT_EQ(answer.values.number(kSampleGroup), 2);
  // The script typed 1100 characters, and exactly kListChars of them may come back. Too long a
  // list is shortened and the dialog still answers OK.
  EXPECT_EQ(answer.values.text(pooldlg::kList).size(), static_cast<size_t>(kListChars));
}

TEST(PoolDialogs, MakeStatsDialogGivesBackTheStatistics) {
  installPoolDialogs();
  ui::DialogRequest request;
  request.templateName = kMakeStatsTemplate;
  request.values.setText(pooldlg::kList, "x?");
  request.values.setNumber(kSampleGroup, 1);
  // Ten controls with consecutive numbers from kFirstStatistic are seeded, and the one at offset 1
  // starts switched on. The script then turns offset 8 on and offset 1 off, so a change in either
  // direction has to reach the answer.
  for (int32_t k = 0; k < 10; ++k) request.values.setNumber(kFirstStatistic + k, k == 1 ? 1 : 0);
  ScriptedDialogs script;
  script.expect({kMakeStatsTemplate, {{kFirstStatistic + 8, "1"}, {kFirstStatistic + 1, "0"}}, ui::kAnswerOk,
                 [](ModalWindow&) {}});
  const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.values.number(kFirstStatistic + 8), 1);
  EXPECT_EQ(answer.values.number(kFirstStatistic + 1), 0);
  // The script leaves the list alone, so the seeded text must come back unchanged.
  EXPECT_EQ(answer.values.text(pooldlg::kList), "x?");
}

TEST(PoolDialogs, MakeSystemShowsTheControlsOfItsMode) {
  installPoolDialogs();
  // Each mode gets a fresh request, script and set of observed values, so nothing seen in mode 0
  // can satisfy the checks of mode 1.
  for (const int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ui::DialogRequest request;
    request.templateName = kToSystemTemplate;
    request.values.setNumber(kSeriesMode, mode);
    request.values.setText(kSysDependent, "Y?");
    request.values.setText(kSysCommon, "C");
    request.values.setText(kSysCross, "");
    request.values.setNumber(kSysCrossEffects, 0);
    bool effectsShown = false;
    bool transformShown = false;
    std::string crossLabel;
    ScriptedDialogs script;
    // The same fields are filled in both modes, although the effects control is expected to be
    // hidden in mode 1.
    script.expect({kToSystemTemplate, {{kSysCross, "X?"}, {kSysCrossEffects, "1"}}, ui::kAnswerOk,
                   [&](ModalWindow& d) {
                     // isVisibleTo asks whether the control would show once the dialog itself
                     // does, so the result does not depend on the window being on screen.
                     effectsShown = d.item(kSysCrossEffects)->isVisibleTo(&d);
                     transformShown = d.item(kSysTransform)->isVisibleTo(&d);
                     crossLabel = d.itemText(kSysCrossLabel);
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(effectsShown, mode == 0);
    EXPECT_EQ(transformShown, mode == 1);
    // The ampersand marks the shortcut letter and is part of the text that itemText returns.
    // crossLabel starts out empty, so this also fails if the look at the dialog never ran.
    EXPECT_EQ(crossLabel, mode == 0 ? "C&ross-section coefficients" : "&Equation specific coefficients");
    EXPECT_EQ(answer.values.text(kSysCross), "X?");
    EXPECT_EQ(answer.values.text(kSysDependent), "Y?");
  }
  ui::DialogRequest omit;
  omit.templateName = kTestOmitTemplate;
  omit.values.setText(kOmitCommon, "");
  omit.values.setText(kOmitPeriod, "");
  // The scripts of the loop have gone out of scope here, so this one starts with its own queue.
  ScriptedDialogs script;
  script.expect({kTestOmitTemplate, {{kOmitPeriod, "Z"}}, ui::kAnswerOk, [](ModalWindow&) {}});
  EXPECT_EQ(gui::runRequestDialog(omit, nullptr).values.text(kOmitPeriod), "Z");
}

}  // namespace
}  // namespace tamrix
